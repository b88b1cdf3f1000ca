#pragma once
// DLGTEMPLATE id [options] BEGIN DIALOG ... END: a dialog template, its
// frame and its controls.
#include "reader.h"
#include "script.h"

// Reads the statement from its keyword on.
bool ReadDialogTemplate(Reader& reader, uint32_t& resourceId, Dialog& dialog);
