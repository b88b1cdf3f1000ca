#pragma once
// Writes many pieces of memory to a file descriptor in few system calls:
// pieces that follow each other in memory become one, and the rest go out
// together in one writev. The pieces must stay in place until Flush.
#include <sys/uio.h>

#include <string_view>
#include <vector>

class SpanWriter {
 public:
  explicit SpanWriter(int fd) : fd(fd) {}

  // False when a write failed; the pieces so far are then written in part.
  // Inline, as it runs for every line of a large file.
  bool Add(std::string_view piece) {
    if (!pieces.empty() && End(pieces.back()) == piece.data()) {
      pieces.back().iov_len += piece.size();
      return true;
    }
    return AddApart(piece);
  }
  bool Flush();
  // Bytes written by the flushes so far.
  size_t BytesWritten() const { return written; }

 private:
  static const char* End(const iovec& piece) { return static_cast<const char*>(piece.iov_base) + piece.iov_len; }
  bool AddApart(std::string_view piece);

  int fd;
  size_t written = 0;
  std::vector<iovec> pieces;
};
