/*
 * Queues pointers to the caller's memory and writes them out in batches, without copying the
 * bytes. Add flushes by itself when the queue is full; whatever is queued after that waits for the
 * caller's own Flush.
 */
#include "spanwriter.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

bool SpanWriter::Add(std::string_view piece) {
  if (piece.empty()) return true;
  if (!pieces.empty()) {
    iovec& last = pieces.back();
    if (static_cast<const char*>(last.iov_base) + last.iov_len == piece.data()) {
      last.iov_len += piece.size();
      return true;
    }
  }
  // writev refuses more than IOV_MAX pieces in one call.
  if (pieces.size() == IOV_MAX && !Flush()) return false;
  pieces.push_back({const_cast<char*>(piece.data()), piece.size()});
  return true;
}

bool SpanWriter::Flush() {
  size_t done = 0;  // pieces written whole
  while (done < pieces.size()) {
    ssize_t n = writev(fd, pieces.data() + done, int(pieces.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // never for a file, but it would loop
      return false;
    }
    written += size_t(n);
    // A short write leaves the rest for the next round.
    for (size_t left = size_t(n); left > 0;) {
      // With pieces of 10 and 20 bytes and 15 written, the first is finished and the second keeps
      // its last 15.
      iovec& piece = pieces[done];
      size_t taken = left < piece.iov_len ? left : piece.iov_len;
      piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
      piece.iov_len -= taken;
      left -= taken;
      if (piece.iov_len == 0) ++done;
    }
  }
  pieces.clear();
  return true;
}
