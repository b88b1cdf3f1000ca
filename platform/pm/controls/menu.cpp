// WC_MENU: the action bar with its pull-downs, and the system menu (a one
// item bar drawn as a button). Every menu window keeps its own items, so a
// program changes them at run time with MM_ messages; a pull-down is a menu
// window on the desktop, owned by its bar and hidden until it opens. While a
// menu is in use the bar holds the focus and the capture and takes all the
// input; the open pull-down only draws its items with the bar's highlight.
#include "controls.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace pm {

namespace {

// Runs a bar and its pull-downs from the bar's MenuState: EnterMenu takes focus and capture,
// Select and HighlightInPullDown move the highlight, Choose tells the owner and posts the command,
// and EndMenu gives focus and capture back. MenuWindowProc answers item messages for bars and
// pull-downs alike, but hands mouse and keys only to the bar's MouseInMenu and KeyInMenu. Changed
// items pass through ItemsChanged, which corrects the bar's indexes, places an open pull-down
// again and repaints. Painting and hit testing both compute their rectangles with BarRects and
// PullRects, so they agree.
constexpr ULONG kPullDownStyle = 0x0100;  // a pull-down of a bar, never made by programs
constexpr LONG kStateWord = 0;
constexpr LONG kPad = 8;
constexpr LONG kSeparatorHeight = 6;

struct MenuItem {
  std::string text;
  USHORT id = 0;
  USHORT style = 0;
  USHORT attribute = 0;
  HWND submenu = NULLHANDLE;  // the item's pull-down
};

// The window owns its state: CreateState makes it and WM_DESTROY deletes it. selected is an index
// into this menu's items, pullSelected one into those of the open pull-down, and -1 stands for
// none in both.
struct MenuState {
  std::vector<MenuItem> items;
  HWND self = NULLHANDLE;
  // What a bar keeps while it is in use; a pull-down only has its items.
  int selected = -1;
  bool active = false;
  HWND pulldown = NULLHANDLE;  // the open one
  int pullSelected = -1;
  HWND savedFocus = NULLHANDLE;
};

MenuState* StateOf(HWND hwnd) { return reinterpret_cast<MenuState*>(WinQueryWindowPtr(hwnd, kStateWord)); }

bool IsPullDown(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & kPullDownStyle; }

const MenuItem* Item(const MenuState& s, int i) { return i >= 0 && i < int(s.items.size()) ? &s.items[i] : nullptr; }

// The pull-down of the bar's selected item.
MenuState* OpenSubmenu(const MenuState& s) {
  // Tells which pull-down belongs to the selected item, not whether it is open; s.pulldown says
  // that.
  const MenuItem* item = Item(s, s.selected);
  return item && (item->style & MIS_SUBMENU) && item->submenu ? StateOf(item->submenu) : nullptr;
}

bool Selectable(const MenuItem& item) { return !(item.style & MIS_SEPARATOR) && !(item.attribute & MIA_DISABLED); }

// The text before and after a tab: the label and its key.
std::pair<std::string, std::string> Split(const std::string& all) {
  size_t tab = all.find('\t');
  if (tab == std::string::npos) return {all, ""};
  return {all.substr(0, tab), all.substr(tab + 1)};
}

LONG TextWidth(HPS hps, const std::string& text) {
  MnemonicText m = ParseMnemonic(text);
  return GpiQueryTextWidth(hps, static_cast<LONG>(m.text.size()), m.text.c_str());
}

LONG LineHeight(HPS hps) {
  LONG a = 0, d = 0;
  GpiQueryFontHeight(hps, &a, &d);
  return a + d + 6;
}

// One rectangle for each item from the left, as high as the bar: a label 40 wide takes 40 + 2 * 8
// = 56. A title button is a single rectangle over the whole window.
std::vector<RECTL> BarRects(HWND bar, const MenuState& s) {
  std::vector<RECTL> out;
  RECTL r;
  WinQueryWindowRect(bar, &r);
  if (WinQueryWindowULong(bar, QWL_STYLE) & MS_TITLEBUTTON) return {r};
  HPS hps = WinGetPS(bar);
  LONG x = 0;
  for (const MenuItem& item : s.items) {
    LONG w = TextWidth(hps, Split(item.text).first) + 2 * kPad;
    out.push_back({x, 0, x + w, r.yTop});
    x += w;
  }
  WinReleasePS(hps);
  return out;
}

// Item rectangles of a pull-down from its top, and the pull-down's size.
std::vector<RECTL> PullRects(HWND any, const MenuState& menu, LONG& cx, LONG& cy) {
  HPS hps = WinGetPS(any);
  LONG line = LineHeight(hps);
  LONG labels = 0, keys = 0;
  for (const MenuItem& item : menu.items) {
    auto [label, key] = Split(item.text);
    labels = std::max(labels, TextWidth(hps, label));
    keys = std::max(keys, TextWidth(hps, key));
  }
  WinReleasePS(hps);
  // With labels 60 wide and keys 30 this is 16 + 12 + 60 + 54 + 2 = 144; without any keys their
  // column goes and 90 remain. The 12 are room for the check mark, the last 2 for the outline.
  cx = 2 * kPad + 12 + labels + (keys ? keys + 3 * kPad : 0) + 2;
  std::vector<LONG> heights;
  cy = 2;
  for (const MenuItem& item : menu.items) {
    heights.push_back((item.style & MIS_SEPARATOR) ? kSeparatorHeight : line);
    cy += heights.back();
  }
  std::vector<RECTL> out;
  // Starts inside the outline and goes down. Two lines of 20 with a separator between them give cy
  // 48 and the vertical ranges 27 to 47, 21 to 27 and 1 to 21.
  LONG top = cy - 1;
  for (LONG h : heights) {
    out.push_back({1, top - h, cx - 1, top});
    top -= h;
  }
  return out;
}

// Right and top edges are not part of a rectangle, so a point on the border of two neighbours hits
// just one of them.
int HitIndex(const std::vector<RECTL>& rects, LONG x, LONG y) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (x >= rects[i].xLeft && x < rects[i].xRight && y >= rects[i].yBottom && y < rects[i].yTop) return int(i);
  return -1;
}

int NextSelectable(const MenuState& menu, int from, int step) {
  int n = int(menu.items.size());
  for (int k = 1; k <= n; ++k) {
    // The second modulo brings a negative position back into range: of 5 items, from 0 with step
    // -1 gives 4. From -1 with step 1 the search starts at 0. It reaches from itself last, and
    // gives -1 if nothing can be selected.
    int i = ((from + step * k) % n + n) % n;
    if (Selectable(menu.items[i])) return i;
  }
  return -1;
}

// Sent, not posted, so the owner has dealt with the message, and perhaps changed the menu, when
// this returns.
void Notify(const MenuState& bar, ULONG msg, USHORT id, HWND menu, bool chosen = false) {
  WinSendMsg(WinQueryWindow(bar.self, QW_OWNER), msg, MPFROM2SHORT(id, chosen ? TRUE : FALSE), MPFROMLONG(menu));
}

// Tells the owner which item is highlighted now.
void NotifyHighlight(const MenuState& s) {
  // While a pull-down is open only its item counts; if none is highlighted there, the owner hears
  // nothing, not even of the bar's item.
  MenuState* sub = s.pulldown ? OpenSubmenu(s) : nullptr;
  if (const MenuItem* item = sub ? Item(*sub, s.pullSelected) : nullptr) Notify(s, WM_MENUSELECT, item->id, sub->self);
  else if (const MenuItem* top = sub ? nullptr : Item(s, s.selected)) Notify(s, WM_MENUSELECT, top->id, s.self);
}

void ClosePullDown(MenuState& s) {
  if (s.pulldown) WinShowWindow(s.pulldown, FALSE);
  s.pulldown = NULLHANDLE;
  s.pullSelected = -1;
}

// Sizes and places the open pull-down under its bar item.
void PlacePullDown(MenuState& s) {
  MenuState* sub = OpenSubmenu(s);
  // Does nothing unless the selected item's pull-down is the open one, so ItemsChanged can call
  // this after any change.
  if (!sub || s.pulldown != sub->self) return;
  LONG cx, cy;
  PullRects(s.self, *sub, cx, cy);
  std::vector<RECTL> bar = BarRects(s.self, s);
  // y 0 is the bar's lower edge. If that lies at 300 on the screen, a pull-down 48 high goes to
  // 252 and its top touches the bar. With the edge at 20 it would leave the screen, so it starts
  // at the bar's upper edge instead.
  POINTL corner{bar[s.selected].xLeft, 0};
  WinMapWindowPoints(s.self, HWND_DESKTOP, &corner, 1);
  // Without room under its bar (a minimised frame's system menu), it opens
  // above it.
  LONG y = corner.y - cy >= 0 ? corner.y - cy : corner.y + bar[s.selected].yTop;
  WinSetWindowPos(sub->self, HWND_TOP, corner.x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

void OpenPullDown(MenuState& s, bool selectFirst) {
  ClosePullDown(s);
  MenuState* sub = OpenSubmenu(s);
  if (!sub) return;
  // The owner may change the items first; it may even take the item away.
  Notify(s, WM_INITMENU, s.items[s.selected].id, sub->self);
  // Compares only the addresses, since the owner may have had the pull-down destroyed and sub must
  // not be read before this test.
  if (OpenSubmenu(s) != sub) return;
  // Entered as open only after the owner's changes, so that these do not place and show the
  // pull-down before it is complete.
  s.pulldown = sub->self;
  s.pullSelected = selectFirst ? NextSelectable(*sub, -1, 1) : -1;
  PlacePullDown(s);
}

void Redraw(MenuState& s) {
  WinInvalidateRect(s.self, nullptr, FALSE);
  if (s.pulldown) WinInvalidateRect(s.pulldown, nullptr, FALSE);
}

void EnterMenu(MenuState& s) {
  if (s.active) return;
  s.active = true;
  // Must be read before the bar takes the focus, or EndMenu would have only the bar itself to give
  // it back to.
  s.savedFocus = WinQueryFocus(HWND_DESKTOP);
  WinSetFocus(HWND_DESKTOP, s.self);
  WinSetCapture(HWND_DESKTOP, s.self);
  Notify(s, WM_INITMENU, WinQueryWindowUShort(s.self, QWS_ID), s.self);
}

void EndMenu(MenuState& s) {
  ClosePullDown(s);
  if (!s.active) return;
  // Cleared before the focus moves: the bar's WM_SETFOCUS would otherwise find the menu active and
  // end it a second time.
  s.active = false;
  s.selected = -1;
  if (WinQueryCapture(HWND_DESKTOP) == s.self) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  // Skipped if the window has gone meanwhile, or if WM_SETFOCUS has cleared the handle because the
  // focus is already elsewhere.
  if (WinIsWindow(NULLHANDLE, s.savedFocus)) WinSetFocus(HWND_DESKTOP, s.savedFocus);
  Redraw(s);
}

// The owner hears of the choice first; it may keep the menu open by
// answering FALSE.
void Choose(MenuState& s, const MenuItem& chosen, HWND menu, bool mouse) {
  const MenuItem item = chosen;  // the owner may change the menu meanwhile
  if (!LONGFROMMR(WinSendMsg(WinQueryWindow(s.self, QW_OWNER), WM_MENUSELECT, MPFROM2SHORT(item.id, TRUE),
                             MPFROMLONG(menu))))
    return;
  // The menu ends before the command is posted, so focus and capture are back in place when the
  // owner gets it.
  EndMenu(s);
  HWND owner = WinQueryWindow(s.self, QW_OWNER);
  // An item that has both styles is a system command; help comes second, and everything else is a
  // plain command.
  ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (item.style & MIS_HELP) ? WM_HELP : WM_COMMAND;
  WinPostMsg(owner, msg, MPFROMLONG(item.id), MPFROM2SHORT(CMDSRC_MENU, mouse ? TRUE : FALSE));
}

void Select(MenuState& s, int index, bool open, bool selectFirst) {
  bool changed = index != s.selected;
  // Set before the pull-down opens, since OpenPullDown finds it by the selected item.
  s.selected = index;
  if (open) OpenPullDown(s, selectFirst);
  else ClosePullDown(s);
  Redraw(s);
  // Opening counts even if the index stays the same, because the highlight may have moved into the
  // pull-down.
  if (changed || open) NotifyHighlight(s);
}

void HighlightInPullDown(MenuState& s, int index) {
  // Without this every mouse move within one item would repaint the menu and tell the owner again.
  if (index == s.pullSelected) return;
  s.pullSelected = index;
  Redraw(s);
  NotifyHighlight(s);
}

// Mouse input while the bar holds the capture: the point is found on the
// screen, in the pull-down or the bar.
void MouseInMenu(MenuState& s, ULONG msg, MPARAM mp1) {
  POINTL at = ScreenPoint(s.self, mp1);
  if (MenuState* sub = OpenSubmenu(s); sub && s.pulldown) {
    POINTL p = at;
    WinMapWindowPoints(HWND_DESKTOP, s.pulldown, &p, 1);
    LONG cx, cy;
    std::vector<RECTL> rects = PullRects(s.self, *sub, cx, cy);
    // A point anywhere in the open pull-down is dealt with here, its outline and separators
    // included, and never falls through to a bar item behind it.
    if (p.x >= 0 && p.x < cx && p.y >= 0 && p.y < cy) {
      int i = HitIndex(rects, p.x, p.y);
      // Separators and disabled items take the highlight away, and releasing the button over them
      // chooses nothing.
      if (i >= 0 && !Selectable(sub->items[i])) i = -1;
      HighlightInPullDown(s, i);
      if (msg == WM_BUTTON1UP && i >= 0) Choose(s, sub->items[i], sub->self, true);
      return;
    }
  }
  POINTL p = at;
  WinMapWindowPoints(HWND_DESKTOP, s.self, &p, 1);
  int i = HitIndex(BarRects(s.self, s), p.x, p.y);
  // Outside of the menu only a press ends it. A release there is ignored, so the menu stays open
  // when the button comes up beside it.
  if (i < 0) {
    if (msg == WM_BUTTON1DOWN) EndMenu(s);
    return;
  }
  const MenuItem& item = s.items[i];
  switch (msg) {
    case WM_BUTTON1DOWN:
      // A press on the item whose pull-down is open closes the whole menu; on another item it
      // opens that one's.
      if (i == s.selected && s.pulldown) EndMenu(s);
      else Select(s, i, true, false);
      break;
    case WM_MOUSEMOVE:
      // Moving along the bar changes the item only while a pull-down is open.
      if (i != s.selected && s.pulldown) Select(s, i, true, false);
      break;
    case WM_BUTTON1UP:
      // An item without a pull-down is chosen on release, as in a pull-down; one with a pull-down
      // has already opened it on the press.
      if (!(item.style & MIS_SUBMENU) && Selectable(item)) Choose(s, item, s.self, true);
      break;
  }
}

// Disabled items are passed over, so a later item with the same letter can still be found.
int MnemonicIndex(const MenuState& menu, char c) {
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (MnemonicOf(menu.items[i].text) == c && Selectable(menu.items[i])) return int(i);
  return -1;
}

void KeyInMenu(MenuState& s, MPARAM mp1, MPARAM mp2) {
  USHORT flags = static_cast<USHORT>(SHORT1FROMMP(mp1));
  if (flags & KC_KEYUP) return;
  USHORT vk = (flags & KC_VIRTUALKEY) ? static_cast<USHORT>(SHORT2FROMMP(mp2)) : 0;
  MenuState* sub = s.pulldown ? OpenSubmenu(s) : nullptr;
  int count = int(s.items.size());
  if (count == 0) return;
  switch (vk) {
    case VK_ESC:
      // The first Esc closes the pull-down and leaves its bar item highlighted, the next one ends
      // the menu.
      if (s.pulldown) Select(s, s.selected, false, false);
      else EndMenu(s);
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      // Goes round at both ends: of 4 items, left from 0 gives 3. An open pull-down is followed by
      // that of the next item; an item that has none leaves it closed for the steps after it as
      // well.
      int next = ((s.selected + (vk == VK_LEFT ? -1 : 1)) % count + count) % count;
      Select(s, next, s.pulldown != NULLHANDLE, true);
      return;
    }
    case VK_DOWN:
    case VK_UP:
      if (!sub) {
        if (vk == VK_DOWN) Select(s, std::max(s.selected, 0), true, true);
        return;
      }
      // With nothing highlighted Up counts from 0, so that one step back reaches the last item;
      // from -1 it would reach the last but one. Down from -1 reaches the first.
      HighlightInPullDown(s, NextSelectable(*sub, s.pullSelected < 0 && vk == VK_UP ? 0 : s.pullSelected,
                                            vk == VK_DOWN ? 1 : -1));
      return;
    case VK_ENTER:
    case VK_NEWLINE:
      // Enter chooses the item highlighted in the pull-down. Otherwise it opens the bar item's
      // pull-down with its first selectable item highlighted, or chooses a bar item that has none.
      if (sub && s.pullSelected >= 0) Choose(s, sub->items[s.pullSelected], sub->self, false);
      else if (const MenuItem* item = Item(s, std::max(s.selected, 0)); item && (item->style & MIS_SUBMENU))
        Select(s, std::max(s.selected, 0), true, true);
      else if (item && Selectable(*item))
        Choose(s, *item, s.self, false);
      return;
    default: break;
  }
  if (!(flags & KC_CHAR)) return;
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(SHORT1FROMMP(mp2))));
  // While a pull-down is open a letter belongs to it alone; one that matches nothing there is not
  // looked for in the bar.
  if (sub) {
    if (int i = MnemonicIndex(*sub, c); i >= 0) Choose(s, sub->items[i], sub->self, false);
    return;
  }
  if (int i = MnemonicIndex(s, c); i >= 0) {
    if (s.items[i].style & MIS_SUBMENU) Select(s, i, true, true);
    else Choose(s, s.items[i], s.self, false);
  }
}

// ------------------------------------------------------ the items at run time

struct Found {
  // Good only until items are inserted or deleted, since the index is a position, and a deleted
  // submenu takes its state along.
  MenuState* menu;
  size_t index;
};

// The menu's own items come before those of its pull-downs, and the first with the id wins.
// Separators are never found, whatever id they carry.
std::optional<Found> FindItem(MenuState& s, USHORT id, bool submenus) {
  for (size_t i = 0; i < s.items.size(); ++i)
    if (s.items[i].id == id && !(s.items[i].style & MIS_SEPARATOR)) return Found{&s, i};
  if (submenus)
    for (const MenuItem& item : s.items)
      if (MenuState* sub = item.submenu ? StateOf(item.submenu) : nullptr)
        if (auto found = FindItem(*sub, id, true)) return found;
  return std::nullopt;
}

// The bar a menu belongs to: itself, or the owner of a pull-down.
MenuState* BarOf(const MenuState& menu) {
  // May be null for a pull-down whose owner has no state any more, so callers must check.
  return IsPullDown(menu.self) ? StateOf(WinQueryWindow(menu.self, QW_OWNER)) : const_cast<MenuState*>(&menu);
}

// After a change of items: what is in use follows, and both repaint.
void ItemsChanged(MenuState& menu, bool structure) {
  MenuState* bar = BarOf(menu);
  if (!bar) return;
  // The positions in the bar have shifted, so the open pull-down may no longer belong to the
  // selected index and is closed. The index is kept within the list: after the last of 3 items
  // goes, 2 becomes 1, and with no items left it is -1.
  if (structure && bar == &menu && bar->active) {
    ClosePullDown(*bar);
    bar->selected = std::min(bar->selected, int(bar->items.size()) - 1);
  } else if (structure && bar->pulldown == menu.self) {
    // The highlighted index could now name another item.
    bar->pullSelected = -1;
  }
  PlacePullDown(*bar);
  Redraw(*bar);
  // The menu may be neither the bar nor the open pull-down, which Redraw covers.
  WinInvalidateRect(menu.self, nullptr, FALSE);
}

// A child of the desktop is not clipped to the bar. It is made without a size and not visible, and
// PlacePullDown gives it both size and place when it opens.
HWND MakePullDown(HWND bar, const MENUDATA* data) {
  return WinCreateWindow(HWND_DESKTOP, WC_MENU, "", kPullDownStyle, 0, 0, 0, 0, bar, HWND_TOP, 0,
                         const_cast<MENUDATA*>(data), nullptr);
}

// A menu window the program made becomes a pull-down of the bar, as those
// of a resource are: hidden on the desktop, owned by the bar. It must be no
// pull-down yet and hold none of its own, since pull-downs do not cascade.
bool AdoptPullDown(const MenuState& bar, HWND menu) {
  MenuState* sub = HasClass(menu, WC_MENU) ? StateOf(menu) : nullptr;
  // All the tests come before the first change, so a refused window stays just as the program made
  // it.
  if (!sub || sub == &bar || IsPullDown(menu)) return false;
  for (const MenuItem& item : sub->items)
    if (item.submenu) return false;
  // Hidden before it gets its new parent, so that it does not show up on the desktop.
  WinShowWindow(menu, FALSE);
  WinSetWindowULong(menu, QWL_STYLE, WinQueryWindowULong(menu, QWL_STYLE) | kPullDownStyle);
  WinSetParent(menu, HWND_DESKTOP, FALSE);
  WinSetOwner(menu, bar.self);
  return true;
}

MRESULT InsertItem(MenuState& s, const MENUITEM* mi, PCSZ text) {
  // Pull-downs do not cascade.
  if (!mi || ((mi->afStyle & MIS_SUBMENU) && IsPullDown(s.self))) return MRFROMLONG(USHORT(MIT_ERROR));
  if (mi->iPosition < MIT_END) return MRFROMLONG(USHORT(MIT_ERROR));
  // A position past the end counts as the end: with 3 items, 7 gives 3.
  size_t at = mi->iPosition == MIT_END ? s.items.size() : std::min<size_t>(mi->iPosition, s.items.size());
  MenuItem item{text ? text : "", mi->id, mi->afStyle, mi->afAttribute, NULLHANDLE};
  // A submenu window given by the program is adopted; without one an empty pull-down is made, to
  // be filled with MM_INSERTITEM. If either fails, the item list has not been touched yet.
  if ((item.style & MIS_SUBMENU) && mi->hwndSubMenu) {
    if (!AdoptPullDown(s, mi->hwndSubMenu)) return MRFROMLONG(USHORT(MIT_ERROR));
    item.submenu = mi->hwndSubMenu;
  } else if (item.style & MIS_SUBMENU) {
    item.submenu = MakePullDown(s.self, nullptr);
    if (!item.submenu) return MRFROMLONG(USHORT(MIT_ERROR));
  }
  s.items.insert(s.items.begin() + at, std::move(item));
  ItemsChanged(s, true);
  return MRFROMLONG(at);
}

MRESULT DeleteItem(MenuState& s, USHORT id, bool submenus) {
  auto found = FindItem(s, id, submenus);
  // An unknown id deletes nothing and returns the count of this menu's items unchanged.
  if (!found) return MRFROMLONG(s.items.size());
  MenuState& menu = *found->menu;
  MenuState* bar = BarOf(menu);
  HWND submenu = menu.items[found->index].submenu;
  // Closed while the window still exists, so that the bar does not keep the handle of a destroyed
  // pull-down as its open one.
  if (bar && submenu && bar->pulldown == submenu) ClosePullDown(*bar);
  menu.items.erase(menu.items.begin() + found->index);
  // The handle was copied above because the item is erased first; no item names the window any
  // more while it is being destroyed.
  if (submenu) WinDestroyWindow(submenu);
  ItemsChanged(menu, true);
  return MRFROMLONG(menu.items.size());
}

MRESULT QueryItem(MenuState& s, USHORT id, bool submenus, MENUITEM* out) {
  auto found = FindItem(s, id, submenus);
  if (!found || !out) return MRFROMLONG(FALSE);
  const MenuItem& item = found->menu->items[found->index];
  *out = {SHORT(found->index), item.style, item.attribute, item.id, item.submenu, 0};
  return MRFROMLONG(TRUE);
}

// The rectangle is in the coordinates of the window that holds the item, so for an item of a
// pull-down it is relative to that pull-down, not to the bar.
MRESULT QueryItemRect(MenuState& s, USHORT id, bool submenus, RECTL* out) {
  auto found = FindItem(s, id, submenus);
  if (!found || !out) return MRFROMLONG(FALSE);
  const MenuState& menu = *found->menu;
  LONG cx, cy;
  *out = (IsPullDown(menu.self) ? PullRects(menu.self, menu, cx, cy) : BarRects(menu.self, menu))[found->index];
  return MRFROMLONG(TRUE);
}

MRESULT SetItemAttr(MenuState& s, USHORT id, bool submenus, USHORT mask, USHORT data) {
  auto found = FindItem(s, id, submenus);
  if (!found) return MRFROMLONG(FALSE);
  USHORT& attribute = found->menu->items[found->index].attribute;
  // Only the bits in mask change: attribute 0110 with mask 0010 and data 0000 becomes 0100.
  attribute = USHORT((attribute & ~mask) | (data & mask));
  ItemsChanged(*found->menu, false);
  return MRFROMLONG(TRUE);
}

MRESULT QueryItemText(MenuState& s, USHORT id, LONG size, char* buffer) {
  // Looks in the pull-downs in any case, since the second half of mp1 carries the buffer's size
  // here and not the flag for submenus.
  auto found = FindItem(s, id, true);
  if (!found || !buffer || size <= 0) return MRFROMLONG(0);
  const std::string& text = found->menu->items[found->index].text;
  size_t n = std::min<size_t>(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return MRFROMLONG(n);
}

MRESULT ItemMessage(MenuState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // For MM_INSERTITEM mp1 is a pointer, so id and submenus mean nothing there and are not used.
  USHORT id = USHORT(SHORT1FROMMP(mp1));
  bool submenus = SHORT2FROMMP(mp1) != 0;
  switch (msg) {
    case MM_INSERTITEM: return InsertItem(s, static_cast<const MENUITEM*>(mp1), static_cast<PCSZ>(mp2));
    case MM_DELETEITEM: return DeleteItem(s, id, submenus);
    case MM_QUERYITEM: return QueryItem(s, id, submenus, static_cast<MENUITEM*>(mp2));
    case MM_QUERYITEMCOUNT: return MRFROMLONG(s.items.size());
    case MM_QUERYITEMRECT: return QueryItemRect(s, id, submenus, static_cast<RECTL*>(mp2));
    case MM_ITEMIDFROMPOSITION: {
      const MenuItem* item = Item(s, SHORT1FROMMP(mp1));
      return MRFROMLONG(item ? LONG(item->id) : MIT_ERROR);
    }
    case MM_QUERYITEMTEXT: return QueryItemText(s, id, SHORT2FROMMP(mp1), static_cast<char*>(mp2));
    case MM_SETITEMTEXT: {
      auto found = FindItem(s, id, true);
      if (!found || !mp2) return MRFROMLONG(FALSE);
      found->menu->items[found->index].text = static_cast<PCSZ>(mp2);
      ItemsChanged(*found->menu, false);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMATTR: {
      auto found = FindItem(s, id, submenus);
      return MRFROMLONG(found ? found->menu->items[found->index].attribute & USHORT(LONGFROMMP(mp2)) : 0);
    }
    case MM_SETITEMATTR:
      return SetItemAttr(s, id, submenus, USHORT(SHORT1FROMMP(mp2)), USHORT(SHORT2FROMMP(mp2)));
    default: return nullptr;
  }
}

// --------------------------------------------------------------- drawing

void DrawItemText(HPS hps, const MenuItem& item, const RECTL& r, LONG color, bool pulldown) {
  auto [label, key] = Split(item.text);
  // Text in a pull-down starts 8 + 12 = 20 from the left; the check mark below takes up 5 to 14 of
  // that.
  RECTL box{r.xLeft + (pulldown ? kPad + 12 : kPad), r.yBottom, r.xRight - kPad, r.yTop};
  DrawTextLines(hps, {label}, box, color, DT_VCENTER | DT_MNEMONIC);
  if (!key.empty()) DrawTextLines(hps, {key}, box, color, DT_VCENTER | DT_RIGHT);
  if (pulldown && (item.attribute & MIA_CHECKED)) {
    GpiSetColor(hps, color);
    LONG mid = (r.yBottom + r.yTop) / 2;
    POINTL a{r.xLeft + 5, mid}, b{r.xLeft + 8, mid - 3}, c{r.xLeft + 14, mid + 4};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    GpiLine(hps, &c);
  }
}

void PaintItems(HPS hps, const MenuState& menu, const std::vector<RECTL>& rects, int highlighted, bool pulldown) {
  for (size_t i = 0; i < rects.size() && i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if (item.style & MIS_SEPARATOR) {
      LONG mid = (rects[i].yBottom + rects[i].yTop) / 2;
      RECTL line{rects[i].xLeft + 2, mid, rects[i].xRight - 2, mid + 1};
      WinFillRect(hps, &line, SYSCLR_BUTTONDARK);
      continue;
    }
    bool lit = int(i) == highlighted;
    if (lit) WinFillRect(hps, &rects[i], SYSCLR_HILITEBACKGROUND);
    // Disabled comes before highlighted: such an item keeps its grey text even on the highlight,
    // which the arrow keys can bring to it in the bar.
    LONG color = (item.attribute & MIA_DISABLED) ? SYSCLR_BUTTONDARK : lit ? SYSCLR_HILITEFOREGROUND : SYSCLR_MENUTEXT;
    DrawItemText(hps, item, rects[i], color, pulldown);
  }
}

void PaintTitleButton(HWND hwnd, HPS hps, const RECTL& r, bool open) {
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  DrawBevel(hps, r, open);
  FrameData* d = FrameDataOf(WinQueryWindow(hwnd, QW_OWNER));
  // Drawn with the icon of the frame that owns the menu; an owner without frame data or without an
  // icon gets the plain mark below.
  if (SIZEL icon = d ? FrameIconSize(*d) : SIZEL{0, 0}; icon.cx > 0) {
    DrawFrameIcon(hps, (r.xRight - icon.cx) / 2, (r.yTop - icon.cy) / 2, *d);
    return;
  }
  // Without an icon: the bar that stands for the system menu.
  LONG mid = r.yTop / 2;
  RECTL mark{r.xLeft + 5, mid - 1, r.xRight - 5, mid + 2};
  WinFillRect(hps, &mark, CLR_BLACK);
}

void Paint(HWND hwnd) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  WinQueryWindowRect(hwnd, &r);
  MenuState* s = StateOf(hwnd);
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (!s) {
    WinFillRect(hps, &r, SYSCLR_MENU);
  } else if (style & kPullDownStyle) {
    WinFillRect(hps, &r, SYSCLR_MENU);
    DrawOutline(hps, r, SYSCLR_BUTTONDARK);
    // A pull-down does not know its own highlight; the bar holds it, and it counts only while this
    // pull-down is the open one.
    const MenuState* bar = BarOf(*s);
    LONG cx, cy;
    PaintItems(hps, *s, PullRects(hwnd, *s, cx, cy), bar && bar->pulldown == hwnd ? bar->pullSelected : -1, true);
  } else if (style & MS_TITLEBUTTON) {
    PaintTitleButton(hwnd, hps, r, s->active);
  } else {
    WinFillRect(hps, &r, SYSCLR_MENU);
    PaintItems(hps, *s, BarRects(hwnd, *s), s->active ? s->selected : -1, false);
  }
  WinEndPaint(hps);
}

// A bar or pull-down made from its resource: the items copied, each
// pull-down of a bar made (hidden) with them.
MenuState* CreateState(HWND hwnd, const MENUDATA* data) {
  auto* state = new MenuState;
  state->self = hwnd;
  WinSetWindowPtr(hwnd, kStateWord, state);
  bool bar = !IsPullDown(hwnd);
  // Without data the loop does not run and the menu starts empty, as a pull-down made by
  // InsertItem does.
  for (ULONG i = 0; data && i < data->cItems; ++i) {
    const MENUITEMDATA& d = data->aItems[i];
    MenuItem item{d.pszText ? d.pszText : "", d.id, d.afStyle, d.afAttribute, NULLHANDLE};
    // Only a bar makes pull-downs. An item of a pull-down that carries the submenu style keeps a
    // null handle, so pull-downs do not cascade here either.
    if (bar && (d.afStyle & MIS_SUBMENU)) item.submenu = MakePullDown(hwnd, d.pSubmenu);
    state->items.push_back(std::move(item));
  }
  return state;
}

}  // namespace

MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MenuState* s = StateOf(hwnd);
  if (msg == WM_CREATE) {
    CreateState(hwnd, static_cast<const MENUDATA*>(mp1));
    return nullptr;
  }
  if (msg == WM_DESTROY) {
    // A pull-down that goes while open closes on its bar; with the bar,
    // the bar has gone first and the pull-downs it owns follow.
    if (s) {
      if (MenuState* bar = BarOf(*s); bar && bar != s && bar->pulldown == hwnd) ClosePullDown(*bar);
      // Cleared before the state is deleted, so that later messages to this window find no state
      // and go to the default procedure.
      WinSetWindowPtr(hwnd, kStateWord, nullptr);
      delete s;
    }
    return nullptr;
  }
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Stands before the test for a pull-down, so programs can change the items of a pull-down
  // directly as well as through its bar.
  if (msg >= MM_INSERTITEM && msg <= MM_SETITEMATTR) return ItemMessage(*s, msg, mp1, mp2);
  if (msg == WM_PAINT) {
    Paint(hwnd);
    return nullptr;
  }
  // A pull-down leaves the input to its bar.
  if (IsPullDown(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN:
      // The first press enters the menu, and the same press is then handled as one inside it, so a
      // single click opens a pull-down.
      if (!s->active) EnterMenu(*s);
      MouseInMenu(*s, WM_BUTTON1DOWN, mp1);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
      if (s->active) MouseInMenu(*s, msg, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      if (!s->active) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      KeyInMenu(*s, mp1, mp2);
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      // Losing the focus to somebody else ends the menu.
      if (s->active && !LONGFROMMP(mp2) && HWND(LONGFROMMP(mp1)) != hwnd) {
        // The focus has just gone to another window; EndMenu must not take it back from there.
        s->savedFocus = NULLHANDLE;
        EndMenu(*s);
      }
      return nullptr;
    case MM_TOGGLEMENU:
      // Acts only if mp1 names the menu's owner. An empty menu is left alone, since there is no
      // item 0 to select.
      if (s->items.empty() || HWNDFROMMP(mp1) != WinQueryWindow(hwnd, QW_OWNER)) return nullptr;
      if (s->active) {
        EndMenu(*s);
      } else {
        EnterMenu(*s);
        // Highlights the first item without opening it; MM_OPENMENU below opens it at once with
        // its first selectable item highlighted.
        Select(*s, 0, false, false);
      }
      return nullptr;
    case MM_OPENMENU:
      if (s->items.empty() || HWNDFROMMP(mp1) != WinQueryWindow(hwnd, QW_OWNER)) return nullptr;
      EnterMenu(*s);
      Select(*s, 0, true, true);
      return nullptr;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm

extern "C" HWND WinCreateMenu(HWND hwndParent, PVOID lpmt) {
  // The parent is the owner as well, so it gets the menu's messages. The template arrives as mp1
  // of WM_CREATE, where CreateState reads it as MENUDATA; null gives an empty bar. The bar has no
  // size until somebody places it.
  return WinCreateWindow(hwndParent, WC_MENU, "", MS_ACTIONBAR, 0, 0, 0, 0, hwndParent, HWND_TOP, FID_MENU, lpmt,
                         nullptr);
}
