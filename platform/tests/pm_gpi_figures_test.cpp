// Figures from the current position: boxes, polylines, arcs and single
// pixels, as they show on the screen.
#include "pm_gpi_fixture.h"

#include "c/drawing.h"

#include <algorithm>

namespace {

using Rows = std::vector<std::string>;

using GpiFigures = GpiTest;

// Picture lists the top row first, so the first string is y = 5 and the last is y = 0. Corners (1,
// 1) and (5, 4) give five columns and four rows, and the ring of dots would show a pixel drawn too
// far out.
TEST_F(GpiFigures, BoxesIncludeBothCornersAndLeaveThePositionWhereItWas) {
  POINTL corner{5, 4};
  MoveTo(1, 1);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &corner, 0, 0), GPI_OK);
  EXPECT_EQ(Picture(0, 0, 6, 5), (Rows{".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
  POINTL position;
  ASSERT_TRUE(GpiQueryCurrentPosition(hps, &position));
  EXPECT_EQ(position.x, 1);
  EXPECT_EQ(position.y, 1);

  // The other way round, filled: the same pixels and those inside.
  POINTL far{11, 11};
  MoveTo(15, 14);
  ASSERT_EQ(GpiBox(hps, DRO_FILL, &far, 0, 0), GPI_OK);
  EXPECT_EQ(Picture(10, 10, 16, 15), (Rows{".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}));
}

TEST_F(GpiFigures, RoundedCornersLeaveTheCornersOut) {
  POINTL corner{30, 30};
  MoveTo(10, 10);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINEFILL, &corner, 10, 10), GPI_OK);
  // The last point, (11, 11), is one step in along the diagonal and still outside the curve, while
  // (13, 13) in the next list is already filled. Together they bracket where the rounding passes.
  for (POINTL outside : {POINTL{10, 10}, POINTL{30, 10}, POINTL{10, 30}, POINTL{30, 30}, POINTL{11, 11}})
    EXPECT_EQ(Pixel(outside.x, outside.y), kWhite) << outside.x << "," << outside.y;
  for (POINTL inside : {POINTL{20, 10}, POINTL{10, 20}, POINTL{30, 20}, POINTL{20, 30}, POINTL{20, 20}, POINTL{13, 13}})
    EXPECT_EQ(Pixel(inside.x, inside.y), kInk) << inside.x << "," << inside.y;

  // The outline alone is one pixel thick all round, corners too.
  GpiErase(hps);
  MoveTo(10, 10);
  // A rounding of 40 is larger than the box, whose corners lie only 20 apart, so the curves meet
  // and no straight edge of any length is left.
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &corner, 40, 40), GPI_OK);
  EXPECT_EQ(Pixel(20, 20), kWhite);
  EXPECT_EQ(Pixel(20, 10), kInk);
  // Two sides cross each of these rows, so at least 2 pixels must be ink, and 6 allows three a
  // side where the curve slants. Rows 10 to 12 and 28 to 30 are left out because the curve runs
  // nearly level there and inks long runs.
  for (LONG y = 13; y <= 27; ++y) {
    int inRow = 0;
    for (LONG x = 10; x <= 30; ++x) inRow += Pixel(x, y) == kInk;
    EXPECT_GE(inRow, 2) << "row " << y;
    EXPECT_LE(inRow, 6) << "row " << y;
  }
}

TEST_F(GpiFigures, PolylinesDrawEachCornerOnceAndEndWhereTheyEnd) {
  // Under FM_XOR a pixel drawn twice would vanish.
  GpiSetMix(hps, FM_XOR);
  // White over the white window gives 0xFFFFFF ^ 0xFFFFFF = 0, so the line shows black and Picture
  // is asked for 0x000000. A second pass over a pixel would turn it white again.
  GpiSetColor(hps, 0xFFFFFF);
  const POINTL points[] = {{5, 1}, {5, 5}, {1, 5}};
  MoveTo(1, 1);
  // The current position (1, 1) is the start and isn't in the array, so three points make three
  // segments. The corners they share, (5, 1) and (5, 5), are the pixels at risk of being drawn
  // twice.
  ASSERT_EQ(GpiPolyLine(hps, 3, points), GPI_OK);
  EXPECT_EQ(Picture(0, 0, 6, 6, 0x000000),
            (Rows{".......", ".#####.", ".....#.", ".....#.", ".....#.", ".#####.", "......."}));
  POINTL position;
  GpiQueryCurrentPosition(hps, &position);
  EXPECT_EQ(position.x, 1);
  EXPECT_EQ(position.y, 5);
  // A null array is accepted only because the count is 0; with a count of 2 the same pointer is
  // refused in MistakesDrawNothingAndAreRefused.
  EXPECT_EQ(GpiPolyLine(hps, 0, nullptr), GPI_OK);
}

TEST_F(GpiFigures, FullArcsAreCirclesOfTheMultiplierUnlessTheParametersSayOtherwise) {
  MoveTo(20, 20);
  ASSERT_EQ(GpiFullArc(hps, DRO_FILL, MAKEFIXED(10, 0)), GPI_OK);
  // 317 is the number of whole-pixel offsets with x * x + y * y <= 100. Offset (7, 7) gives 98 and
  // belongs to the circle, (8, 8) gives 128 and does not.
  EXPECT_EQ(Count(), 317) << "every pixel within 10 of the centre";
  for (POINTL edge : {POINTL{30, 20}, POINTL{10, 20}, POINTL{20, 30}, POINTL{20, 10}})
    EXPECT_EQ(Pixel(edge.x, edge.y), kInk);
  EXPECT_EQ(Pixel(28, 28), kWhite);

  GpiErase(hps);
  // There is no new MoveTo: a full arc leaves the current position at its centre, and so does
  // GpiErase, so the figures that follow are centred on (20, 20) too.
  ASSERT_EQ(GpiFullArc(hps, DRO_OUTLINE, MAKEFIXED(10, 0)), GPI_OK);
  EXPECT_EQ(Pixel(20, 20), kWhite);
  EXPECT_EQ(Pixel(30, 20), kInk);
  EXPECT_EQ(Pixel(27, 27), kInk) << "on the circle at 45 degrees";
  // The circumference is about 63 pixels. The bounds catch a filled or badly broken ring without
  // fixing the exact choice of pixels.
  EXPECT_GT(Count(), 50);
  EXPECT_LT(Count(), 90);

  // Twice as wide as high, and a half multiplier.
  GpiErase(hps);
  const ARCPARAMS wide{2, 1, 0, 0};
  ASSERT_TRUE(GpiSetArcParams(hps, &wide));
  // The fraction 0x8000 is a half, so the multiplier is 5.5. The half width is 2 * 5.5 = 11,
  // reaching x = 31, and the half height is 5.5, so y = 25 is ink and y = 26 is not.
  ASSERT_EQ(GpiFullArc(hps, DRO_OUTLINEFILL, MAKEFIXED(5, 0x8000)), GPI_OK);
  EXPECT_EQ(Pixel(31, 20), kInk);
  EXPECT_EQ(Pixel(32, 20), kWhite);
  EXPECT_EQ(Pixel(20, 25), kInk);
  EXPECT_EQ(Pixel(20, 26), kWhite);
  ARCPARAMS back{};
  ASSERT_TRUE(GpiQueryArcParams(hps, &back));
  EXPECT_EQ(back.lP, 2);
  EXPECT_EQ(back.lQ, 1);

  // Flattened: a line through the centre.
  GpiErase(hps);
  // With no height the half width is 3 * 2 = 6, which leaves the 13 pixels from x = 14 to 26 on
  // row 20.
  const ARCPARAMS flat{3, 0, 0, 0};
  GpiSetArcParams(hps, &flat);
  ASSERT_EQ(GpiFullArc(hps, DRO_OUTLINEFILL, MAKEFIXED(2, 0)), GPI_OK);
  EXPECT_EQ(Picture(13, 19, 27, 21), (Rows{"...............", ".#############.", "..............."}));
}

TEST_F(GpiFigures, PointArcsRunThroughTheirThreePoints) {
  MoveTo(10, 20);
  // The arc starts at the current position, and these are its middle and end. The three points fix
  // a circle of radius 10 about (20, 20), and the middle one decides which half is drawn.
  const POINTL through[] = {{20, 30}, {30, 20}};
  ASSERT_EQ(GpiPointArc(hps, through), GPI_OK);
  for (POINTL on : {POINTL{10, 20}, POINTL{20, 30}, POINTL{30, 20}, POINTL{27, 27}, POINTL{13, 27}})
    EXPECT_EQ(Pixel(on.x, on.y), kInk) << on.x << "," << on.y;
  EXPECT_EQ(Pixel(20, 10), kWhite) << "the other half of the circle";
  EXPECT_EQ(Pixel(20, 20), kWhite);
  POINTL position;
  GpiQueryCurrentPosition(hps, &position);
  EXPECT_EQ(position.x, 30);
  EXPECT_EQ(position.y, 20);

  // The other way round the same circle: the lower half.
  GpiErase(hps);
  MoveTo(10, 20);
  const POINTL below[] = {{20, 10}, {30, 20}};
  ASSERT_EQ(GpiPointArc(hps, below), GPI_OK);
  EXPECT_EQ(Pixel(20, 10), kInk);
  EXPECT_EQ(Pixel(20, 30), kWhite);

  // In a line: straight.
  GpiErase(hps);
  MoveTo(5, 5);
  // Three points in a line have no circle through them, so this case needs its own path: 11 pixels
  // from x = 5 to 15, both ends included.
  const POINTL straight[] = {{10, 5}, {15, 5}};
  ASSERT_EQ(GpiPointArc(hps, straight), GPI_OK);
  EXPECT_EQ(Picture(4, 5, 16, 5), (Rows{".###########."}));
}

TEST_F(GpiFigures, PixelsAreSetAndReadInTheSpacesColours) {
  const POINTL at{3, 4}, outside{kSize + 5, 4};
  ASSERT_EQ(GpiSetPel(hps, &at), GPI_OK);
  EXPECT_EQ(Pixel(3, 4), kInk);
  EXPECT_EQ(GpiQueryPel(hps, &at), LONG(kInk));
  EXPECT_EQ(GpiPtVisible(hps, &at), PVIS_VISIBLE);
  EXPECT_EQ(GpiPtVisible(hps, &outside), PVIS_INVISIBLE);
  EXPECT_EQ(GpiQueryPel(hps, &outside), CLR_NOINDEX);
  EXPECT_EQ(GpiSetPel(hps, &outside), GPI_OK) << "drawing where nothing shows is no mistake";

  // In index mode the answer is an index of the table.
  HPS indexed = WinGetPS(window);
  GpiSetColor(indexed, CLR_RED);
  GpiSetPel(indexed, &at);
  EXPECT_EQ(GpiQueryPel(indexed, &at), CLR_RED);
  ASSERT_TRUE(GpiErase(indexed));
  // Erasing through this space also removes the pixel drawn through hps, since both show the same
  // window.
  EXPECT_EQ(Count(kWhite), kSize * kSize);
  WinReleasePS(indexed);
}

TEST_F(GpiFigures, MistakesDrawNothingAndAreRefused) {
  const POINTL corner{10, 10};
  const POINTL points[] = {{10, 10}, {20, 20}};
  // The calls run while the table is being built, and the loop below only compares their results.
  // Functions that return a BOOL are cast, as FALSE and GPI_ERROR are both 0.
  struct Case {
    const char* call;
    LONG result;
  } const cases[] = {
      {"box, no corner", GpiBox(hps, DRO_OUTLINE, nullptr, 0, 0)},
      {"box, no such control", GpiBox(hps, 4, &corner, 0, 0)},
      {"box, negative rounding", GpiBox(hps, DRO_FILL, &corner, -1, 2)},
      {"box, no such space", GpiBox(NULLHANDLE, DRO_FILL, &corner, 0, 0)},
      {"polyline, no points", GpiPolyLine(hps, 2, nullptr)},
      {"polyline, negative count", GpiPolyLine(hps, -1, points)},
      {"arc, negative multiplier", GpiFullArc(hps, DRO_FILL, -1)},
      {"arc, multiplier of 256", GpiFullArc(hps, DRO_FILL, MAKEFIXED(256, 0))},
      {"arc, no such control", GpiFullArc(hps, 0, MAKEFIXED(1, 0))},
      {"point arc, no points", GpiPointArc(hps, nullptr)},
      {"pixel, no point", GpiSetPel(hps, nullptr)},
      {"visible, no point", GpiPtVisible(hps, nullptr)},
      {"position, no point", LONG(GpiSetCurrentPosition(hps, nullptr))},
      {"query position, no point", LONG(GpiQueryCurrentPosition(hps, nullptr))},
      {"arc parameters, none", LONG(GpiSetArcParams(hps, nullptr))},
      {"erase, no such space", LONG(GpiErase(12345))},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, GPI_ERROR) << c.call;
  EXPECT_EQ(GpiQueryPel(hps, nullptr), CLR_NOINDEX);
  // Radii beyond what is drawn row by row.
  const ARCPARAMS huge{30000, 30000, 0, 0};
  GpiSetArcParams(hps, &huge);
  // The multiplier 2 is in range by itself; it is the radius, 30000 * 2 = 60000, that is refused.
  EXPECT_EQ(GpiFullArc(hps, DRO_FILL, MAKEFIXED(2, 0)), GPI_ERROR);
  // This one count covers the refused calls in the table as well, as nothing has erased the window
  // since.
  EXPECT_EQ(Count(kWhite), kSize * kSize);
}

TEST_F(GpiFigures, FiguresFarOutsideTheWindowDrawOnlyWhatShows) {
  const POINTL far{INT32_MAX, INT32_MAX};
  // From INT32_MIN to INT32_MAX the box is wider than a 32-bit LONG can hold, so sizes and
  // roundings have to be worked out in a wider type.
  MoveTo(INT32_MIN, INT32_MIN);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINEFILL, &far, INT32_MAX, INT32_MAX), GPI_OK);
  EXPECT_EQ(Count(), kSize * kSize) << "the middle of a rounded box as large as the plane";
  GpiErase(hps);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &far, 0, 0), GPI_OK);
  EXPECT_EQ(Count(), 0) << "its edges are all outside";
  // With the position still at (INT32_MIN, INT32_MIN), the circle through these points has a
  // radius of about 3.04e9, beyond 32 bits. Only success is asked for here, not pixels.
  const POINTL through[] = {{INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  EXPECT_EQ(GpiPointArc(hps, through), GPI_OK);
}

TEST_F(GpiFigures, ProgramsInCDrawTheSame) {
  ASSERT_EQ(CDrawFigures(hps), 0);
  EXPECT_EQ(Picture(0, 0, 6, 5), (Rows{".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
  EXPECT_EQ(Pixel(20, 20), kInk);
  EXPECT_EQ(Pixel(25, 20), kInk);
  EXPECT_EQ(Pixel(26, 20), kWhite);
  // The dotted arc shows fewer pixels than the same arc drawn solid over it.
  auto arcPixels = [&](uint32_t color) {
    int n = 0;
    for (const std::string& row : Picture(19, 30, 29, 35, color)) n += int(std::count(row.begin(), row.end(), '#'));
    return n;
  };
  // Counted before the solid arc is drawn, because that arc covers the same pixels in another
  // colour and would leave little ink to count.
  const int dotted = arcPixels(kInk);
  constexpr uint32_t kSolid = 0x00C000;
  GpiSetColor(hps, LONG(kSolid));
  GpiSetLineType(hps, LINETYPE_SOLID);
  MoveTo(20, 30);
  // From (20, 30) over (24, 34) to (28, 30) is a half circle of radius 4, which fits in the
  // rectangle that arcPixels reads.
  const POINTL arc[] = {{24, 34}, {28, 30}};
  GpiPointArc(hps, arc);
  EXPECT_GT(dotted, 2);
  EXPECT_LT(dotted, arcPixels(kSolid));
}

}  // namespace
