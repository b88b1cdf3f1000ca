// Message and painting costs of the window system, each beside the plain
// C++ it is measured against.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr ULONG kPing = WM_USER + 1;
constexpr ULONG kStop = WM_USER + 2;

MRESULT EchoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kPing) return mp1;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The calling thread's anchor block and queue for one benchmark.
struct Session {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  Session() { WinRegisterClass(hab, "BenchEcho", EchoProc, 0, 0); }
  ~Session() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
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
    ready.wait(guard, [&] { return target != NULLHANDLE; });
  }
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(WinSendMsg(target, kPing, MPFROMLONG(++i), nullptr));
  WinPostMsg(target, WM_QUIT, nullptr, nullptr);
  other.join();
}
BENCHMARK(CrossThreadSendRoundTrip)->UseRealTime();

void MutexConditionPingPong(benchmark::State& state) {
  std::mutex lock;
  std::condition_variable changed;
  long request = 0, answer = 0;
  bool stop = false;
  std::thread other([&] {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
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
    WinPostMsg(w, kPing, nullptr, nullptr);
    WinGetMsg(session.hab, &m, NULLHANDLE, 0, 0);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostAndGet);

// A labelled window: filled, outlined and captioned on every paint.
MRESULT LabelledProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, all;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
  POINTL corners[] = {{0, 0}, {all.xRight - 1, 0}, {all.xRight - 1, all.yTop - 1}, {0, all.yTop - 1}, {0, 0}};
  GpiSetColor(hps, SYSCLR_BUTTONDARK);
  GpiMove(hps, &corners[0]);
  for (int i = 1; i < 5; ++i) GpiLine(hps, &corners[i]);
  RECTL caption{4, 4, all.xRight - 4, all.yTop - 4};
  char text[32];
  std::snprintf(text, sizeof text, "Window %lu", WinQueryWindowUShort(hwnd, QWS_ID) + 0UL);
  WinDrawText(hps, -1, text, &caption, SYSCLR_WINDOWTEXT, 0, DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
  return nullptr;
}

void FullRepaintOfFiftyWindows(benchmark::State& state) {
  Session session;
  pmtest::UseTestFonts();
  WinRegisterClass(session.hab, "BenchLabelled", LabelledProc, 0, 0);
  const char font[] = "10.Helv";
  for (ULONG id = 0; id < 50; ++id) {
    LONG x = LONG(id % 10) * 100 + 8, y = LONG(id / 10) * 150 + 10;
    HWND w = WinCreateWindow(HWND_DESKTOP, "BenchLabelled", "", WS_VISIBLE, x, y, 110, 170, NULLHANDLE, HWND_TOP,
                             id, nullptr, nullptr);
    WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
  }
  QMSG m;
  auto paintAll = [&] {
    WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
    while (WinPeekMsg(session.hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(session.hab, &m);
  };
  paintAll();  // glyphs rendered once, as a running program has them
  for (auto _ : state) paintAll();
  if (const char* path = std::getenv("PM_BENCH_SCREENSHOT")) pmtest::SaveScreenPng(path);
}
BENCHMARK(FullRepaintOfFiftyWindows)->Unit(benchmark::kMillisecond);

}  // namespace
