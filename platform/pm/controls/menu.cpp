// WC_MENU: the action bar with its pull-downs, and the system menu (a one
// item bar drawn as a button). While a menu is in use the bar holds the
// focus and the capture; the pull-down is a window on the desktop that only
// draws what the bar's state says.
#include "controls.h"

#include <cctype>

namespace pm {

namespace {

constexpr ULONG kPullDownStyle = 0x0100;  // a pull-down of a bar, never made by programs
constexpr LONG kStateWord = 0;
constexpr LONG kPad = 8;
constexpr LONG kSeparatorHeight = 6;

struct MenuState {
  const MENUDATA* data = nullptr;
  HWND self = NULLHANDLE;
  int selected = -1;
  bool active = false;
  HWND pulldown = NULLHANDLE;
  int pullSelected = -1;
  HWND savedFocus = NULLHANDLE;
};

MenuState* StateOf(HWND hwnd) { return reinterpret_cast<MenuState*>(WinQueryWindowULong(hwnd, kStateWord)); }

const MENUITEMDATA* Item(const MenuState& s, int i) {
  return s.data && i >= 0 && i < int(s.data->cItems) ? &s.data->aItems[i] : nullptr;
}

const MENUDATA* OpenSubmenu(const MenuState& s) {
  const MENUITEMDATA* item = Item(s, s.selected);
  return item && (item->afStyle & MIS_SUBMENU) ? item->pSubmenu : nullptr;
}

bool Selectable(const MENUITEMDATA& item) { return !(item.afStyle & MIS_SEPARATOR) && !(item.afAttribute & MIA_DISABLED); }

// The text before and after a tab: the label and its key.
std::pair<std::string, std::string> Split(PCSZ text) {
  std::string all = text ? text : "";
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

std::vector<RECTL> BarRects(HWND bar, const MenuState& s) {
  std::vector<RECTL> out;
  RECTL r;
  WinQueryWindowRect(bar, &r);
  if (WinQueryWindowULong(bar, QWL_STYLE) & MS_TITLEBUTTON) return {r};
  HPS hps = WinGetPS(bar);
  LONG x = 0;
  for (ULONG i = 0; s.data && i < s.data->cItems; ++i) {
    LONG w = TextWidth(hps, Split(s.data->aItems[i].pszText).first) + 2 * kPad;
    out.push_back({x, 0, x + w, r.yTop});
    x += w;
  }
  WinReleasePS(hps);
  return out;
}

// Item rectangles of a pull-down from its top, and the pull-down's size.
std::vector<RECTL> PullRects(HWND any, const MENUDATA& menu, LONG& cx, LONG& cy) {
  HPS hps = WinGetPS(any);
  LONG line = LineHeight(hps);
  LONG labels = 0, keys = 0;
  for (ULONG i = 0; i < menu.cItems; ++i) {
    auto [label, key] = Split(menu.aItems[i].pszText);
    labels = std::max(labels, TextWidth(hps, label));
    keys = std::max(keys, TextWidth(hps, key));
  }
  WinReleasePS(hps);
  cx = 2 * kPad + 12 + labels + (keys ? keys + 3 * kPad : 0) + 2;
  std::vector<LONG> heights;
  cy = 2;
  for (ULONG i = 0; i < menu.cItems; ++i) {
    heights.push_back((menu.aItems[i].afStyle & MIS_SEPARATOR) ? kSeparatorHeight : line);
    cy += heights.back();
  }
  std::vector<RECTL> out;
  LONG top = cy - 1;
  for (LONG h : heights) {
    out.push_back({1, top - h, cx - 1, top});
    top -= h;
  }
  return out;
}

int HitIndex(const std::vector<RECTL>& rects, LONG x, LONG y) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (x >= rects[i].xLeft && x < rects[i].xRight && y >= rects[i].yBottom && y < rects[i].yTop) return int(i);
  return -1;
}

int NextSelectable(const MENUDATA& menu, int from, int step) {
  int n = int(menu.cItems);
  for (int k = 1; k <= n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (Selectable(menu.aItems[i])) return i;
  }
  return -1;
}

void ClosePullDown(MenuState& s) {
  if (s.pulldown) WinDestroyWindow(s.pulldown);
  s.pulldown = NULLHANDLE;
  s.pullSelected = -1;
}

void OpenPullDown(MenuState& s, bool selectFirst) {
  ClosePullDown(s);
  const MENUDATA* sub = OpenSubmenu(s);
  if (!sub) return;
  LONG cx, cy;
  PullRects(s.self, *sub, cx, cy);
  std::vector<RECTL> bar = BarRects(s.self, s);
  POINTL corner{bar[s.selected].xLeft, 0};
  WinMapWindowPoints(s.self, HWND_DESKTOP, &corner, 1);
  LONG y = std::max<LONG>(0, corner.y - cy);
  s.pulldown = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", WS_VISIBLE | kPullDownStyle, corner.x, y, cx, cy, s.self,
                               HWND_TOP, 0, &s, nullptr);
  s.pullSelected = selectFirst ? NextSelectable(*sub, -1, 1) : -1;
}

void Redraw(MenuState& s) {
  WinInvalidateRect(s.self, nullptr, FALSE);
  if (s.pulldown) WinInvalidateRect(s.pulldown, nullptr, FALSE);
}

void EnterMenu(MenuState& s) {
  if (s.active) return;
  s.active = true;
  s.savedFocus = WinQueryFocus(HWND_DESKTOP);
  WinSetFocus(HWND_DESKTOP, s.self);
  WinSetCapture(HWND_DESKTOP, s.self);
}

void EndMenu(MenuState& s) {
  ClosePullDown(s);
  if (!s.active) return;
  s.active = false;
  s.selected = -1;
  if (WinQueryCapture(HWND_DESKTOP) == s.self) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (WinIsWindow(NULLHANDLE, s.savedFocus)) WinSetFocus(HWND_DESKTOP, s.savedFocus);
  Redraw(s);
}

void Choose(MenuState& s, const MENUITEMDATA& item, bool mouse) {
  EndMenu(s);
  HWND owner = WinQueryWindow(s.self, QW_OWNER);
  ULONG msg = (item.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (item.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
  WinPostMsg(owner, msg, MPFROMLONG(item.id), MPFROM2SHORT(CMDSRC_MENU, mouse ? TRUE : FALSE));
}

void Select(MenuState& s, int index, bool open, bool selectFirst) {
  s.selected = index;
  if (open) OpenPullDown(s, selectFirst);
  else ClosePullDown(s);
  Redraw(s);
}

// Mouse input while the bar holds the capture: the point is found on the
// screen, in the pull-down or the bar.
void MouseInMenu(MenuState& s, ULONG msg, MPARAM mp1) {
  POINTL at = ScreenPoint(s.self, mp1);
  if (const MENUDATA* sub = OpenSubmenu(s); sub && s.pulldown) {
    POINTL p = at;
    WinMapWindowPoints(HWND_DESKTOP, s.pulldown, &p, 1);
    LONG cx, cy;
    std::vector<RECTL> rects = PullRects(s.self, *sub, cx, cy);
    if (p.x >= 0 && p.x < cx && p.y >= 0 && p.y < cy) {
      int i = HitIndex(rects, p.x, p.y);
      if (i >= 0 && !Selectable(sub->aItems[i])) i = -1;
      if (i != s.pullSelected) {
        s.pullSelected = i;
        Redraw(s);
      }
      if (msg == WM_BUTTON1UP && i >= 0) Choose(s, sub->aItems[i], true);
      return;
    }
  }
  POINTL p = at;
  WinMapWindowPoints(HWND_DESKTOP, s.self, &p, 1);
  int i = HitIndex(BarRects(s.self, s), p.x, p.y);
  if (i < 0) {
    if (msg == WM_BUTTON1DOWN) EndMenu(s);
    return;
  }
  const MENUITEMDATA& item = *Item(s, i);
  switch (msg) {
    case WM_BUTTON1DOWN:
      if (i == s.selected && s.pulldown) EndMenu(s);
      else Select(s, i, true, false);
      break;
    case WM_MOUSEMOVE:
      if (i != s.selected && s.pulldown) Select(s, i, true, false);
      break;
    case WM_BUTTON1UP:
      if (!(item.afStyle & MIS_SUBMENU) && Selectable(item)) Choose(s, item, true);
      break;
  }
}

int MnemonicIndex(const MENUDATA& menu, char c) {
  for (ULONG i = 0; i < menu.cItems; ++i)
    if (menu.aItems[i].pszText && MnemonicOf(menu.aItems[i].pszText) == c && Selectable(menu.aItems[i])) return int(i);
  return -1;
}

void KeyInMenu(MenuState& s, MPARAM mp1, MPARAM mp2) {
  USHORT flags = static_cast<USHORT>(SHORT1FROMMP(mp1));
  if (flags & KC_KEYUP) return;
  USHORT vk = (flags & KC_VIRTUALKEY) ? static_cast<USHORT>(SHORT2FROMMP(mp2)) : 0;
  const MENUDATA* sub = s.pulldown ? OpenSubmenu(s) : nullptr;
  int count = s.data ? int(s.data->cItems) : 0;
  if (count == 0) return;
  switch (vk) {
    case VK_ESC:
      if (s.pulldown) Select(s, s.selected, false, false);
      else EndMenu(s);
      return;
    case VK_LEFT:
    case VK_RIGHT: {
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
      s.pullSelected = NextSelectable(*sub, s.pullSelected < 0 && vk == VK_UP ? 0 : s.pullSelected, vk == VK_DOWN ? 1 : -1);
      Redraw(s);
      return;
    case VK_ENTER:
    case VK_NEWLINE:
      if (sub && s.pullSelected >= 0) Choose(s, sub->aItems[s.pullSelected], false);
      else if (const MENUITEMDATA* item = Item(s, std::max(s.selected, 0)); item && (item->afStyle & MIS_SUBMENU))
        Select(s, std::max(s.selected, 0), true, true);
      else if (item && Selectable(*item))
        Choose(s, *item, false);
      return;
    default: break;
  }
  if (!(flags & KC_CHAR)) return;
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(SHORT1FROMMP(mp2))));
  if (sub) {
    if (int i = MnemonicIndex(*sub, c); i >= 0) Choose(s, sub->aItems[i], false);
    return;
  }
  if (int i = MnemonicIndex(*s.data, c); i >= 0) {
    if (s.data->aItems[i].afStyle & MIS_SUBMENU) Select(s, i, true, true);
    else Choose(s, s.data->aItems[i], false);
  }
}

void DrawItemText(HPS hps, const MENUITEMDATA& item, const RECTL& r, LONG color, bool pulldown) {
  auto [label, key] = Split(item.pszText);
  RECTL box{r.xLeft + (pulldown ? kPad + 12 : kPad), r.yBottom, r.xRight - kPad, r.yTop};
  DrawTextLines(hps, {label}, box, color, DT_VCENTER | DT_MNEMONIC);
  if (!key.empty()) DrawTextLines(hps, {key}, box, color, DT_VCENTER | DT_RIGHT);
  if (pulldown && (item.afAttribute & MIA_CHECKED)) {
    GpiSetColor(hps, color);
    LONG mid = (r.yBottom + r.yTop) / 2;
    POINTL a{r.xLeft + 5, mid}, b{r.xLeft + 8, mid - 3}, c{r.xLeft + 14, mid + 4};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    GpiLine(hps, &c);
  }
}

void PaintItems(HPS hps, const MENUDATA& menu, const std::vector<RECTL>& rects, int highlighted, bool pulldown) {
  for (size_t i = 0; i < rects.size() && i < menu.cItems; ++i) {
    const MENUITEMDATA& item = menu.aItems[i];
    if (item.afStyle & MIS_SEPARATOR) {
      LONG mid = (rects[i].yBottom + rects[i].yTop) / 2;
      RECTL line{rects[i].xLeft + 2, mid, rects[i].xRight - 2, mid + 1};
      WinFillRect(hps, &line, SYSCLR_BUTTONDARK);
      continue;
    }
    bool lit = int(i) == highlighted;
    if (lit) WinFillRect(hps, &rects[i], SYSCLR_HILITEBACKGROUND);
    LONG color = (item.afAttribute & MIA_DISABLED) ? SYSCLR_BUTTONDARK : lit ? SYSCLR_HILITEFOREGROUND : SYSCLR_MENUTEXT;
    DrawItemText(hps, item, rects[i], color, pulldown);
  }
}

void PaintTitleButton(HWND hwnd, HPS hps, const RECTL& r, bool open) {
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  DrawBevel(hps, r, open);
  FrameData* d = FrameDataOf(WinQueryWindow(hwnd, QW_OWNER));
  if (d && d->icon) {
    DrawIconData(hps, (r.xRight - d->icon->cx) / 2, (r.yTop - d->icon->cy) / 2, *d->icon);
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
    if (const MENUDATA* sub = OpenSubmenu(*s)) {
      LONG cx, cy;
      PaintItems(hps, *sub, PullRects(hwnd, *sub, cx, cy), s->pullSelected, true);
    }
  } else if (style & MS_TITLEBUTTON) {
    PaintTitleButton(hwnd, hps, r, s->active);
  } else {
    WinFillRect(hps, &r, SYSCLR_MENU);
    if (s->data) PaintItems(hps, *s->data, BarRects(hwnd, *s), s->active ? s->selected : -1, false);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & kPullDownStyle) {
    // A pull-down borrows the bar's state and leaves the input to the bar.
    if (msg == WM_CREATE) WinSetWindowULong(hwnd, kStateWord, reinterpret_cast<ULONG>(mp1));
    if (msg == WM_PAINT) Paint(hwnd);
    else if (msg == WM_DESTROY) WinSetWindowULong(hwnd, kStateWord, 0);
    else return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return nullptr;
  }
  MenuState* s = StateOf(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto* state = new MenuState;
      state->data = static_cast<const MENUDATA*>(mp1);
      state->self = hwnd;
      WinSetWindowULong(hwnd, kStateWord, reinterpret_cast<ULONG>(state));
      return nullptr;
    }
    case WM_DESTROY:
      if (s) {
        ClosePullDown(*s);
        WinSetWindowULong(hwnd, kStateWord, 0);
        delete s;
      }
      return nullptr;
    case WM_PAINT: Paint(hwnd); return nullptr;
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN:
      if (!s) return MRFROMLONG(TRUE);
      if (!s->active) {
        HWND frame = WinQueryWindow(hwnd, QW_OWNER);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        EnterMenu(*s);
      }
      MouseInMenu(*s, WM_BUTTON1DOWN, mp1);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
      if (s && s->active) MouseInMenu(*s, msg, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      if (!s || !s->active) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      KeyInMenu(*s, mp1, mp2);
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      // Losing the focus to somebody else ends the menu.
      if (s && s->active && !LONGFROMMP(mp2) && HWND(LONGFROMMP(mp1)) != hwnd) {
        s->savedFocus = NULLHANDLE;
        EndMenu(*s);
      }
      return nullptr;
    case MM_TOGGLEMENU:
      if (!s || !s->data || s->data->cItems == 0) return nullptr;
      if (s->active) {
        EndMenu(*s);
      } else {
        EnterMenu(*s);
        Select(*s, 0, false, false);
      }
      return nullptr;
    case MM_OPENMENU:
      if (!s || !s->data || s->data->cItems == 0) return nullptr;
      EnterMenu(*s);
      Select(*s, 0, true, true);
      return nullptr;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
