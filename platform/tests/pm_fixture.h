#pragma once
// What the window system's tests share: a thread with a queue for each test
// (its windows go with the queue at the end), and a window class whose
// behaviour each test gives as a function.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <gtest/gtest.h>

#include <functional>

using Handler = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;

// "PmTestWindow": window word 0 holds a Handler*, word 8 a fill colour
// for WM_PAINT when no handler takes it.
constexpr PCSZ kTestClass = "PmTestWindow";
constexpr LONG kHandlerWord = 0;
constexpr LONG kColorWord = 8;

MRESULT TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The space in RGB mode, for tests that colour with RGB values.
HPS InRgbMode(HPS hps);
void RegisterTestClass(HAB hab);

class PmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Create(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, ULONG id = 0,
              HWND owner = NULLHANDLE);
  // The handler serves until the test body ends; the windows still open
  // then are destroyed without it.
  void Handle(HWND hwnd, Handler handler);
  void SetFill(HWND hwnd, LONG color) { WinSetWindowULong(hwnd, kColorWord, static_cast<ULONG>(color)); }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;

 private:
  std::vector<std::unique_ptr<Handler>> handlers_;
  std::vector<HWND> handled_;
};

// Runs a function on a thread of its own that has a queue and pumps it until
// WM_QUIT; Stop posts the WM_QUIT and joins.
class QueueThread {
 public:
  QueueThread();
  ~QueueThread();
  // Runs f on the thread and waits for it; the caller's queue is not run
  // meanwhile.
  void Run(std::function<void()> f);
  // Starts f on the thread; Finish runs the caller's queue until f is done.
  void Start(std::function<void()> f);
  void Finish();
  HMQ Queue() const { return hmq_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  HMQ hmq_ = NULLHANDLE;
};
