#pragma once
// Taking a text apart line by line, for the text files of our own formats.
#include <string_view>

namespace pm {

// The first line of text without its line end (LF or CR LF); text moves past
// it.
inline std::string_view TakeLine(std::string_view& text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace pm
