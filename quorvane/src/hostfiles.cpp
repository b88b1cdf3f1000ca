#include "hostfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace quorvane {
namespace {

// A host descriptor read through text-mode translation, by way of raw so that
// a CR at the end of one read can be paired with an LF of the next.
struct TextStream {
  int descriptor;
  char raw[4096] = {};
  size_t start = 0;
  size_t end = 0;
  bool atEnd = false;
};

bool Refill(TextStream& stream) {
  size_t left = stream.end - stream.start;
  std::memmove(stream.raw, stream.raw + stream.start, left);
  stream.start = 0;
  stream.end = left;
  ssize_t got;
  do got = ::read(stream.descriptor, stream.raw + left, sizeof stream.raw - left);
  while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  stream.atEnd = got == 0;
  stream.end += static_cast<size_t>(got);
  return true;
}

ssize_t ReadText(void* cookie, char* data, size_t size) {
  auto& stream = *static_cast<TextStream*>(cookie);
  size_t kept = 0;
  while (kept < size) {
    bool empty = stream.start == stream.end;
    bool loneLastCarriageReturn =
        stream.end - stream.start == 1 && stream.raw[stream.start] == '\r' && !stream.atEnd;
    if (empty || loneLastCarriageReturn) {
      if (empty && stream.atEnd) break;
      if (!Refill(stream)) return kept > 0 ? static_cast<ssize_t>(kept) : -1;
      continue;
    }
    char c = stream.raw[stream.start++];
    if (c == '\r' && stream.start < stream.end && stream.raw[stream.start] == '\n') continue;
    data[kept++] = c;
  }
  return static_cast<ssize_t>(kept);
}

int SeekText(void* cookie, off64_t* position, int whence) {
  auto& stream = *static_cast<TextStream*>(cookie);
  off64_t offset = *position;
  // The host position is ahead of the reader by what raw still holds.
  if (whence == SEEK_CUR) offset -= static_cast<off64_t>(stream.end - stream.start);
  off64_t at = ::lseek64(stream.descriptor, offset, whence);
  if (at < 0) return -1;
  stream.start = stream.end = 0;
  stream.atEnd = false;
  *position = at;
  return 0;
}

int CloseText(void* cookie) {
  auto* stream = static_cast<TextStream*>(cookie);
  int result = ::close(stream->descriptor);
  delete stream;
  return result;
}

}  // namespace

std::FILE* OpenTextFile(const char* path) {
  int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  auto* stream = new (std::nothrow) TextStream{descriptor};
  std::FILE* file = nullptr;
  if (stream) file = ::fopencookie(stream, "r", {ReadText, nullptr, SeekText, CloseText});
  if (!file) {
    ::close(descriptor);
    delete stream;
  }
  return file;
}

ReplacementFile::ReplacementFile(const char* path) : path_(path), temporary_(path_ + ".part") {
  int descriptor =
      ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return;
  file_ = ::fdopen(descriptor, "w");
  if (file_ == nullptr) {
    ::close(descriptor);
    ::unlink(temporary_.c_str());
  }
}

ReplacementFile::~ReplacementFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  ::unlink(temporary_.c_str());
}

bool ReplacementFile::Commit() {
  if (file_ == nullptr) return false;
  bool written = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
  ::unlink(temporary_.c_str());
  return false;
}

}  // namespace quorvane
