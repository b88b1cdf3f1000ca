// Invalid areas, WM_PAINT order and clipping to the visible part.
#include "pm_fixture.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr LONG kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

class Painting : public PmTest {
 protected:
  // A red parent with a green child, painted.
  void SetUp() override {
    PmTest::SetUp();
    parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
    child = Create(parent, 10, 10, 30, 30);
    SetFill(parent, kRed);
    SetFill(child, kGreen);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  HWND parent = NULLHANDLE;
  HWND child = NULLHANDLE;
};

using Drawing = PmTest;

std::vector<HWND> PaintOrder(const std::vector<pmtest::RecordedMessage>& records) {
  std::vector<HWND> out;
  for (const auto& r : records)
    if (r.msg == WM_PAINT) out.push_back(r.hwnd);
  return out;
}

TEST_F(Painting, ParentRepaintsBeforeItsChildWhateverWasInvalidatedFirst) {
  WinInvalidateRect(child, nullptr, FALSE);
  WinInvalidateRect(parent, nullptr, TRUE);
  pmtest::StartRecording();
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(PaintOrder(pmtest::StopRecording()), (std::vector<HWND>{parent, child}));
  EXPECT_EQ(pmtest::WindowPixel(parent, 5, 5), ULONG(kRed));
  EXPECT_EQ(pmtest::WindowPixel(child, 5, 5), ULONG(kGreen));
}

TEST_F(Painting, ParentPaintingSparesChildrenThatStayValid) {
  SetFill(parent, kBlue);
  WinInvalidateRect(parent, nullptr, FALSE);
  pmtest::StartRecording();
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(PaintOrder(pmtest::StopRecording()), (std::vector<HWND>{parent}));
  EXPECT_EQ(pmtest::WindowPixel(parent, 5, 5), ULONG(kBlue));
  EXPECT_EQ(pmtest::WindowPixel(child, 5, 5), ULONG(kGreen));
}

TEST_F(Painting, ShrinkingAnInvalidWindowLeavesNothingToPaintBeyondItsNewSize) {
  RECTL right{60, 0, 100, 100};
  WinInvalidateRect(parent, &right, FALSE);
  WinSetWindowPos(parent, NULLHANDLE, 0, 0, 50, 100, SWP_SIZE);
  pmtest::StartRecording();
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<HWND> painted = PaintOrder(pmtest::StopRecording());
  EXPECT_EQ(std::count(painted.begin(), painted.end(), parent), 1);
  EXPECT_FALSE(WinQueryUpdateRect(parent, nullptr));
}

TEST_F(Painting, UpdateWindowPaintsAtOnceWithoutTheQueue) {
  SetFill(child, kBlue);
  WinInvalidateRect(parent, nullptr, TRUE);
  pmtest::StartRecording();
  ASSERT_TRUE(WinUpdateWindow(parent));
  EXPECT_EQ(PaintOrder(pmtest::StopRecording()), (std::vector<HWND>{parent, child}));
  EXPECT_EQ(pmtest::WindowPixel(child, 0, 0), ULONG(kBlue));
  QMSG m;
  EXPECT_FALSE(WinPeekMsg(hab, &m, NULLHANDLE, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Drawing, DrawingStaysInsideTheVisiblePart) {
  HWND under = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND cover = Create(HWND_DESKTOP, 50, 0, 100, 100);
  HWND clipped = Create(cover, 80, 80, 100, 100);  // reaches past its parent
  HWND hidden = Create(HWND_DESKTOP, 0, 0, 200, 200, 0);
  SetFill(under, kRed);
  SetFill(cover, kGreen);
  SetFill(clipped, kBlue);
  ASSERT_TRUE(pmtest::WaitIdle());

  // Painting the whole of each window again, outside WM_PAINT as well.
  for (HWND h : {under, hidden, clipped}) {
    HPS hps = InRgbMode(WinGetPS(h));
    RECTL all{0, 0, 200, 200};
    WinFillRect(hps, &all, kGrey);
    WinReleasePS(hps);
  }
  struct Case {
    LONG x, y;
    ULONG colour;
  } const cases[] = {
      {10, 10, kGrey},    // the uncovered part of under
      {60, 10, kGreen},   // under's part that cover hides
      {140, 90, kGrey},   // clipped, inside its parent
      {170, 90, 0},       // right of cover: clipped's area outside its parent, nothing drew
  };
  uint32_t background = pmtest::ScreenPixel(500, 500);
  for (const Case& c : cases)
    EXPECT_EQ(pmtest::ScreenPixel(c.x, c.y), c.colour ? c.colour : background) << c.x << "," << c.y;
}

TEST_F(Drawing, MovingAWindowRepaintsWhatItUncovered) {
  HWND under = Create(HWND_DESKTOP, 0, 0, 200, 100);
  HWND mover = Create(HWND_DESKTOP, 0, 0, 50, 50);
  SetFill(under, kRed);
  SetFill(mover, kGreen);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(pmtest::ScreenPixel(10, 10), ULONG(kGreen));
  WinSetWindowPos(mover, HWND_TOP, 100, 0, 0, 0, SWP_MOVE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::ScreenPixel(10, 10), ULONG(kRed));
  EXPECT_EQ(pmtest::ScreenPixel(110, 10), ULONG(kGreen));
  WinShowWindow(under, FALSE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::ScreenPixel(10, 10), pmtest::ScreenPixel(500, 500));  // the desktop again
}

TEST_F(Drawing, FillsTakeRgbAndSystemColours) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 40, 10);
  HPS hps = InRgbMode(WinGetPS(w));
  RECTL left{0, 0, 10, 10}, middle{10, 0, 20, 10}, right{20, 0, 30, 10}, last{30, 0, 40, 10};
  WinFillRect(hps, &left, 0x123456);
  WinFillRect(hps, &middle, SYSCLR_WINDOW);
  WinFillRect(hps, &right, SYSCLR_BUTTONDARK);
  WinFillRect(hps, &last, CLR_DEFAULT);  // the window's foreground colour
  WinReleasePS(hps);
  EXPECT_EQ(pmtest::WindowPixel(w, 5, 5), 0x123456u);
  EXPECT_EQ(pmtest::WindowPixel(w, 15, 5), 0xFFFFFFu);
  EXPECT_NE(pmtest::WindowPixel(w, 25, 5), pmtest::WindowPixel(w, 15, 5));
  EXPECT_EQ(pmtest::WindowPixel(w, 35, 5), 0x000000u);
}

TEST_F(Drawing, LinesIncludeBothEnds) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 20, 20);
  SetFill(w, CLR_WHITE);
  ASSERT_TRUE(pmtest::WaitIdle());
  HPS hps = InRgbMode(WinGetPS(w));
  GpiSetColor(hps, kRed);
  POINTL from{2, 2}, across{9, 2}, diagonal{5, 5}, off{30, 2};
  GpiMove(hps, &from);
  GpiLine(hps, &across);
  GpiMove(hps, &from);
  GpiLine(hps, &diagonal);
  GpiLine(hps, &off);  // from the current position, clipped at the edge
  WinReleasePS(hps);
  for (LONG x = 2; x <= 9; ++x) EXPECT_EQ(pmtest::WindowPixel(w, x, 2), ULONG(kRed)) << x;
  EXPECT_EQ(pmtest::WindowPixel(w, 10, 2), 0xFFFFFFu);
  EXPECT_EQ(pmtest::WindowPixel(w, 1, 2), 0xFFFFFFu);
  for (LONG k = 2; k <= 5; ++k) EXPECT_EQ(pmtest::WindowPixel(w, k, k), ULONG(kRed)) << k;
  EXPECT_EQ(pmtest::WindowPixel(w, 3, 4), 0xFFFFFFu);
  EXPECT_EQ(pmtest::WindowPixel(w, 19, 19), 0xFFFFFFu);
  // The line towards (30, 2) is cut at the window's edge, not dropped.
  EXPECT_EQ(pmtest::WindowPixel(w, 19, 3), ULONG(kRed));
}

TEST_F(Drawing, BeginPaintGivesTheInvalidAreaAndValidatesIt) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL part{10, 20, 30, 40};
  WinInvalidateRect(w, &part, FALSE);
  RECTL update;
  ASSERT_TRUE(WinQueryUpdateRect(w, &update));
  HPS hps = InRgbMode(WinBeginPaint(w, NULLHANDLE, &update));
  EXPECT_EQ(update.xLeft, 10);
  EXPECT_EQ(update.yBottom, 20);
  EXPECT_EQ(update.xRight, 30);
  EXPECT_EQ(update.yTop, 40);
  // Painting covers only the invalid area, whatever rectangle is filled.
  RECTL all{0, 0, 100, 100};
  WinFillRect(hps, &all, kBlue);
  WinEndPaint(hps);
  EXPECT_FALSE(WinQueryUpdateRect(w, &update));
  EXPECT_EQ(pmtest::WindowPixel(w, 15, 25), ULONG(kBlue));
  EXPECT_NE(pmtest::WindowPixel(w, 50, 50), ULONG(kBlue));

  // Validating part of an area leaves the rest to paint.
  RECTL left{0, 0, 50, 100};
  WinInvalidateRect(w, nullptr, FALSE);
  WinValidateRect(w, &left, FALSE);
  ASSERT_TRUE(WinQueryUpdateRect(w, &update));
  EXPECT_EQ(update.xLeft, 50);
  EXPECT_EQ(update.xRight, 100);
  WinValidateRect(w, nullptr, FALSE);
  EXPECT_FALSE(WinQueryUpdateRect(w, &update));
}

// A parent that shrinks invalidates its child before the child shrinks in
// turn: the part left outside the child must not stay invalid for ever.
TEST_F(Drawing, ShrinkingKeepsNoInvalidAreaOutsideTheWindow) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL right{60, 0, 100, 100};
  WinInvalidateRect(w, &right, FALSE);
  WinSetWindowPos(w, NULLHANDLE, 0, 0, 50, 100, SWP_SIZE);
  RECTL update;
  ASSERT_TRUE(WinQueryUpdateRect(w, &update));
  EXPECT_LE(update.xRight, 50);
  EXPECT_TRUE(pmtest::WaitIdle(1000));
  EXPECT_FALSE(WinQueryUpdateRect(w, &update));
}

// Presentation spaces a window never released go with it: once the table
// of them is full, another window can paint only after that.
TEST_F(Drawing, SpacesNeverReleasedAreReclaimedWithTheirWindow) {
  HWND leaky = Create(HWND_DESKTOP, 0, 0, 10, 10);
  int got = 0;
  while (got < 70000 && WinGetPS(leaky)) ++got;
  EXPECT_LT(got, 70000) << "the table has an end";
  HWND other = Create(HWND_DESKTOP, 20, 0, 10, 10);
  EXPECT_EQ(WinGetPS(other), NULLHANDLE);
  WinDestroyWindow(leaky);
  HPS hps = WinGetPS(other);
  ASSERT_NE(hps, NULLHANDLE);
  InRgbMode(hps);
  RECTL all{0, 0, 10, 10};
  WinFillRect(hps, &all, kGreen);
  EXPECT_TRUE(WinReleasePS(hps));
  EXPECT_EQ(pmtest::WindowPixel(other, 5, 5), ULONG(kGreen));
  WinSetWindowULong(other, kColorWord, kBlue);
  WinInvalidateRect(other, nullptr, FALSE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(other, 5, 5), ULONG(kBlue)) << "WM_PAINT paints again";
}

// The display's window can shrink (on its own thread) while a window holds a
// presentation space made for the larger screen: what it draws then stays
// inside the screen as it is now (the sanitizer tree sees any write past it).
TEST_F(Drawing, DrawingAfterTheScreenShrankStaysOnTheScreen) {
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  HWND w = Create(HWND_DESKTOP, 0, 0, cx, cy);
  ASSERT_TRUE(pmtest::WaitIdle());
  WinInvalidateRect(w, nullptr, FALSE);
  HPS painting = InRgbMode(WinBeginPaint(w, NULLHANDLE, nullptr));
  HPS other = InRgbMode(WinGetPS(w));
  pmtest::ResizeScreen(300, 200);
  for (HPS hps : {painting, other}) {
    RECTL all{0, 0, cx, cy}, corner{cx - 120, cy - 40, cx, cy};
    WinFillRect(hps, &all, kBlue);
    GpiSetColor(hps, kRed);
    POINTL from{0, 0}, to{cx - 1, cy - 1}, text{cx - 100, cy - 20};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    GpiCharStringAt(hps, &text, -1, "Status");
    WinDrawText(hps, -1, "Status", &corner, kRed, kGrey, DT_ERASERECT | DT_RIGHT | DT_TOP);
    WinDrawPointer(hps, cx - 40, cy - 40, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), DP_NORMAL);
  }
  EXPECT_TRUE(WinReleasePS(other));
  EXPECT_TRUE(WinEndPaint(painting));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 300);
  EXPECT_EQ(pmtest::ScreenPixel(299, 199), ULONG(kBlue));
  pmtest::ResizeScreen(cx, cy);
}

// Whatever the ends, a line shows the pixels that stepping from its first
// end to its last gives inside the window: short lines against such a
// stepper, lines with ends far off the screen (1e9 is seconds of stepping;
// from -2^30 to 2^30 overflows 32-bit arithmetic) against their few
// diagonal pixels.
TEST_F(Drawing, LinesAreClippedBeforeTheyAreDrawn) {
  constexpr LONG cx = 64, cy = 48, far = LONG(1) << 30;
  HWND w = Create(HWND_DESKTOP, 0, 0, cx, cy);
  ASSERT_TRUE(pmtest::WaitIdle());
  auto draw = [&](POINTL from, POINTL to) {
    HPS hps = InRgbMode(WinGetPS(w));
    RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, CLR_WHITE);
    GpiSetColor(hps, kRed);
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    WinReleasePS(hps);
  };
  auto lit = [&](LONG x, LONG y) { return pmtest::WindowPixel(w, x, y) == ULONG(kRed); };
  std::mt19937 random(17);
  std::uniform_int_distribution<LONG> near(-40, 100);
  for (int round = 0; round < 200; ++round) {
    POINTL from{near(random), near(random)}, to{near(random), near(random)};
    draw(from, to);
    std::vector<std::vector<bool>> expected(cx, std::vector<bool>(cy, false));
    LONG x = from.x, y = from.y, dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
    LONG err = dx + dy;
    for (;;) {
      if (x >= 0 && x < cx && y >= 0 && y < cy) expected[x][y] = true;
      if (x == to.x && y == to.y) break;
      LONG e2 = 2 * err;
      if (e2 >= dy) err += dy, x += to.x > from.x ? 1 : -1;
      if (e2 <= dx) err += dx, y += to.y > from.y ? 1 : -1;
    }
    for (LONG px = 0; px < cx; ++px)
      for (LONG py = 0; py < cy; ++py)
        ASSERT_EQ(lit(px, py), expected[px][py]) << "(" << from.x << "," << from.y << ") to (" << to.x << ","
                                                 << to.y << ") at " << px << "," << py;
  }
  struct Far {
    POINTL from, to;
    LONG xAtRow0;  // the lit pixel of row y is at xAtRow0 + step * y
    LONG step;
  } cases[] = {
      {{0, 0}, {1000000000, 1000000001}, 0, 1},
      {{0, 0}, {far, far + 1}, 0, 1},
      {{cx - 1, 0}, {cx - 1 - far, far}, cx - 1, -1},
      {{-far, -far}, {far, far + 2}, -1, 1},
  };
  for (const Far& c : cases) {
    draw(c.from, c.to);
    for (LONG py = 0; py < cy; ++py)
      for (LONG px = 0; px < cx; ++px)
        ASSERT_EQ(lit(px, py), px == c.xAtRow0 + c.step * py) << "to (" << c.to.x << "," << c.to.y << ") at " << px << "," << py;
  }
}

}  // namespace
