// Latency of the desktop window: from an X key press to the character drawn
// in the window, over many presses, next to the floor of the measurement
// itself (sending an event and reading the same pixels back with nothing
// to draw). Run under an X server, as bench/sdl/run does it.
//
//   sdl_bench [PRESSES]
//
// Starts the window system's probe program with the sdl backend, clicks
// into its entry field and presses x and Backspace in turn through XTest,
// each time reading the entry field's pixels until they change.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The entry field of the probe on its 640x480 screen, in window rows.
constexpr int kFieldLeft = 60, kFieldTop = 172, kFieldWidth = 400, kFieldHeight = 28;

Window FindWindow(Display* x, Window under, const char* name) {
  char* title = nullptr;
  if (XFetchName(x, under, &title) && title) {
    bool found = std::strcmp(title, name) == 0;
    XFree(title);
    if (found) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
  Window hit = 0;
  for (unsigned i = 0; i < count && !hit; ++i) hit = FindWindow(x, children[i], name);
  if (children) XFree(children);
  return hit;
}

std::vector<char> Pixels(Display* x, Window w) {
  XImage* image = XGetImage(x, w, kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<char> pixels(image->data, image->data + size_t(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return pixels;
}

void Key(Display* x, KeySym key) {
  KeyCode code = XKeysymToKeycode(x, key);
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, CurrentTime);
  XFlush(x);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Summary(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(q * times.size()))]; };
  std::printf("%-36s median %6.2f ms   p95 %6.2f ms   max %6.2f ms   (%zu samples)\n", what, at(0.5), at(0.95),
              times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
  int presses = argc > 1 ? std::atoi(argv[1]) : 500;
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "sdl_bench: no X display (run it through bench/sdl/run)\n");
    return 2;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(x, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "sdl_bench: the X server has no XTest\n");
    return 2;
  }
  // The probe's standard input stays open for as long as it should run.
  int input[2];
  if (pipe(input) != 0) return 2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  setenv("OS2_DISPLAY", "sdl", 1);
  setenv("OS2_SCREEN", "640x480", 1);
  pid_t probe;
  char* probeArgv[] = {const_cast<char*>(SDL_PROBE), nullptr};
  if (posix_spawn(&probe, SDL_PROBE, &actions, nullptr, probeArgv, environ) != 0) {
    std::fprintf(stderr, "sdl_bench: cannot start %s\n", SDL_PROBE);
    return 2;
  }
  close(input[0]);

  Window window = 0;
  for (auto until = Clock::now() + 10s; !window && Clock::now() < until; std::this_thread::sleep_for(20ms))
    window = FindWindow(x, DefaultRootWindow(x), "Sdl probe");
  int status = 1;
  if (!window) {
    std::fprintf(stderr, "sdl_bench: the probe's window did not appear\n");
  } else {
    std::this_thread::sleep_for(300ms);  // first frame shown
    int left, top;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), kFieldLeft + 20, kFieldTop + 14, &left, &top, &child);
    XTestFakeMotionEvent(x, -1, left, top, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(200ms);

    std::vector<double> drawn, floor;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
      std::vector<char> before = Pixels(x, window);
      // The floor: an event that draws nothing, then one read of the pixels.
      auto start = Clock::now();
      XTestFakeMotionEvent(x, -1, left, top, CurrentTime);
      XFlush(x);
      if (Pixels(x, window) == before) floor.push_back(Milliseconds(Clock::now() - start));

      start = Clock::now();
      Key(x, i % 2 ? XK_BackSpace : XK_x);
      bool changed = false;
      // A short pause between reads leaves the X server free to draw.
      while (!changed && Clock::now() - start < 1s) {
        changed = Pixels(x, window) != before;
        if (!changed) std::this_thread::sleep_for(200us);
      }
      if (changed) drawn.push_back(Milliseconds(Clock::now() - start));
      else ++missed;
    }
    if (drawn.empty() || floor.empty()) {
      std::fprintf(stderr, "sdl_bench: no press was drawn\n");
    } else {
      Summary("X key press to character drawn", drawn);
      Summary("reference: measurement floor", floor);
      std::printf("goal: every press drawn within 16 ms (one frame at 60 Hz); presses never drawn: %d\n", missed);
      status = 0;
    }
  }
  close(input[1]);
  kill(probe, SIGTERM);
  XCloseDisplay(x);
  return status;
}
