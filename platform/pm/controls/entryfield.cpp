// The entry field: one line of text edited with the mouse and keyboard, the
// selection running from the anchor to the cursor. Input changes the state
// and invalidates; WM_PAINT draws from the state.
#include "controls.h"
#include "controlstate.h"
#include "textcursor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace pm {

namespace {

constexpr size_t kDefaultLimit = 32;

struct EntryField {
  ULONG style = 0;
  std::string text;
  size_t limit = kDefaultLimit;
  size_t anchor = 0;
  size_t cursor = 0;
  size_t firstChar = 0;  // the first one shown
  bool overwrite = false;
  bool changed = false;  // since EM_QUERYCHANGED last asked
  bool focused = false;
  TextCursor caret;

  bool ReadOnly() const { return style & ES_READONLY; }
  size_t SelectionStart() const { return std::min(anchor, cursor); }
  size_t SelectionEnd() const { return std::max(anchor, cursor); }
};

// With ES_MARGIN, from the window's edges to the text: the border's two
// rings and a margin, wider at the sides than above and below, so that
// fields a line apart in a dialog do not cover each other's border.
constexpr SIZEL kMargin{4, 3};

SIZEL MarginOf(const EntryField& f) { return f.style & ES_MARGIN ? kMargin : SIZEL{1, 1}; }

RECTL TextArea(HWND hwnd, const EntryField& f) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  SIZEL m = MarginOf(f);
  return {r.xLeft + m.cx, r.yBottom + m.cy, r.xRight - m.cx, r.yTop - m.cy};
}

// The window goes round the rectangle asked for, so that the text lies
// where the rectangle is.
void OutsetMargin(SWP& swp) {
  if (swp.fl & SWP_MOVE) {
    swp.x -= kMargin.cx;
    swp.y -= kMargin.cy;
  }
  if (swp.fl & SWP_SIZE) {
    swp.cx += 2 * kMargin.cx;
    swp.cy += 2 * kMargin.cy;
  }
}

// Widths of parts of the text in the field's font, outside painting.
class Measure {
 public:
  explicit Measure(HWND hwnd) : hps_(WinGetPS(hwnd)) {}
  ~Measure() { WinReleasePS(hps_); }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  LONG Width(const std::string& text, size_t from, size_t to) const {
    return to > from ? GpiQueryTextWidth(hps_, LONG(to - from), text.data() + from) : 0;
  }

 private:
  HPS hps_;
};

// The first character from which the text up to end is at most width wide,
// going back from end no further than floor. Characters are measured one at
// a time, so the cost is that of the characters that fit.
size_t FirstFitting(const Measure& measure, const std::string& text, size_t floor, size_t end, LONG width) {
  size_t first = end;
  for (LONG used = 0; first > floor; --first) {
    used += measure.Width(text, first - 1, first);
    if (used > width) break;
  }
  return first;
}

// Scrolls so that the cursor can be seen. With ES_AUTOSCROLL the text jumps
// by a third of the field, so that typing does not scroll at every key.
void KeepCursorVisible(HWND hwnd, EntryField& f) {
  RECTL area = TextArea(hwnd, f);
  LONG room = std::max<LONG>(area.xRight - area.xLeft, 1);
  LONG jump = f.style & ES_AUTOSCROLL ? room / 3 : 0;
  Measure measure(hwnd);
  f.firstChar = std::min(f.firstChar, f.text.size());
  if (f.cursor < f.firstChar) f.firstChar = FirstFitting(measure, f.text, 0, f.cursor, jump);
  if (FirstFitting(measure, f.text, f.firstChar, f.cursor, room - 1) > f.firstChar)
    f.firstChar = FirstFitting(measure, f.text, f.firstChar, f.cursor, room - 1 - jump);
  // Text that shrank pulls back in from the left.
  if (FirstFitting(measure, f.text, f.firstChar, f.text.size(), room - 1) == f.firstChar)
    f.firstChar = FirstFitting(measure, f.text, 0, f.text.size(), room - 1);
}

// The character boundary nearest to x of the window.
size_t IndexAt(HWND hwnd, const EntryField& f, LONG x) {
  LONG left = TextArea(hwnd, f).xLeft;
  Measure measure(hwnd);
  for (size_t i = f.firstChar; i < f.text.size(); ++i) {
    LONG width = measure.Width(f.text, i, i + 1);
    if (x < left + width / 2) return i;
    left += width;
  }
  return f.text.size();
}

void Changed(HWND hwnd, EntryField& f) {
  f.changed = true;
  f.caret.Restart(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  KeepCursorVisible(hwnd, f);
  NotifyOwner(hwnd, EN_CHANGE);
}

void MoveCursor(HWND hwnd, EntryField& f, size_t to, bool extend) {
  f.cursor = std::min(to, f.text.size());
  if (!extend) f.anchor = f.cursor;
  f.caret.Restart(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  KeepCursorVisible(hwnd, f);
}

// Puts text in place of characters from to to, as much of it as the limit
// allows. False when nothing changed.
bool Replace(HWND hwnd, EntryField& f, size_t from, size_t to, std::string_view insert) {
  auto room = [&] { return f.limit > f.text.size() - (to - from) ? f.limit - (f.text.size() - (to - from)) : 0; };
  if (insert.size() > room()) NotifyOwner(hwnd, EN_OVERFLOW);  // the owner may raise the limit meanwhile
  insert = insert.substr(0, room());
  if (insert.empty() && from == to) return false;
  f.text.replace(from, to - from, insert);
  f.cursor = f.anchor = from + insert.size();
  Changed(hwnd, f);
  return true;
}

bool ReplaceSelection(HWND hwnd, EntryField& f, std::string_view insert) {
  return Replace(hwnd, f, f.SelectionStart(), f.SelectionEnd(), insert);
}

bool Copy(HWND hwnd, const EntryField& f) {
  if (f.anchor == f.cursor) return false;
  HAB hab = WinQueryAnchorBlock(hwnd);
  if (!WinOpenClipbrd(hab)) return false;
  std::string selected = f.text.substr(f.SelectionStart(), f.SelectionEnd() - f.SelectionStart());
  WinEmptyClipbrd(hab);
  BOOL done = WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(selected.c_str()), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
  return done;
}

// Only the clipboard's first line: the field holds one.
bool Paste(HWND hwnd, EntryField& f) {
  if (f.ReadOnly()) return false;
  HAB hab = WinQueryAnchorBlock(hwnd);
  if (!WinOpenClipbrd(hab)) return false;
  std::string text;
  if (ULONGPTR data = WinQueryClipbrdData(hab, CF_TEXT)) text = reinterpret_cast<const char*>(data);
  WinCloseClipbrd(hab);
  text = text.substr(0, text.find_first_of("\r\n"));
  return ReplaceSelection(hwnd, f, text);
}

bool Clear(HWND hwnd, EntryField& f) { return !f.ReadOnly() && ReplaceSelection(hwnd, f, ""); }

bool Cut(HWND hwnd, EntryField& f) { return !f.ReadOnly() && Copy(hwnd, f) && Clear(hwnd, f); }

void TypeCharacter(HWND hwnd, EntryField& f, char c) {
  if (f.ReadOnly()) return;
  size_t from = f.SelectionStart(), to = f.SelectionEnd();
  if (from == to && f.overwrite && to < f.text.size()) ++to;
  Replace(hwnd, f, from, to, std::string_view(&c, 1));
}

// Editing and moving keys; false for keys the field leaves to its parent.
bool VirtualKey(HWND hwnd, EntryField& f, USHORT vk, USHORT flags) {
  bool shift = flags & KC_SHIFT;
  bool collapse = !shift && f.anchor != f.cursor;
  switch (vk) {
    case VK_LEFT:
      MoveCursor(hwnd, f, collapse ? f.SelectionStart() : f.cursor - (f.cursor > 0), shift);
      return true;
    case VK_RIGHT:
      MoveCursor(hwnd, f, collapse ? f.SelectionEnd() : f.cursor + 1, shift);
      return true;
    case VK_HOME: MoveCursor(hwnd, f, 0, shift); return true;
    case VK_END: MoveCursor(hwnd, f, f.text.size(), shift); return true;
    case VK_BACKSPACE:
      if (f.ReadOnly()) return true;
      if (f.anchor != f.cursor) Clear(hwnd, f);
      else if (f.cursor > 0) Replace(hwnd, f, f.cursor - 1, f.cursor, "");
      return true;
    case VK_DELETE:
      if (shift) Cut(hwnd, f);
      else if (f.ReadOnly()) return true;
      else if (f.anchor != f.cursor) Clear(hwnd, f);
      else if (f.cursor < f.text.size()) Replace(hwnd, f, f.cursor, f.cursor + 1, "");
      return true;
    case VK_INSERT:
      if (shift) Paste(hwnd, f);
      else if (flags & KC_CTRL) Copy(hwnd, f);
      else {
        f.overwrite = !f.overwrite;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return true;
    default:
      return false;
  }
}

bool Char(HWND hwnd, EntryField& f, USHORT flags, USHORT character, USHORT vk) {
  if (flags & KC_KEYUP) return false;
  if ((flags & KC_VIRTUALKEY) && VirtualKey(hwnd, f, vk, flags)) return true;
  bool printable = (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && character >= 0x20 && character != 0x7F &&
                   character <= 0xFF;
  if (!printable || ((flags & KC_VIRTUALKEY) && vk != VK_SPACE)) return false;
  TypeCharacter(hwnd, f, static_cast<char>(character));
  return true;
}

// Sets the text as the program gives it, cut at the limit.
void SetText(HWND hwnd, EntryField& f, std::string text) {
  if (text.size() > f.limit) text.resize(f.limit);
  f.text = std::move(text);
  f.anchor = f.cursor = f.firstChar = 0;
  Changed(hwnd, f);
}

MRESULT QueryText(const EntryField& f, WNDPARAMS* params) {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    if (!params->pszText || params->cchText == 0) return MRFROMLONG(FALSE);
    size_t n = std::min<size_t>(f.text.size(), params->cchText - 1);
    std::memcpy(params->pszText, f.text.data(), n);
    params->pszText[n] = '\0';
    params->cchText = ULONG(n);  // below the ULONG it was
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = ULONG(f.text.size());  // a field's text is at most its 16-bit limit
  }
  return MRFROMLONG(TRUE);
}

void Paint(HWND hwnd, const EntryField& f) {
  HPS hps = BeginRgbPaint(hwnd, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG foreground = WinIsWindowEnabled(hwnd) ? PresColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : SYSCLR_BUTTONDARK;
  WinFillRect(hps, &r, PresColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW));
  if (f.style & ES_MARGIN) {
    // Sunken into the dialog; the focus shows as a coloured double frame.
    if (f.focused) {
      DrawOutline(hps, r, SYSCLR_HILITEBACKGROUND);
      DrawOutline(hps, Inset(r, 1), SYSCLR_HILITEBACKGROUND);
    } else {
      DrawSunkenField(hps, r);
    }
  }
  RECTL area = TextArea(hwnd, f);
  size_t start = std::max(f.SelectionStart(), f.firstChar), end = std::max(f.SelectionEnd(), f.firstChar);
  if (!f.focused) start = end = f.firstChar;  // the selection shows only with the focus
  struct Piece {
    size_t from, to;
    bool selected;
  } pieces[] = {{f.firstChar, start, false}, {start, end, true}, {end, f.text.size(), false}};
  LONG x = area.xLeft;
  LONG caretX = x;
  for (const Piece& p : pieces) {
    if (f.cursor == p.from) caretX = x;
    if (p.to <= p.from) continue;
    LONG width = GpiQueryTextWidth(hps, LONG(p.to - p.from), f.text.data() + p.from);
    RECTL box{x, area.yBottom, std::min(x + width, area.xRight), area.yTop};
    if (p.selected) WinFillRect(hps, &box, SYSCLR_HILITEBACKGROUND);
    box.xRight = area.xRight;
    WinDrawText(hps, LONG(p.to - p.from), f.text.data() + p.from, &box,
                p.selected ? SYSCLR_HILITEFOREGROUND : foreground, 0, DT_LEFT | DT_VCENTER);
    x += width;
    if (f.cursor == p.to) caretX = x;
  }
  if (f.caret.Shown() && caretX < area.xRight) {
    RECTL caret{caretX, area.yBottom, caretX + (f.overwrite ? 2 : 1), area.yTop};
    WinFillRect(hps, &caret, foreground);
  }
  WinEndPaint(hps);
}

MRESULT Message(HWND hwnd, EntryField& f, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_DESTROY:
      DetachState<EntryField>(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, f);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(mp1);
      if (!params || !(params->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
      SetText(hwnd, f, params->pszText ? std::string(params->pszText, strnlen(params->pszText, params->cchText)) : "");
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS:
      return QueryText(f, static_cast<WNDPARAMS*>(mp1));
    case WM_SETFOCUS:
      f.focused = LONGFROMMP(mp2);
      f.caret.Focus(hwnd, f.focused);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      NotifyOwner(hwnd, f.focused ? EN_SETFOCUS : EN_KILLFOCUS);
      return nullptr;
    case WM_TIMER:
      if (!f.caret.Tick(mp1)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      WinSetCapture(HWND_DESKTOP, hwnd);
      MoveCursor(hwnd, f, IndexAt(hwnd, f, SHORT(SHORT1FROMMP(mp1))), false);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) MoveCursor(hwnd, f, IndexAt(hwnd, f, SHORT(SHORT1FROMMP(mp1))), true);
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (Char(hwnd, f, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT1FROMMP(mp2)), USHORT(SHORT2FROMMP(mp2))))
        return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_ADJUSTWINDOWPOS:
      if (mp1 && (f.style & ES_MARGIN)) OutsetMargin(*static_cast<SWP*>(mp1));
      return nullptr;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED:
      KeepCursorVisible(hwnd, f);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case EM_SETTEXTLIMIT:
      f.limit = USHORT(SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);
    case EM_QUERYSEL:
      return MRFROM2SHORT(USHORT(f.SelectionStart()), USHORT(f.SelectionEnd()));
    case EM_SETSEL:
      f.anchor = std::min<size_t>(USHORT(SHORT1FROMMP(mp1)), f.text.size());
      MoveCursor(hwnd, f, USHORT(SHORT2FROMMP(mp1)), true);
      return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: {
      bool changed = f.changed;
      f.changed = false;
      return MRFROMLONG(changed);
    }
    case EM_CUT: return MRFROMLONG(Cut(hwnd, f));
    case EM_COPY: return MRFROMLONG(Copy(hwnd, f));
    case EM_PASTE: return MRFROMLONG(Paste(hwnd, f));
    case EM_CLEAR: return MRFROMLONG(Clear(hwnd, f));
    case EM_QUERYREADONLY: return MRFROMLONG(f.ReadOnly());
    case EM_SETREADONLY:
      f.style = LONGFROMMP(mp1) ? f.style | ES_READONLY : f.style & ~ES_READONLY;
      WinSetWindowULong(hwnd, QWL_STYLE, (WinQueryWindowULong(hwnd, QWL_STYLE) & ~ES_READONLY) | (f.style & ES_READONLY));
      return MRFROMLONG(TRUE);
    case EM_SETINSERTMODE: {
      bool wasInserting = !f.overwrite;
      f.overwrite = !LONGFROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(wasInserting);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    const auto* cs = static_cast<const CREATESTRUCT*>(mp2);
    EntryField* f = AttachState<EntryField>(hwnd);
    f->style = cs->flStyle;
    f->text = cs->pszText ? cs->pszText : "";
    if (f->text.size() > f->limit) f->text.resize(f->limit);
    return nullptr;
  }
  EntryField* f = StateOf<EntryField>(hwnd);
  if (!f) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return Message(hwnd, *f, msg, mp1, mp2);
}

}  // namespace pm
