// Preloaded into the installer by the tests that need a run under way for
// as long as they like: the first archive the run opens waits until the
// file HOLD_RELEASE exists. While it waits, a window handle written into
// the file HOLD_QUIT has a WM_QUIT posted to its queue, as when the program
// is told to end in the middle of a run.
#include <platform/pm.h>

#include <dlfcn.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void PostQuitWhenAsked(const char* quit) {
  FILE* file = quit ? std::fopen(quit, "r") : nullptr;
  if (!file) return;
  unsigned long hwnd = 0;
  if (std::fscanf(file, "%lu", &hwnd) == 1) {
    auto post = reinterpret_cast<decltype(&WinPostMsg)>(dlsym(RTLD_DEFAULT, "WinPostMsg"));
    post(static_cast<HWND>(hwnd), WM_QUIT, nullptr, nullptr);
    unlink(quit);
  }
  std::fclose(file);
}

void Hold() {
  const char* release = std::getenv("HOLD_RELEASE");
  const timespec pause{0, 20'000'000};
  while (release && access(release, F_OK) != 0) {
    PostQuitWhenAsked(std::getenv("HOLD_QUIT"));
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) zip_t* zip_fdopen(int fd, int flags, int* error) {
  static std::atomic<bool> held{false};
  if (!held.exchange(true)) Hold();
  auto open = reinterpret_cast<decltype(&zip_fdopen)>(dlsym(RTLD_NEXT, "zip_fdopen"));
  return open(fd, flags, error);
}
