#pragma once
// Menus as a person sees and uses them: the items of an action bar and of
// its pull-downs, and an item chosen with the mouse, its pull-down opened
// first on the bar.
#include <platform/pm.h>

#include <nlohmann/json.hpp>

#include <string>

namespace pm::automation {

// Each item: id, text (without its mnemonic mark), key (the text after a
// tab, when there is one), checked, disabled, separator, and the items of
// its pull-down as submenu.
nlohmann::ordered_json MenuContent(HWND menu);

// Chooses the item with the id, or the one its texts name from the bar
// down ("File/Save"); an empty text, or why it cannot.
std::string ChooseMenuItemById(HWND menu, USHORT id);
std::string ChooseMenuItemByName(HWND menu, const std::string& name);

}  // namespace pm::automation
