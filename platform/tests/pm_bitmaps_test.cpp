// Bitmaps from the program's resources: loaded at their size or stretched,
// drawn whole, in part or stretched, blended by alpha and clipped as the
// rest of the drawing is; and handles that are refused once deleted.
#include "pm_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Colours as letters, so that what is on the screen reads as a picture.
// H is half-transparent red over white.
const std::map<char, uint32_t> kLegend = {{'R', 0xFF0000}, {'G', 0x00FF00}, {'B', 0x0000FF}, {'K', 0x000000},
                                          {'Y', 0x808080}, {'.', 0xFFFFFF}, {'H', 0xFF7F7F}, {'C', 0x00FFFF}};

using Art = std::vector<std::string>;

// 4 x 3, top row first: one pixel transparent (T), one half-transparent
// red (H).
const uint32_t kPixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,  //
                            0xFF000000, 0x00000000, 0x80FF0000, 0xFF808080,  //
                            0xFF00FF00, 0xFFFF0000, 0xFF000000, 0xFF0000FF};
const BITMAPDATA kBitmap{4, 3, kPixels};
const BITMAPDATA kEmpty{0, 3, kPixels};
const BITMAPDATA kHuge{5000, 1, kPixels};  // refused before any pixel is read
constexpr ULONG kId = 7, kEmptyId = 8, kHugeId = 9;

// The window's pixels from (x, y) up and right, top row first, as letters
// ('?' for a colour not in the legend).
Art Seen(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
  Art out;
  for (LONG row = y + cy - 1; row >= y; --row) {
    std::string line;
    for (LONG col = x; col < x + cx; ++col) {
      uint32_t pixel = pmtest::WindowPixel(hwnd, col, row);
      char letter = '?';
      for (const auto& [c, rgb] : kLegend)
        if (rgb == pixel) letter = c;
      line += letter;
    }
    out.push_back(line);
  }
  return out;
}

class Bitmaps : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    const RESOURCE resources[] = {{RT_BITMAP, kId, &kBitmap}, {RT_BITMAP, kEmptyId, &kEmpty}, {RT_BITMAP, kHugeId, &kHuge}};
    ASSERT_TRUE(WinRegisterResources(NULLHANDLE, resources, 3));
    window = Create(HWND_DESKTOP, 0, 0, 40, 30);
    SetFill(window, 0xFFFFFF);
    ASSERT_TRUE(pmtest::WaitIdle());
  }

  // Paints the window white, then draws with the bitmap, as a program's
  // WM_PAINT does.
  void PaintWith(std::function<void(HPS)> draw) {
    Handle(window, [draw](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      RECTL all{0, 0, 40, 30};
      WinFillRect(hps, &all, CLR_WHITE);
      draw(hps);
      WinEndPaint(hps);
      return nullptr;
    });
    WinInvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(pmtest::WaitIdle());
  }

  HWND window = NULLHANDLE;
};

TEST_F(Bitmaps, LoadedAtItsOwnSizeItDrawsAsItIsBlendedByAlpha) {
  PaintWith([](HPS hps) {
    HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, kId, 0, 0);
    POINTL at{2, 1};
    EXPECT_TRUE(WinDrawBitmap(hps, hbm, nullptr, &at, CLR_BLACK, CLR_WHITE, DBM_NORMAL));
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
  });
  EXPECT_EQ(Seen(window, 0, 0, 7, 5), (Art{".......",  //
                                           "..RGB..",  //
                                           "..K.HY.",  //
                                           "..GRKB.",  //
                                           "......."}));
}

TEST_F(Bitmaps, APartOrAStretchOfItDrawsWhereItIsAsked) {
  const struct Case {
    const char* what;
    RECTL source;  // xRight 0: the whole bitmap
    ULONG flags;
    RECTL target;  // a point (its left and bottom) without DBM_STRETCH
    Art seen;      // the window's 8 x 6 at the bottom left
  } cases[] = {
      {"a part", {1, 1, 3, 3}, DBM_NORMAL, {1, 1, 0, 0}, {"........", "........", "........", ".GB.....", "..H.....", "........"}},
      {"twice the size", {}, DBM_STRETCH, {0, 0, 8, 6},
       {"RRGGBB..", "RRGGBB..", "KK..HHYY", "KK..HHYY", "GGRRKKBB", "GGRRKKBB"}},
      {"half the width: every second column", {}, DBM_STRETCH, {0, 0, 2, 3},
       {"........", "........", "........", "G.......", ".Y......", "RB......"}},
      {"a part reaching past the bitmap", {-1, 2, 5, 4}, DBM_NORMAL, {},
       {"........", "........", "........", "........", "........", ".RGB...."}},
      {"an empty part", {1, 1, 1, 3}, DBM_NORMAL, {}, Art(6, "........")},
  };
  for (const Case& c : cases) {
    PaintWith([&c](HPS hps) {
      HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, kId, 0, 0);
      RECTL source = c.source;
      RECTL target = c.target;
      EXPECT_TRUE(WinDrawBitmap(hps, hbm, source.xRight ? &source : nullptr, reinterpret_cast<PPOINTL>(&target),
                                CLR_BLACK, CLR_WHITE, c.flags))
          << c.what;
      GpiDeleteBitmap(hbm);
    });
    EXPECT_EQ(Seen(window, 0, 0, 8, 6), c.seen) << c.what;
  }
}

TEST_F(Bitmaps, LoadedStretchedItKeepsTheSizeItWasLoadedAt) {
  HPS hps = WinGetPS(window);
  HBITMAP own = GpiLoadBitmap(hps, NULLHANDLE, kId, 0, 0);
  HBITMAP doubled = GpiLoadBitmap(hps, NULLHANDLE, kId, 8, 6);
  WinReleasePS(hps);
  BITMAPINFOHEADER info{};
  ASSERT_TRUE(GpiQueryBitmapParameters(own, &info));
  EXPECT_EQ(info.cx, 4);
  EXPECT_EQ(info.cy, 3);
  EXPECT_EQ(info.cPlanes, 1);
  EXPECT_EQ(info.cBitCount, 32);
  EXPECT_EQ(info.cbFix, sizeof(BITMAPINFOHEADER));
  ASSERT_TRUE(GpiQueryBitmapParameters(doubled, &info));
  EXPECT_EQ(info.cx, 8);
  EXPECT_EQ(info.cy, 6);
  // Drawn in a later presentation space than the one it was loaded with.
  PaintWith([doubled](HPS paint) {
    POINTL at{0, 0};
    EXPECT_TRUE(WinDrawBitmap(paint, doubled, nullptr, &at, 0, 0, DBM_NORMAL));
  });
  EXPECT_EQ(Seen(window, 0, 0, 8, 6), (Art{"RRGGBB..", "RRGGBB..", "KK..HHYY", "KK..HHYY", "GGRRKKBB", "GGRRKKBB"}));
  EXPECT_TRUE(GpiDeleteBitmap(own));
  EXPECT_TRUE(GpiDeleteBitmap(doubled));
}

TEST_F(Bitmaps, DrawingStaysInsideTheVisiblePartOfTheWindow) {
  HWND cover = Create(HWND_DESKTOP, 20, 0, 40, 30);  // over the right half of the window
  SetFill(cover, 0x00FFFF);
  WinSetWindowPos(window, NULLHANDLE, 10, 10, 0, 0, SWP_MOVE);
  ASSERT_TRUE(pmtest::WaitIdle());
  const uint32_t background = pmtest::ScreenPixel(500, 500);
  PaintWith([](HPS hps) {
    HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, kId, 0, 0);
    RECTL beyond{-40, -30, 80, 60};  // each pixel 30 x 30, a quarter of it over the window
    EXPECT_TRUE(WinDrawBitmap(hps, hbm, nullptr, reinterpret_cast<PPOINTL>(&beyond), 0, 0, DBM_STRETCH));
    GpiDeleteBitmap(hbm);
  });
  // The window shows a corner of the transparent pixel and of the
  // half-transparent one beside it, where the cover leaves it.
  EXPECT_EQ(pmtest::ScreenPixel(12, 12), 0xFFFFFFu);
  EXPECT_EQ(pmtest::ScreenPixel(19, 39), 0xFFFFFFu);
  EXPECT_EQ(pmtest::ScreenPixel(35, 35), 0xFF7F7Fu);
  EXPECT_EQ(pmtest::ScreenPixel(25, 20), 0x00FFFFu) << "under the cover";
  EXPECT_EQ(pmtest::ScreenPixel(5, 20), background) << "left of the window";
  EXPECT_EQ(pmtest::ScreenPixel(15, 45), background) << "above the window";
  EXPECT_EQ(pmtest::ScreenPixel(15, 5), background) << "below the window";
}

TEST_F(Bitmaps, BadCallsAreRefusedAndDrawNothing) {
  HPS released = WinGetPS(window);
  WinReleasePS(released);
  EXPECT_EQ(GpiLoadBitmap(released, NULLHANDLE, kId, 0, 0), NULLHANDLE) << "a space released";
  HPS hps = WinGetPS(window);
  EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, 999, 0, 0), NULLHANDLE) << "no such bitmap";
  EXPECT_EQ(GpiLoadBitmap(hps, 77, kId, 0, 0), NULLHANDLE) << "not in that module";
  EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, kEmptyId, 0, 0), NULLHANDLE) << "a resource of no pixels";
  EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, kHugeId, 0, 0), NULLHANDLE) << "a resource too large";
  const std::pair<LONG, LONG> sizes[] = {{-1, 5}, {0, 5}, {5, 0}, {4097, 5}};
  for (auto [cx, cy] : sizes)
    EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, kId, cx, cy), NULLHANDLE) << cx << " x " << cy;

  HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, kId, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  POINTL at{0, 0};
  RECTL inverted{3, 0, 1, 3}, far{0, 0, 4, 3};
  EXPECT_FALSE(WinDrawBitmap(hps, hbm, nullptr, &at, 0, 0, 0x0001)) << "a flag not known";
  EXPECT_FALSE(WinDrawBitmap(hps, hbm, &inverted, &at, 0, 0, DBM_NORMAL)) << "source right of its left edge";
  EXPECT_FALSE(WinDrawBitmap(hps, hbm, nullptr, reinterpret_cast<PPOINTL>(&inverted), 0, 0, DBM_STRETCH));
  EXPECT_FALSE(WinDrawBitmap(hps, hbm, nullptr, nullptr, 0, 0, DBM_NORMAL));
  POINTL farAway{0x7FFFFFFF, 0};
  EXPECT_FALSE(WinDrawBitmap(hps, hbm, &far, &farAway, 0, 0, DBM_NORMAL)) << "far off every screen";

  // A deleted bitmap's handle is refused, also once another bitmap takes its place.
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
  EXPECT_FALSE(GpiDeleteBitmap(hbm));
  HBITMAP next = GpiLoadBitmap(hps, NULLHANDLE, kId, 0, 0);
  EXPECT_NE(next, hbm);
  BITMAPINFOHEADER info{};
  EXPECT_FALSE(GpiQueryBitmapParameters(hbm, &info));
  EXPECT_FALSE(WinDrawBitmap(hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_TRUE(GpiDeleteBitmap(next));
  WinReleasePS(hps);
  EXPECT_EQ(Seen(window, 0, 0, 8, 6), Art(6, "........"));
}

}  // namespace
