#pragma once
// A white window to draw in with a space in RGB mode, and its pixels as rows
// of text ('#' for a colour, '.' for the rest), top row first, so that a
// test states the figure it expects.
#include "pm_fixture.h"

#include <string>
#include <vector>

class GpiTest : public PmTest {
 protected:
  static constexpr LONG kSize = 40;
  static constexpr uint32_t kWhite = 0xFFFFFF, kInk = 0x102030;

  void SetUp() override;
  void TearDown() override;
  // The pixels from (x0, y0) to (x1, y1), both included: '#' where the
  // colour is, '.' elsewhere.
  std::vector<std::string> Picture(LONG x0, LONG y0, LONG x1, LONG y1, uint32_t color = kInk) const;
  // How many pixels of the window show the colour.
  int Count(uint32_t color = kInk) const;
  uint32_t Pixel(LONG x, LONG y) const { return pmtest::WindowPixel(window, x, y); }
  void MoveTo(LONG x, LONG y) {
    POINTL at{x, y};
    GpiSetCurrentPosition(hps, &at);
  }

  HWND window = NULLHANDLE;
  HPS hps = NULLHANDLE;
};
