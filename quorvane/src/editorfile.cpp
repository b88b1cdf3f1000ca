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
// device need never end.
std::FILE* OpenPlainTextFile(const char* file) {
  char host[PATH_MAX];
  struct stat info;
  if (PlatHostPath(file, host, sizeof host) != NO_ERROR || stat(host, &info) != 0 || !S_ISREG(info.st_mode))
    return nullptr;
  return PlatFopen(file, "r");
}

}  // namespace

void C_EDITOR::Load(const char* file) {
  Delete(0, BufferLength());
  WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), nullptr);
  DisableRefresh();
  if (status) status->Text("Loading...");
  if (std::FILE* in = OpenPlainTextFile(file)) {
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
  // A file its owner protected from writing stays as it is.
  platform::ReplaceOptions options;
  options.writableOnly = true;
  platform::FileReplacement replacement(host, options);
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
  return replacement.Commit() ? 0 : SaveFailed;
}
