#include "menus.h"

#include "controls/controls.h"
#include "texts.h"
#include "windowmanager.h"

#include <platform/pmtest.h>

#include <optional>
#include <vector>

namespace pm::automation {

namespace {

struct Item {
  MENUITEM item;
  std::string label;  // as shown, in the code page
  std::string key;
};

bool Has(const Item& i, USHORT flag) { return (i.item.afStyle & flag) != 0; }
bool Disabled(const Item& i) { return (i.item.afAttribute & MIA_DISABLED) != 0; }

std::vector<Item> ItemsOf(HWND menu) {
  std::vector<Item> items;
  const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr));
  for (LONG i = 0; i < count; ++i) {
    const USHORT id = USHORT(LONGFROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr)));
    Item entry{};
    // Separators are the items that cannot be found by id.
    if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &entry.item)) {
      entry.item = {SHORT(i), MIS_SEPARATOR, 0, id, NULLHANDLE, 0};
      items.push_back(std::move(entry));
      continue;
    }
    char text[512] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), text);
    const std::string all = text;
    const size_t tab = all.find('\t');
    entry.label = ParseMnemonic(all.substr(0, tab)).text;
    if (tab != std::string::npos) entry.key = all.substr(tab + 1);
    items.push_back(std::move(entry));
  }
  return items;
}

// Presses and releases the first button on the item's middle, in the menu
// window that holds it, and lets the program take it in.
void ClickItem(HWND bar, HWND holder, USHORT id) {
  RECTL r{};
  WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(id, TRUE), &r);
  const LONG x = (r.xLeft + r.xRight) / 2, y = (r.yBottom + r.yTop) / 2;
  pmtest::PressMouseButton(holder, x, y, 1);
  pmtest::ReleaseMouseButton(holder, x, y, 1);
  pmtest::WaitIdle(kAutomationWaitMs);
}

// The bar's item, and in its pull-down the chosen one (none for an item of
// the bar itself).
struct Choice {
  Item top;
  std::optional<Item> inPullDown;
};

std::string Choose(HWND bar, const Choice& choice, const std::string& name) {
  if (Disabled(choice.top) || (choice.inPullDown && Disabled(*choice.inPullDown)))
    return "menu item " + name + " is disabled";
  ClickItem(bar, bar, choice.top.item.id);
  if (choice.inPullDown) ClickItem(bar, choice.top.item.hwndSubMenu, choice.inPullDown->item.id);
  return "";
}

}  // namespace

nlohmann::ordered_json MenuContent(HWND menu) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const Item& i : ItemsOf(menu)) {
    nlohmann::ordered_json entry = {{"id", i.item.id}, {"text", ToUtf8(i.label)}};
    if (!i.key.empty()) entry["key"] = ToUtf8(i.key);
    entry["checked"] = (i.item.afAttribute & MIA_CHECKED) != 0;
    entry["disabled"] = Disabled(i);
    if (Has(i, MIS_SEPARATOR)) entry["separator"] = true;
    if (Has(i, MIS_SUBMENU) && i.item.hwndSubMenu) entry["submenu"] = MenuContent(i.item.hwndSubMenu);
    items.push_back(std::move(entry));
  }
  return items;
}

std::string ChooseMenuItemById(HWND menu, USHORT id) {
  for (const Item& top : ItemsOf(menu)) {
    if (Has(top, MIS_SUBMENU)) {
      for (const Item& i : top.item.hwndSubMenu ? ItemsOf(top.item.hwndSubMenu) : std::vector<Item>{})
        if (i.item.id == id && !Has(i, MIS_SEPARATOR))
          return Choose(menu, {top, i}, "\"" + ToUtf8(top.label) + "/" + ToUtf8(i.label) + "\"");
    } else if (top.item.id == id && !Has(top, MIS_SEPARATOR)) {
      return Choose(menu, {top, std::nullopt}, "\"" + ToUtf8(top.label) + "\"");
    }
  }
  return "the menu has no item " + std::to_string(id);
}

std::string ChooseMenuItemByName(HWND menu, const std::string& name) {
  const size_t slash = name.find('/');
  const std::string first = name.substr(0, slash);
  for (const Item& top : ItemsOf(menu)) {
    if (top.label != first || Has(top, MIS_SEPARATOR)) continue;
    const bool pullDown = Has(top, MIS_SUBMENU) && top.item.hwndSubMenu;
    const std::string quoted = "\"" + ToUtf8(name) + "\"";
    if (slash == std::string::npos) {
      if (pullDown) return "\"" + ToUtf8(first) + "\" opens a pull-down: name one of its items after a \"/\"";
      return Choose(menu, {top, std::nullopt}, quoted);
    }
    if (!pullDown) return "\"" + ToUtf8(first) + "\" has no pull-down";
    const std::string second = name.substr(slash + 1);
    for (const Item& i : ItemsOf(top.item.hwndSubMenu))
      if (i.label == second && !Has(i, MIS_SEPARATOR)) return Choose(menu, {top, i}, quoted);
    return "\"" + ToUtf8(first) + "\" has no item \"" + ToUtf8(second) + "\"";
  }
  return "the menu has no item \"" + ToUtf8(first) + "\"";
}

}  // namespace pm::automation
