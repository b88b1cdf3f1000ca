// Selection in a container: emphasis, the owner's notifications, and what
// the mouse and the keyboard do with single, multiple and extended
// selection.
#include "container.h"

#include <algorithm>

namespace pm::container {

ULONG Container::SelectionStyle() const {
  const ULONG style = WinQueryWindowULong(hwnd_, QWL_STYLE);
  if (style & CCS_EXTENDSEL) return CCS_EXTENDSEL;
  if (style & CCS_MULTIPLESEL) return CCS_MULTIPLESEL;
  return CCS_SINGLESEL;
}

void Container::Notify(USHORT code, void* data) {
  HWND owner = WinQueryWindow(hwnd_, QW_OWNER);
  if (owner) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(USHORT(WinQueryWindowUShort(hwnd_, QWS_ID)), code), data);
}

void Container::SetEmphasis(Record* r, ULONG mask, bool on) {
  ULONG& attr = r->core->flRecordAttr;
  const ULONG changed = (on ? ~attr : attr) & mask;
  if (!changed) return;
  // Only one record has the cursor, and with single selection only one is selected.
  if (on && (changed & CRA_CURSORED) && cursor_) SetEmphasis(cursor_, CRA_CURSORED, false);
  if (on && (changed & CRA_SELECTED) && SelectionStyle() == CCS_SINGLESEL && selected_)
    SetEmphasis(selected_, CRA_SELECTED, false);
  attr = on ? attr | changed : attr & ~changed;
  if (changed & CRA_CURSORED) cursor_ = on ? r : nullptr;
  if ((changed & CRA_SELECTED) && SelectionStyle() == CCS_SINGLESEL) selected_ = on ? r : nullptr;
  InvalidateRow(*r);
  NOTIFYRECORDEMPHASIS notify{hwnd_, r->core, changed};
  Notify(CN_EMPHASIS, &notify);
}

void Container::SelectOnly(Record* r) {
  for (Record* s = FirstRecord(); s; s = PreorderNext(s))
    if (s != r) SetEmphasis(s, CRA_SELECTED, false);
  SetEmphasis(r, CRA_SELECTED, true);
}

void Container::SelectRange(Record* from, Record* to) {
  const std::vector<Record*>& rows = Rows();
  if (!Shown(*from)) from = to;
  const size_t low = std::min(from->row, to->row), high = std::max(from->row, to->row);
  for (Record* s = FirstRecord(); s; s = PreorderNext(s))
    if (!Shown(*s) || s->row < low || s->row > high) SetEmphasis(s, CRA_SELECTED, false);
  for (size_t i = low; i <= high; ++i) SetEmphasis(rows[i], CRA_SELECTED, true);
}

void Container::ScrollIntoView(const Record& r) {
  const size_t visible = WindowMetrics().visibleRows;
  size_t top = topRow_;
  if (r.row < top) top = r.row;
  else if (r.row >= top + visible) top = r.row - visible + 1;
  ScrollTo(top, xScroll_);
}

void Container::MoveCursor(Record* r) {
  SetEmphasis(r, CRA_CURSORED, true);
  Rows();
  if (Shown(*r)) ScrollIntoView(*r);
}

Record* Container::RowAt(LONG x, LONG y, bool* onExpander) {
  const Metrics m = WindowMetrics();
  *onExpander = false;
  if (y >= m.rowsTop || y < m.client.yBottom || x >= m.client.xRight) return nullptr;
  const size_t row = topRow_ + static_cast<size_t>((m.rowsTop - 1 - y) / m.rowHeight);
  const std::vector<Record*>& rows = Rows();
  if (row >= rows.size()) return nullptr;
  Record* r = rows[row];
  const LONG indent = RowIndent(*r);
  *onExpander = HasExpander(*r) && x >= indent - 2 && x < indent + 9 + 2;
  return r;
}

MRESULT Container::ButtonDown(MPARAM mp1, MPARAM mp2) {
  WinSetFocus(HWND_DESKTOP, hwnd_);
  bool onExpander;
  Record* r = RowAt(SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)), &onExpander);
  if (!r) return MRFROMLONG(TRUE);
  if (onExpander) {
    ExpandTree(r->core, !(r->core->flRecordAttr & CRA_EXPANDED));
    return MRFROMLONG(TRUE);
  }
  const USHORT keys = USHORT(SHORT2FROMMP(mp2));
  switch (SelectionStyle()) {
    case CCS_MULTIPLESEL: SetEmphasis(r, CRA_SELECTED, !(r->core->flRecordAttr & CRA_SELECTED)); break;
    case CCS_EXTENDSEL:
      if (keys & KC_SHIFT) {
        SelectRange(anchor_ ? anchor_ : r, r);
      } else if (keys & KC_CTRL) {
        SetEmphasis(r, CRA_SELECTED, !(r->core->flRecordAttr & CRA_SELECTED));
        anchor_ = r;
      } else {
        SelectOnly(r);
        anchor_ = r;
      }
      break;
    default: SetEmphasis(r, CRA_SELECTED, true); break;
  }
  MoveCursor(r);
  return MRFROMLONG(TRUE);
}

MRESULT Container::DoubleClick(MPARAM mp1, MPARAM mp2) {
  bool onExpander;
  Record* r = RowAt(SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)), &onExpander);
  // The second press selects as the first did (on an expander it only opens
  // or closes the branch again); the record under the pointer, none on
  // empty space, is entered.
  ButtonDown(mp1, mp2);
  if (onExpander) return MRFROMLONG(TRUE);
  NOTIFYRECORDENTER notify{hwnd_, FALSE, r ? r->core : nullptr};
  Notify(CN_ENTER, &notify);
  return MRFROMLONG(TRUE);
}

MRESULT Container::Char(MPARAM mp1, MPARAM mp2) {
  const USHORT flags = USHORT(SHORT1FROMMP(mp1));
  if (flags & KC_KEYUP) return WinDefWindowProc(hwnd_, WM_CHAR, mp1, mp2);
  const USHORT key = (flags & KC_VIRTUALKEY) ? USHORT(SHORT2FROMMP(mp2)) : 0;
  const char character = (flags & KC_CHAR) ? char(SHORT1FROMMP(mp2)) : 0;
  const std::vector<Record*>& rows = Rows();
  if (rows.empty()) return WinDefWindowProc(hwnd_, WM_CHAR, mp1, mp2);
  Record* cursor = cursor_ && Shown(*cursor_) ? cursor_ : nullptr;
  const size_t at = cursor ? cursor->row : 0;
  const size_t page = WindowMetrics().visibleRows;
  Record* target = nullptr;
  switch (key) {
    case VK_UP: target = rows[cursor && at > 0 ? at - 1 : 0]; break;
    case VK_DOWN: target = rows[cursor ? std::min(at + 1, rows.size() - 1) : 0]; break;
    case VK_HOME: target = rows.front(); break;
    case VK_END: target = rows.back(); break;
    case VK_PAGEUP: target = rows[at > page ? at - page : 0]; break;
    case VK_PAGEDOWN: target = rows[std::min(at + page, rows.size() - 1)]; break;
    case VK_SPACE:
      if (!cursor) break;
      if (SelectionStyle() == CCS_SINGLESEL) SetEmphasis(cursor, CRA_SELECTED, true);
      else if (SelectionStyle() == CCS_EXTENDSEL && !(flags & KC_CTRL)) SelectOnly(cursor);
      else SetEmphasis(cursor, CRA_SELECTED, !(cursor->core->flRecordAttr & CRA_SELECTED));
      anchor_ = cursor;
      return MRFROMLONG(TRUE);
    case VK_ENTER:
    case VK_NEWLINE: {
      NOTIFYRECORDENTER notify{hwnd_, TRUE, cursor ? cursor->core : nullptr};
      Notify(CN_ENTER, &notify);
      return MRFROMLONG(TRUE);
    }
    default: break;
  }
  if (!target && cursor && TreeView() && cursor->children.first) {
    const bool expand = key == VK_RIGHT || character == '+';
    if (expand || key == VK_LEFT || character == '-') {
      ExpandTree(cursor->core, expand);
      return MRFROMLONG(TRUE);
    }
  }
  if (!target) return WinDefWindowProc(hwnd_, WM_CHAR, mp1, mp2);
  // The cursor carries single and extended selection with it.
  if (SelectionStyle() == CCS_SINGLESEL) SetEmphasis(target, CRA_SELECTED, true);
  else if (SelectionStyle() == CCS_EXTENDSEL && (flags & KC_SHIFT)) SelectRange(anchor_ ? anchor_ : target, target);
  else if (SelectionStyle() == CCS_EXTENDSEL) {
    SelectOnly(target);
    anchor_ = target;
  }
  MoveCursor(target);
  return MRFROMLONG(TRUE);
}

}  // namespace pm::container
