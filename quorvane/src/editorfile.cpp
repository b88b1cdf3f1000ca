// Loading an editor's text from a file and saving it to one.
#include <quorvane/editor.h>
#include <quorvane/fileutil.h>
#include <quorvane/status.h>

#include <platform/crt.h>
#include <platform/dos.h>
#include <platform/filereplacement.h>

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t ChunkSize = 3000;
constexpr size_t ChunkInsertAt = 2048;  // a chunk longer than this goes in at once
constexpr int LineSize = 512;
constexpr long TransferSize = 4096;
constexpr long SaveFailed = EOF;

// Only a plain file is read: opening a FIFO would wait for a writer, and a
// device need never end; those, and a name that is not there, load as no
// text. False for a file that is there but cannot be read, and for a name
// too long to be one: the editor then keeps its text.
bool OpenPlainTextFile(const char* file, std::FILE*& in) {
  in = nullptr;
  char host[PATH_MAX];
  APIRET rc = PlatHostPath(file, host, sizeof host);
  if (rc == ERROR_BUFFER_OVERFLOW) return false;
  struct stat info;
  if (rc != NO_ERROR) return true;
  if (stat(host, &info) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (!S_ISREG(info.st_mode)) return true;
  in = PlatFopen(file, "r");
  return in != nullptr;
}

// How the editors save: a file they could not have read, or that its owner
// protected from writing, stays as it is, and a link stays a link to the
// file that takes the text.
platform::ReplaceOptions SaveOptions() {
  platform::ReplaceOptions options;
  options.writableOnly = true;
  options.readableOnly = true;
  options.throughLinks = true;
  return options;
}

}  // namespace

bool C_EDITOR::Load(const char* file) {
  std::FILE* in;
  if (!OpenPlainTextFile(file, in)) {
    if (status) status->Text("Cannot open %s", file);
    return false;
  }
  Delete(0, BufferLength());
  WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), nullptr);
  DisableRefresh();
  if (status) status->Text("Loading...");
  if (in) {
    char chunk[ChunkSize] = "";
    size_t length = 0;
    char line[LineSize];
    bool pieceOfLine = false;  // the last read filled the buffer before the line's end
    while (std::fgets(line, sizeof line, in)) {
      bool endOnly = pieceOfLine && std::strcmp(line, "\n") == 0;
      pieceOfLine = !std::strchr(line, '\n');
      // The line end of a line that just filled the buffer is no line of its own.
      if (endOnly) continue;
      ToastCR_LF(line);
      size_t lineLength = std::strlen(line);
      std::memcpy(chunk + length, line, lineLength);
      std::memcpy(chunk + length + lineLength, "\r\n", 3);
      length += lineLength + 2;
      if (length > ChunkInsertAt) {
        Insert(chunk);
        chunk[length = 0] = '\0';
      }
    }
    Insert(chunk);
    std::fclose(in);
  }
  Select(0, 0);
  EnableRefresh();
  if (status) status->Text("Loading Complete...");
  return true;
}

// The text of a line without its line end, exported in pieces of the
// transfer buffer's size so that no line is cut.
std::string C_EDITOR::ExportLine(long line, char* buffer) {
  long start = Column(line);
  long count = static_cast<long>(LONGFROMMR(WinSendMsg(editor, MLM_QUERYLINELENGTH, MPFROMLONG(start), nullptr)));
  std::string text;
  while (count > 0) {
    std::memset(buffer, 0, TransferSize);
    long exported = ExportBuffer(&start, &count);
    if (exported <= 0) break;
    text.append(buffer, static_cast<size_t>(exported));
  }
  text.resize(std::min(text.size(), text.find_first_of("\r\n")));
  return text;
}

long C_EDITOR::Save(const char* file) {
  // The file takes the new text in one step once all of it is written:
  // until then, and after a failure, it keeps its old text.
  char host[PATH_MAX];
  if (PlatHostPath(file, host, sizeof host) != NO_ERROR) return SaveFailed;
  platform::FileReplacement replacement(host, SaveOptions());
  if (!replacement.IsOpen()) return SaveFailed;

  long lines = NumberOfLines();
  WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS), nullptr);
  char buffer[TransferSize];
  TransferBuffer(buffer, TransferSize);
  for (long line = 0; line < lines; ++line) {
    std::string text = ExportLine(line, buffer);
    // Empty lines are text too; only the one behind a final line end is not.
    if (text.empty() && line == lines - 1) break;
    replacement.Write(text);
    replacement.Write("\r\n");
  }
  // The text is exported with CR LF again, as Load left it.
  WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), nullptr);
  return replacement.Commit() ? 0 : SaveFailed;
}
