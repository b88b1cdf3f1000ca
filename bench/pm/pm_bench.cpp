// Message and painting costs of the window system, each beside the plain
// C++ it is measured against.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Times window messages, window creation and destruction, and drawing calls. A Session gives the
// calling thread its anchor block, queue and the "BenchEcho" class, and must exist before any
// window is made on that thread. EchoProc answers the ping message with its own first parameter,
// so a send costs little beyond delivery. The drawing cases take a presentation space from a
// visible window and repeat one call on it, while the repaint case goes through the message loop
// and a window procedure of its own.
constexpr ULONG kPing = WM_USER + 1;
constexpr ULONG kStop = WM_USER + 2;

MRESULT EchoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kPing) return mp1;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The calling thread's anchor block and queue for one benchmark.
struct Session {
  // hab is declared before hmq because creating the queue uses it; the destructor releases them in
  // the opposite order.
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  Session() { WinRegisterClass(hab, "BenchEcho", EchoProc, 0, 0); }
  ~Session() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  // The window has no WS_VISIBLE and measures one pixel, so painting plays no part in the message
  // benchmarks.
  HWND Window() const {
    return WinCreateWindow(HWND_DESKTOP, "BenchEcho", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr,
                           nullptr);
  }
};

struct Receiver {
  virtual ~Receiver() = default;
  virtual MRESULT Receive(ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
};

struct Echo final : Receiver {
  // noinline keeps a real call in the measurement even where the compiler could see the body.
  [[gnu::noinline]] MRESULT Receive(ULONG msg, MPARAM mp1, MPARAM) override { return msg == kPing ? mp1 : nullptr; }
};

void SameThreadSend(benchmark::State& state) {
  Session session;
  HWND w = session.Window();
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(WinSendMsg(w, kPing, MPFROMLONG(++i), nullptr));
}
BENCHMARK(SameThreadSend);

void DirectVirtualCall(benchmark::State& state) {
  Echo echo;
  Receiver* receiver = &echo;
  long i = 0;
  for (auto _ : state) {
    // Makes the compiler assume the pointer may have changed, so it cannot resolve the virtual
    // call once and skip the dispatch.
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(receiver->Receive(kPing, MPFROMLONG(++i), nullptr));
  }
}
BENCHMARK(DirectVirtualCall);

void CrossThreadSendRoundTrip(benchmark::State& state) {
  Session session;
  std::mutex lock;
  std::condition_variable ready;
  HWND target = NULLHANDLE;
  std::thread other([&] {
    // The thread needs its own Session: the window belongs to the queue of the thread that creates
    // it, and messages sent to it are handled there, inside the loop below.
    Session mine;
    {
      std::lock_guard<std::mutex> guard(lock);
      target = mine.Window();
    }
    ready.notify_all();
    QMSG m;
    while (WinGetMsg(mine.hab, &m, NULLHANDLE, 0, 0)) WinDispatchMsg(mine.hab, &m);
  });
  {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate covers the case where the window was created and the notification sent before
    // this wait began.
    ready.wait(guard, [&] { return target != NULLHANDLE; });
  }
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(WinSendMsg(target, kPing, MPFROMLONG(++i), nullptr));
  // WM_QUIT makes the other thread's WinGetMsg return false and so ends its loop. The join must
  // follow, because that thread uses the locals of this function by reference.
  WinPostMsg(target, WM_QUIT, nullptr, nullptr);
  other.join();
}
// Wall time is reported because much of the round trip passes on the other thread, while this one
// waits.
BENCHMARK(CrossThreadSendRoundTrip)->UseRealTime();

void MutexConditionPingPong(benchmark::State& state) {
  std::mutex lock;
  std::condition_variable changed;
  long request = 0, answer = 0;
  bool stop = false;
  std::thread other([&] {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      // A request is pending while the two numbers differ. After ++request they are 1 and 0; the
      // thread sets answer to 1, notifies, and waits again because they are equal. Waiting
      // releases the lock, which lets the other side run.
      changed.wait(guard, [&] { return stop || request != answer; });
      if (stop) return;
      answer = request;
      changed.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> guard(lock);
    ++request;
    changed.notify_all();
    changed.wait(guard, [&] { return answer == request; });
  }
  {
    std::lock_guard<std::mutex> guard(lock);
    // Set under the lock so that the thread cannot miss it between testing its predicate and going
    // to sleep.
    stop = true;
  }
  changed.notify_all();
  other.join();
}
BENCHMARK(MutexConditionPingPong)->UseRealTime();

void PostAndGet(benchmark::State& state) {
  Session session;
  HWND w = session.Window();
  QMSG m;
  for (auto _ : state) {
    // Each post is followed by one get, so the queue does not grow however many iterations run.
    WinPostMsg(w, kPing, nullptr, nullptr);
    WinGetMsg(session.hab, &m, NULLHANDLE, 0, 0);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostAndGet);

// A full queue refuses at once: a refused post beside one that is taken
// (and got again) above.
void PostToAFullQueue(benchmark::State& state) {
  Session session;
  HWND w = session.Window();
  // Posts until the queue refuses. Nothing takes messages out afterwards, so it stays full for the
  // timed loop.
  while (WinPostMsg(w, kPing, nullptr, nullptr)) {
  }
  for (auto _ : state) benchmark::DoNotOptimize(WinPostMsg(w, kPing, nullptr, nullptr));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostToAFullQueue);

// A visible parent with a grid of visible children, in creation order.
HWND ParentWithChildren(int children) {
  HWND parent = WinCreateWindow(HWND_DESKTOP, "BenchEcho", "", WS_VISIBLE, 0, 0, 800, 600, NULLHANDLE, HWND_TOP, 0,
                                nullptr, nullptr);
  // The grid has 80 columns of 10 pixels, filling the parent's width of 800: child 85 lands at x
  // 50, y 10. HWND_BOTTOM puts each new child behind its siblings, so the order from front to back
  // is the order of creation.
  for (int i = 0; i < children; ++i)
    WinCreateWindow(parent, "BenchEcho", "", WS_VISIBLE, (i % 80) * 10, (i / 80) * 10, 10, 10, NULLHANDLE,
                    HWND_BOTTOM, ULONG(i), nullptr, nullptr);
  return parent;
}

// Destroying a parent costs the same for each of its children however many
// there are (the fitted complexity shows it), beside creating them.
void DestroyAParentWithChildren(benchmark::State& state) {
  Session session;
  const int children = int(state.range(0));
  for (auto _ : state) {
    // Building the tree is kept out of the time; only the destruction is measured.
    state.PauseTiming();
    HWND parent = ParentWithChildren(children);
    state.ResumeTiming();
    WinDestroyWindow(parent);
  }
  state.SetComplexityN(children);
  state.SetItemsProcessed(state.iterations() * children);
}
// The sizes run are 625, 1024, 2048, 4096 and 5000: the two ends and the powers of two between
// them.
BENCHMARK(DestroyAParentWithChildren)->RangeMultiplier(2)->Range(625, 5000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void CreateChildren(benchmark::State& state) {
  Session session;
  const int children = int(state.range(0));
  for (auto _ : state) {
    // The time includes creating the one parent, though only the children are counted as items.
    HWND parent = ParentWithChildren(children);
    state.PauseTiming();
    WinDestroyWindow(parent);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * children);
}
BENCHMARK(CreateChildren)->Arg(5000)->Unit(benchmark::kMillisecond);

// Text measuring finds its font by name among those loaded: with the cache
// full of others and warm, beside a query that takes the same lock and
// handle lookup without a font.
void FontLookupWithAWarmCache(benchmark::State& state) {
  Session session;
  pmtest::UseTestFonts();
  HWND w = session.Window();
  // Sets the window's font, then takes a presentation space and asks for the font's height, which
  // makes the lookup happen. The length passed counts the terminating null. The caller must
  // release the returned space.
  auto use = [&](const std::string& font) {
    WinSetPresParam(w, PP_FONTNAMESIZE, ULONG(font.size() + 1), const_cast<char*>(font.c_str()));
    HPS hps = WinGetPS(w);
    GpiQueryFontHeight(hps, nullptr, nullptr);
    return hps;
  };
  // Sizes 11 to 39 bring in 29 other fonts. The 10 point font comes last and has already been
  // looked up once when the loop starts.
  for (int points = 11; points < 40; ++points) WinReleasePS(use(std::to_string(points) + ".Helv"));
  HPS hps = use("10.Helv");
  for (auto _ : state) benchmark::DoNotOptimize(GpiQueryFontHeight(hps, nullptr, nullptr));
  WinReleasePS(hps);
}
BENCHMARK(FontLookupWithAWarmCache);

void SpaceQueryWithoutAFont(benchmark::State& state) {
  Session session;
  HWND w = session.Window();
  HPS hps = WinGetPS(w);
  for (auto _ : state) benchmark::DoNotOptimize(GpiQueryColor(hps));
  WinReleasePS(hps);
}
BENCHMARK(SpaceQueryWithoutAFont);

// A line is clipped before it is drawn: one to a point a billion pixels
// away costs about what one across the window does.
void LineTo(benchmark::State& state) {
  Session session;
  HWND w = WinCreateWindow(HWND_DESKTOP, "BenchEcho", "", WS_VISIBLE, 0, 0, 640, 480, NULLHANDLE, HWND_TOP, 0,
                           nullptr, nullptr);
  HPS hps = WinGetPS(w);
  // The larger argument gives the end point (1000000000, 1000000001), which still fits a 32-bit
  // LONG.
  POINTL from{0, 0}, to{LONG(state.range(0)), LONG(state.range(0) + 1)};
  for (auto _ : state) {
    // GpiLine leaves the current position at the line's end, so without this move every line after
    // the first would have no length.
    GpiMove(hps, &from);
    benchmark::DoNotOptimize(GpiLine(hps, &to));
  }
  WinReleasePS(hps);
}
BENCHMARK(LineTo)->Arg(479)->Arg(1000000000);

// End in an entry field of 65,535 characters scrolls to show the cursor in
// time that grows with the text, beside a field of 64.
void EndKeyInAnEntryField(benchmark::State& state) {
  Session session;
  pmtest::UseTestFonts();
  HWND field = WinCreateWindow(HWND_DESKTOP, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 300, 24, NULLHANDLE, HWND_TOP, 1,
                               nullptr, nullptr);
  // The limit must be raised before the text is set, since an entry field cuts text to its current
  // limit.
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMLONG(ULONG(state.range(0))), nullptr);
  WinSetWindowText(field, std::string(size_t(state.range(0)), 'x').c_str());
  WinSetFocus(HWND_DESKTOP, field);
  for (auto _ : state) {
    // Home takes the cursor back to the start, so the following End has the whole text to cross
    // again. One iteration therefore times both keys.
    WinSendMsg(field, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_HOME));
    WinSendMsg(field, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_END));
  }
  WinDestroyWindow(field);
}
BENCHMARK(EndKeyInAnEntryField)->Arg(64)->Arg(65535)->Unit(benchmark::kMillisecond);

// A labelled window: filled, outlined and captioned on every paint.
MRESULT LabelledProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, all;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &all);
  // Only the update rectangle is filled, while the outline and caption are computed from the whole
  // window.
  WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
  // Line ends are inclusive, hence the minus 1: a window of 110 by 170 has its far corner at (109,
  // 169). The first point is repeated to close the outline.
  POINTL corners[] = {{0, 0}, {all.xRight - 1, 0}, {all.xRight - 1, all.yTop - 1}, {0, all.yTop - 1}, {0, 0}};
  GpiSetColor(hps, SYSCLR_BUTTONDARK);
  GpiMove(hps, &corners[0]);
  for (int i = 1; i < 5; ++i) GpiLine(hps, &corners[i]);
  RECTL caption{4, 4, all.xRight - 4, all.yTop - 4};
  char text[32];
  std::snprintf(text, sizeof text, "Window %lu", WinQueryWindowUShort(hwnd, QWS_ID) + 0UL);
  WinDrawText(hps, -1, text, &caption, SYSCLR_WINDOWTEXT, 0, DT_CENTER | DT_VCENTER);
  // Ends the paint and validates the window; without it the window would keep asking to be
  // painted.
  WinEndPaint(hps);
  return nullptr;
}

void FullRepaintOfFiftyWindows(benchmark::State& state) {
  Session session;
  pmtest::UseTestFonts();
  WinRegisterClass(session.hab, "BenchLabelled", LabelledProc, 0, 0);
  const char font[] = "10.Helv";
  for (ULONG id = 0; id < 50; ++id) {
    // Ten columns 100 apart and five rows 150 apart: id 23 goes to x 308, y 310. At 110 by 170
    // pixels the windows overlap their neighbours by 10 across and 20 up, so repainting also
    // involves clipping.
    LONG x = LONG(id % 10) * 100 + 8, y = LONG(id / 10) * 150 + 10;
    HWND w = WinCreateWindow(HWND_DESKTOP, "BenchLabelled", "", WS_VISIBLE, x, y, 110, 170, NULLHANDLE, HWND_TOP,
                             id, nullptr, nullptr);
    WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
  }
  QMSG m;
  auto paintAll = [&] {
    // Invalidates the desktop with its children, then removes and dispatches messages until none
    // is left, so a pass ends only when the pending paints are done.
    WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
    while (WinPeekMsg(session.hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(session.hab, &m);
  };
  paintAll();  // glyphs rendered once, as a running program has them
  for (auto _ : state) paintAll();
  // Taken after the timed loop, and only when the variable is set, so saving the picture does not
  // affect the figures.
  if (const char* path = std::getenv("PM_BENCH_SCREENSHOT")) pmtest::SaveScreenPng(path);
}
BENCHMARK(FullRepaintOfFiftyWindows)->Unit(benchmark::kMillisecond);

// Drawing on a window of 640 × 480: a circle 200 pixels across, outlined and
// filled; a copy of 256 × 256 pixels from a memory space's bitmap; a line of
// 80 characters.
struct DrawingWindow {
  // The session must be the first member: the window needs its queue, and members are destroyed in
  // reverse, so the queue outlives the release of the presentation space in the destructor.
  Session session;
  HWND window = WinCreateWindow(HWND_DESKTOP, "BenchEcho", "", WS_VISIBLE, 0, 0, 640, 480, NULLHANDLE, HWND_TOP, 0,
                                nullptr, nullptr);
  HPS hps = WinGetPS(window);
  ~DrawingWindow() { WinReleasePS(hps); }
};

void FullArcOfACircle200PixelsAcross(benchmark::State& state) {
  DrawingWindow drawing;
  POINTL centre{320, 240};
  GpiSetCurrentPosition(drawing.hps, &centre);
  // The multiplier of 100 scales the default unit circle to a radius of 100, so 200 across. A full
  // arc leaves the current position at the centre, which is why setting it once is enough.
  for (auto _ : state) benchmark::DoNotOptimize(GpiFullArc(drawing.hps, LONG(state.range(0)), MAKEFIXED(100, 0)));
}
BENCHMARK(FullArcOfACircle200PixelsAcross)->Arg(DRO_OUTLINE)->Arg(DRO_FILL);

void BitBltOf256By256(benchmark::State& state) {
  DrawingWindow drawing;
  HDC dc = DevOpenDC(drawing.session.hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  HPS memory = GpiCreatePS(drawing.session.hab, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = header.cy = 256;
  header.cPlanes = 1;
  header.cBitCount = 24;
  HBITMAP bitmap = GpiCreateBitmap(memory, &header, 0, nullptr, nullptr);
  GpiSetBitmap(memory, bitmap);
  // Two target corners and one source corner: 356 - 100 = 256 on each side, the bitmap's own size.
  // With three points the copy is made without stretching.
  const POINTL points[] = {{100, 100}, {356, 356}, {0, 0}};
  for (auto _ : state) benchmark::DoNotOptimize(GpiBitBlt(drawing.hps, memory, 3, points, ROP_SRCCOPY, BBO_IGNORE));
  // The bitmap has to be deselected first, as one still set in a presentation space cannot be
  // deleted. The space then goes before the device context it is associated with.
  GpiSetBitmap(memory, NULLHANDLE);
  GpiDeleteBitmap(bitmap);
  GpiDestroyPS(memory);
  DevCloseDC(dc);
}
BENCHMARK(BitBltOf256By256);

void CharStringOf80Characters(benchmark::State& state) {
  pmtest::UseTestFonts();
  DrawingWindow drawing;
  const std::string text(80, 'x');
  const POINTL start{0, 200};
  GpiCharStringAt(drawing.hps, &start, LONG(text.size()), text.c_str());  // glyphs rendered once
  for (auto _ : state) {
    // Drawing moves the current position to the end of the string, so each round must start again
    // from the same point.
    GpiSetCurrentPosition(drawing.hps, &start);
    benchmark::DoNotOptimize(GpiCharString(drawing.hps, LONG(text.size()), text.c_str()));
  }
}
BENCHMARK(CharStringOf80Characters);

}  // namespace

