// Minimised and maximised frames: the icon a minimised frame becomes, each
// way back (its icon, its system menu, the task list, the program), what the
// system menu offers in each state, and the order a frame hears of it.
#include "pm_frame_fixture.h"

#include <algorithm>
#include <functional>

namespace {

constexpr LONG kBorder = 4, kIconSize = 32;
constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
constexpr uint32_t kDesktopColor = 0x3A5F7F, kWhite = 0xFFFFFF, kGreen = 0x00C000;

class FrameMinMaxTest : public FrameTest {
 protected:
  std::vector<LONG> Place(HWND hwnd) {
    SWP s = Pos(hwnd);
    return {s.x, s.y, s.cx, s.cy};
  }
  void Command(HWND frame, USHORT command) {
    // The command is sent, so the frame has handled it on return; the wait then lets painting and
    // posted messages finish. A failed assertion here leaves only this helper, not the test that
    // called it.
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMLONG(command), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  // Pixels of that colour in a band of rows of a window.
  int Count(HWND hwnd, uint32_t color, LONG yFrom, LONG yTo) {
    // Rows run from yFrom up to but not including yTo, and row 0 is the window's bottom one, as y
    // grows upward.
    int n = 0;
    for (LONG x = 0; x < Pos(hwnd).cx; ++x)
      for (LONG y = yFrom; y < yTo; ++y) n += pmtest::WindowPixel(hwnd, x, y) == color;
    return n;
  }
};

TEST_F(FrameMinMaxTest, TheMinimiseButtonMakesTheFrameAnIconAtTheBottomWithItsChildrenHidden) {
  static const std::vector<uint32_t> kGreenPixels(16 * 16, 0xFF000000 | kGreen);
  static const POINTERDATA kIcon{16, 16, 0, 0, kGreenPixels.data()};
  RESOURCE icon{RT_ICON, 7, &kIcon};
  WinRegisterResources(NULLHANDLE, &icon, 1);
  // The frame's id, 7, is also the number of the icon resource registered above, which is how
  // FCF_ICON finds it.
  HWND frame = MakeFrame(kFlags | FCF_ICON, 7, "Quorvane Debugger");
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(pmtest::ScreenPixel(300, 250), kWhite) << "the client";

  pmtest::StartRecording();
  // The control has two halves, each as wide as the title bar is high; x 5 is in the left one,
  // which minimises.
  pmtest::Click(WinWindowFromID(frame, FID_MINMAX), 5, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<ULONG> heard;
  // Only the frame's own messages of these four kinds are kept, so the comparison below fixes
  // their order and also fails if one of them comes twice.
  for (const pmtest::RecordedMessage& m : pmtest::StopRecording())
    if (m.hwnd == frame && (m.msg == WM_SYSCOMMAND || m.msg == WM_ADJUSTWINDOWPOS || m.msg == WM_MINMAXFRAME || m.msg == WM_SIZE))
      heard.push_back(m.msg);
  EXPECT_EQ(heard, (std::vector<ULONG>{WM_SYSCOMMAND, WM_ADJUSTWINDOWPOS, WM_MINMAXFRAME, WM_SIZE}));

  SWP f = Pos(frame);
  EXPECT_TRUE(f.fl & SWP_MINIMIZE);
  EXPECT_TRUE(f.fl & SWP_SHOW);
  EXPECT_LE(f.x, kBorder);
  EXPECT_LE(f.y, kBorder);
  // These are bounds, not exact sizes: with kIconSize 32, the width may be 32 to 128 and the
  // height 32 to 64.
  EXPECT_GE(f.cx, kIconSize);
  EXPECT_LE(f.cx, 4 * kIconSize);
  EXPECT_GE(f.cy, kIconSize);
  EXPECT_LE(f.cy, 2 * kIconSize);
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZED);
  EXPECT_FALSE(style & WS_MAXIMIZED);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  // The frame itself stays visible as an icon while its controls and client are hidden, so both
  // sides of that are checked.
  for (ULONG id : {FID_CLIENT, FID_TITLEBAR, FID_SYSMENU, FID_MINMAX})
    EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(frame, id))) << id;
  EXPECT_NE(WinQueryActiveWindow(HWND_DESKTOP), frame);
  auto list = pmtest::TaskList();
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.frame == frame; }));

  // Where it was, the desktop; the icon shows the program's icon and, under
  // it, the title.
  EXPECT_EQ(pmtest::ScreenPixel(300, 250), kDesktopColor);
  // Ten rows below the top edge and halfway across is inside the 32-pixel icon, whose pixels are
  // all green.
  EXPECT_EQ(pmtest::WindowPixel(frame, f.cx / 2, f.cy - 10), kGreen);
  // The band stops 36 rows short of the top, below the icon, so the white counted there is the
  // title's.
  EXPECT_GT(Count(frame, kWhite, 0, f.cy - kIconSize - 4), 20) << "the title's text";
  WinDestroyWindow(frame);
}

TEST_F(FrameMinMaxTest, EachWayBackGivesThePlaceAndTheChildrenBackAndActivatesTheFrame) {
  // Five routes to the same result; the name only labels a failure, and the loop body below is
  // shared so that none of them may differ in what it restores.
  const struct Way {
    const char* name;
    std::function<void(HWND frame)> restore;
  } ways[] = {
      {"double-click on the icon", [](HWND frame) { pmtest::DoubleClick(frame, 20, 20); }},
      {"the system menu", [](HWND frame) {
         pmtest::Click(frame, 20, 20);  // makes the icon active
         // Alt+Space opens the active frame's system menu and r picks Restore, which is why the
         // icon has to be made active first.
         pmtest::PressKeyWith(VK_SPACE, KC_ALT);
         pmtest::TypeText("r");
       }},
      {"the task list", [](HWND frame) { EXPECT_TRUE(pmtest::SwitchToTask(frame)); }},
      {"WM_SYSCOMMAND", [](HWND frame) { WinPostMsg(frame, WM_SYSCOMMAND, MPFROMLONG(SC_RESTORE), nullptr); }},
      {"WinSetWindowPos", [](HWND frame) {
         // The zero position and size are ignored, since neither SWP_MOVE nor SWP_SIZE is given;
         // the place must come from what the frame remembers.
         WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER | SWP_ACTIVATE);
       }},
  };
  for (const Way& way : ways) {
    // Made first, this frame lies just under the one being tested and is next in line to become
    // active when that one is minimised.
    HWND other = MakeFrame(kFlags, 2, "Other");
    HWND frame = MakeFrame(kFlags, 1, "Restored");
    // MakeFrame overwrites client at each call, so this is the client of the second frame.
    HWND restoredClient = client;
    // A place other than MakeFrame's (100, 100, 400, 300) shows that the frame returns to where it
    // last was, not to where it was first put.
    WinSetWindowPos(frame, NULLHANDLE, 130, 90, 420, 310, SWP_MOVE | SWP_SIZE);
    Command(frame, SC_MINIMIZE);
    ASSERT_TRUE(Pos(frame).fl & SWP_MINIMIZE) << way.name;
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other) << "the next one down becomes active: " << way.name;

    way.restore(frame);
    ASSERT_TRUE(pmtest::WaitIdle());
    SWP f = Pos(frame);
    EXPECT_FALSE(f.fl & SWP_MINIMIZE) << way.name;
    EXPECT_EQ(Place(frame), (std::vector<LONG>{130, 90, 420, 310})) << way.name;
    EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED) << way.name;
    // The client is 420 - 8 = 412 wide and 310 - 8 - 22 = 280 high, the 22 being the title bar.
    EXPECT_EQ(Place(restoredClient), (std::vector<LONG>{kBorder, kBorder, 420 - 2 * kBorder, 310 - 2 * kBorder - 22})) << way.name;
    for (ULONG id : {FID_CLIENT, FID_TITLEBAR, FID_SYSMENU, FID_MINMAX})
      EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(frame, id))) << way.name << " " << id;
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame) << way.name;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), restoredClient) << way.name;
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), frame) << way.name;
    EXPECT_EQ(pmtest::WindowPixel(restoredClient, 100, 100), kWhite) << way.name;
    WinDestroyWindow(frame);
    WinDestroyWindow(other);
  }
}

TEST_F(FrameMinMaxTest, AFrameMinimisedFromMaximisedComesBackMaximisedAndThenToItsFirstPlace) {
  HWND frame = MakeFrame(kFlags);
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // A maximised frame pushes its border off the screen on all sides: on a 640 by 480 screen it
  // would be at (-4, -4), sized 648 by 488.
  const std::vector<LONG> maximized{-kBorder, -kBorder, screenCx + 2 * kBorder, screenCy + 2 * kBorder};
  Command(frame, SC_MAXIMIZE);
  EXPECT_EQ(Place(frame), maximized);
  EXPECT_TRUE(Pos(frame).fl & SWP_MAXIMIZE);
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
  Command(frame, SC_MINIMIZE);
  // Masking both bits checks that exactly one is set: minimising has to clear WS_MAXIMIZED,
  // although the frame still remembers that it was maximised.
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), WS_MINIMIZED);
  // The first restore undoes the minimising and the second the maximising, so the normal place has
  // to survive both changes.
  Command(frame, SC_RESTORE);
  EXPECT_EQ(Place(frame), maximized);
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), WS_MAXIMIZED);
  Command(frame, SC_RESTORE);
  EXPECT_EQ(Place(frame), (std::vector<LONG>{100, 100, 400, 300}));
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), 0u);
  // Asking for the state it is in changes nothing.
  sizes.clear();
  EXPECT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Place(frame), (std::vector<LONG>{100, 100, 400, 300}));
  EXPECT_TRUE(sizes.empty());
  WinDestroyWindow(frame);
}

TEST_F(FrameMinMaxTest, TheSystemMenuOffersWhatTheStateAllows) {
  HWND frame = MakeFrame(kFlags);
  HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
  auto offered = [&] {
    std::vector<USHORT> out;
    // The TRUE beside the command makes the menu search its submenus too. A zero answer means that
    // MIA_DISABLED is not set, so the item is offered.
    for (USHORT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
      if (!LONGFROMMR(WinSendMsg(sysmenu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMLONG(MIA_DISABLED))))
        out.push_back(command);
    return out;
  };
  EXPECT_EQ(offered(), (std::vector<USHORT>{SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}));
  Command(frame, SC_MAXIMIZE);
  EXPECT_EQ(offered(), (std::vector<USHORT>{SC_RESTORE, SC_MINIMIZE, SC_CLOSE}));
  Command(frame, SC_MINIMIZE);
  EXPECT_EQ(offered(), (std::vector<USHORT>{SC_RESTORE, SC_MAXIMIZE, SC_CLOSE}));
  // What it does not offer, its keys do not do either.
  Command(frame, SC_SIZE);
  EXPECT_TRUE(Pos(frame).fl & SWP_MINIMIZE);
  // The frame was maximised before it was minimised, so it takes two restores to bring it back to
  // its normal place.
  Command(frame, SC_RESTORE);
  Command(frame, SC_RESTORE);

  // Restore chosen from the system menu of the maximised frame.
  Command(frame, SC_MAXIMIZE);
  pmtest::Click(sysmenu, 5, 5);
  pmtest::TypeText("r");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Place(frame), (std::vector<LONG>{100, 100, 400, 300}));
  WinDestroyWindow(frame);
}

TEST_F(FrameMinMaxTest, MinimisedFramesLineUpAlongTheBottomAndAFreedPlaceIsTakenAgain) {
  HWND first = MakeFrame(kFlags, 1, "First");
  HWND second = MakeFrame(kFlags, 2, "Second");
  HWND third = MakeFrame(kFlags, 3, "Third");
  for (HWND f : {first, second, third}) Command(f, SC_MINIMIZE);
  SWP a = Pos(first), b = Pos(second), c = Pos(third);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(c.y, a.y);
  // Each icon starts at or beyond the right edge of the one before, so they share a row without
  // overlapping.
  EXPECT_GE(b.x, a.x + a.cx);
  EXPECT_GE(c.x, b.x + b.cx);
  // This leaves a gap between the first and third icons. The next frame minimised must fill that
  // gap exactly instead of going to the right of the third.
  Command(second, SC_RESTORE);
  HWND fourth = MakeFrame(kFlags, 4, "Fourth");
  Command(fourth, SC_MINIMIZE);
  EXPECT_EQ(Place(fourth), (std::vector<LONG>{b.x, b.y, b.cx, b.cy}));
  for (HWND f : {first, second, third, fourth}) WinDestroyWindow(f);
}

}  // namespace
