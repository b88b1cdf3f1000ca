#include "filecopy.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dos {
namespace {

constexpr size_t kChunk = size_t{1} << 30;

// Whether a first call's error means "this path is not available here"
// rather than a real failure.
bool Unsupported(int error) {
  return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

// -1: not available for these files, else 0 or an errno value.
int CopyInKernel(int in, int out, bool useSendfile) {
  bool first = true;
  for (;;) {
    ssize_t n = useSendfile ? sendfile(out, in, nullptr, kChunk)
                            : copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return first && Unsupported(errno) ? -1 : errno;
    }
    first = false;
  }
}

int CopyByReading(int in, int out) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

}  // namespace

int CopyFileData(int in, int out) {
  int rc = CopyInKernel(in, out, false);
  if (rc == -1) rc = CopyInKernel(in, out, true);
  if (rc == -1) rc = CopyByReading(in, out);
  return rc;
}

}  // namespace dos
