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
  bool Add(std::string_view piece);
  bool Flush();
  // Bytes written by the flushes so far.
  size_t BytesWritten() const { return written; }

 private:
  int fd;
  size_t written = 0;
  std::vector<iovec> pieces;
};
