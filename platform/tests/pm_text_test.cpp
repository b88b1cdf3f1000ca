// Text in presentation-parameter fonts, and screenshots as PNG.
#include "pm_fixture.h"

#include "pngfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr LONG kWhite = 0xFFFFFF, kBlue = 0x2040C0, kRed = 0xE00000;

using MachineFonts = PmTest;

// Without the test faces, fontconfig finds the machine's own for the face
// names (when this runs in a process of its own, as under ctest).
TEST_F(MachineFonts, FaceNamesFindFacesThatDrawText) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
  for (const char* font : {"10.Helv", "10.Times New Roman Italic", "12.Courier Bold", "9.No Such Face"}) {
    WinSetPresParam(w, PP_FONTNAMESIZE, std::strlen(font) + 1, const_cast<char*>(font));
    HPS hps = WinGetPS(w);
    EXPECT_GT(GpiQueryTextWidth(hps, -1, "Text"), 10) << font;
    EXPECT_GT(GpiQueryFontHeight(hps, nullptr, nullptr), 8) << font;
    WinReleasePS(hps);
  }
}

// The machine's faces for the face names are those of the same widths
// (scripts/setup installs them): the system's bitmap faces included.
TEST_F(MachineFonts, FaceNamesGetFacesOfTheirWidths) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
  auto width = [&](const char* font) {
    WinSetPresParam(w, PP_FONTNAMESIZE, std::strlen(font) + 1, const_cast<char*>(font));
    HPS hps = WinGetPS(w);
    LONG cx = GpiQueryTextWidth(hps, -1, "Orbitane Internet Suite Installation");
    WinReleasePS(hps);
    return cx;
  };
  struct Case {
    const char* font;
    const char* sameWidthAs;
  } cases[] = {
      {"10.Helv", "10.Liberation Sans"},
      {"18.Helv Bold Italic", "18.Liberation Sans Bold Italic"},
      {"10.Tms Rmn", "10.Liberation Serif"},
      {"24.Times New Roman Bold Italic", "24.Liberation Serif Bold Italic"},
      {"10.Courier", "10.Liberation Mono"},
      {"10.Courier New", "10.Liberation Mono"},
  };
  for (const Case& c : cases) EXPECT_EQ(width(c.font), width(c.sameWidthAs)) << c.font;
  EXPECT_NE(width("10.Helv"), width("10.DejaVu Sans")) << "not the generic face";
  EXPECT_NE(width("10.Tms Rmn"), width("10.Helv"));
  EXPECT_NE(width("10.Helv Bold"), width("10.Helv"));
}

class Text : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
  }

  void SetFont(HWND hwnd, const char* font) {
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, std::strlen(font) + 1, const_cast<char*>(font));
  }

  // Dark pixels of a window part: where text ink is.
  int InkIn(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1) {
    int ink = 0;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) ink += (pmtest::WindowPixel(hwnd, x, y) & 0xFF) < 0x80;
    return ink;
  }
};

// A window as the toolbar and status line paint theirs: a background, a
// filled box, an outline of lines and a label.
MRESULT LabelledProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, all;
  HPS hps = InRgbMode(WinBeginPaint(hwnd, NULLHANDLE, &update));
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &update, kWhite);
  RECTL box{10, 10, 40, 40};
  WinFillRect(hps, &box, kBlue);
  GpiSetColor(hps, kRed);
  POINTL corners[] = {{0, 0}, {all.xRight - 1, 0}, {all.xRight - 1, all.yTop - 1}, {0, all.yTop - 1}, {0, 0}};
  GpiMove(hps, &corners[0]);
  for (int i = 1; i < 5; ++i) GpiLine(hps, &corners[i]);
  RECTL label{50, 10, all.xRight - 5, 40};
  WinDrawText(hps, -1, "Hello, PM", &label, CLR_BLACK, 0, DT_LEFT | DT_VCENTER);
  WinEndPaint(hps);
  return nullptr;
}

TEST_F(Text, LabelledWindowSavedAsPngShowsItsPixels) {
  ASSERT_TRUE(WinRegisterClass(hab, "PmLabelled", LabelledProc, 0, 0));
  HWND w = WinCreateWindow(HWND_DESKTOP, "PmLabelled", "", WS_VISIBLE, 100, 100, 160, 50, NULLHANDLE, HWND_TOP, 0,
                           nullptr, nullptr);
  SetFont(w, "10.Helv");
  ASSERT_TRUE(pmtest::WaitIdle());
  std::string path = ::testing::TempDir() + "pm_labelled_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(pmtest::SaveWindowPng(w, path));

  display::Image image;
  bool loaded = display::LoadPng(path, image);
  std::remove(path.c_str());
  ASSERT_TRUE(loaded);
  ASSERT_EQ(image.width, 160);
  ASSERT_EQ(image.height, 50);
  auto at = [&](LONG x, LONG y) { return image.pixels[size_t(image.height - 1 - y) * image.width + x]; };
  EXPECT_EQ(at(20, 20), ULONG(kBlue));
  EXPECT_EQ(at(5, 25), ULONG(kWhite));
  for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {159, 49}, {0, 49}, {80, 0}, {0, 25}, {80, 49}})
    EXPECT_EQ(at(x, y), ULONG(kRed)) << x << "," << y;
  int ink = 0, stray = 0;
  for (LONG y = 1; y < 49; ++y)
    for (LONG x = 1; x < 159; ++x) {
      bool dark = (at(x, y) & 0xFF) < 0x80 && (at(x, y) >> 16) < 0x80;
      bool inLabel = x >= 50 && x < 155 && y >= 10 && y < 40;
      (inLabel ? ink : stray) += dark;
    }
  EXPECT_GT(ink, 60);
  EXPECT_EQ(stray, 0);
  // The file holds exactly what is on the screen.
  for (LONG y = 0; y < 50; y += 7)
    for (LONG x = 0; x < 160; x += 3) ASSERT_EQ(at(x, y), pmtest::WindowPixel(w, x, y)) << x << "," << y;

  // And exactly the reference, glyphs included: the test faces and their
  // fixed hinting render the same pixels on every machine.
  display::Image reference;
  ASSERT_TRUE(display::LoadPng(std::string(PM_TEST_DATA) + "/pm_labelled.png", reference));
  EXPECT_EQ(reference.width, image.width);
  EXPECT_EQ(reference.height, image.height);
  EXPECT_TRUE(reference.pixels == image.pixels) << "differs from platform/tests/data/pm_labelled.png";
}

TEST_F(Text, FontTextChoosesFaceSizeAndStyle) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
  struct Measure {
    LONG width;
    LONG height;
  };
  auto measure = [&](const char* font) {
    SetFont(w, font);
    HPS hps = WinGetPS(w);
    Measure m{GpiQueryTextWidth(hps, -1, "Presentation"), GpiQueryFontHeight(hps, nullptr, nullptr)};
    WinReleasePS(hps);
    return m;
  };
  Measure helv10 = measure("10.Helv"), helv20 = measure("20.Helv"), bold = measure("10.Helv Bold"),
          times = measure("10.Times New Roman"), odd = measure("Helv");
  EXPECT_GT(helv10.width, 40);
  EXPECT_GT(helv20.height, helv10.height * 3 / 2);
  EXPECT_GT(helv20.width, helv10.width * 3 / 2);
  EXPECT_GT(bold.width, helv10.width);
  EXPECT_NE(times.width, helv10.width);
  // A font text without a size falls back to the default font.
  EXPECT_EQ(odd.width, helv10.width);
}

// A program that goes through many font texts keeps a bounded number of
// faces loaded: each size measures as its own, and going back to one given
// up loads it again, measuring the same.
TEST_F(Text, ManyFontsKeepABoundedNumberLoaded) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
  auto width = [&](int points) {
    SetFont(w, (std::to_string(points) + ".Helv").c_str());
    HPS hps = WinGetPS(w);
    LONG cx = GpiQueryTextWidth(hps, -1, "Presentation");
    WinReleasePS(hps);
    return cx;
  };
  LONG first = width(8), previous = first;
  for (int points = 9; points < 208; ++points) {
    LONG cx = width(points);
    EXPECT_GE(cx, previous) << points;
    previous = cx;
  }
  EXPECT_GT(previous, first * 20);
  EXPECT_LE(pmtest::LoadedFontCount(), 64u);
  EXPECT_EQ(width(8), first);
}

TEST_F(Text, TextTakesTheInheritedFontAndForegroundColour) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 200, 60);
  HWND child = Create(parent, 0, 0, 200, 60);
  SetFont(parent, "20.Helv Bold");
  uint32_t green = 0x00A000;
  WinSetPresParam(parent, PP_FOREGROUNDCOLOR, 4, &green);
  Handle(child, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS hps = InRgbMode(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
    RECTL all{0, 0, 200, 60};
    WinFillRect(hps, &all, kWhite);
    POINTL at{5, 20};
    GpiSetColor(hps, CLR_DEFAULT);
    GpiCharStringAt(hps, &at, 4, "Wide text");
    WinEndPaint(hps);
    return nullptr;
  });
  ASSERT_TRUE(pmtest::WaitIdle());
  int greenInk = 0;
  LONG rightmost = 0;
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 200; ++x)
      if (uint32_t p = pmtest::WindowPixel(child, x, y); p != ULONG(kWhite)) {
        greenInk += (p & 0xFF00FF) < 0x400040 && (p & 0xFF00) >= 0x8000;
        rightmost = std::max(rightmost, x);
      }
  EXPECT_GT(greenInk, 40);
  // Four characters of 20-point bold reach well past 40 pixels.
  EXPECT_GT(rightmost, 45);
}

}  // namespace
