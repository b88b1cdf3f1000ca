// WinScrollWindow: the pixels move, what is left is to be repainted, and the
// children move with them when asked.
#include "pm_gpi_fixture.h"

namespace {

using Rows = std::vector<std::string>;

using ScrollWindow = GpiTest;

TEST_F(ScrollWindow, PixelsMoveAndWhatTheyLeaveIsToBeRepainted) {
  const RECTL column{0, 0, 2, kSize};
  WinFillRect(hps, &column, LONG(kInk));
  HRGN update = GpiCreateRegion(hps, 0, nullptr);
  RECTL bounds{};
  ASSERT_EQ(WinScrollWindow(window, 5, 0, nullptr, nullptr, update, &bounds, SW_INVALIDATERGN), RGN_RECT);
  EXPECT_EQ(Picture(0, 3, 8, 3), (Rows{"##...##.."})) << "the column moved; where it was shows it until repainted";
  EXPECT_EQ(bounds.xLeft, 0);
  EXPECT_EQ(bounds.xRight, 5);
  EXPECT_EQ(bounds.yTop, kSize);
  RECTL invalid{};
  ASSERT_TRUE(WinQueryUpdateRect(window, &invalid));
  EXPECT_EQ(invalid.xRight, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Picture(0, 3, 8, 3), (Rows{".....##.."})) << "repainted";
  // The region holds the same area.
  GpiPaintRegion(hps, update);
  EXPECT_EQ(Picture(0, 3, 8, 3), (Rows{"#######.."}));
  GpiDestroyRegion(hps, update);
}

TEST_F(ScrollWindow, OnlyTheScrolledPartMovesAndNothingIsInvalidatedUnasked) {
  const RECTL all{0, 0, kSize, kSize};
  WinFillRect(hps, &all, LONG(kInk));
  const RECTL white{0, 0, 10, 10};
  WinFillRect(hps, &white, LONG(kWhite));
  const RECTL part{0, 0, 20, 20};
  RECTL bounds{};
  ASSERT_NE(WinScrollWindow(window, 0, 10, &part, nullptr, NULLHANDLE, &bounds, 0), RGN_ERROR);
  EXPECT_EQ(Pixel(5, 15), kWhite) << "moved up";
  EXPECT_EQ(Pixel(5, 25), kInk) << "outside the part, untouched";
  EXPECT_EQ(bounds.yBottom, 0);
  EXPECT_EQ(bounds.yTop, 10);
  EXPECT_FALSE(WinQueryUpdateRect(window, nullptr));
}

TEST_F(ScrollWindow, ChildrenMoveWithTheirParentsPixelsWhenAsked) {
  HWND child = Create(window, 2, 2, 4, 4);
  ASSERT_NE(WinScrollWindow(window, 3, 4, nullptr, nullptr, NULLHANDLE, nullptr, SW_SCROLLCHILDREN), RGN_ERROR);
  SWP swp{};
  WinQueryWindowPos(child, &swp);
  EXPECT_EQ(swp.x, 5);
  EXPECT_EQ(swp.y, 6);
  EXPECT_EQ(WinScrollWindow(window, 1, 0, nullptr, nullptr, NULLHANDLE, nullptr, 0x0100), RGN_ERROR);
  EXPECT_EQ(WinScrollWindow(12345, 1, 0, nullptr, nullptr, NULLHANDLE, nullptr, 0), RGN_ERROR);
  EXPECT_EQ(WinScrollWindow(window, INT32_MAX, 0, nullptr, nullptr, NULLHANDLE, nullptr, 0), RGN_ERROR);
}

}  // namespace
