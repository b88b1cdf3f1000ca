/*
 * Runs a multi-line edit control: a window procedure ties one Mle object to each window and passes
 * later messages to it. Text sits in text_, with the selection between anchor_ and cursor_ as
 * offsets into it. Edits from keys, clipboard, import or messages come down to InsertAt and
 * EraseRange, which keep both offsets and the widest-line record in step and then call Changed.
 * Line ends are translated on the way in and out according to format_, while the clipboard uses CR
 * LF. MLM_SETIMPORTEXPORT must name a buffer before import or export can move anything.
 */
#include "mle.h"

#include "controlstate.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// Read as signed so that -1, which several messages use for the cursor, and other negative values
// can be told from real offsets.
LONG SignedFromMp(MPARAM mp) { return static_cast<LONG>(LONGFROMMP(mp)); }

// A text to find in its stored form: CFTEXT takes CR LF as one line end.
std::string Stored(std::string_view raw, ULONG format) {
  std::string out(raw);
  if (format == MLFIE_CFTEXT)
    for (size_t crlf; (crlf = out.find("\r\n")) != std::string::npos;) out.erase(crlf, 1);
  return out;
}

// Puts a CR before each LF unless the format is MLFIE_NOTRANS: the three characters of "a\nb"
// become four bytes. Callers that count must therefore keep stored characters and exported bytes
// apart.
std::string Exported(std::string_view stored, ULONG format) {
  if (format == MLFIE_NOTRANS) return std::string(stored);
  std::string out;
  // The extra sixteenth is room for the added CRs; it only saves reallocations, and text with more
  // lines still fits.
  out.reserve(stored.size() + stored.size() / 16);
  for (char c : stored) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

Mle::Mle(HWND hwnd, const CREATESTRUCT& create) : hwnd_(hwnd), readOnly_(create.flStyle & MLS_READONLY) {
  // Goes straight to text_ and not through InsertAt, so the owner gets no MLN_CHANGE for the
  // initial text. The line lengths must then be noted here by hand.
  if (create.pszText) text_.Insert(0, create.pszText, format_ == MLFIE_CFTEXT);
  NoteLineLengths(0, text_.LineCount() - 1);
  CreateScrollBars();
}

// Gives how much longer the text became.
size_t Mle::InsertAt(size_t point, std::string_view raw, ULONG format) {
  point = std::min(point, text_.Length());
  bool crlf = format == MLFIE_CFTEXT;
  // A CR LF split across two imports is still one line end.
  size_t mergedCr = 0;
  // If the text is "ab\r" and "\ncd" arrives at 3, the CR goes, point becomes 2 and three
  // characters are stored. The result is 3 - 1 = 2, the true growth, so the caller's 3 + 2 is
  // again the end of the new text.
  if (crlf && raw.starts_with('\n') && point > 0 && text_.At(point - 1) == '\r') {
    EraseRange(point - 1, 1);
    --point;
    mergedCr = 1;
  }
  std::optional<size_t> stored = text_.Insert(point, raw, crlf);
  if (!stored || *stored == 0) return 0;
  // An offset exactly at the insertion point moves too, so a cursor there ends up behind the new
  // text.
  if (anchor_ >= point) anchor_ += *stored;
  if (cursor_ >= point) cursor_ += *stored;
  NoteLineLengths(text_.LineOf(point), text_.LineOf(point + *stored));
  Changed();
  return *stored - mergedCr;
}

size_t Mle::EraseRange(size_t point, size_t count) {
  // Both values are cut to the text, so callers may pass a range that runs past the end; an empty
  // one changes nothing and tells the owner nothing.
  point = std::min(point, text_.Length());
  count = std::min(count, text_.Length() - point);
  if (count == 0) return 0;
  // Only losing a longest line makes the widest unknown; joining lines can
  // make a longer one.
  for (size_t line = text_.LineOf(point), last = text_.LineOf(point + count); line <= last && widestKnown_; ++line)
    widestKnown_ = text_.LineLength(line) < widest_;
  text_.Erase(point, count);
  NoteLineLengths(text_.LineOf(point), text_.LineOf(point));
  // Offsets up to point stay, those inside the erased range fall back to point, and later ones
  // move down by count. Erasing 4 at 10 takes 12 to 10 and 20 to 16.
  auto shift = [&](size_t p) { return p <= point ? p : p - std::min(p - point, count); };
  anchor_ = shift(anchor_);
  cursor_ = shift(cursor_);
  Changed();
  return count;
}

// With empty raw text this is a plain delete of the selection, and the cursor still ends at its
// start. Replacing a selection that is not empty calls Changed once for the erase and again for
// the insert.
size_t Mle::ReplaceSelection(std::string_view raw, ULONG format) {
  size_t start = SelectionStart();
  EraseRange(start, SelectionEnd() - start);
  anchor_ = cursor_ = start;
  size_t added = InsertAt(start, raw, format);
  // The insertion point ends behind the new text even where it merged a CR.
  anchor_ = cursor_ = std::min(text_.Length(), start + added);
  FollowCursor();
  return added;
}

void Mle::Select(size_t anchor, size_t cursor) {
  anchor_ = std::min(anchor, text_.Length());
  cursor_ = std::min(cursor, text_.Length());
  caret_.Restart(hwnd_);
  FollowCursor();
  Invalidate();
}

void Mle::Changed() {
  caret_.Restart(hwnd_);
  Invalidate();
  NotifyOwner(hwnd_, MLN_CHANGE);
}

// The clipboard holds text with CR LF line ends, whatever the format.
bool Mle::CopySelection() {
  // Leaves before the clipboard is opened, so copying with nothing selected keeps what is already
  // there. Cutting relies on the false result to delete nothing.
  if (anchor_ == cursor_) return false;
  std::string text = Exported(text_.Substr(SelectionStart(), SelectionEnd() - SelectionStart()), MLFIE_CFTEXT);
  HAB hab = WinQueryAnchorBlock(hwnd_);
  if (!WinOpenClipbrd(hab)) return false;
  WinEmptyClipbrd(hab);
  bool done = WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(text.c_str()), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
  return done;
}

size_t Mle::Paste() {
  HAB hab = WinQueryAnchorBlock(hwnd_);
  if (!WinOpenClipbrd(hab)) return 0;
  std::string text;
  // The data is copied into text before the clipboard is closed, since the pointer belongs to the
  // clipboard.
  if (auto* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT))) text = data;
  WinCloseClipbrd(hab);
  return text.empty() ? 0 : ReplaceSelection(text, MLFIE_CFTEXT);
}

// Takes -1 as the cursor and other negatives as 0. There is no upper limit here, so callers clamp
// or compare with the text length, and those that refuse negatives must test the raw value
// themselves.
size_t Mle::PointFromMp(MPARAM mp) const {
  LONG value = SignedFromMp(mp);
  if (value == -1) return cursor_;
  return value < 0 ? 0 : static_cast<size_t>(value);
}

// Copies from *start into the transfer buffer and returns the bytes written, with no closing NUL.
// *start and *count move by characters, not bytes, so a caller can repeat the call to fetch the
// rest.
MRESULT Mle::Export(PIPT start, PULONG count) {
  if (!start || !count || !transfer_ || *start < 0) return MRFROMLONG(0);
  size_t point = std::min<size_t>(static_cast<size_t>(*start), text_.Length());
  size_t wanted = std::min<size_t>(static_cast<LONG>(*count) < 0 ? 0 : *count, text_.Length() - point);
  size_t bytes = 0, characters = 0;
  if (format_ == MLFIE_NOTRANS) {
    characters = bytes = std::min<size_t>(wanted, transferSize_);
    text_.CopyOut(point, characters, transfer_);
  } else {
    // Characters go out whole: a line end as CR LF needs two bytes.
    for (; characters < wanted; ++characters) {
      char c = text_.At(point + characters);
      // With "a\nb", a buffer of 3 and MLFIE_CFTEXT, "a" and CR LF fill it and "b" would need a
      // fourth byte. The call returns 3 bytes, but *start advances by 2.
      if (bytes + (c == '\n' ? 2 : 1) > transferSize_) break;
      if (c == '\n') transfer_[bytes++] = '\r';
      transfer_[bytes++] = c;
    }
  }
  *start += static_cast<IPT>(characters);
  *count -= characters;
  return MRFROMLONG(bytes);
}

MRESULT Mle::Import(PIPT point, ULONG bytes) {
  if (!point || !transfer_) return MRFROMLONG(0);
  // Here too -1 means the cursor; it is resolved and clamped first, because *point is later set
  // from the same offset, ready for the next block.
  size_t at = *point == -1 ? cursor_ : static_cast<size_t>(std::max<IPT>(*point, 0));
  at = std::min(at, text_.Length());
  // The length is held to the buffer size given earlier. The result is how much the text grew,
  // which can be less than the bytes taken when a split CR LF is joined.
  size_t added = InsertAt(at, std::string_view(transfer_, std::min(bytes, transferSize_)), format_);
  *point = static_cast<IPT>(at + added);
  return MRFROMLONG(added);
}

MRESULT Mle::Search(ULONG options, PMLE_SEARCHDATA search) {
  if (!search || !search->pchFind || search->cchFind <= 0) return MRFROMLONG(FALSE);
  size_t from = search->iptStart == -1 ? cursor_ : static_cast<size_t>(std::max<IPT>(search->iptStart, 0));
  size_t to = search->iptStop < 0 ? text_.Length() : static_cast<size_t>(search->iptStop);
  // The text to find gets the same line-end form as the stored text, or a CR LF in it would not
  // match. cchFound is the length of this form, so a search for CR LF alone reports 1.
  std::string needle = Stored(std::string_view(search->pchFind, static_cast<size_t>(search->cchFind)), format_);
  std::optional<size_t> hit = text_.Find(needle, from, to, options & MLFSEARCH_CASESENSITIVE);
  // A miss leaves the caller's structure untouched; iptStart is overwritten only by a hit.
  if (!hit) return MRFROMLONG(FALSE);
  search->iptStart = static_cast<IPT>(*hit);
  search->cchFound = static_cast<USHORT>(needle.size());
  if (options & MLFSEARCH_SELECTMATCH) Select(*hit, *hit + needle.size());
  return MRFROMLONG(TRUE);
}

MRESULT Mle::QuerySelection(ULONG which) const {
  switch (which) {
    case MLFQS_MINMAXSEL:
      // Packs two offsets into 32 bits: a selection from 5 to 9 gives 0x00090005. Each half keeps
      // only the low 16 bits, so offsets above 65535 need MLFQS_MINSEL and MLFQS_MAXSEL.
      return MRFROMLONG((SelectionStart() & 0xFFFF) | ((SelectionEnd() & 0xFFFF) << 16));
    case MLFQS_MINSEL: return MRFROMLONG(SelectionStart());
    case MLFQS_MAXSEL: return MRFROMLONG(SelectionEnd());
    case MLFQS_ANCHORSEL: return MRFROMLONG(anchor_);
    case MLFQS_CURSORSEL: return MRFROMLONG(cursor_);
    default: return MRFROMLONG(static_cast<ULONG>(-1));
  }
}

MRESULT Mle::QueryParams(WNDPARAMS* params) const {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    if (!params->pszText || params->cchText == 0) return MRFROMLONG(FALSE);
    std::string text = Exported(text_.Substr(0, text_.Length()), format_);
    // cchText comes in as the buffer size with the NUL and goes out as the length without it. A
    // size of 4 and the text "abcdef" give "abc" and 3.
    size_t n = std::min<size_t>(text.size(), params->cchText - 1);
    std::memcpy(params->pszText, text.data(), n);
    params->pszText[n] = '\0';
    params->cchText = ULONG(n);  // below the ULONG it was
  } else if (params->fsStatus & WPM_CCHTEXT) {
    // Adds one CR for each line end, to match the size of the text that WPM_TEXT would hand out,
    // without building it.
    size_t lineEnds = text_.LineCount() - 1;
    params->cchText = ULONG(std::min<size_t>(text_.Length() + (format_ == MLFIE_CFTEXT ? lineEnds : 0), ~ULONG{0}));
  }
  return MRFROMLONG(TRUE);
}

// Returns TRUE for a key it claims and FALSE for one that should go on to the default procedure.
// Virtual keys are tried before characters, so Enter or Tab is handled once even if a character
// comes with it.
MRESULT Mle::Key(USHORT flags, USHORT character, USHORT virtualKey) {
  if (flags & KC_KEYUP) return MRFROMLONG(FALSE);
  const bool shift = flags & KC_SHIFT, ctrl = flags & KC_CTRL, alt = flags & KC_ALT;
  // In a read-only control the key is still claimed, but nothing changes. Messages such as
  // MLM_INSERT do not pass through here and edit whatever readOnly_ says.
  auto edit = [&](auto change) {
    if (!readOnly_) change();
    return MRFROMLONG(TRUE);
  };
  auto cut = [&] {
    if (CopySelection()) ReplaceSelection("", MLFIE_CFTEXT);
  };
  if (ctrl && (flags & KC_CHAR)) {
    // Setting bit 0x20 folds upper case to lower, so Ctrl+C works with Shift or Caps Lock on.
    switch (character | 0x20) {
      case 'c': CopySelection(); return MRFROMLONG(TRUE);
      case 'x': return edit(cut);
      case 'v': return edit([&] { Paste(); });
      default: break;
    }
  }
  if (flags & KC_VIRTUALKEY) {
    size_t line = text_.LineOf(cursor_);
    switch (virtualKey) {
      case VK_LEFT: MoveCursor(cursor_ ? cursor_ - 1 : 0, shift); return MRFROMLONG(TRUE);
      case VK_RIGHT: MoveCursor(cursor_ + 1, shift); return MRFROMLONG(TRUE);
      case VK_HOME: MoveCursor(ctrl ? 0 : text_.LineStart(line), shift); return MRFROMLONG(TRUE);
      case VK_END: {
        size_t end = text_.LineStart(line) + text_.LineLength(line);
        // The length counts the LF on every line but the last: "ab\n" from 0 has length 3, and the
        // cursor belongs at 2.
        if (line + 1 < text_.LineCount()) --end;  // before the LF
        MoveCursor(ctrl ? text_.Length() : end, shift);
        return MRFROMLONG(TRUE);
      }
      case VK_UP:
      case VK_DOWN:
      case VK_PAGEUP:
      case VK_PAGEDOWN: {
        const MleMetrics& m = Metrics();
        // A page is one line less than what is visible, which keeps a line of context, but at
        // least 1 so that a tiny window still moves.
        size_t step = virtualKey == VK_UP || virtualKey == VK_DOWN ? 1 : std::max<size_t>(1, VisibleLines(m) - 1);
        bool down = virtualKey == VK_DOWN || virtualKey == VK_PAGEDOWN;
        size_t target = down ? std::min(line + step, text_.LineCount() - 1) : line - std::min(line, step);
        MoveCursor(PointOnLine(target, XOfPoint(cursor_, m), m), shift);
        return MRFROMLONG(TRUE);
      }
      case VK_INSERT:
        if (ctrl) CopySelection();
        if (shift) return edit([&] { Paste(); });
        return MRFROMLONG(TRUE);
      case VK_BACKSPACE:
        return edit([&] {
          // With nothing selected, the character before the cursor is selected first and then
          // deleted like any selection. At offset 0 the selection stays empty and nothing is
          // removed.
          if (anchor_ == cursor_ && cursor_ > 0) anchor_ = cursor_ - 1;
          ReplaceSelection("", MLFIE_CFTEXT);
        });
      case VK_DELETE:
        if (shift) return edit(cut);
        return edit([&] {
          // At the end of the text this puts anchor_ one past it; EraseRange cuts the count to 0
          // and ReplaceSelection sets both offsets back.
          if (anchor_ == cursor_) anchor_ = cursor_ + 1;
          ReplaceSelection("", MLFIE_CFTEXT);
        });
      case VK_ENTER:
      case VK_NEWLINE: return edit([&] { ReplaceSelection("\n", MLFIE_CFTEXT); });
      case VK_TAB: return edit([&] { ReplaceSelection("\t", MLFIE_CFTEXT); });
      default: break;
    }
  }
  // Alt with a letter is for the menus and accelerators up the parents.
  if ((flags & KC_CHAR) && !ctrl && !alt && character >= 0x20 && character <= 0xFF) {
    char c = static_cast<char>(character);
    return edit([&] { ReplaceSelection(std::string_view(&c, 1), MLFIE_CFTEXT); });
  }
  return MRFROMLONG(FALSE);
}

MRESULT Mle::Message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MLM_INSERT:
      return MRFROMLONG(mp1 ? ReplaceSelection(static_cast<PCSZ>(mp1), format_) : 0);
    case MLM_DELETE: {
      LONG start = SignedFromMp(mp1), count = SignedFromMp(mp2);
      // Unlike the other messages, -1 does not stand for the cursor here; a negative start or a
      // count below 1 deletes nothing.
      if (start < 0 || count <= 0) return MRFROMLONG(0);
      return MRFROMLONG(EraseRange(static_cast<size_t>(start), static_cast<size_t>(count)));
    }
    case MLM_SETSEL:
      Select(PointFromMp(mp1), PointFromMp(mp2));
      return MRFROMLONG(TRUE);
    case MLM_QUERYSEL: return QuerySelection(LONGFROMMP(mp1));
    case MLM_QUERYTEXTLENGTH: return MRFROMLONG(text_.Length());
    case MLM_QUERYLINECOUNT: return MRFROMLONG(text_.LineCount());
    case MLM_LINEFROMCHAR: {
      size_t point = PointFromMp(mp1);
      // The raw value is tested as well, since PointFromMp would turn -2 into a valid 0.
      if (SignedFromMp(mp1) < -1 || point > text_.Length()) return MRFROMLONG(static_cast<ULONG>(-1));
      return MRFROMLONG(text_.LineOf(point));
    }
    case MLM_CHARFROMLINE: {
      LONG line = SignedFromMp(mp1);
      if (line == -1) line = static_cast<LONG>(text_.LineOf(cursor_));
      if (line < 0 || static_cast<size_t>(line) >= text_.LineCount()) return MRFROMLONG(static_cast<ULONG>(-1));
      return MRFROMLONG(text_.LineStart(static_cast<size_t>(line)));
    }
    case MLM_QUERYLINELENGTH: {
      size_t point = PointFromMp(mp1);
      if (SignedFromMp(mp1) < -1 || point > text_.Length()) return MRFROMLONG(0);
      return MRFROMLONG(text_.LineLength(text_.LineOf(point)));
    }
    case MLM_FORMAT:
      if (LONGFROMMP(mp1) != MLFIE_CFTEXT && LONGFROMMP(mp1) != MLFIE_NOTRANS) return MRFROMLONG(FALSE);
      // Affects only later translation; text already stored is not converted.
      format_ = LONGFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case MLM_SETIMPORTEXPORT:
      if (!mp1 || LONGFROMMP(mp2) == 0) return MRFROMLONG(FALSE);
      // Only the pointer is kept, so the caller's buffer must stay valid for as long as imports
      // and exports use it.
      transfer_ = static_cast<char*>(mp1);
      transferSize_ = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case MLM_IMPORT: return Import(static_cast<PIPT>(mp1), LONGFROMMP(mp2));
    case MLM_EXPORT: return Export(static_cast<PIPT>(mp1), static_cast<PULONG>(mp2));
    case MLM_SEARCH: return Search(LONGFROMMP(mp1), static_cast<PMLE_SEARCHDATA>(mp2));
    case MLM_SETREADONLY: {
      bool was = readOnly_;
      readOnly_ = LONGFROMMP(mp1) != 0;
      return MRFROMLONG(was);
    }
    case MLM_COPY: return MRFROMLONG(CopySelection());
    case MLM_CUT: {
      // Counted before the replacement, which collapses the selection.
      size_t count = SelectionEnd() - SelectionStart();
      if (!CopySelection()) return MRFROMLONG(0);
      ReplaceSelection("", format_);
      return MRFROMLONG(count);
    }
    case MLM_PASTE: return MRFROMLONG(Paste());
    case MLM_CLEAR: {
      // EraseRange itself brings anchor_ and cursor_ together at the start, so they need no reset.
      size_t count = EraseRange(SelectionStart(), SelectionEnd() - SelectionStart());
      FollowCursor();
      return MRFROMLONG(count);
    }
    case MLM_DISABLEREFRESH:
      refresh_ = false;
      return MRFROMLONG(TRUE);
    case MLM_ENABLEREFRESH:
      // Set before the two calls below so that they run with refresh on.
      refresh_ = true;
      if (followPending_) FollowCursor();
      Invalidate();
      return MRFROMLONG(TRUE);
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(mp1);
      if (!params || !(params->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
      EraseRange(0, text_.Length());
      if (params->pszText)
        InsertAt(0, std::string_view(params->pszText, strnlen(params->pszText, params->cchText)), format_);
      // The insert has pushed both offsets to the end, so they are sent back to the start.
      Select(0, 0);
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: return QueryParams(static_cast<WNDPARAMS*>(mp1));
    case WM_CHAR: {
      MRESULT handled = Key(static_cast<USHORT>(SHORT1FROMMP(mp1)), static_cast<USHORT>(SHORT1FROMMP(mp2)),
                            static_cast<USHORT>(SHORT2FROMMP(mp2)));
      return handled ? handled : WinDefWindowProc(hwnd_, msg, mp1, mp2);
    }
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN: {
      WinSetFocus(HWND_DESKTOP, hwnd_);
      // With the mouse captured, moves outside the window still arrive and extend the selection
      // until release. Positions can then be negative, hence the casts to SHORT.
      WinSetCapture(HWND_DESKTOP, hwnd_);
      dragging_ = true;
      size_t point = PointFromPosition(SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
      Select(point, point);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
      if (dragging_) Select(anchor_, PointFromPosition(SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      if (dragging_) {
        dragging_ = false;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      }
      return MRFROMLONG(TRUE);
    case WM_VSCROLL:
    case WM_HSCROLL:
      Scroll(msg == WM_VSCROLL, static_cast<USHORT>(SHORT2FROMMP(mp2)), SHORT(SHORT1FROMMP(mp2)));
      return nullptr;
    case WM_SIZE:
      LayoutScrollBars();
      Invalidate();
      return nullptr;
    case WM_PRESPARAMCHANGED:
      metrics_.reset();
      Invalidate();
      return nullptr;
    case WM_SETFOCUS:
      caret_.Focus(hwnd_, LONGFROMMP(mp2));
      Invalidate();
      return nullptr;
    case WM_ENABLE:
      Invalidate();
      return nullptr;
    case WM_TIMER:
      // A timer that is not the caret's goes to the default procedure.
      if (!caret_.Tick(mp1)) return WinDefWindowProc(hwnd_, msg, mp1, mp2);
      if (refresh_) WinInvalidateRect(hwnd_, nullptr, FALSE);
      return nullptr;
    case WM_PAINT:
      Paint();
      return nullptr;
    default: return WinDefWindowProc(hwnd_, msg, mp1, mp2);
  }
}

MRESULT MleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    auto* create = static_cast<CREATESTRUCT*>(mp2);
    if (!create) return MRFROMLONG(TRUE);  // refuses the window
    AttachState<Mle>(hwnd, hwnd, *create);
    return nullptr;
  }
  Mle* mle = StateOf<Mle>(hwnd);
  // Covers messages that arrive while no Mle is attached, before WM_CREATE or after WM_DESTROY.
  if (!mle) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY) {
    DetachState<Mle>(hwnd);
    return nullptr;
  }
  return mle->Message(msg, mp1, mp2);
}

}  // namespace pm
