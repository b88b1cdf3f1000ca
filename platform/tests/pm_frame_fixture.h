#pragma once
// Frame windows with a test client that records what reaches it.
#include "pm_fixture.h"

class FrameTest : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
  }
  // A frame of the flags with a recording client, at (100, 100) sized 400
  // by 300 and shown, unless the shell places it.
  HWND MakeFrame(ULONG flags, ULONG id = 1, PCSZ title = "Title") {
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kTestClass, title, 0, NULLHANDLE, id, &client);
    EXPECT_NE(frame, NULLHANDLE);
    SetFill(client, CLR_WHITE);
    Handle(client, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_COMMAND || msg == WM_CLOSE || msg == WM_HELP) received.push_back({msg, USHORT(SHORT1FROMMP(mp1))});
      if (msg == WM_SIZE) sizes.push_back({SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
      if (msg == WM_PAINT) return TestWindowProcFill(h);
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
    if (!(flags & FCF_SHELLPOSITION)) WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    sizes.clear();
    return frame;
  }
  static MRESULT TestWindowProcFill(HWND h) {
    RECTL update;
    HPS hps = WinBeginPaint(h, NULLHANDLE, &update);
    WinFillRect(hps, &update, CLR_WHITE);
    WinEndPaint(hps);
    return nullptr;
  }
  SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  HWND client = NULLHANDLE;
  std::vector<std::pair<ULONG, USHORT>> received;  // message, low half of mp1
  std::vector<std::pair<SHORT, SHORT>> sizes;      // WM_SIZE's new size
};
