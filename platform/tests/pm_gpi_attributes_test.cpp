// What a space draws with beside its colour: mixes, patterns with their back
// colour and mix, line types; and the borders and inverted rectangles drawn
// with them.
#include "pm_gpi_fixture.h"

namespace {

using Rows = std::vector<std::string>;

using GpiAttributes = GpiTest;

TEST_F(GpiAttributes, EachMixCombinesTheColourWithThePixelBitByBit) {
  // Together these values hold all four pairs of source and target bit, so two mixes with
  // different truth tables cannot give the same result. For example s | d is 0x0FFFFF, s ^ d is
  // 0x0FF0F0 and s & d is 0x000F0F.
  constexpr uint32_t s = 0x00FF0F, d = 0x0F0FFF;
  struct Case {
    LONG mix;
    // Complements are masked with 0xFFFFFF in the table, since ~ also sets the top byte, which is
    // no part of a colour.
    uint32_t result;
  } const cases[] = {
      {FM_DEFAULT, s},           {FM_OR, s | d},           {FM_OVERPAINT, s},
      {FM_XOR, s ^ d},           {FM_LEAVEALONE, d},       {FM_AND, s & d},
      {FM_SUBTRACT, d & ~s},     {FM_MASKSRCNOT, s & ~d & 0xFFFFFF}, {FM_ZERO, 0},
      {FM_NOTMERGESRC, ~(s | d) & 0xFFFFFF}, {FM_NOTXORSRC, ~(s ^ d) & 0xFFFFFF}, {FM_INVERT, ~d & 0xFFFFFF},
      {FM_MERGESRCNOT, (s | ~d) & 0xFFFFFF}, {FM_NOTCOPYSRC, ~s & 0xFFFFFF}, {FM_MERGENOTSRC, (~s | d) & 0xFFFFFF},
      {FM_NOTMASKSRC, ~(s & d) & 0xFFFFFF},  {FM_ONE, 0xFFFFFF},
  };
  const RECTL all{0, 0, kSize, kSize};
  const POINTL at{5, 5};
  for (const Case& c : cases) {
    // Puts the target colour back for each row. The mix of the row before is still set at this
    // point, so the fill has to replace pixels whatever the mix is.
    WinFillRect(hps, &all, LONG(d));
    GpiSetColor(hps, LONG(s));
    ASSERT_TRUE(GpiSetMix(hps, c.mix)) << c.mix;
    GpiSetPel(hps, &at);
    EXPECT_EQ(Pixel(5, 5), c.result) << "mix " << c.mix;
  }
  // FM_ONE is the last row of the table; appending a row changes this expectation.
  EXPECT_EQ(GpiQueryMix(hps), FM_ONE);
}

// Runs one sequence over six attributes through function pointers: set a good value, try a bad
// one, try without a space, then ask for the default.
TEST_F(GpiAttributes, SettersRefuseWhatTheyDoNotKnowAndKeepTheirValue) {
  struct Case {
    const char* attribute;
    BOOL (*set)(HPS, LONG);
    LONG (*query)(HPS);
    // good differs from resolvedDefault in each row, so the return to the default is visible.
    LONG good, resolvedDefault, bad, error;
  } const cases[] = {
      {"mix", GpiSetMix, GpiQueryMix, FM_XOR, FM_OVERPAINT, 3, FM_ERROR},
      {"back mix", GpiSetBackMix, GpiQueryBackMix, BM_OVERPAINT, BM_LEAVEALONE, 3, BM_ERROR},
      {"pattern", GpiSetPattern, GpiQueryPattern, PATSYM_HALFTONE, PATSYM_SOLID, 20, PATSYM_ERROR},
      {"line type", GpiSetLineType, GpiQueryLineType, LINETYPE_DOT, LINETYPE_SOLID, 10, LINETYPE_ERROR},
      {"line width", GpiSetLineWidth, GpiQueryLineWidth, LINEWIDTH_THICK, LINEWIDTH_NORMAL, -1, LINEWIDTH_ERROR},
      {"back colour", GpiSetBackColor, GpiQueryBackColor, 0x123456, 0, 0x1000000, CLR_ERROR},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.set(hps, c.good)) << c.attribute;
    EXPECT_FALSE(c.set(hps, c.bad)) << c.attribute;
    // Asked after the refused call, so this proves that a bad value leaves the earlier one in
    // place.
    EXPECT_EQ(c.query(hps), c.good) << c.attribute;
    EXPECT_FALSE(c.set(NULLHANDLE, c.good)) << c.attribute;
    EXPECT_EQ(c.query(NULLHANDLE), c.error) << c.attribute;
    // Zero asks for the default, and the query answers with what that stands for: after GpiSetMix
    // with 0 it returns FM_OVERPAINT.
    EXPECT_TRUE(c.set(hps, 0)) << c.attribute;
    EXPECT_EQ(c.query(hps), c.resolvedDefault) << c.attribute << ": the default is a value of its own";
  }
}

TEST_F(GpiAttributes, PatternsFillWithTheColourAndLeaveOrPaintTheRest) {
  constexpr uint32_t kBack = 0xC08040;
  // The corner is part of the box: from (0, 0) to (7, 3) it covers 8 by 4 pixels.
  const POINTL corner{7, 3};
  MoveTo(0, 0);
  ASSERT_TRUE(GpiSetPattern(hps, PATSYM_HALFTONE));
  ASSERT_EQ(GpiBox(hps, DRO_FILL, &corner, 0, 0), GPI_OK);
  // Rows are listed from the top, y = 3, down to y = 0. The halftone sets a pixel where x + y is
  // odd, so (0, 3) is set and (0, 0) is clear.
  const Rows set{"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}, clear{".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."};
  EXPECT_EQ(Picture(0, 0, 7, 3), set);
  EXPECT_EQ(Picture(0, 0, 7, 3, kWhite), clear)
      << "the back mix leaves the clear pixels alone";

  GpiSetBackColor(hps, LONG(kBack));
  GpiSetBackMix(hps, BM_OVERPAINT);
  // Draws over the same box again; with BM_OVERPAINT the clear pixels now take the back colour.
  ASSERT_EQ(GpiBox(hps, DRO_FILL, &corner, 0, 0), GPI_OK);
  EXPECT_EQ(Picture(0, 0, 7, 3, kBack), clear);

  // The pattern is fixed to the screen: a box one pixel further on goes on
  // with it.
  GpiErase(hps);
  GpiSetBackMix(hps, BM_LEAVEALONE);
  const POINTL next{8, 3};
  MoveTo(1, 0);
  GpiBox(hps, DRO_FILL, &next, 0, 0);
  // The top row begins at x = 1, y = 3, an even sum, so it starts clear. A pattern that began at
  // the box's own corner would start set.
  EXPECT_EQ(Picture(1, 0, 7, 3), (Rows{".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#"}));

  GpiErase(hps);
  GpiSetPattern(hps, PATSYM_BLANK);
  MoveTo(0, 0);
  GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0);
  EXPECT_EQ(Picture(0, 0, 7, 3), (Rows{"########", "#......#", "#......#", "########"})) << "the outline is no area";
}

TEST_F(GpiAttributes, LineTypesDrawTheirDashesAndInvisibleLinesMoveOnly) {
  struct Case {
    LONG type;
    const char* pixels;  // the first 16 of a line from x = 0
  } const cases[] = {
      {LINETYPE_SOLID, "################"},    {LINETYPE_DOT, "##..##..##..##.."},
      {LINETYPE_SHORTDASH, "####....####...."}, {LINETYPE_DASHDOT, "########...##..."},
      {LINETYPE_LONGDASH, "############...."}, {LINETYPE_ALTERNATE, "#.#.#.#.#.#.#.#."},
      {LINETYPE_INVISIBLE, "................"},
  };
  for (const Case& c : cases) {
    // Without this, dashes of the row before would show through the gaps of the next type.
    GpiErase(hps);
    ASSERT_TRUE(GpiSetLineType(hps, c.type));
    MoveTo(0, 2);
    // The line runs past the 16 pixels compared, so its end cannot affect the picture.
    const POINTL end{20, 2};
    GpiLine(hps, &end);
    EXPECT_EQ(Picture(0, 2, 15, 2), Rows{c.pixels}) << "line type " << c.type;
    POINTL position;
    GpiQueryCurrentPosition(hps, &position);
    // Holds for LINETYPE_INVISIBLE as well: it draws nothing but still moves the current position.
    EXPECT_EQ(position.x, 20);
  }
}

TEST_F(GpiAttributes, BordersDrawTheirSidesInsideTheRectangle) {
  constexpr uint32_t kInside = 0x40C040;
  // Right and top edges are outside, so the box covers x 1 to 7 and y 1 to 5. Sides 2 wide and 1
  // high leave an interior of 3 by 3.
  const RECTL box{1, 1, 8, 6};
  ASSERT_TRUE(WinDrawBorder(hps, &box, 2, 1, LONG(kInk), LONG(kInside), DB_INTERIOR));
  EXPECT_EQ(Picture(0, 0, 8, 6), (Rows{".........", ".#######.", ".##...##.", ".##...##.", ".##...##.", ".#######.",
                                       "........."}));
  EXPECT_EQ(Picture(0, 0, 8, 6, kInside).at(3), "...###...");

  // Inverting ways invert each pixel of the sides once; twice restores.
  GpiErase(hps);
  const RECTL frame{0, 0, 6, 6};
  ASSERT_TRUE(WinDrawBorder(hps, &frame, 1, 1, 0, 0, DB_DESTINVERT));
  // A 6 by 6 frame less its 4 by 4 inside is 36 - 16 = 20 pixels. Corners inverted once per side
  // would turn white again and lower the count.
  EXPECT_EQ(Count(0x000000), 20);
  ASSERT_TRUE(WinDrawBorder(hps, &frame, 1, 1, 0, 0, DB_DESTINVERT));
  EXPECT_EQ(Count(kWhite), kSize * kSize);

  // Sides wider than half the rectangle meet in the middle.
  ASSERT_TRUE(WinDrawBorder(hps, &frame, 10, 10, LONG(kInk), 0, DB_PATCOPY));
  // Sides of 10 are cut to the rectangle: exactly its 6 by 6 = 36 pixels are inked, none outside.
  EXPECT_EQ(Count(), 36);

  // Refused in turn: no rectangle, a negative width, two flag values the call does not accept, and
  // a colour beyond 24 bits.
  EXPECT_FALSE(WinDrawBorder(hps, nullptr, 1, 1, 0, 0, 0));
  EXPECT_FALSE(WinDrawBorder(hps, &frame, -1, 1, 0, 0, 0));
  EXPECT_FALSE(WinDrawBorder(hps, &frame, 1, 1, 0, 0, 0x4000));
  EXPECT_FALSE(WinDrawBorder(hps, &frame, 1, 1, 0, 0, 0x0004));
  EXPECT_FALSE(WinDrawBorder(hps, &frame, 1, 1, 0x1000000, 0, 0));
}

TEST_F(GpiAttributes, InvertingARectangleTwiceRestoresIt) {
  // Covers x 2 to 4 and y 2 to 3, so three by two white pixels turn black.
  const RECTL box{2, 2, 5, 4};
  ASSERT_TRUE(WinInvertRect(hps, &box));
  EXPECT_EQ(Picture(1, 1, 5, 4, 0x000000), (Rows{".....", ".###.", ".###.", "....."}));
  ASSERT_TRUE(WinInvertRect(hps, &box));
  EXPECT_EQ(Count(kWhite), kSize * kSize);
  EXPECT_FALSE(WinInvertRect(hps, nullptr));
  EXPECT_FALSE(WinInvertRect(NULLHANDLE, &box));
}

}  // namespace
