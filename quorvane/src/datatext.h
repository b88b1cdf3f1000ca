#pragma once
#include <cstddef>
#include <memory>

namespace quorvane {

struct DataText {
  std::unique_ptr<char[]> bytes;  // NUL-terminated; null when there is no memory
  size_t length = 0;              // of bytes
  size_t textLength = 0;          // of the text's part, before the end of data
};

// The message text as it goes out after DATA: every line end (CR LF, lone LF,
// lone CR) as CR LF, and a line beginning with "." given one more ".", so that
// no line of the text can end the message early; then the end of data, a
// line of one "." (behind a CR LF that ends the last line when the text does
// not end with a line end itself).
DataText MakeDataText(const char* text);

}  // namespace quorvane
