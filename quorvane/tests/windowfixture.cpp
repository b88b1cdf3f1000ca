/*
 * Starts Presentation Manager for a test, shuts it down afterwards, and provides windows whose
 * effects can be checked. A parent window keeps a pointer to its fixture in its window words,
 * which lets the static window procedure append messages to that fixture's list. Colours are found
 * by painting a small window and reading a pixel back.
 */
#include "windowfixture.h"

namespace {

constexpr PCSZ ParentClass = "QuorvaneTestParent";
constexpr PCSZ SwatchClass = "QuorvaneTestSwatch";  // filled with the colour in window word 0

}  // namespace

MRESULT WindowTest::ParentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null until MakeParent has stored the pointer, which happens after WinCreateWindow returns;
  // messages sent during creation are not recorded.
  auto* test = static_cast<WindowTest*>(WinQueryWindowPtr(hwnd, 0));
  switch (msg) {
    case WM_CONTROL:
    case WM_COMMAND:
      if (test) test->received.push_back({msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
      return nullptr;
    case WM_PAINT: {
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT WindowTest::SwatchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  // The cast back to LONG restores negative SYSCLR values.
  WinFillRect(hps, &update, static_cast<LONG>(WinQueryWindowULong(hwnd, 0)));
  WinEndPaint(hps);
  return nullptr;
}

uint32_t WindowTest::ScreenColour(LONG colour) {
  HWND swatch = WinCreateWindow(HWND_DESKTOP, SwatchClass, "", 0, 0, 0, 4, 4, NULLHANDLE, HWND_TOP, 0, nullptr,
                                nullptr);
  // Set while the window is still hidden, so that its first painting already finds the colour.
  WinSetWindowULong(swatch, 0, static_cast<ULONG>(colour));
  WinShowWindow(swatch, TRUE);
  pmtest::WaitIdle();
  uint32_t pixel = pmtest::WindowPixel(swatch, 1, 1);
  WinDestroyWindow(swatch);
  pmtest::WaitIdle();
  return pixel;
}

void WindowTest::SetUp() {
  // Blinking cursors and double-clicks go by a clock only the test moves.
  pmtest::UseTestClock();
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  ASSERT_TRUE(pmtest::UseTestFonts());
  // The 16 bytes of window words leave room for the pointer at offset 0.
  WinRegisterClass(hab, ParentClass, ParentProc, 0, 16);
  WinRegisterClass(hab, SwatchClass, SwatchProc, 0, 16);
}

void WindowTest::TearDown() {
  // Windows have to go before the queue that serves them.
  for (HWND parent : parents_) WinDestroyWindow(parent);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

HWND WindowTest::MakeParent(LONG cx, LONG cy, LONG x, LONG y) {
  HWND parent = WinCreateWindow(HWND_DESKTOP, ParentClass, "", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0,
                                nullptr, nullptr);
  WinSetWindowPtr(parent, 0, this);
  parents_.push_back(parent);
  return parent;
}

std::string WindowText(HWND hwnd) {
  // One more than the length, for the closing zero; the resize drops it again. "Ready" takes 6,
  // then 5.
  std::string text(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
  return text;
}
