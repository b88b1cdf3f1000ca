// PlatFopen: C streams on OS/2 paths, in text mode or binary.
#include "pathmap.h"

#include <platform/crt.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace dos;

namespace {

struct TextFile {
  int fd = -1;
  bool pendingCr = false;  // a CR at the end of the last raw read
  std::string ready;       // translated bytes not yet delivered
  size_t readyAt = 0;
  // Where the stream stands: the file offset of the last seek, plus the
  // bytes delivered to or taken from the stream since, as the program
  // counts them (a CR LF read is one byte).
  off64_t position = 0;
};

void Translate(TextFile& file, const char* raw, size_t n, bool atEnd) {
  for (size_t i = 0; i < n; ++i) {
    char c = raw[i];
    if (file.pendingCr) {
      file.pendingCr = false;
      if (c == '\n') {
        file.ready += '\n';
        continue;
      }
      file.ready += '\r';
    }
    if (c == '\r')
      file.pendingCr = true;
    else
      file.ready += c;
  }
  if (atEnd && file.pendingCr) {
    file.pendingCr = false;
    file.ready += '\r';
  }
}

ssize_t ReadText(void* cookie, char* buf, size_t size) {
  auto& file = *static_cast<TextFile*>(cookie);
  while (file.readyAt == file.ready.size()) {
    file.ready.clear();
    file.readyAt = 0;
    char raw[65536];
    ssize_t n = read(file.fd, raw, sizeof raw);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    Translate(file, raw, static_cast<size_t>(n), n == 0);
    if (n == 0 && file.ready.empty()) return 0;
  }
  size_t count = std::min(size, file.ready.size() - file.readyAt);
  std::memcpy(buf, file.ready.data() + file.readyAt, count);
  file.readyAt += count;
  file.position += static_cast<off64_t>(count);
  return static_cast<ssize_t>(count);
}

ssize_t WriteText(void* cookie, const char* buf, size_t size) {
  auto& file = *static_cast<TextFile*>(cookie);
  std::string out;
  out.reserve(size + size / 16);
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] == '\n') out += '\r';
    out += buf[i];
  }
  for (size_t done = 0; done < out.size();) {
    ssize_t n = write(file.fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done == 0 ? -1 : 0;
    done += static_cast<size_t>(n);
  }
  file.position += static_cast<off64_t>(size);
  return static_cast<ssize_t>(size);
}

int SeekText(void* cookie, off64_t* offset, int whence) {
  auto& file = *static_cast<TextFile*>(cookie);
  // The C library asks where the stream stands (ftell) with a seek by 0
  // from here: that must not lose what is translated and not yet read.
  if (whence == SEEK_CUR && *offset == 0) {
    *offset = file.position;
    return 0;
  }
  if (whence == SEEK_CUR) {
    *offset += file.position;
    whence = SEEK_SET;
  }
  off64_t at = lseek64(file.fd, *offset, whence);
  if (at < 0) return -1;
  file.ready.clear();
  file.readyAt = 0;
  file.pendingCr = false;
  file.position = at;
  *offset = at;
  return 0;
}

int CloseText(void* cookie) {
  auto* file = static_cast<TextFile*>(cookie);
  int rc = close(file->fd);
  delete file;
  return rc;
}

// The open flags and the plain mode ("r", "w+", ...) of an fopen mode.
bool ParseMode(const char* mode, int& flags, std::string& plain, bool& binary) {
  bool update = std::strchr(mode, '+') != nullptr;
  binary = std::strchr(mode, 'b') != nullptr;
  switch (mode[0]) {
    case 'r': flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return false;
  }
  // "x" with "w": the file must not exist yet, not even as a symbolic link.
  if (mode[0] == 'w' && std::strchr(mode, 'x')) flags |= O_EXCL;
  plain = std::string(1, mode[0]) + (update ? "+" : "");
  return true;
}

}  // namespace

extern "C" {

FILE* PlatFopen(PCSZ os2Path, PCSZ mode) {
  int flags;
  std::string plain;
  bool binary;
  if (!os2Path || !mode || !ParseMode(mode, flags, plain, binary)) {
    errno = EINVAL;
    return nullptr;
  }
  TranslatedPath path;
  if (APIRET rc = TranslatePath(os2Path, path)) {
    errno = rc == ERROR_INVALID_DRIVE ? ENOENT : EINVAL;
    return nullptr;
  }
  int fd = open(path.Host().c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (binary) {
    FILE* f = fdopen(fd, (plain + "b").c_str());
    if (!f) close(fd);
    return f;
  }
  auto* file = new TextFile;
  file->fd = fd;
  FILE* f = fopencookie(file, plain.c_str(), {ReadText, WriteText, SeekText, CloseText});
  if (!f) {
    close(fd);
    delete file;
  }
  return f;
}

}  // extern "C"
