// The list box: a column of text items with one or (LS_MULTIPLESEL) many
// selected, a cursor item for the keyboard and a vertical scroll bar of its
// own at the right. With LS_OWNERDRAW its owner sizes and draws the items.
#include "controls.h"
#include "controlstate.h"
#include "shownitems.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pm {

namespace {

// Keeps a ListBox for each window, attached at WM_CREATE and detached at WM_DESTROY; ListBoxProc
// hands it with the other messages to Message. Insertions and deletions end in Relayout, which
// brings cursor and top back into range, while scrolling goes through SetTop and a selection made
// by key, click or message through Select. These invalidate the window and leave the drawing to
// Paint. The scroll bar is a child window that is told of each new position, and its WM_VSCROLL
// comes back through Scroll to SetTop.
constexpr LONG kScrollBarWidth = 16;
constexpr LONG kBorder = 1;
constexpr ULONG kScrollBarId = 0xFFFF;

struct Item {
  std::string text;
  bool selected = false;
  ULONG handle = 0;  // LM_SETITEMHANDLE's
};

// Between messages cursor is a valid index, or 0 in an empty list, and top lies between 0 and
// LastTop. Code that uses the cursor's item must therefore still ask Valid, since 0 names no item
// when the list is empty.
struct ListBox {
  bool multiple = false;
  std::vector<Item> items;
  LONG top = 0;     // the first item shown
  LONG cursor = 0;  // the keyboard's item
  bool focused = false;
  HWND scrollBar = NULLHANDLE;
  bool ownerDraw = false;
  LONG ownerHeight = 0;  // what the owner answered WM_MEASUREITEM, 0 before it is asked

  LONG Count() const { return LONG(items.size()); }
  bool Valid(LONG index) const { return index >= 0 && index < Count(); }
};

// The owner of an owner-drawn list box is asked once, when the height is
// first needed: by then it knows the list box is there.
LONG ItemHeight(HWND hwnd) {
  ListBox* l = StateOf<ListBox>(hwnd);
  if (l && l->ownerDraw && !l->ownerHeight && WinQueryWindow(hwnd, QW_OWNER)) {
    MRESULT answer = AskOwner(hwnd, WM_MEASUREITEM, nullptr);
    // An owner that gives no positive height is remembered as -1, which differs from the 0 of not
    // asked yet: it is not asked again, and the font's height serves below.
    l->ownerHeight = SHORT(SHORT1FROMMR(answer)) > 0 ? SHORT(SHORT1FROMMR(answer)) : -1;
  }
  if (l && l->ownerHeight > 0) return l->ownerHeight;
  HPS hps = WinGetPS(hwnd);
  LONG height = GpiQueryFontHeight(hps, nullptr, nullptr) + 2;
  WinReleasePS(hps);
  // At least 1, since RowsShown and Click divide by the height.
  return std::max<LONG>(height, 1);
}

RECTL ItemArea(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  r = Inset(r, kBorder);
  // In a box narrower than its scroll bar the area ends up with no width instead of a negative
  // one.
  r.xRight = std::max(r.xLeft, r.xRight - kScrollBarWidth);
  return r;
}

// Counts whole rows only: an area 75 high with items of 16 gives 4, though Paint also draws the
// part of a fifth that is left. At least 1, so that the page keys move even in a very low box.
LONG RowsShown(HWND hwnd) {
  RECTL area = ItemArea(hwnd);
  return std::max<LONG>((area.yTop - area.yBottom) / ItemHeight(hwnd), 1);
}

// The highest top that still fills the box: 10 items with 4 rows give 6, and a list that fits
// gives 0.
LONG LastTop(HWND hwnd, const ListBox& l) { return std::max<LONG>(l.Count() - RowsShown(hwnd), 0); }

void UpdateScrollBar(HWND hwnd, const ListBox& l) {
  WinSendMsg(l.scrollBar, SBM_SETSCROLLBAR, MPFROMLONG(USHORT(l.top)), MPFROM2SHORT(0, USHORT(LastTop(hwnd, l))));
  WinSendMsg(l.scrollBar, SBM_SETTHUMBSIZE, MPFROM2SHORT(USHORT(RowsShown(hwnd)), USHORT(l.Count())), nullptr);
}

void SetTop(HWND hwnd, ListBox& l, LONG top) {
  // Clamping here lets callers pass a plain sum such as top minus a page. When nothing moves, the
  // return below spares the repaint and the LN_SCROLL.
  top = std::clamp<LONG>(top, 0, LastTop(hwnd, l));
  if (top == l.top) return;
  l.top = top;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  UpdateScrollBar(hwnd, l);
  NotifyOwner(hwnd, LN_SCROLL);
}

// The list changed in length or content.
void Relayout(HWND hwnd, ListBox& l) {
  // The cursor comes first to the last item if it lay beyond the end, or to 0 when the list is
  // empty. Unlike SetTop, this moves top without sending LN_SCROLL.
  l.cursor = std::clamp<LONG>(l.cursor, 0, std::max<LONG>(l.Count() - 1, 0));
  l.top = std::clamp<LONG>(l.top, 0, LastTop(hwnd, l));
  WinInvalidateRect(hwnd, nullptr, FALSE);
  UpdateScrollBar(hwnd, l);
}

// Scrolls no further than needed: a cursor above the rows becomes the first one shown, a cursor
// below them the last. With 4 rows, cursor 9 gives top 6, which shows items 6 to 9.
void ShowCursor(HWND hwnd, ListBox& l) {
  if (l.cursor < l.top) SetTop(hwnd, l, l.cursor);
  else if (l.cursor >= l.top + RowsShown(hwnd)) SetTop(hwnd, l, l.cursor - RowsShown(hwnd) + 1);
}

// Changes the selection of one item (single selection: the only one);
// tells the owner when anything changed.
bool Select(HWND hwnd, ListBox& l, LONG index, bool select) {
  if (index == LIT_NONE && !select) {
    bool any = false;
    // The exchange clears each item and tells whether it was selected, so that LN_SELECT goes out
    // only if there was a selection to clear.
    for (Item& item : l.items) any |= std::exchange(item.selected, false);
    if (any) {
      WinInvalidateRect(hwnd, nullptr, FALSE);
      NotifyOwner(hwnd, LN_SELECT);
    }
    return true;
  }
  if (!l.Valid(index)) return false;
  // Taken before the item is written. In single selection the items deselected below count as
  // changes too. Selecting what is already the sole selection therefore sends nothing.
  bool changed = l.items[index].selected != select;
  if (!l.multiple && select)
    for (LONG i = 0; i < l.Count(); ++i)
      if (i != index) changed |= std::exchange(l.items[i].selected, false);
  l.items[index].selected = select;
  // Selecting brings the cursor along; deselecting leaves it where it is.
  if (select) l.cursor = index;
  if (changed) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    NotifyOwner(hwnd, LN_SELECT);
  }
  return true;
}

// The characters are taken as unsigned because std::tolower is undefined for negative values,
// which a plain char above 127 may have.
bool LessWithoutCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

MRESULT Insert(HWND hwnd, ListBox& l, SHORT index, PCSZ text) {
  // The count stops at 32767 because indexes travel in messages as SHORT.
  if (!text || l.Count() >= 0x7FFF) return MRFROMLONG(USHORT(LIT_ERROR));
  auto at = l.items.end();
  if (index == LIT_SORTASCENDING || index == LIT_SORTDESCENDING) {
    // After the items that sort equal, so that equal texts keep their order.
    at = std::find_if(l.items.begin(), l.items.end(), [&](const Item& item) {
      // Expects the list to be in that order already. Ascending, "b" into a, B, c stops at c, the
      // first item greater than it, and so goes in at 2, behind the equal B.
      return index == LIT_SORTASCENDING ? LessWithoutCase(text, item.text) : LessWithoutCase(item.text, text);
    });
  } else if (index != LIT_END) {
    if (index < 0 || index > l.Count()) return MRFROMLONG(USHORT(LIT_ERROR));
    at = l.items.begin() + index;
  }
  // Worked out before the insertion, which makes the iterator invalid.
  LONG inserted = LONG(at - l.items.begin());
  l.items.insert(at, Item{text});
  // The cursor stays on its item when one is put in at or before it. The first item of an empty
  // list has no such item to follow, so the cursor stays 0.
  if (inserted <= l.cursor && l.Count() > 1) ++l.cursor;
  Relayout(hwnd, l);
  return MRFROMLONG(USHORT(inserted));
}

MRESULT Delete(HWND hwnd, ListBox& l, LONG index) {
  if (l.Valid(index)) {
    // Read before the item goes, because the owner must hear of a selection lost by deleting. An
    // invalid index changes nothing and just returns the count.
    bool wasSelected = l.items[index].selected;
    l.items.erase(l.items.begin() + index);
    // If the cursor's own item goes, the index stays and names the item after it; Relayout takes
    // it back when that was the last one.
    if (index < l.cursor) --l.cursor;
    Relayout(hwnd, l);
    if (wasSelected) NotifyOwner(hwnd, LN_SELECT);
  }
  return MRFROMLONG(l.Count());
}

SHORT QuerySelection(const ListBox& l, SHORT start) {
  // Single selection too searches after start, so that a walk through the
  // selection ends there as well.
  LONG from = start == LIT_FIRST ? 0 : start + 1;
  for (LONG i = std::max<LONG>(from, 0); i < l.Count(); ++i)
    if (l.items[i].selected) return SHORT(i);
  return LIT_NONE;
}

// Copies at most size - 1 characters and ends them with a zero: "hello" into 4 bytes gives "hel"
// and returns 3. An invalid index leaves an empty string in the buffer.
MRESULT QueryItemText(const ListBox& l, LONG index, LONG size, char* buffer) {
  if (!buffer || size <= 0) return MRFROMLONG(0);
  buffer[0] = '\0';
  if (!l.Valid(index)) return MRFROMLONG(0);
  size_t n = std::min<size_t>(l.items[index].text.size(), size_t(size - 1));
  std::memcpy(buffer, l.items[index].text.data(), n);
  buffer[n] = '\0';
  return MRFROMLONG(n);
}

void MoveCursor(HWND hwnd, ListBox& l, LONG to) {
  if (l.items.empty()) return;
  l.cursor = std::clamp<LONG>(to, 0, l.Count() - 1);
  // In single selection the selection follows the cursor; with multiple selection the arrow keys
  // move only the cursor, and Space or a click changes the items.
  if (!l.multiple) Select(hwnd, l, l.cursor, true);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  ShowCursor(hwnd, l);
}

// Returns false for what the list box has no use for, and Message then passes the key to the
// default procedure. The handled keys count as used even when the cursor cannot move any further.
bool Key(HWND hwnd, ListBox& l, USHORT flags, USHORT vk) {
  if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return false;
  LONG page = RowsShown(hwnd);
  switch (vk) {
    case VK_UP: MoveCursor(hwnd, l, l.cursor - 1); return true;
    case VK_DOWN: MoveCursor(hwnd, l, l.cursor + 1); return true;
    case VK_PAGEUP: MoveCursor(hwnd, l, l.cursor - page); return true;
    case VK_PAGEDOWN: MoveCursor(hwnd, l, l.cursor + page); return true;
    case VK_HOME: MoveCursor(hwnd, l, 0); return true;
    case VK_END: MoveCursor(hwnd, l, l.Count() - 1); return true;
    case VK_SPACE:
      // Space toggles the item in multiple selection, but only ever selects it in single
      // selection.
      if (l.Valid(l.cursor)) Select(hwnd, l, l.cursor, !l.multiple || !l.items[l.cursor].selected);
      return true;
    case VK_ENTER:
    case VK_NEWLINE:
      NotifyOwner(hwnd, LN_ENTER);
      return true;
    default:
      return false;
  }
}

void Click(HWND hwnd, ListBox& l, SHORT y) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  // y grows upwards while rows count down from the top. With yTop 79, height 16 and top 0, y 63 to
  // 78 give item 0 and y 62 gives item 1. A click below the last item only takes the focus.
  LONG index = l.top + (ItemArea(hwnd).yTop - 1 - y) / ItemHeight(hwnd);
  if (!l.Valid(index)) return;
  l.cursor = index;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  Select(hwnd, l, index, !l.multiple || !l.items[index].selected);
}

// The new position needs no check here, since SetTop brings it into range.
void Scroll(HWND hwnd, ListBox& l, USHORT command, SHORT position) {
  LONG page = RowsShown(hwnd);
  switch (command) {
    case SB_LINEUP: SetTop(hwnd, l, l.top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, l, l.top + 1); break;
    case SB_PAGEUP: SetTop(hwnd, l, l.top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, l, l.top + page); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: SetTop(hwnd, l, position); break;
    default: break;
  }
}

// The owner draws in the space as a program finds a new one: in index
// mode, with the default colour table.
bool OwnerDrew(HWND hwnd, HPS hps, const RECTL& row, const Item& item, LONG index) {
  OWNERITEM o{hwnd, hps, item.selected, 0, item.selected, 0, row, index, item.handle};
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr);
  // An answer other than 0 means that the owner has drawn the whole item, so Paint adds neither
  // highlight nor text nor cursor outline. On 0 Paint draws the item itself.
  bool drew = AskOwner(hwnd, WM_DRAWITEM, &o) != nullptr;
  // Back to RGB whether or not the owner drew, since Paint goes on in the same presentation space
  // with RGB colours.
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  return drew;
}

void Paint(HWND hwnd, const ListBox& l) {
  HPS hps = BeginRgbPaint(hwnd, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // A disabled list box shows its unselected text in grey, whatever foreground colour was set for
  // it.
  LONG foreground = WinIsWindowEnabled(hwnd) ? PresColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : SYSCLR_BUTTONDARK;
  WinFillRect(hps, &r, PresColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW));
  DrawOutline(hps, r, l.focused ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOWFRAME);
  RECTL area = ItemArea(hwnd);
  LONG height = ItemHeight(hwnd);
  // Goes on while any space is left, so the last row may be cut off; its rectangle ends at the
  // area's bottom and does not run over the border.
  for (LONG i = l.top, y = area.yTop; i < l.Count() && y > area.yBottom; ++i, y -= height) {
    RECTL row{area.xLeft, std::max(y - height, area.yBottom), area.xRight, y};
    const Item& item = l.items[i];
    if (l.ownerDraw && OwnerDrew(hwnd, hps, row, item, i)) continue;
    if (item.selected) WinFillRect(hps, &row, SYSCLR_HILITEBACKGROUND);
    RECTL text{row.xLeft + 2, row.yBottom, row.xRight - 2, row.yTop};
    WinDrawText(hps, LONG(item.text.size()), item.text.c_str(), &text,
                item.selected ? SYSCLR_HILITEFOREGROUND : foreground, 0, DT_LEFT | DT_VCENTER);
    if (l.focused && i == l.cursor) DrawOutline(hps, row, item.selected ? SYSCLR_HILITEFOREGROUND : foreground);
  }
  WinEndPaint(hps);
}

// Both texts come by value because they are lowered in place. Substring wins if prefix is asked
// for as well. An empty wanted text matches every item in these two ways, but only an empty item
// when the whole text is compared.
bool TextMatches(std::string text, std::string wanted, USHORT how) {
  if (!(how & LSS_CASESENSITIVE)) {
    auto lower = [](std::string& t) { std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); }); };
    lower(text);
    lower(wanted);
  }
  if (how & LSS_SUBSTRING) return text.find(wanted) != std::string::npos;
  if (how & LSS_PREFIX) return text.compare(0, wanted.size(), wanted) == 0;
  return text == wanted;
}

// The first item after 'after' (LIT_FIRST: from the top) whose text
// matches, going round to 'after' itself last.
LONG Search(const ListBox& l, USHORT how, LONG after, PCSZ wanted) {
  if (!wanted || (after != LIT_FIRST && !l.Valid(after))) return LIT_ERROR;
  // Starting from the last item makes item 0 the first one looked at. With 5 items, after 3 gives
  // the order 4, 0, 1, 2, 3. An empty list never enters the loop, so nothing is divided by a count
  // of 0.
  LONG start = after == LIT_FIRST ? l.Count() - 1 : after;
  for (LONG k = 1; k <= l.Count(); ++k) {
    LONG i = (start + k) % l.Count();
    if (TextMatches(l.items[i].text, wanted, how)) return i;
  }
  return LIT_NONE;
}

MRESULT Message(HWND hwnd, ListBox& l, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_DESTROY:
      // The state ends here, so nothing in this case may use l afterwards.
      DetachState<ListBox>(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, l);
      return nullptr;
    case WM_SIZE: {
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      WinSetWindowPos(l.scrollBar, NULLHANDLE, r.xRight - kBorder - kScrollBarWidth, kBorder, kScrollBarWidth,
                      std::max<LONG>(r.yTop - 2 * kBorder, 0), SWP_MOVE | SWP_SIZE);
      // The scroll bar has its place by now; a new height changes the number of rows, and with it
      // the last possible top and the size of the thumb.
      Relayout(hwnd, l);
      return nullptr;
    }
    case WM_SETFOCUS:
      l.focused = LONGFROMMP(mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      NotifyOwner(hwnd, l.focused ? LN_SETFOCUS : LN_KILLFOCUS);
      return nullptr;
    case WM_BUTTON1DOWN:
      Click(hwnd, l, SHORT(SHORT2FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      // The second press selects as the first did, then the item is entered.
      Click(hwnd, l, SHORT(SHORT2FROMMP(mp1)));
      NotifyOwner(hwnd, LN_ENTER);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (Key(hwnd, l, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp2)))) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_VSCROLL:
      Scroll(hwnd, l, USHORT(SHORT2FROMMP(mp2)), SHORT(SHORT1FROMMP(mp2)));
      return nullptr;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      // A new font can change the height of the items, and so the rows shown and the scroll bar's
      // range.
      Relayout(hwnd, l);
      return nullptr;
    case LM_QUERYITEMCOUNT: return MRFROMLONG(l.Count());
    case LM_INSERTITEM: return Insert(hwnd, l, SHORT(SHORT1FROMMP(mp1)), static_cast<PCSZ>(mp2));
    case LM_DELETEITEM: return Delete(hwnd, l, SHORT(SHORT1FROMMP(mp1)));
    case LM_DELETEALL: {
      // Asked before the items are cleared, since afterwards nothing tells whether there was a
      // selection.
      bool anySelected = std::any_of(l.items.begin(), l.items.end(), [](const Item& i) { return i.selected; });
      l.items.clear();
      Relayout(hwnd, l);
      if (anySelected) NotifyOwner(hwnd, LN_SELECT);
      return MRFROMLONG(TRUE);
    }
    case LM_SELECTITEM: return MRFROMLONG(Select(hwnd, l, SHORT(SHORT1FROMMP(mp1)), LONGFROMMP(mp2)));
    // By way of USHORT a negative result such as LIT_NONE fills only the low word of the answer,
    // from which the caller reads it as a SHORT.
    case LM_QUERYSELECTION: return MRFROMLONG(USHORT(QuerySelection(l, SHORT(SHORT1FROMMP(mp1)))));
    case LM_SETITEMTEXT:
      if (!l.Valid(SHORT(SHORT1FROMMP(mp1))) || !mp2) return MRFROMLONG(FALSE);
      l.items[SHORT(SHORT1FROMMP(mp1))].text = static_cast<PCSZ>(mp2);
      // Number and height of the items stay the same, so a repaint is enough and Relayout is not
      // needed.
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case LM_QUERYITEMTEXTLENGTH:
      if (!l.Valid(SHORT(SHORT1FROMMP(mp1)))) return MRFROMLONG(USHORT(LIT_ERROR));
      return MRFROMLONG(l.items[SHORT(SHORT1FROMMP(mp1))].text.size());
    case LM_QUERYITEMTEXT:
      return QueryItemText(l, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)), static_cast<char*>(mp2));
    case LM_SETTOPINDEX:
      if (!l.Valid(SHORT(SHORT1FROMMP(mp1)))) return MRFROMLONG(FALSE);
      SetTop(hwnd, l, SHORT(SHORT1FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case LM_SETITEMHANDLE:
      if (!l.Valid(SHORT(SHORT1FROMMP(mp1)))) return MRFROMLONG(FALSE);
      l.items[SHORT(SHORT1FROMMP(mp1))].handle = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case LM_QUERYITEMHANDLE:
      return MRFROMLONG(l.Valid(SHORT(SHORT1FROMMP(mp1))) ? l.items[SHORT(SHORT1FROMMP(mp1))].handle : 0);
    case LM_SEARCHSTRING: return MRFROMLONG(USHORT(Search(l, USHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)), static_cast<PCSZ>(mp2))));
    case LM_QUERYTOPINDEX: return MRFROMLONG(USHORT(l.items.empty() ? LIT_NONE : SHORT(l.top)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

bool ListBoxItems(HWND hwnd, ShownItems& out) {
  // The class is checked first, because the state of a window of another class is no ListBox.
  const ListBox* l = HasClass(hwnd, WC_LISTBOX) ? StateOf<ListBox>(hwnd) : nullptr;
  if (!l) return false;
  const RECTL area = ItemArea(hwnd);
  const LONG height = ItemHeight(hwnd), shown = RowsShown(hwnd);
  for (LONG i = 0; i < l->Count(); ++i) {
    ShownItem item{{l->items[i].text}, l->items[i].selected, i == l->cursor};
    const LONG top = area.yTop - (i - l->top) * height;
    // Stricter than Paint: a row that is cut off at the bottom does not count as in view. The test
    // of the bottom is needed besides the row count, since RowsShown gives 1 even when no whole
    // row fits.
    item.inView = i >= l->top && i < l->top + shown && top - height >= area.yBottom;
    if (item.inView) item.rect = {area.xLeft, top - height, area.xRight, top};
    out.items.push_back(std::move(item));
  }
  return true;
}

MRESULT ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    const auto* cs = static_cast<const CREATESTRUCT*>(mp2);
    ListBox* l = AttachState<ListBox>(hwnd);
    l->multiple = cs->flStyle & LS_MULTIPLESEL;
    l->ownerDraw = cs->flStyle & LS_OWNERDRAW;
    l->scrollBar = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT,
                                   std::max<LONG>(cs->cx - kBorder - kScrollBarWidth, 0), kBorder, kScrollBarWidth,
                                   std::max<LONG>(cs->cy - 2 * kBorder, 0), hwnd, HWND_TOP, kScrollBarId, nullptr,
                                   nullptr);
    // TRUE in answer to WM_CREATE stops the creation: without its scroll bar the list box does not
    // come into being.
    if (!l->scrollBar) return MRFROMLONG(TRUE);
    UpdateScrollBar(hwnd, *l);
    return nullptr;
  }
  ListBox* l = StateOf<ListBox>(hwnd);
  // Messages that come before the state is attached or after it is detached get the default
  // treatment.
  if (!l) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return Message(hwnd, *l, msg, mp1, mp2);
}

}  // namespace pm
