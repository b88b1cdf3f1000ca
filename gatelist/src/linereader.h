#pragma once
// Reads a stream line by line in large blocks, handing out each line without
// its line end (LF, or CR LF) as a view valid until the next call. A last
// line without a line end counts as a line.
#include <cstddef>
#include <memory>
#include <streambuf>
#include <string_view>

class LineReader {
 public:
  static constexpr size_t DefaultBlockSize = 64 * 1024;

  explicit LineReader(std::streambuf& source, size_t blockSize = DefaultBlockSize);

  // False at the end of the input.
  bool Next(std::string_view& line);
  // All the whole lines read so far and not yet handed out, line ends
  // included, or at the end of the input the last line without one; for
  // those who take many lines at a time. False at the end of the input.
  bool NextLines(std::string_view& lines);
  // Bytes read from the source so far.
  size_t BytesRead() const { return bytesRead; }

 private:
  bool Fill();

  std::streambuf& source;
  size_t capacity;
  std::unique_ptr<char[]> block;
  size_t start = 0;
  size_t end = 0;
  bool ended = false;
  size_t bytesRead = 0;
};
