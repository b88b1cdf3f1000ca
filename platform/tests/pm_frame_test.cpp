// Frame windows: their controls, moving, sizing, minimising and maximising,
// the system menu, the shell's positions and the task list.
#include "pm_frame_fixture.h"

#include "controls/controls.h"

#include <algorithm>
#include <tuple>

namespace {

// kTitle is the title bar's height, and also the width of the system menu button and of each half
// of the minimise and maximise control.
constexpr LONG kBorder = 4, kTitle = 22;

TEST_F(FrameTest, ControlsFollowTheFlagsAndMissingResourcesAreLeftOut) {
  static const MENUITEMDATA kItems[] = {{"~File", 10, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kMenu{1, kItems};
  // Only number 2 has a menu. FCF_STANDARD asks for one in the first two cases alike, but with id
  // 1 there is nothing to load, and the frame must still be made, just without FID_MENU.
  RESOURCE menu{RT_MENU, 2, &kMenu};
  WinRegisterResources(NULLHANDLE, &menu, 1);
  struct Case {
    ULONG flags;
    ULONG id;
    std::vector<ULONG> present, absent;
  } cases[] = {
      {FCF_STANDARD & ~FCF_SHELLPOSITION, 1, {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_CLIENT}, {FID_MENU}},
      {FCF_STANDARD & ~FCF_SHELLPOSITION, 2, {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_CLIENT}, {}},
      {FCF_TITLEBAR | FCF_BORDER, 1, {FID_TITLEBAR, FID_CLIENT}, {FID_SYSMENU, FID_MINMAX, FID_MENU}},
      {0, 1, {FID_CLIENT}, {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU}},
  };
  for (const Case& c : cases) {
    HWND frame = MakeFrame(c.flags, c.id);
    for (ULONG id : c.present) EXPECT_NE(WinWindowFromID(frame, id), NULLHANDLE) << c.flags << " " << id;
    for (ULONG id : c.absent) EXPECT_EQ(WinWindowFromID(frame, id), NULLHANDLE) << c.flags << " " << id;
    WinDestroyWindow(frame);
  }
}

TEST_F(FrameTest, TheProgramsIconIsDrawnInTheSystemMenu) {
  static const std::vector<uint32_t> kGreen(16 * 16, 0xFF00C000);
  static const POINTERDATA kIcon{16, 16, 0, 0, kGreen.data()};
  RESOURCE icon{RT_ICON, 4, &kIcon};
  WinRegisterResources(NULLHANDLE, &icon, 1);
  // Both frames ask for an icon with FCF_ICON, but only number 4 is registered; a missing icon
  // must not keep the frame from being created.
  for (ULONG id : {4UL, 5UL}) {  // 5 has no icon: the plain system menu button
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_ICON, id);
    ASSERT_TRUE(pmtest::WaitIdle());
    HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    // Comparing the two truth values checks both cases at once: the button's centre, (11, 11), is
    // green for id 4 and must not be green for id 5.
    EXPECT_EQ(pmtest::WindowPixel(sysmenu, kTitle / 2, kTitle / 2) == 0x00C000, id == 4) << id;
    WinDestroyWindow(frame);
  }
}

// WM_SETICON gives a frame the icon of a pointer handle, in place of its
// resource's or the plain button, until it is set back to none.
TEST_F(FrameTest, WmSetIconChangesTheIconTheSystemMenuShows) {
  static const std::vector<uint32_t> kRed(12 * 12, 0xFFFF0000);
  static const POINTERDATA kPointer{12, 12, 0, 0, kRed.data()};
  RESOURCE pointer{RT_POINTER, 6, &kPointer};
  WinRegisterResources(NULLHANDLE, &pointer, 1);
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU, 6);
  HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
  // Waits for the repaint before reading the pixel; otherwise the colour could still be that of
  // the icon shown before.
  auto centre = [&] {
    EXPECT_TRUE(pmtest::WaitIdle());
    return pmtest::WindowPixel(sysmenu, kTitle / 2, kTitle / 2);
  };
  // Sampled before any icon is set, this is the look the button has to return to at the end.
  const ULONG plain = centre();
  HPOINTER red = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 6);
  // With no icon set the query answers null, and after WM_SETICON it answers the very handle that
  // was given, not a copy.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)), NULLHANDLE);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(frame, WM_SETICON, MPFROMLONG(red), nullptr)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)), red);
  EXPECT_EQ(centre(), 0xFF0000u);
  WinSendMsg(frame, WM_SETICON, MPFROMLONG(WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE)), nullptr);
  EXPECT_NE(centre(), 0xFF0000u) << "the application icon";
  // A null handle takes the icon away. The frame was made without FCF_ICON, so the plain button
  // comes back, not a resource's icon.
  WinSendMsg(frame, WM_SETICON, nullptr, nullptr);
  EXPECT_EQ(centre(), plain);
  WinDestroyWindow(frame);
  // The pointer is destroyed last, when the frame that was showing it has let go of it and is
  // gone.
  WinDestroyPointer(red);
}

TEST_F(FrameTest, ClientFillsWhatTheBorderTitleBarAndMenuLeave) {
  static const MENUITEMDATA kItems[] = {{"~File", 10, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kMenu{1, kItems};
  RESOURCE menu{RT_MENU, 3, &kMenu};
  WinRegisterResources(NULLHANDLE, &menu, 1);
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_MENU, 3);
  SWP c = Pos(client), title = Pos(WinWindowFromID(frame, FID_TITLEBAR)), sys = Pos(WinWindowFromID(frame, FID_SYSMENU));
  SWP minmax = Pos(WinWindowFromID(frame, FID_MINMAX)), bar = Pos(WinWindowFromID(frame, FID_MENU));
  const LONG menuCy = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  // The client starts just inside the border. It is 400 - 8 = 392 wide, and 300 - 8 - 22 = 270
  // high less the height of the menu.
  EXPECT_EQ((std::vector<LONG>{c.x, c.y, c.cx, c.cy}), (std::vector<LONG>{kBorder, kBorder, 400 - 2 * kBorder, 300 - 2 * kBorder - kTitle - menuCy}));
  EXPECT_EQ((std::vector<LONG>{sys.x, sys.y, sys.cx}), (std::vector<LONG>{kBorder, 300 - kBorder - kTitle, kTitle}));
  // The remaining checks follow shared edges: system menu, title bar and minimise control meet
  // from left to right, and title bar, menu and client from top to bottom, with no gap or overlap.
  // As y grows upward, the top of a lower window equals the y of the one above it.
  EXPECT_EQ(title.x, kBorder + kTitle);
  EXPECT_EQ(title.x + title.cx, minmax.x);
  EXPECT_EQ(minmax.x + minmax.cx, 400 - kBorder);
  EXPECT_EQ(bar.y + bar.cy, title.y);
  EXPECT_EQ(c.y + c.cy, bar.y);
  WinDestroyWindow(frame);
}

// WinCalcFrameRect agrees with the layout the frame makes, both ways.
TEST_F(FrameTest, TheClientRectangleIsCalculatedFromTheFramesAndBack) {
  static const MENUITEMDATA kItems[] = {{"~File", 10, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kMenu{1, kItems};
  RESOURCE menu{RT_MENU, 4, &kMenu};
  WinRegisterResources(NULLHANDLE, &menu, 1);
  // The cases cover each kind of border, with and without a menu and scroll bars. FCF_STANDARD
  // brings FCF_SHELLPOSITION with it, so that frame is not at (100, 100), and the expected values
  // are taken from its real position.
  const ULONG cases[] = {FCF_BORDER, FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU,
                         (FCF_STANDARD & ~(FCF_ICON | FCF_ACCELTABLE)) | FCF_VERTSCROLL | FCF_HORZSCROLL,
                         FCF_DLGBORDER | FCF_SYSMENU};
  for (ULONG flags : cases) {
    HWND frame = MakeFrame(flags, 4);
    SWP c = Pos(client), f = Pos(frame);
    // SWP gives a corner and a size while RECTL gives edges, hence the sums. The client's position
    // is relative to the frame, so the frame's is added to compare both in desktop coordinates.
    RECTL r{f.x, f.y, f.x + f.cx, f.y + f.cy};
    ASSERT_TRUE(WinCalcFrameRect(frame, &r, TRUE)) << flags;
    EXPECT_EQ((std::vector<LONG>{r.xLeft, r.yBottom, r.xRight, r.yTop}),
              (std::vector<LONG>{f.x + c.x, f.y + c.y, f.x + c.x + c.cx, f.y + c.y + c.cy}))
        << flags;
    // r now holds the client rectangle from the call above, so the reverse calculation has to give
    // back the frame's own.
    ASSERT_TRUE(WinCalcFrameRect(frame, &r, FALSE)) << flags;
    EXPECT_EQ((std::vector<LONG>{r.xLeft, r.yBottom, r.xRight, r.yTop}),
              (std::vector<LONG>{f.x, f.y, f.x + f.cx, f.y + f.cy}))
        << flags;
    // Two pixels each way are less than the borders alone take, and the function must report that
    // instead of giving back a reversed rectangle as a success.
    RECTL tiny{0, 0, 2, 2};
    EXPECT_FALSE(WinCalcFrameRect(frame, &tiny, TRUE)) << "no room left for a client";
    WinDestroyWindow(frame);
  }
  RECTL r{0, 0, 100, 100};
  EXPECT_FALSE(WinCalcFrameRect(client, &r, TRUE)) << "not a frame";
  // A refused call leaves the caller's rectangle as it was.
  EXPECT_EQ(r.xRight, 100);
  EXPECT_FALSE(WinCalcFrameRect(HWND_DESKTOP, nullptr, TRUE));
}

// A client that paints nothing of its own has its background filled with the
// window colour when it answers WM_ERASEBACKGROUND with TRUE, and shows the
// frame's own colour when it does not.
TEST_F(FrameTest, TheClientAsksTheFrameToEraseItsBackground) {
  // This small window is painted with SYSCLR_WINDOW, so its pixels give the expected colour
  // without a fixed value written into the test.
  HWND reference = Create(HWND_DESKTOP, 0, 0, 4, 4);
  Handle(reference, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(h, msg, mp1, mp2);
    RECTL update;
    HPS hps = WinBeginPaint(h, NULLHANDLE, &update);
    WinFillRect(hps, &update, SYSCLR_WINDOW);
    WinEndPaint(hps);
    return nullptr;
  });
  for (BOOL erase : {TRUE, FALSE}) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER);
    std::vector<RECTL> asked;
    // Replaces the handler MakeFrame installed, which paints the client white and would hide
    // whether the background had been erased.
    Handle(client, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_ERASEBACKGROUND) {
        // The rectangle is copied out because it is checked only after the message has been
        // answered, when the pointer may no longer be good.
        asked.push_back(*static_cast<RECTL*>(mp2));
        return MRFROMLONG(erase);
      }
      if (msg != WM_PAINT) return WinDefWindowProc(h, msg, mp1, mp2);
      // Beginning and ending the paint validates the window without drawing. Without this pair the
      // area would stay invalid and WM_PAINT would keep coming.
      WinEndPaint(WinBeginPaint(h, NULLHANDLE, nullptr));
      return nullptr;
    });
    WinInvalidateRect(frame, nullptr, TRUE);
    ASSERT_TRUE(pmtest::WaitIdle());
    SWP c = Pos(client);
    ASSERT_FALSE(asked.empty());
    // The rectangle is in the frame's coordinates: it begins at the client's position in the
    // frame, not at (0, 0).
    EXPECT_EQ((std::vector<LONG>{asked.back().xLeft, asked.back().yBottom, asked.back().xRight, asked.back().yTop}),
              (std::vector<LONG>{c.x, c.y, c.x + c.cx, c.y + c.cy}));
    bool filled = pmtest::WindowPixel(client, c.cx / 2, c.cy / 2) == pmtest::WindowPixel(reference, 1, 1);
    EXPECT_EQ(filled, erase != FALSE);
    WinDestroyWindow(frame);
  }
}

TEST_F(FrameTest, ScrollBarsTakeTheClientsRightAndBottomEdgesAndTheClientHearsThem) {
  constexpr LONG kBar = 16;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL);
  HWND vertical = WinWindowFromID(frame, FID_VERTSCROLL), horizontal = WinWindowFromID(frame, FID_HORZSCROLL);
  ASSERT_NE(vertical, NULLHANDLE);
  ASSERT_NE(horizontal, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(vertical, QW_OWNER), frame);
  EXPECT_EQ(WinQueryWindow(horizontal, QW_OWNER), frame);
  auto place = [&](HWND h) {
    SWP s = Pos(h);
    return std::vector<LONG>{s.x, s.y, s.cx, s.cy};
  };
  // The second size makes the frame lay its controls out again after creation, one side growing
  // while the other shrinks.
  for (auto [cx, cy] : {std::pair<LONG, LONG>{400, 300}, {500, 250}}) {
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE);
    // For 400 by 300, the client starts at y 20 and is 300 - 4 - 22 - 20 = 254 high and 400 - 8 -
    // 16 = 376 wide. The vertical bar has the same height, so the corner where the two bars would
    // meet belongs to neither.
    const LONG below = kBorder + kBar, height = cy - kBorder - kTitle - below;
    EXPECT_EQ(place(horizontal), (std::vector<LONG>{kBorder, kBorder, cx - 2 * kBorder - kBar, kBar})) << cx;
    EXPECT_EQ(place(vertical), (std::vector<LONG>{cx - kBorder - kBar, below, kBar, height})) << cx;
    EXPECT_EQ(place(client), (std::vector<LONG>{kBorder, below, cx - 2 * kBorder - kBar, height})) << cx;
  }

  // The client sets them up as PM programs do, then a person clicks the
  // arrows and the shafts on either side of the sliders.
  for (HWND bar : {vertical, horizontal}) {
    // Position 5 in a range of 0 to 10, with 3 of 15 units visible, puts the slider near the
    // middle and leaves shaft to click on both sides of it.
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMLONG(5), MPFROM2SHORT(0, 10));
    WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(3, 15), nullptr);
  }
  ASSERT_TRUE(pmtest::WaitIdle());
  const LONG vcy = Pos(vertical).cy, hcx = Pos(horizontal).cx;
  // Five pixels from an end hits an arrow and twenty hits the shaft next to it. As y grows upward,
  // vcy - 5 is the arrow at the top, which gives SB_LINEUP.
  struct Case {
    HWND bar;
    LONG x, y;
    ULONG msg;
    USHORT id, command;
  } cases[] = {
      {vertical, 8, vcy - 5, WM_VSCROLL, FID_VERTSCROLL, SB_LINEUP},
      {vertical, 8, 5, WM_VSCROLL, FID_VERTSCROLL, SB_LINEDOWN},
      {vertical, 8, vcy - 20, WM_VSCROLL, FID_VERTSCROLL, SB_PAGEUP},
      {vertical, 8, 20, WM_VSCROLL, FID_VERTSCROLL, SB_PAGEDOWN},
      {horizontal, 5, 8, WM_HSCROLL, FID_HORZSCROLL, SB_LINELEFT},
      {horizontal, hcx - 5, 8, WM_HSCROLL, FID_HORZSCROLL, SB_LINERIGHT},
      {horizontal, 20, 8, WM_HSCROLL, FID_HORZSCROLL, SB_PAGELEFT},
      {horizontal, hcx - 20, 8, WM_HSCROLL, FID_HORZSCROLL, SB_PAGERIGHT},
  };
  constexpr unsigned kAll = pmtest::MF_HWND | pmtest::MF_MP1 | pmtest::MF_MP2;
  for (const Case& c : cases) {
    pmtest::StartRecording();
    pmtest::Click(c.bar, c.x, c.y);
    ASSERT_TRUE(pmtest::WaitIdle());
    std::vector<pmtest::RecordedMessage> record = pmtest::StopRecording();
    // The click also records mouse messages and others; only the scroll messages are kept, so the
    // comparison can demand an exact sequence.
    std::erase_if(record, [](const pmtest::RecordedMessage& r) { return r.msg != WM_VSCROLL && r.msg != WM_HSCROLL; });
    // The position is 5 in both messages: the client never moves the slider, so the bar goes on
    // reporting the position it was given.
    MPARAM id = MPFROM2SHORT(c.id, 0), step = MPFROM2SHORT(5, c.command), end = MPFROM2SHORT(5, SB_ENDSCROLL);
    // The bar reports to its owner, the frame, which passes it on.
    EXPECT_EQ(pmtest::CompareMessages(record, {{c.msg, kAll, frame, id, step},
                                               {c.msg, kAll, client, id, step},
                                               {c.msg, kAll, frame, id, end},
                                               {c.msg, kAll, client, id, end}}),
              "")
        << c.command << " on " << c.id;
  }
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, TitleBarShowsTheTitleAndDragsTheFrame) {
  // An empty title gives a count of zero white pixels first, so any white found later must come
  // from the text.
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 1, "");
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  ASSERT_TRUE(pmtest::WaitIdle());
  auto whitePixels = [&] {
    int n = 0;
    SWP t = Pos(title);
    for (LONG x = 0; x < t.cx; ++x)
      for (LONG y = 0; y < t.cy; ++y) n += pmtest::WindowPixel(title, x, y) == 0xFFFFFF;
    return n;
  };
  EXPECT_EQ(whitePixels(), 0);
  EXPECT_EQ(pmtest::WindowPixel(title, 5, 5), 0x24508Cu) << "active title colour";
  WinSetWindowText(frame, "Quorvane Debugger");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(whitePixels(), 20) << "the title's text";

  SWP before = Pos(frame);
  // Ten pixels below the top edge and 150 from the left is past the border and the system menu
  // button, on the title bar itself.
  POINTL grab{before.x + 150, before.y + 300 - 10};
  pmtest::PressButton1(HWND_DESKTOP, grab.x, grab.y);
  pmtest::MoveMouse(HWND_DESKTOP, grab.x + 30, grab.y - 40);
  // Offsets count from the point where the frame was grabbed, not from the last move. The frame
  // must end 60 to the right and 50 down, not at the sum of both moves.
  pmtest::MoveMouse(HWND_DESKTOP, grab.x + 60, grab.y - 50);
  pmtest::ReleaseButton1(HWND_DESKTOP, grab.x + 60, grab.y - 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  SWP after = Pos(frame);
  EXPECT_EQ(after.x, before.x + 60);
  EXPECT_EQ(after.y, before.y - 50);
  EXPECT_EQ(after.cx, before.cx);
  // The drag captures the mouse; a capture left behind would send later mouse input to the wrong
  // window.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  WinDestroyWindow(frame);
}

// A press anywhere in a frame behind another brings it to the front and
// activates it first, and the press still reaches the window under the
// pointer.
TEST_F(FrameTest, APressAnywhereInAnInactiveFrameActivatesItAndStillArrives) {
  HWND back = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, 1, "Back");
  // Kept because the next MakeFrame overwrites client with the client of the front frame.
  HWND backClient = client;
  HWND child = Create(backClient, 100, 10, 40, 40);
  HWND button = WinCreateWindow(backClient, WC_BUTTON, "Push", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, backClient,
                                HWND_TOP, 7, nullptr, nullptr);
  HWND front = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 2, "Front");
  // The front frame covers only the top right 150 by 150 pixels of the back one, so the points
  // clicked stay uncovered. The client's point, for instance, is at desktop (304, 254), left of x
  // 350.
  WinSetWindowPos(front, HWND_TOP, 350, 250, 400, 300, SWP_MOVE | SWP_SIZE);
  struct Case {
    const char* name;
    HWND hwnd;
    LONG x, y;
  } cases[] = {
      {"client", backClient, 200, 150},
      {"child of the client", child, 5, 5},
      {"push button", button, 40, 15},
      {"title bar", WinWindowFromID(back, FID_TITLEBAR), 40, 10},
      {"sizing border", back, 1, 100},
  };
  for (const Case& c : cases) {
    // The case before left the back frame on top, so each one starts by putting the front frame
    // forward again.
    WinSetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    ASSERT_TRUE(pmtest::WaitIdle());
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), front);
    pmtest::StartRecording();
    pmtest::Click(c.hwnd, c.x, c.y);
    ASSERT_TRUE(pmtest::WaitIdle());
    std::vector<pmtest::RecordedMessage> recorded = pmtest::StopRecording();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), back) << c.name;
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), back) << c.name;
    // A nonzero mp1 marks the window that is becoming active; a WM_ACTIVATE for losing activation
    // does not count.
    auto activated = std::find_if(recorded.begin(), recorded.end(), [&](const pmtest::RecordedMessage& m) {
      return m.msg == WM_ACTIVATE && m.hwnd == back && LONGFROMMP(m.mp1);
    });
    auto pressed = std::find_if(recorded.begin(), recorded.end(),
                                [&](const pmtest::RecordedMessage& m) { return m.msg == WM_BUTTON1DOWN; });
    ASSERT_NE(pressed, recorded.end()) << c.name;
    EXPECT_EQ(pressed->hwnd, c.hwnd) << c.name << ": the press goes where it landed";
    // Iterators into one vector compare by position, so this checks the order. If no activation
    // was recorded, the iterator is the end one, which is not less than pressed, and the check
    // fails as well.
    EXPECT_LT(activated, pressed) << c.name << ": activated before the press arrives";
  }
  // The handlers of both frames add to received, so over all five clicks there was a single
  // command, number 7 from the button; no press was turned into a second one.
  EXPECT_EQ(received, (std::vector<std::pair<ULONG, USHORT>>{{WM_COMMAND, 7}})) << "the push button was pushed";
}

TEST_F(FrameTest, DraggingTheSizingBorderResizesAndTheClientHearsOfIt) {
  // Dragging one edge must leave the opposite one alone. Pulling the left edge 30 to the right
  // gives x 130 and width 370, so the right edge stays at 500; pulling the bottom 20 down gives y
  // 80 and height 320, so the top stays at 400.
  struct Case {
    const char* edge;
    LONG x, y, dx, dy;  // where to grab, in the frame, and how far to drag
    LONG expectX, expectY, expectCx, expectCy;
  } cases[] = {
      {"right", 398, 150, 40, 0, 100, 100, 440, 300},
      {"left", 1, 150, 30, 0, 130, 100, 370, 300},
      {"top", 200, 299, 0, 25, 100, 100, 400, 325},
      {"bottom right corner", 399, 0, 20, -20, 100, 80, 420, 320},
  };
  for (const Case& c : cases) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER);
    pmtest::PressButton1(frame, c.x, c.y);
    pmtest::MoveMouse(frame, c.x + c.dx, c.y + c.dy);
    pmtest::ReleaseButton1(frame, c.x + c.dx, c.y + c.dy);
    ASSERT_TRUE(pmtest::WaitIdle());
    SWP f = Pos(frame);
    EXPECT_EQ((std::vector<LONG>{f.x, f.y, f.cx, f.cy}), (std::vector<LONG>{c.expectX, c.expectY, c.expectCx, c.expectCy})) << c.edge;
    ASSERT_FALSE(sizes.empty()) << c.edge;
    // WM_SIZE carries the client's own size: for the right edge, 440 - 8 = 432 by 300 - 8 - 22 =
    // 270.
    EXPECT_EQ(sizes.back(), (std::pair<SHORT, SHORT>{SHORT(c.expectCx - 2 * kBorder), SHORT(c.expectCy - 2 * kBorder - kTitle)})) << c.edge;
    WinDestroyWindow(frame);
  }
}

TEST_F(FrameTest, MaximiseAndMinimiseButtonsAndRestore) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST);
  HWND minmax = WinWindowFromID(frame, FID_MINMAX);
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // x 27 is past the first 22 pixels, so the click lands in the right half.
  pmtest::Click(minmax, kTitle + 5, 5);  // maximise
  ASSERT_TRUE(pmtest::WaitIdle());
  SWP f = Pos(frame);
  EXPECT_EQ((std::vector<LONG>{f.x, f.y, f.cx, f.cy}), (std::vector<LONG>{-kBorder, -kBorder, screenCx + 2 * kBorder, screenCy + 2 * kBorder}));
  ASSERT_FALSE(sizes.empty());
  // The border lies outside the screen when maximised, so the client is exactly as wide as the
  // screen.
  EXPECT_EQ(sizes.back().first, screenCx);
  minmax = WinWindowFromID(frame, FID_MINMAX);
  // The same half now restores, so a click at the same point brings the frame back to its normal
  // place.
  pmtest::Click(minmax, kTitle + 5, 5);  // now the restore button
  ASSERT_TRUE(pmtest::WaitIdle());
  f = Pos(frame);
  EXPECT_EQ((std::vector<LONG>{f.x, f.y, f.cx, f.cy}), (std::vector<LONG>{100, 100, 400, 300}));

  pmtest::Click(minmax, 5, 5);  // minimise: an icon, still in the task list
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(Pos(frame).fl & SWP_MINIMIZE);
  auto list = pmtest::TaskList();
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.frame == frame; }));
  // Posted, not sent, so the frame restores only when the wait below runs the queue.
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMLONG(SC_RESTORE), nullptr);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(Pos(frame).cx, 400);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, ShellPositionsCascadeOnTheScreen) {
  HWND first = MakeFrame(FCF_TITLEBAR | FCF_SHELLPOSITION);
  HWND second = MakeFrame(FCF_TITLEBAR | FCF_SHELLPOSITION);
  SWP a = Pos(first), b = Pos(second);
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // Wherever the shell puts a frame, it has to lie wholly on the screen, whose size can differ
  // from one run to the next.
  for (const SWP& s : {a, b}) {
    EXPECT_GT(s.cx, 100);
    EXPECT_GE(s.x, 0);
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.x + s.cx, screenCx);
    EXPECT_LE(s.y + s.cy, screenCy);
  }
  EXPECT_GT(b.x, a.x);
  // The second frame is further right and its top edge is lower, so the title bar of the first
  // stays in view. The tops are compared, since y is the bottom edge.
  EXPECT_LT(b.y + b.cy, a.y + a.cy);
  WinDestroyWindow(first);
  WinDestroyWindow(second);
}

TEST_F(FrameTest, TaskListHoldsTaskListFramesByTitleUntilDestroyed) {
  HWND listed = MakeFrame(FCF_TITLEBAR | FCF_TASKLIST, 1, "Quorvane Debugger");
  HWND unlisted = MakeFrame(FCF_TITLEBAR, 1, "Hidden from the list");
  // Reads the list afresh at each call, so a renamed or destroyed frame shows up at once.
  // Comparing whole vectors also proves that the frame without FCF_TASKLIST is absent.
  auto titles = [] {
    std::vector<std::string> out;
    for (const auto& e : pmtest::TaskList()) out.push_back(e.title);
    return out;
  };
  EXPECT_EQ(titles(), (std::vector<std::string>{"Quorvane Debugger"}));
  WinSetWindowText(listed, "Renamed");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Renamed"}));
  WinDestroyWindow(listed);
  EXPECT_TRUE(titles().empty());
  WinDestroyWindow(unlisted);
}

// Runs this thread's queue until WM_QUIT or nothing is left.
bool RunUntilQuit(HAB hab) {
  QMSG m;
  // The bound turns an endless stream of messages into a failure instead of a test that hangs.
  for (int i = 0; i < 10000; ++i) {
    if (!WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) {
      // An empty queue is not yet the end, because another thread may still be about to post.
      // After waiting for the others, one more look decides.
      if (!pmtest::WaitOtherThreadsIdle(100)) return false;
      if (!WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) return false;
    }
    // WinPeekMsg reports WM_QUIT like other messages, unlike WinGetMsg, which returns false for
    // it, so it has to be recognised here.
    if (m.msg == WM_QUIT) return true;
    WinDispatchMsg(hab, &m);
  }
  return false;
}

TEST_F(FrameTest, SystemMenuCloseAndAltF4SendWmCloseWhoseDefaultPostsWmQuit) {
  for (int way = 0; way < 2; ++way) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER);
    received.clear();
    if (way == 0) {
      pmtest::Click(WinWindowFromID(frame, FID_SYSMENU), 5, 5);
      // The click opened the system menu, and c is the key of its Close item.
      pmtest::TypeText("c");
    } else {
      pmtest::PressKeyWith(VK_F4, KC_ALT);
    }
    // This also takes WM_QUIT off the queue, so the second round cannot pass on the first one's
    // message.
    EXPECT_TRUE(RunUntilQuit(hab)) << way;
    // The client hears exactly one WM_CLOSE and no WM_COMMAND, whichever way the user asked.
    EXPECT_EQ(received, (std::vector<std::pair<ULONG, USHORT>>{{WM_CLOSE, 0}})) << way;
    WinDestroyWindow(frame);
  }
}

// WM_CLOSE sent to a frame is its client's to answer: the client's default
// posts WM_QUIT to its queue, a client that answers it itself keeps the
// program running, and a frame without a client posts WM_QUIT itself.
TEST_F(FrameTest, WmCloseToTheFrameIsTheClientsToAnswer) {
  struct Case {
    const char* name;
    bool client;
    bool clientAnswers;
  };
  for (const Case& c : {Case{"client with the default", true, false}, Case{"client answering itself", true, true},
                        Case{"no client", false, false}}) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
    HWND ownClient = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, c.client ? kTestClass : nullptr, "Close", 0, NULLHANDLE,
                                    1, &ownClient);
    ASSERT_NE(frame, NULLHANDLE) << c.name;
    if (ownClient)
      Handle(ownClient, [answers = c.clientAnswers](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        // Answering without the default procedure is what keeps WM_QUIT from being posted.
        if (msg == WM_CLOSE && answers) return nullptr;
        return WinDefWindowProc(h, msg, mp1, mp2);
      });
    // The frame is sent the message first and passes it on; with no client, the frame's own entry
    // is the only one expected.
    std::vector<pmtest::ExpectedMessage> expected{{WM_CLOSE, pmtest::MF_HWND, frame}};
    if (ownClient) expected.push_back({WM_CLOSE, pmtest::MF_HWND, ownClient});

    pmtest::StartRecording();
    WinSendMsg(frame, WM_CLOSE, nullptr, nullptr);
    EXPECT_EQ(pmtest::CompareMessages(pmtest::StopRecording(), expected), "") << c.name;
    QMSG m{};
    // The filter picks out WM_QUIT alone, and PM_REMOVE takes it away so that the next case starts
    // with none waiting.
    bool quit = WinPeekMsg(hab, &m, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE);
    // Only the client that answers for itself prevents the quit. The case with no client has
    // clientAnswers false, so it expects one from the frame.
    EXPECT_EQ(quit, !c.clientAnswers) << c.name;
    if (quit) {
      EXPECT_EQ(m.hwnd, ownClient ? ownClient : frame) << c.name << ": posted to the window's queue";
    }
    EXPECT_TRUE(WinIsWindow(hab, frame)) << c.name << ": closing is not destroying";
    WinDestroyWindow(frame);
  }
}

// Numbers programs take for their own messages below WM_USER, and those the
// frame and its controls exchange, sent with null and garbage parameters to
// a frame and its menus: nothing breaks and nothing changes.
TEST_F(FrameTest, StrayMessagesWithBadParametersChangeNothing) {
  static const MENUITEMDATA kItems[] = {{"~File", 10, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kMenu{1, kItems};
  RESOURCE menu{RT_MENU, 9, &kMenu};
  WinRegisterResources(NULLHANDLE, &menu, 1);
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MENU, 9);
  HWND bar = WinWindowFromID(frame, FID_MENU), sysmenu = WinWindowFromID(frame, FID_SYSMENU);
  ASSERT_TRUE(pmtest::WaitIdle());
  const SWP before = Pos(frame);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  // The three named messages are joined by the 256 numbers from 0x0F00 up to WM_USER, which is
  // 0x1000. With five parameter pairs and three windows, that makes 259 * 5 * 3 = 3885 messages
  // sent.
  std::vector<ULONG> numbers{pm::WM_TRACKFRAME, pm::MM_TOGGLEMENU, pm::MM_OPENMENU};
  for (ULONG msg = 0x0F00; msg < WM_USER; ++msg) numbers.push_back(msg);
  const std::pair<MPARAM, MPARAM> params[] = {
      {nullptr, nullptr},
      {MPFROMLONG(0xDEADBEEF), MPFROMLONG(0xDEADBEEF)},
      {MPFROMLONG(pm::kTrackMove), MPFROM2SHORT(0, 0)},  // a move from outside the frame
      {MPFROMLONG(pm::kTrackLeft), MPFROMLONG(0xFFFFFFFF)},
      {MPFROMHWND(HWND_DESKTOP), nullptr},
  };
  for (HWND target : {frame, bar, sysmenu})
    for (ULONG msg : numbers)
      for (const auto& [mp1, mp2] : params) WinSendMsg(target, msg, mp1, mp2);
  ASSERT_TRUE(pmtest::WaitIdle());

  const SWP after = Pos(frame);
  // std::tie compares place and size only, leaving out the other fields of SWP, such as its flags.
  EXPECT_EQ(std::tie(after.x, after.y, after.cx, after.cy), std::tie(before.x, before.y, before.cx, before.cy));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << "no tracking, no menu mode";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focus);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  // Menus that pull down are windows of the desktop, so walking its children from the top finds
  // one left open. Hidden windows are passed over.
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    EXPECT_FALSE(h != frame && WinIsWindowVisible(h)) << "a pull-down open: " << h;
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, SystemMenuMoveAndSizeFollowTheArrowKeys) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER);
  HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
  pmtest::Click(sysmenu, 5, 5);
  pmtest::TypeText("m");
  // An arrow key moves the frame 8 pixels and Enter keeps the result: two to the right give 100 +
  // 16 = 116, one up gives 108.
  for (USHORT key : {VK_RIGHT, VK_RIGHT, VK_UP, VK_ENTER}) pmtest::PressKey(key);
  ASSERT_TRUE(pmtest::WaitIdle());
  SWP f = Pos(frame);
  EXPECT_EQ((std::vector<LONG>{f.x, f.y, f.cx, f.cy}), (std::vector<LONG>{116, 108, 400, 300}));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << "the focus goes back";

  pmtest::Click(sysmenu, 5, 5);
  pmtest::TypeText("s");
  for (USHORT key : {VK_RIGHT, VK_DOWN, VK_ESC}) pmtest::PressKey(key);  // Esc takes it back
  ASSERT_TRUE(pmtest::WaitIdle());
  f = Pos(frame);
  EXPECT_EQ((std::vector<LONG>{f.x, f.y, f.cx, f.cy}), (std::vector<LONG>{116, 108, 400, 300}));
  pmtest::Click(sysmenu, 5, 5);
  pmtest::TypeText("s");
  // When sizing, the first arrow picks the edge and moves it: Right widens 400 to 408, and Down
  // takes the bottom from 108 to 100 while the height grows to 308. The top edge stays at 408.
  for (USHORT key : {VK_RIGHT, VK_DOWN, VK_ENTER}) pmtest::PressKey(key);
  ASSERT_TRUE(pmtest::WaitIdle());
  f = Pos(frame);
  EXPECT_EQ((std::vector<LONG>{f.x, f.y, f.cx, f.cy}), (std::vector<LONG>{116, 100, 408, 308}));
  WinDestroyWindow(frame);
}

}  // namespace
