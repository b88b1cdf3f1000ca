#include "datatext.h"

#include <cstring>
#include <new>

namespace quorvane {
namespace {

template <typename Emit>
void ForEachDataChar(const char* text, Emit emit) {
  bool lineStart = true;
  for (const char* next = text; *next != '\0'; ++next) {
    if (lineStart && *next == '.') emit('.');
    lineStart = *next == '\r' || *next == '\n';
    if (!lineStart) {
      emit(*next);
      continue;
    }
    emit('\r');
    emit('\n');
    if (next[0] == '\r' && next[1] == '\n') ++next;
  }
}

}  // namespace

DataText MakeDataText(const char* text) {
  DataText data;
  ForEachDataChar(text, [&](char) { ++data.textLength; });
  // The text as it goes out ends with a line end exactly when it ended with
  // one as written; an empty text is a message of no lines.
  size_t written = std::strlen(text);
  bool endsLine = written == 0 || text[written - 1] == '\r' || text[written - 1] == '\n';
  const char* end = endsLine ? ".\r\n" : "\r\n.\r\n";
  data.length = data.textLength + std::strlen(end);
  data.bytes.reset(new (std::nothrow) char[data.length + 1]);
  if (!data.bytes) return data;
  char* out = data.bytes.get();
  ForEachDataChar(text, [&](char c) { *out++ = c; });
  std::memcpy(out, end, std::strlen(end) + 1);
  return data;
}

}  // namespace quorvane
