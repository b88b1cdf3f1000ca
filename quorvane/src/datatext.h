#pragma once
#include <cstddef>

namespace quorvane {

// The message text as it goes out after DATA: every line end (CR LF, lone LF,
// lone CR) as CR LF, and a line beginning with "." given one more ".", so that
// no line of the text can end the message early.
size_t DataTextLength(const char* text);
// Writes the text as above into out, which holds DataTextLength + 1 bytes.
void WriteDataText(const char* text, char* out);

}  // namespace quorvane
