#pragma once
// Reads a stream line by line in large blocks, handing out each line without
// its line end (LF, or CR LF) as a view valid until the next call. A last
// line without a line end counts as a line.
#include <streambuf>
#include <string>
#include <string_view>

class LineReader {
 public:
  explicit LineReader(std::streambuf& source) : source(source) {}

  // False at the end of the input.
  bool Next(std::string_view& line);
  // Bytes read from the source so far.
  size_t BytesRead() const { return bytesRead; }

 private:
  static constexpr size_t BlockSize = 64 * 1024;

  bool Fill();

  std::streambuf& source;
  std::string block;
  size_t start = 0;
  bool ended = false;
  size_t bytesRead = 0;
};
