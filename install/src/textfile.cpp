#include "textfile.h"

#include <platform/dos.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::optional<std::string> ReadRegularFile(const char* os2Path) {
  char host[4096];
  if (PlatHostPath(os2Path, host, sizeof host) != NO_ERROR) return std::nullopt;
  // Non-blocking, so that opening a FIFO does not wait for its writer.
  int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> content;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    content.emplace();
    char buffer[65536];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) content.reset();
      if (n <= 0) break;
      content->append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return content;
}
