// Text from the current position and character by character, the box it
// takes, and the metrics of the font.
#include "pm_gpi_fixture.h"

#include <cstring>

namespace {

using GpiText = GpiTest;

POINTL PositionOf(HPS hps) {
  POINTL at{};
  GpiQueryCurrentPosition(hps, &at);
  return at;
}

TEST_F(GpiText, StringsStartAtTheCurrentPositionAndEndAfterTheText) {
  MoveTo(2, 10);
  const LONG width = GpiQueryTextWidth(hps, 3, "Abc");
  ASSERT_EQ(GpiCharString(hps, 3, "Abc"), GPI_OK);
  EXPECT_EQ(PositionOf(hps).x, 2 + width);
  EXPECT_EQ(PositionOf(hps).y, 10);
  // More than 10 pixels must have changed from white; the exact shapes depend on the font.
  EXPECT_LT(Count(kWhite), kSize * kSize - 10) << "the text shows";
  ASSERT_EQ(GpiCharString(hps, 2, "de"), GPI_OK);
  // This holds only if the widths of the two parts add up to the width of the whole, with no
  // rounding or adjustment where they join.
  EXPECT_EQ(PositionOf(hps).x, 2 + GpiQueryTextWidth(hps, 5, "Abcde")) << "the second goes on from the first";
  EXPECT_EQ(GpiCharString(hps, 2, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCharString(NULLHANDLE, 2, "de"), GPI_ERROR);
}

TEST_F(GpiText, TheTextBoxSpansTheFontFromTheStartOnTheBaseline) {
  LONG ascender = 0, descender = 0;
  GpiQueryFontHeight(hps, &ascender, &descender);
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(hps, 4, "Text", TXTBOX_COUNT, box));
  const LONG width = GpiQueryTextWidth(hps, 4, "Text");
  // The order is top left, bottom left, top right, bottom right, then the point where the next
  // string would start. They are relative to the start on the baseline, and y grows upwards, so
  // the descender is negative.
  const POINTL expected[TXTBOX_COUNT] = {{0, ascender}, {0, -descender}, {width, ascender}, {width, -descender}, {width, 0}};
  for (LONG i = 0; i < TXTBOX_COUNT; ++i) {
    EXPECT_EQ(box[i].x, expected[i].x) << i;
    EXPECT_EQ(box[i].y, expected[i].y) << i;
  }
  // The -7 marks what the call must leave alone: with a count of 1 the second point has to keep
  // it.
  POINTL first[2] = {{-7, -7}, {-7, -7}};
  ASSERT_TRUE(GpiQueryTextBox(hps, 4, "Text", 1, first));
  EXPECT_EQ(first[1].x, -7) << "only the points asked for";
  EXPECT_FALSE(GpiQueryTextBox(hps, 4, "Text", TXTBOX_COUNT + 1, box));
  EXPECT_FALSE(GpiQueryTextBox(hps, 4, "Text", 2, nullptr));
  EXPECT_FALSE(GpiQueryTextBox(hps, 4, nullptr, 2, box));
}

TEST_F(GpiText, PlacedTextTakesItsOptions) {
  constexpr uint32_t kBack = 0x80C0FF;
  GpiSetBackColor(hps, LONG(kBack));
  const POINTL start{2, 20};
  // The advances are passed in every case of the table, but only CHS_VECTOR may use them: 2 + 3 *
  // 10 = 32. The others end after the font's own width, or stay at 0 where the position is left
  // alone.
  const LONG advances[] = {10, 10, 10};
  struct Case {
    const char* what;
    ULONG options;
    LONG endX;     // where the current position ends
    bool opaque;   // the rectangle shows the back colour
    bool beyond;   // text shows right of the rectangle
  } const cases[] = {
      {"plain", 0, 2 + GpiQueryTextWidth(hps, 3, "WWW"), false, true},
      {"opaque", CHS_OPAQUE, 2 + GpiQueryTextWidth(hps, 3, "WWW"), true, true},
      {"clipped", CHS_CLIP, 2 + GpiQueryTextWidth(hps, 3, "WWW"), false, false},
      {"by vector", CHS_VECTOR, 32, false, true},
      {"leaving the position", CHS_LEAVEPOS, 0, false, true},
  };
  // Covers x 0 to 19 and y 15 to 34. \"WWW\" is meant to be wider than the 18 pixels left from x =
  // 2, so that unclipped text runs out on the right.
  const RECTL narrow{0, 15, 20, 35};
  for (const Case& c : cases) {
    // Erasing must give white even though the back colour is set, as the search for text beyond
    // the rectangle counts whatever is not white.
    GpiErase(hps);
    MoveTo(0, 0);
    ASSERT_EQ(GpiCharStringPosAt(hps, &start, &narrow, c.options, 3, "WWW", advances), GPI_OK) << c.what;
    EXPECT_EQ(PositionOf(hps).x, c.endX) << c.what;
    // This pixel lies in the rectangle but left of the text's start at x = 2, so it takes the back
    // colour only when the rectangle itself is filled.
    EXPECT_EQ(Pixel(1, 33) == kBack, c.opaque) << c.what;
    bool beyond = false;
    for (LONG x = 20; x < kSize; ++x)
      for (LONG y = 15; y < 35; ++y) beyond = beyond || Pixel(x, y) != kWhite;
    EXPECT_EQ(beyond, c.beyond) << c.what;
  }

  // A rule under the baseline across the text.
  GpiErase(hps);
  const LONG width = GpiQueryTextWidth(hps, 2, "ab");
  // Neither the rectangle nor the advances are needed here, so both may be null. The calls at the
  // end show that CHS_OPAQUE needs the first and CHS_VECTOR the second.
  ASSERT_EQ(GpiCharStringPosAt(hps, &start, nullptr, CHS_UNDERSCORE, 2, "ab", nullptr), GPI_OK);
  bool rule = false;
  // The baseline is y = 20, and the rule's distance from it depends on the font, so the rows below
  // are searched for one that is ink across the full width.
  for (LONG y = 14; y < 20 && !rule; ++y) {
    int run = 0;
    for (LONG x = 2; x < 2 + width; ++x) run += Pixel(x, y) == kInk;
    rule = run == width;
  }
  EXPECT_TRUE(rule);

  EXPECT_EQ(GpiCharStringPosAt(hps, &start, nullptr, CHS_OPAQUE, 2, "ab", nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCharStringPosAt(hps, &start, nullptr, CHS_VECTOR, 2, "ab", nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCharStringPosAt(hps, &start, nullptr, 0x8000, 2, "ab", nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCharStringPosAt(hps, nullptr, nullptr, 0, 2, "ab", nullptr), GPI_ERROR);
}

TEST_F(GpiText, FontMetricsDescribeTheSpacesFont) {
  struct Case {
    const char* font;
    const char* face;
    SHORT tenths;
    bool fixed;
    USHORT selection;
  } const cases[] = {
      {"10.Helv", "Helv", 100, false, 0},
      {"12.Courier Bold", "Courier Bold", 120, true, FM_SEL_BOLD},
      {"9.Times New Roman Italic", "Times New Roman Italic", 90, false, FM_SEL_ITALIC},
  };
  for (const Case& c : cases) {
    // The size and face are set on the window before WinGetPS, because the space takes its font
    // from the window. The length includes the closing zero.
    WinSetPresParam(window, PP_FONTNAMESIZE, std::strlen(c.font) + 1, const_cast<char*>(c.font));
    HPS font = WinGetPS(window);
    FONTMETRICS m;
    ASSERT_TRUE(GpiQueryFontMetrics(font, sizeof m, &m)) << c.font;
    LONG ascender = 0, descender = 0;
    GpiQueryFontHeight(font, &ascender, &descender);
    EXPECT_STREQ(m.szFacename, c.face);
    EXPECT_EQ(m.sNominalPointSize, c.tenths) << c.font;
    EXPECT_EQ(m.lMaxAscender, ascender) << c.font;
    EXPECT_EQ(m.lMaxDescender, descender) << c.font;
    EXPECT_EQ(m.lMaxBaselineExt, ascender + descender) << c.font;
    EXPECT_EQ((m.fsType & FM_TYPE_FIXED) != 0, c.fixed) << c.font;
    EXPECT_EQ(m.fsSelection, c.selection) << c.font;
    // Exact widths and heights vary with the font, so these checks only hold the figures to a
    // sensible order: average no wider than the widest, and the x height below the ascender.
    EXPECT_GT(m.lAveCharWidth, 2) << c.font;
    EXPECT_GE(m.lMaxCharInc, m.lAveCharWidth) << c.font;
    EXPECT_GT(m.lXHeight, 0) << c.font;
    EXPECT_LT(m.lXHeight, ascender) << c.font;
    WinReleasePS(font);
  }
  // Only as many bytes as asked for.
  FONTMETRICS part;
  std::memset(&part, 0x55, sizeof part);
  ASSERT_TRUE(GpiQueryFontMetrics(hps, 4, &part));
  // szFamilyname is the first field of the structure, so its byte 4 is the first one past the 4
  // asked for and must keep the fill value.
  EXPECT_EQ(part.szFamilyname[4], 0x55);
  EXPECT_FALSE(GpiQueryFontMetrics(hps, sizeof part, nullptr));
  EXPECT_FALSE(GpiQueryFontMetrics(NULLHANDLE, sizeof part, &part));
}

TEST_F(GpiText, LogicalFontsAreChosenByIdentifierAndSizedByTheCharacterBox) {
  // Asks the space afresh at each call, so every check below sees the font that is selected at
  // that moment.
  auto metrics = [&] {
    FONTMETRICS m{};
    GpiQueryFontMetrics(hps, sizeof m, &m);
    return m;
  };
  const std::string windowFace = metrics().szFacename;
  FATTRS courier{};
  courier.usRecordLength = sizeof courier;
  courier.fsSelection = FATTR_SEL_BOLD;
  std::strcpy(courier.szFacename, "Courier");
  // 16 pixels at 96 to the inch are 16 * 72 / 96 = 12 points, reported in tenths as 120. The
  // character box of 32 set later doubles that to 240.
  courier.lMaxBaselineExt = 16;
  ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &courier), FONT_MATCH);
  EXPECT_STREQ(metrics().szFacename, windowFace.c_str()) << "made, not yet chosen";
  ASSERT_TRUE(GpiSetCharSet(hps, 1));
  EXPECT_EQ(GpiQueryCharSet(hps), 1);
  EXPECT_STREQ(metrics().szFacename, "Courier Bold");
  EXPECT_EQ(metrics().sNominalPointSize, 120) << "16 pixels are 12 points";
  EXPECT_TRUE(metrics().fsType & FM_TYPE_FIXED);

  const LONG before = GpiQueryTextWidth(hps, 4, "Wide");
  const SIZEF box{MAKEFIXED(32, 0), MAKEFIXED(32, 0)};
  ASSERT_TRUE(GpiSetCharBox(hps, &box));
  EXPECT_EQ(metrics().sNominalPointSize, 240);
  EXPECT_GT(GpiQueryTextWidth(hps, 4, "Wide"), before);

  FATTRS unnamed{};
  unnamed.usRecordLength = sizeof unnamed;
  // Without a face name the default font is used, but identifier 2 is still taken, until LCID_ALL
  // below deletes it.
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 2, &unnamed), FONT_DEFAULT);
  // These calls run as the table is built, while identifier 1 exists and is selected, which is why
  // using it again is refused.
  struct Case {
    const char* what;
    LONG result;
  } const refused[] = {
      {"identifier 0", GpiCreateLogFont(hps, nullptr, 0, &courier)},
      {"identifier 255", GpiCreateLogFont(hps, nullptr, 255, &courier)},
      {"identifier in use", GpiCreateLogFont(hps, nullptr, 1, &courier)},
      {"no attributes", GpiCreateLogFont(hps, nullptr, 3, nullptr)},
      {"unknown identifier", LONG(GpiSetCharSet(hps, 7))},
      {"no box", LONG(GpiSetCharBox(hps, nullptr))},
      {"deleting an unknown identifier", LONG(GpiDeleteSetId(hps, 7))},
  };
  for (const Case& c : refused) EXPECT_EQ(c.result, GPI_ERROR) << c.what;

  // Deleting the selected font is allowed: the space falls back to LCID_DEFAULT and shows the
  // window's face again.
  ASSERT_TRUE(GpiDeleteSetId(hps, 1));
  EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT) << "its font went";
  EXPECT_STREQ(metrics().szFacename, windowFace.c_str());
  ASSERT_TRUE(GpiDeleteSetId(hps, LCID_ALL));
  EXPECT_FALSE(GpiSetCharSet(hps, 2));
}

}  // namespace
