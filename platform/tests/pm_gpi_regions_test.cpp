// Regions: combined, painted, and clipping what a space draws.
#include "pm_gpi_fixture.h"

namespace {

using Rows = std::vector<std::string>;

using GpiRegions = GpiTest;

TEST_F(GpiRegions, AClipRegionCutsDrawingUntilItIsTakenAway) {
  // Right and top edges are excluded: the first piece covers x and y 1 to 2, the second x 4 to 5
  // and y 2 to 3. Being apart, they make a complex region.
  const RECTL pieces[] = {{1, 1, 3, 3}, {4, 2, 6, 4}};
  HRGN region = GpiCreateRegion(hps, 2, pieces);
  ASSERT_NE(region, NULLHANDLE);
  // Starts as a value that is no answer, so that the null handle found below must have been
  // written by the call.
  HRGN old = 99;
  ASSERT_EQ(GpiSetClipRegion(hps, region, &old), RGN_COMPLEX);
  EXPECT_EQ(old, HRGN(NULLHANDLE));
  const RECTL all{0, 0, kSize, kSize};
  WinFillRect(hps, &all, LONG(kInk));
  EXPECT_EQ(Picture(0, 0, 6, 4), (Rows{".......", "....##.", ".##.##.", ".##....", "......."}));
  EXPECT_FALSE(GpiDestroyRegion(hps, region)) << "it is the space's clip region";

  // The region has to leave the space before it can be destroyed; from then on its handle is
  // refused everywhere.
  ASSERT_NE(GpiSetClipRegion(hps, NULLHANDLE, &old), RGN_ERROR);
  EXPECT_EQ(old, region);
  WinFillRect(hps, &all, LONG(kInk));
  EXPECT_EQ(Count(), kSize * kSize);
  EXPECT_TRUE(GpiDestroyRegion(hps, region));
  EXPECT_FALSE(GpiDestroyRegion(hps, region));
  EXPECT_EQ(GpiSetClipRegion(hps, region, nullptr), RGN_ERROR);
}

TEST_F(GpiRegions, RegionsCombineAndPaint) {
  // On row 0 these cover x 0 to 3 and x 2 to 5, overlapping at 2 and 3. CRGN_DIFF keeps the first
  // without the second, and CRGN_COPY takes the first alone.
  const RECTL left{0, 0, 4, 1}, right{2, 0, 6, 1};
  struct Case {
    LONG mode;
    const char* row;
    LONG complexity;
  } const cases[] = {
      {CRGN_OR, "######.", RGN_RECT},  {CRGN_AND, "..##...", RGN_RECT}, {CRGN_DIFF, "##.....", RGN_RECT},
      {CRGN_XOR, "##..##.", RGN_COMPLEX}, {CRGN_COPY, "####...", RGN_RECT},
  };
  // No rectangles and a null pointer make a valid empty region, here the target; a count of 2 with
  // null is refused below.
  HRGN a = GpiCreateRegion(hps, 1, &left), b = GpiCreateRegion(hps, 1, &right), result = GpiCreateRegion(hps, 0, nullptr);
  ASSERT_NE(result, NULLHANDLE);
  for (const Case& c : cases) {
    GpiErase(hps);
    EXPECT_EQ(GpiCombineRegion(hps, result, a, b, c.mode), c.complexity) << "mode " << c.mode;
    ASSERT_EQ(GpiPaintRegion(hps, result), GPI_OK);
    EXPECT_EQ(Picture(0, 0, 6, 0), Rows{c.row}) << "mode " << c.mode;
  }
  EXPECT_EQ(GpiCombineRegion(hps, result, a, b, 3), RGN_ERROR);
  EXPECT_EQ(GpiCombineRegion(hps, result, a, 12345, CRGN_OR), RGN_ERROR);
  const RECTL backwards{4, 0, 2, 1};
  EXPECT_EQ(GpiCreateRegion(hps, 1, &backwards), HRGN(NULLHANDLE));
  EXPECT_EQ(GpiCreateRegion(hps, 2, nullptr), HRGN(NULLHANDLE));
  EXPECT_EQ(GpiPaintRegion(hps, 12345), GPI_ERROR);
  for (HRGN h : {a, b, result}) EXPECT_TRUE(GpiDestroyRegion(hps, h));
}

TEST_F(GpiRegions, AWindowSpacesClipRegionMovesWithTheWindow) {
  HDC windowDc = WinOpenWindowDC(window);
  SIZEL size{0, 0};
  HPS own = InRgbMode(GpiCreatePS(hab, windowDc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC));
  const RECTL piece{0, 0, 2, 2};
  HRGN region = GpiCreateRegion(own, 1, &piece);
  GpiSetClipRegion(own, region, nullptr);
  WinSetWindowPos(window, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
  ASSERT_TRUE(pmtest::WaitIdle());
  const RECTL all{0, 0, kSize, kSize};
  WinFillRect(own, &all, LONG(kInk));
  // Window pixel (1, 1) is now at (51, 61), inside the clip. Pixel (52, 61) is window x = 2, the
  // excluded right edge.
  EXPECT_EQ(pmtest::ScreenPixel(51, 61), kInk);
  EXPECT_EQ(pmtest::ScreenPixel(52, 61), kWhite);
  // The clip is taken off first, since a region in use as one cannot be destroyed.
  GpiSetClipRegion(own, NULLHANDLE, nullptr);
  GpiDestroyRegion(own, region);
  GpiDestroyPS(own);
}

}  // namespace
