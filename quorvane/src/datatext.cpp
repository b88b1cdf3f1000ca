#include "datatext.h"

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

size_t DataTextLength(const char* text) {
  size_t length = 0;
  ForEachDataChar(text, [&](char) { ++length; });
  return length;
}

void WriteDataText(const char* text, char* out) {
  ForEachDataChar(text, [&](char c) { *out++ = c; });
  *out = '\0';
}

}  // namespace quorvane
