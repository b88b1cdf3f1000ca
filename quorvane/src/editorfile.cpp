// Loading an editor's text from a file and saving it to one.
#include <quorvane/editor.h>
#include <quorvane/fileutil.h>
#include <quorvane/status.h>

#include <platform/crt.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t ChunkSize = 3000;
constexpr size_t ChunkInsertAt = 2048;  // a chunk longer than this goes in at once
constexpr int LineSize = 512;

}  // namespace

void C_EDITOR::Load(const char* file) {
  Delete(0, BufferLength());
  WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), nullptr);
  DisableRefresh();
  if (status) status->Text("Loading...");
  if (std::FILE* in = PlatFopen(file, "r")) {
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
