#include <quorvane/editor.h>

#include <platform/dos.h>

#include <cstring>

namespace {

constexpr ULONG DefaultId = 100;
constexpr ULONG SearchRecordSize = 28;
constexpr ULONG BeepFrequency = 100;
constexpr ULONG BeepMilliseconds = 100;

long Send(HWND window, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
  return static_cast<LONG>(LONGFROMMR(WinSendMsg(window, msg, mp1, mp2)));  // a 32-bit result, sign and all
}

MPARAM FromLong(long value) { return MPFROMLONG(static_cast<ULONG>(value)); }

}  // namespace

C_EDITOR::C_EDITOR(unsigned long parentWindow, int editorId)
    : parent(parentWindow), editor(0), status(nullptr), id(editorId), search{} {
  editor = WinCreateWindow(parent, WC_MLE, "Loading message...", WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL,
                           10, 10, 390, 50, parent, HWND_TOP, static_cast<ULONG>(id), nullptr, nullptr);
}

C_EDITOR::C_EDITOR(unsigned long parentWindow, unsigned long editorWindow)
    : parent(parentWindow), editor(editorWindow), status(nullptr), id(DefaultId), search{} {}

unsigned long C_EDITOR::Display(long x, long y, long width, long height) {
  return WinSetWindowPos(editor, HWND_TOP, x, y, width, height, SWP_SHOW | SWP_ZORDER | SWP_MOVE | SWP_SIZE);
}

unsigned long C_EDITOR::Display(long width, long height) { return Display(0, 0, width, height); }

unsigned long C_EDITOR::Hide() { return WinSetWindowPos(editor, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE); }

long C_EDITOR::ReadOnlyStatus(short on) { return Send(editor, MLM_SETREADONLY, MPFROMLONG(on != 0)); }

long C_EDITOR::Copy() { return Send(editor, MLM_COPY); }
long C_EDITOR::Cut() { return Send(editor, MLM_CUT); }
long C_EDITOR::Paste() { return Send(editor, MLM_PASTE); }
long C_EDITOR::Clear() { return Send(editor, MLM_CLEAR); }
long C_EDITOR::BufferLength() { return Send(editor, MLM_QUERYTEXTLENGTH); }
long C_EDITOR::DisableRefresh() { return Send(editor, MLM_DISABLEREFRESH); }
long C_EDITOR::EnableRefresh() { return Send(editor, MLM_ENABLEREFRESH); }

long C_EDITOR::Insert(const char* text) { return Send(editor, MLM_INSERT, MPFROMP(text)); }

long C_EDITOR::Delete(long start, long count) { return Send(editor, MLM_DELETE, FromLong(start), FromLong(count)); }

long C_EDITOR::Select(long anchor, long cursor) {
  return Send(editor, MLM_SETSEL, FromLong(anchor), FromLong(cursor));
}

void C_EDITOR::Selection(long* anchor, long* cursor) {
  *anchor = Send(editor, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL));
  *cursor = Send(editor, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL));
}

long C_EDITOR::TransferBuffer(char* buffer, long size) {
  return Send(editor, MLM_SETIMPORTEXPORT, MPFROMP(buffer), FromLong(size));
}

long C_EDITOR::ExportBuffer(long* start, long* count) {
  return Send(editor, MLM_EXPORT, MPFROMP(start), MPFROMP(count));
}

long C_EDITOR::Search() {
  long found = Send(editor, MLM_SEARCH, MPFROMLONG(MLFSEARCH_SELECTMATCH), MPFROMP(&search));
  if (!found) DosBeep(BeepFrequency, BeepMilliseconds);
  return found;
}

long C_EDITOR::FindFirst(const char* text) {
  search = MLE_SEARCHDATA{};
  search.cb = SearchRecordSize;
  search.pchFind = const_cast<char*>(text);
  search.cchFind = static_cast<SHORT>(std::strlen(text));
  search.iptStart = 0;
  search.iptStop = -1;
  return Search();
}

long C_EDITOR::FindNext() {
  if (search.cchFind <= 0) {
    DosBeep(BeepFrequency, BeepMilliseconds);
    return 0;
  }
  search.iptStart = -1;  // the cursor, which stands behind the last match
  return Search();
}

long C_EDITOR::Line(long point) { return Send(editor, MLM_LINEFROMCHAR, FromLong(point)); }
long C_EDITOR::Column(long line) { return Send(editor, MLM_CHARFROMLINE, FromLong(line)); }
long C_EDITOR::NumberOfLines() { return Send(editor, MLM_QUERYLINECOUNT); }
