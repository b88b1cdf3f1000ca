// Copies a large file with DosCopy and with cp(1), alternately, in a
// temporary drive, and prints the median times and their ratio.
//
//   bench-doscopy [size in MiB, default 1024] [runs, default 5]
//
// The file lives under $TMPDIR (default /tmp); both copies read it from the
// page cache, and the written data is synced before each timed copy so that
// neither pays for the other's write-back.
#include <platform/dos.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Creates a scratch directory, maps it as drive C:, writes one source file there and copies it
// repeatedly by two routes. Each timing function returns seconds, or -1 when its copy failed. The
// main function collects both series, deletes each copy before the next starts, and computes
// medians only if no entry is -1.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool MakeSource(const std::string& path, size_t mib) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<unsigned> block((1 << 20) / sizeof(unsigned));
  unsigned x = 12345;
  for (size_t i = 0; i < mib; ++i) {
    // x carries over from one block to the next, so the file is not a single MiB repeated.
    for (auto& v : block) v = x = x * 1103515245 + 12345;
    if (write(fd, block.data(), block.size() * sizeof(unsigned)) != static_cast<ssize_t>(block.size() * sizeof(unsigned))) {
      close(fd);
      return false;
    }
  }
  return close(fd) == 0;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The time covers starting the process and waiting for it to end, not just the copying. Anything
// but a normal exit with status 0 counts as failure.
double TimeCp(const std::string& from, const std::string& to) {
  const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double elapsed = Seconds(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double TimeDosCopy(const char* from, const char* to) {
  auto start = Clock::now();
  APIRET rc = DosCopy(from, to, 0);
  double elapsed = Seconds(start);
  return rc == NO_ERROR ? elapsed : -1;
}

// Takes the vector by value, so sorting leaves the caller's order alone. It must not be empty;
// five values give the third smallest, four give the upper of the middle two.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (mib == 0 || runs <= 0) {
    std::fprintf(stderr, "usage: bench-doscopy [size in MiB] [runs]\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-doscopy-XXXXXX";
  // mkdtemp replaces the X's inside base itself, so every path built from it below has the final
  // name.
  if (!mkdtemp(base.data())) return 1;
  // The variable must be set before the reload, which makes the C: paths below lead to the new
  // directory.
  setenv("OS2_DRIVES", ("C=" + base).c_str(), 1);
  PlatReloadEnvironment();
  std::string source = base + "/source.bin";
  if (!MakeSource(source, mib)) {
    std::fprintf(stderr, "cannot write %zu MiB under %s\n", mib, base.c_str());
    std::filesystem::remove_all(base);
    return 1;
  }
  std::vector<double> dos, cp;
  for (int i = 0; i < runs; ++i) {
    sync();
    cp.push_back(TimeCp(source, base + "/cp.bin"));
    std::filesystem::remove(base + "/cp.bin");
    sync();
    // The file was created as source.bin, so this call relies on the drive matching names
    // regardless of case.
    dos.push_back(TimeDosCopy("C:\\SOURCE.BIN", "C:\\dos.bin"));
    std::filesystem::remove(base + "/dos.bin");
  }
  std::filesystem::remove_all(base);
  // Comparing with exactly -1.0 works because failures return that literal, and a steady clock
  // never yields a negative time.
  if (std::find(dos.begin(), dos.end(), -1.0) != dos.end() || std::find(cp.begin(), cp.end(), -1.0) != cp.end()) {
    std::fprintf(stderr, "a copy failed\n");
    return 1;
  }
  double d = Median(dos), c = Median(cp);
  std::printf("file %zu MiB, %d runs, median times\n", mib, runs);
  std::printf("DosCopy  %8.3f s  %8.1f MiB/s\n", d, mib / d);
  std::printf("cp       %8.3f s  %8.1f MiB/s\n", c, mib / c);
  // Below 1 means DosCopy was faster: 0.8 s against 1.0 s prints 0.800.
  std::printf("DosCopy / cp = %.3f\n", d / c);
  return 0;
}
