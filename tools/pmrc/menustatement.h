#pragma once
// MENU id [options] BEGIN MENUITEM ... SUBMENU ... END: a menu and its
// pull-downs.
#include "reader.h"
#include "script.h"

// Reads the statement from its keyword on.
bool ReadMenu(Reader& reader, uint32_t& resourceId, std::vector<MenuItem>& items);
