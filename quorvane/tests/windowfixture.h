#pragma once
// What the window classes' tests share: a queue for the test's thread, the
// test fonts, and a parent window that paints itself grey and keeps the
// WM_CONTROL and WM_COMMAND messages it receives.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct ParentMessage {
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  bool operator==(const ParentMessage&) const = default;
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A visible parent at x, y of the desktop.
  HWND MakeParent(LONG cx, LONG cy, LONG x = 0, LONG y = 0);
  // What a system colour (SYSCLR_...) looks like on the screen, 0x00RRGGBB.
  uint32_t ScreenColour(LONG colour);
  // The WM_CONTROL and WM_COMMAND messages the parents received.
  std::vector<ParentMessage> received;

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;

 private:
  static MRESULT ParentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT SwatchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  std::vector<HWND> parents_;
};

// The whole text of a window as it exports it.
std::string WindowText(HWND hwnd);
