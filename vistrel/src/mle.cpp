#include <vistrel/mle.h>
#include <vistrel/status.h>

#include "controls.h"

#include <platform/crt.h>
#include <platform/dos.h>
#include <platform/filereplacement.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr size_t kLoadPiece = 2048;  // text is inserted in pieces just over this
constexpr int kLineBuffer = 512;     // a line is read in at most 511 characters
constexpr long kTransferPiece = 4096;

void ShowStatus(C_STATUS* status, const char* text) {
  if (status) status->Text("%s", text);
}

// A line up to its first CR or LF.
std::string_view LineText(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

std::optional<std::string> HostPath(const char* file) {
  char host[PATH_MAX];
  if (PlatHostPath(file, host, sizeof host) != NO_ERROR) return std::nullopt;
  return std::string(host);
}

// Opens a regular file for reading in text mode. A name that is no regular
// file loads as no text (a FIFO or a device would block the window's
// thread); false when a file is there but cannot be read, or the name is too
// long for one, so that the text on the screen stays.
bool OpenTextFile(const char* file, std::unique_ptr<FILE, FileCloser>& in) {
  char host[PATH_MAX];
  APIRET rc = PlatHostPath(file, host, sizeof host);
  if (rc != NO_ERROR) return rc != ERROR_BUFFER_OVERFLOW;
  struct stat info;
  if (stat(host, &info) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (S_ISREG(info.st_mode)) in.reset(PlatFopen(file, "r"));
  return !S_ISREG(info.st_mode) || in;
}

}  // namespace

C_MLE::C_MLE(C_WINDOW* parent, int id, int style) : C_WINDOW_CHILD(parent, nullptr), searchData{} {
  CreateControl(*this, WC_MLE, id, style, " ");
}

C_MLE::C_MLE(C_WINDOW* parent, int id) : C_WINDOW_CHILD(parent, nullptr), searchData{} {
  CreateControl(*this, WC_MLE, id, int(WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL), "");
}

C_MLE::C_MLE(C_DIALOG* dialog, int id) : C_WINDOW_CHILD(dialog, nullptr), searchData{} {
  className = WC_MLE;
  AttachToDialogControl(*this, dialog, id);
}

long C_MLE::ReadOnlyStatus(short readOnly) { return ControlResult(SendMsg(MLM_SETREADONLY, MPFROMLONG(readOnly), nullptr)); }

long C_MLE::Copy() { return ControlResult(SendMsg(MLM_COPY, nullptr, nullptr)); }

long C_MLE::Cut() { return ControlResult(SendMsg(MLM_CUT, nullptr, nullptr)); }

long C_MLE::Paste() { return ControlResult(SendMsg(MLM_PASTE, nullptr, nullptr)); }

long C_MLE::Clear() { return ControlResult(SendMsg(MLM_CLEAR, nullptr, nullptr)); }

long C_MLE::BufferLength() { return ControlResult(SendMsg(MLM_QUERYTEXTLENGTH, nullptr, nullptr)); }

long C_MLE::DisableRefresh() { return ControlResult(SendMsg(MLM_DISABLEREFRESH, nullptr, nullptr)); }

long C_MLE::EnableRefresh() { return ControlResult(SendMsg(MLM_ENABLEREFRESH, nullptr, nullptr)); }

long C_MLE::Insert(const char* text) { return ControlResult(SendMsg(MLM_INSERT, const_cast<char*>(text), nullptr)); }

long C_MLE::Delete(long start, long count) {
  return ControlResult(SendMsg(MLM_DELETE, MPFROMLONG(start), MPFROMLONG(count)));
}

long C_MLE::Select(long anchor, long cursor) {
  return ControlResult(SendMsg(MLM_SETSEL, MPFROMLONG(anchor), MPFROMLONG(cursor)));
}

void C_MLE::QuerySelection(long* anchor, long* cursor) {
  *anchor = ControlResult(SendMsg(MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL), nullptr));
  *cursor = ControlResult(SendMsg(MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), nullptr));
}

long C_MLE::TransferBuffer(char* buffer, long size) {
  return ControlResult(SendMsg(MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(size)));
}

long C_MLE::ExportBuffer(long* start, long* count) { return ControlResult(SendMsg(MLM_EXPORT, start, count)); }

long C_MLE::FindFirst(const char* text) {
  searchData = {};
  searchData.cb = sizeof searchData;
  searchData.pchFind = const_cast<char*>(text);
  searchData.cchFind = static_cast<SHORT>(std::strlen(text));
  searchData.iptStart = 0;
  searchData.iptStop = -1;
  long found = ControlResult(SendMsg(MLM_SEARCH, MPFROMLONG(MLFSEARCH_SELECTMATCH), &searchData));
  if (!found) DosBeep(100, 100);
  return found;
}

long C_MLE::FindNext() {
  if (searchData.cchFind > 0) {
    // From the cursor, which after a selected match lies behind it.
    searchData.iptStart = -1;
    if (long found = ControlResult(SendMsg(MLM_SEARCH, MPFROMLONG(MLFSEARCH_SELECTMATCH), &searchData))) return found;
  }
  DosBeep(100, 100);
  return 0;
}

long C_MLE::Line(long point) { return ControlResult(SendMsg(MLM_LINEFROMCHAR, MPFROMLONG(point), nullptr)); }

long C_MLE::Column(long line) { return ControlResult(SendMsg(MLM_CHARFROMLINE, MPFROMLONG(line), nullptr)); }

long C_MLE::NumberOfLines() { return ControlResult(SendMsg(MLM_QUERYLINECOUNT, nullptr, nullptr)); }

bool C_MLE::Load(C_STATUS* status, const char* file) {
  std::unique_ptr<FILE, FileCloser> in;
  if (!OpenTextFile(file, in)) {
    if (status) status->Text("Cannot open %s", file);
    return false;
  }
  Delete(0, BufferLength());
  SendMsg(MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), nullptr);
  DisableRefresh();
  ShowStatus(status, "Loading...");
  if (in) {
    std::string pending;
    pending.reserve(3000);
    char line[kLineBuffer];
    bool restOfLine = false;  // the last read filled the buffer before the line's end
    while (std::fgets(line, sizeof line, in.get())) {
      // The line end behind a line that just filled the buffer ends that
      // line; it is no empty line of its own.
      bool endOnly = restOfLine && std::strcmp(line, "\n") == 0;
      restOfLine = !std::strchr(line, '\n');
      if (endOnly) continue;
      pending.append(LineText(line));
      pending.append("\r\n");
      if (pending.size() > kLoadPiece) {
        Insert(pending.c_str());
        pending.clear();
      }
    }
    Insert(pending.c_str());
  }
  Select(0, 0);
  EnableRefresh();
  ShowStatus(status, "Loading Complete...");
  return true;
}

bool C_MLE::Save(C_STATUS* status, const char* file) {
  // The file is replaced only once all of it is written: a failure on the
  // way leaves the old one as it was.
  std::unique_ptr<platform::FileReplacement> out;
  // A file that could not have been loaded, or that its owner protected
  // from writing, stays as it is; a link keeps leading to the file saved.
  platform::ReplaceOptions options;
  options.writableOnly = true;
  options.readableOnly = true;
  options.throughLinks = true;
  if (std::optional<std::string> host = HostPath(file))
    out = std::make_unique<platform::FileReplacement>(*host, options);
  long lines = NumberOfLines();
  SendMsg(MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS), nullptr);
  char buffer[kTransferPiece];
  TransferBuffer(buffer, sizeof buffer);
  ShowStatus(status, "Saving file...");
  bool written = out && out->IsOpen();
  std::string text;
  for (long i = 0; written && i < lines; ++i) {
    long point = Column(i);
    long count = ControlResult(SendMsg(MLM_QUERYLINELENGTH, MPFROMLONG(point), nullptr));
    // A line longer than the buffer comes out in several pieces.
    text.clear();
    while (count > 0) {
      long bytes = ExportBuffer(&point, &count);
      if (bytes <= 0) break;
      text.append(buffer, static_cast<size_t>(bytes));
    }
    std::string_view line = LineText(text);
    // The empty line behind a final line break is no line of the file; a
    // last line that holds text is.
    if (i == lines - 1 && line.empty()) break;
    written = out->Write(line) && out->Write("\r\n");
  }
  // Exports give CR LF again, as after Load.
  SendMsg(MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), nullptr);
  if (written) written = out->Commit();
  if (written) ShowStatus(status, "Save complete");
  else if (status) status->Text("Cannot save %s", file);
  return written;
}
