/*
 * Gives each drawing test a white window with an RGB space set to the ink colour, and reads
 * results back from the window's pixels.
 */
#include "pm_gpi_fixture.h"

void GpiTest::SetUp() {
  PmTest::SetUp();
  window = Create(HWND_DESKTOP, 0, 0, kSize, kSize);
  SetFill(window, LONG(kWhite));
  // The white fill has to be on the window before a test draws, or a late paint would cover its
  // figures.
  ASSERT_TRUE(pmtest::WaitIdle());
  hps = InRgbMode(WinGetPS(window));
  GpiSetColor(hps, LONG(kInk));
}

void GpiTest::TearDown() {
  WinReleasePS(hps);
  PmTest::TearDown();
}

std::vector<std::string> GpiTest::Picture(LONG x0, LONG y0, LONG x1, LONG y1, uint32_t color) const {
  std::vector<std::string> rows;
  for (LONG y = y1; y >= y0; --y) {
    std::string row;
    for (LONG x = x0; x <= x1; ++x) row += Pixel(x, y) == color ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int GpiTest::Count(uint32_t color) const {
  int n = 0;
  for (LONG y = 0; y < kSize; ++y)
    for (LONG x = 0; x < kSize; ++x) n += Pixel(x, y) == color;
  return n;
}
