// What the colour numbers of a presentation space draw: indexes into its
// logical colour table until it is switched to RGB mode, and the system's
// colours in either mode.
#include "pm_fixture.h"

#include <optional>

namespace {

constexpr uint32_t kMarker = 0xC4C1BA;  // SYSCLR_BUTTONMIDDLE, the same in both modes
constexpr uint32_t kForeground = 0x00A000;

class ColorSpace : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    window = Create(HWND_DESKTOP, 0, 0, 30, 10);
    // Presentation parameters are RGB whatever the mode of a space.
    uint32_t green = kForeground;
    WinSetPresParam(window, PP_FOREGROUNDCOLOR, sizeof green, &green);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  // What a colour shows as a fill, a line and the background WinDrawText
  // erases, each over the marker; the marker where the colour is refused.
  std::vector<uint32_t> Drawn(HPS hps, LONG color) {
    RECTL all{0, 0, 30, 10}, fill{0, 0, 10, 10}, text{20, 0, 30, 10};
    WinFillRect(hps, &all, SYSCLR_BUTTONMIDDLE);
    WinFillRect(hps, &fill, color);
    GpiSetColor(hps, SYSCLR_BUTTONMIDDLE);
    GpiSetColor(hps, color);
    POINTL from{10, 5}, to{19, 5};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    WinDrawText(hps, 0, "", &text, SYSCLR_WINDOWTEXT, color, DT_ERASERECT);
    return {pmtest::WindowPixel(window, 5, 5), pmtest::WindowPixel(window, 15, 5), pmtest::WindowPixel(window, 25, 5)};
  }
  // The same RGB value, or the marker, three times.
  static std::vector<uint32_t> Shown(std::optional<uint32_t> rgb) { return std::vector<uint32_t>(3, rgb.value_or(kMarker)); }

  HWND window = NULLHANDLE;
};

TEST_F(ColorSpace, ASpaceStartsInIndexModeAndTakesRgbValuesOnceSwitched) {
  constexpr std::nullopt_t kRefused = std::nullopt;
  struct Case {
    LONG color;
    std::optional<uint32_t> index, rgb;
  } const cases[] = {
      {CLR_BACKGROUND, 0xFFFFFF, 0x000000},  {CLR_BLUE, 0x0000FF, 0x000001},      {CLR_RED, 0xFF0000, 0x000002},
      {CLR_PINK, 0xFF00FF, 0x000003},        {CLR_GREEN, 0x00FF00, 0x000004},     {CLR_CYAN, 0x00FFFF, 0x000005},
      {CLR_YELLOW, 0xFFFF00, 0x000006},      {CLR_NEUTRAL, 0x000000, 0x000007},   {CLR_DARKGRAY, 0x808080, 0x000008},
      {CLR_DARKBLUE, 0x000080, 0x000009},    {CLR_DARKRED, 0x800000, 0x00000A},   {CLR_DARKPINK, 0x800080, 0x00000B},
      {CLR_DARKGREEN, 0x008000, 0x00000C},   {CLR_DARKCYAN, 0x008080, 0x00000D},  {CLR_BROWN, 0x808000, 0x00000E},
      {CLR_PALEGRAY, 0xCCCCCC, 0x00000F},    {16, kRefused, 0x000010},            {0x123456, kRefused, 0x123456},
      {0x1000000, kRefused, kRefused},       {CLR_WHITE, 0xFFFFFF, 0xFFFFFF},     {CLR_BLACK, 0x000000, 0x000000},
      {CLR_TRUE, 0xFFFFFF, 0xFFFFFF},        {CLR_FALSE, 0x000000, 0x000000},     {CLR_DEFAULT, kForeground, kForeground},
      {CLR_ERROR, kRefused, kRefused},       {-17, kRefused, kRefused},           {SYSCLR_WINDOW, 0xFFFFFF, 0xFFFFFF},
      {SYSCLR_BUTTONDARK, 0x6E6B66, 0x6E6B66}, {SYSCLR_BACKGROUND, 0x3A5F7F, 0x3A5F7F},
  };
  HPS hps = WinGetPS(window);
  for (const Case& c : cases) {
    EXPECT_EQ(Drawn(hps, c.color), Shown(c.index)) << "index mode, colour " << c.color;
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, c.color), c.index ? LONG(*c.index) : GPI_ALTERROR) << c.color;
  }
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr));
  for (const Case& c : cases) EXPECT_EQ(Drawn(hps, c.color), Shown(c.rgb)) << "RGB mode, colour " << c.color;
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x123456), 0x123456);
  WinReleasePS(hps);

  hps = WinGetPS(window);
  EXPECT_EQ(Drawn(hps, CLR_RED), Shown(0xFF0000)) << "a new space starts in index mode again";
  EXPECT_EQ(Drawn(hps, 0x123456), Shown(std::nullopt));
  WinReleasePS(hps);
}

TEST_F(ColorSpace, ProgramsLoadTheirOwnEntriesAndFindTheNearest) {
  HPS hps = WinGetPS(window);
  const LONG consecutive[] = {0x101010, 0x202020};
  const LONG pairs[] = {CLR_RED, 0x102030, 40, 0x405060};
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 16, 2, consecutive));
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_INDRGB, 0, 4, pairs));
  struct Case {
    LONG color;
    std::optional<uint32_t> shown;
  } const loaded[] = {{CLR_RED, 0x102030}, {CLR_BLUE, 0x0000FF}, {16, 0x101010}, {17, 0x202020},
                      {18, std::nullopt},  {39, std::nullopt},   {40, 0x405060}, {41, std::nullopt}};
  for (const Case& c : loaded) EXPECT_EQ(Drawn(hps, c.color), Shown(c.shown)) << c.color;
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x112131), CLR_RED);
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0xF0F0F0), CLR_BACKGROUND);
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x1000000), GPI_ALTERROR);

  // Nothing of a call with a mistake is taken, not even its valid part.
  const LONG odd[] = {CLR_BLUE, 0x111111, 3};
  const LONG beyond[] = {CLR_BLUE, 0x111111, 256, 0x111111};
  const LONG notRgb[] = {CLR_BLUE, 0x1000000};
  struct Mistake {
    const char* what;
    ULONG options;
    LONG format, start, count;
    const LONG* table;
  } const mistakes[] = {
      {"an odd count of pairs", 0, LCOLF_INDRGB, 0, 3, odd},
      {"an index beyond the table", 0, LCOLF_INDRGB, 0, 4, beyond},
      {"a value beyond RGB", 0, LCOLF_INDRGB, 0, 2, notRgb},
      {"a negative count", 0, LCOLF_CONSECRGB, 1, -1, consecutive},
      {"no table", 0, LCOLF_CONSECRGB, 1, 2, nullptr},
      {"a run past the end", 0, LCOLF_CONSECRGB, 255, 2, consecutive},
      {"a format of palettes", 0, 4, 0, 0, nullptr},
      {"an option unknown", 0x0100, LCOLF_RGB, 0, 0, nullptr},
  };
  for (const Mistake& m : mistakes) {
    EXPECT_FALSE(GpiCreateLogColorTable(hps, m.options, m.format, m.start, m.count, m.table)) << m.what;
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_BLUE), 0x0000FF) << m.what;
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, 0x123456), GPI_ALTERROR) << m.what << ": still in index mode";
  }
  EXPECT_TRUE(GpiSetColor(hps, 40));
  EXPECT_FALSE(GpiSetColor(hps, 41));
  EXPECT_EQ(GpiQueryColor(hps), 40) << "a refused colour leaves the one set";

  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr));
  EXPECT_EQ(Drawn(hps, CLR_RED), Shown(0xFF0000)) << "the default table again";
  EXPECT_EQ(Drawn(hps, 16), Shown(std::nullopt));
  WinReleasePS(hps);
}

}  // namespace
