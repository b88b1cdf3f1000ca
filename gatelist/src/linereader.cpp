#include "linereader.h"

#include <cstring>
#include <ios>

bool LineReader::Fill() {
  // Keep the unfinished line at the front and read more behind it.
  block.erase(0, start);
  start = 0;
  size_t kept = block.size();
  block.resize(kept + BlockSize);
  std::streamsize got = -1;
  // A file stream reports a failed read (EIO, a directory) by throwing; here
  // it ends the input, which the caller sees as a short read.
  try {
    got = source.sgetn(block.data() + kept, BlockSize);
  } catch (const std::ios_base::failure&) {
  }
  block.resize(kept + size_t(got > 0 ? got : 0));
  bytesRead += block.size() - kept;
  if (got <= 0) ended = true;
  return got > 0;
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* begin = block.data() + start;
    const void* lf = std::memchr(begin, '\n', block.size() - start);
    if (lf != nullptr) {
      size_t length = size_t(static_cast<const char*>(lf) - begin);
      line = std::string_view(begin, length);
      start += length + 1;
      break;
    }
    if (!ended && Fill()) continue;
    if (start == block.size()) return false;
    line = std::string_view(block.data() + start, block.size() - start);
    start = block.size();
    break;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}
