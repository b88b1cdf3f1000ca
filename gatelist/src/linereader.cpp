#include "linereader.h"

#include <cstring>
#include <ios>

LineReader::LineReader(std::streambuf& source, size_t blockSize)
    : source(source), capacity(blockSize), block(new char[blockSize]) {}

bool LineReader::Fill() {
  // Keep the unfinished line at the front and read more behind it; a line
  // longer than the block makes the block grow.
  size_t kept = end - start;
  if (kept == capacity) {
    std::unique_ptr<char[]> grown(new char[capacity * 2]);
    std::memcpy(grown.get(), block.get() + start, kept);
    block = std::move(grown);
    capacity *= 2;
  } else {
    std::memmove(block.get(), block.get() + start, kept);
  }
  start = 0;
  end = kept;
  std::streamsize got = -1;
  // A file stream reports a failed read (EIO, a directory) by throwing; here
  // it ends the input, which the caller sees as a short read.
  try {
    got = source.sgetn(block.get() + kept, std::streamsize(capacity - kept));
  } catch (const std::ios_base::failure&) {
  }
  if (got <= 0) {
    ended = true;
    return false;
  }
  end += size_t(got);
  bytesRead += size_t(got);
  return true;
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* begin = block.get() + start;
    const void* lf = std::memchr(begin, '\n', end - start);
    if (lf != nullptr) {
      size_t length = size_t(static_cast<const char*>(lf) - begin);
      line = std::string_view(begin, length);
      start += length + 1;
      break;
    }
    if (!ended && Fill()) continue;
    if (start == end) return false;
    line = std::string_view(block.get() + start, end - start);
    start = end;
    break;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool LineReader::NextLines(std::string_view& lines) {
  for (;;) {
    const char* begin = block.get() + start;
    const void* lastLf = memrchr(begin, '\n', end - start);
    if (lastLf != nullptr) {
      size_t length = size_t(static_cast<const char*>(lastLf) - begin) + 1;
      lines = std::string_view(begin, length);
      start += length;
      return true;
    }
    if (!ended && Fill()) continue;
    if (start == end) return false;
    lines = std::string_view(block.get() + start, end - start);
    start = end;
    return true;
  }
}
