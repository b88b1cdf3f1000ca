// Memory spaces with the bitmaps set in them, copies between spaces, and
// spaces on a window's device context.
#include "pm_gpi_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// Adds a memory device context and a space on it to the window space of the base fixture. Tests
// set a bitmap in memory, draw into it and copy to hps; they take the bitmap out again before
// deleting it.
class GpiBitmaps : public GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    // The context has to exist first, because the space below is created on it.
    dc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    ASSERT_NE(dc, NULLHANDLE);
    SIZEL size{0, 0};
    memory = GpiCreatePS(hab, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(memory, NULLHANDLE);
    // Switches the space to RGB values, so that colours such as kRed are taken as they stand and
    // not as indexes into a table.
    ASSERT_TRUE(GpiCreateLogColorTable(memory, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr));
  }
  void TearDown() override {
    // The space goes before its context: DevCloseDC refuses a context that still has a space on
    // it.
    GpiDestroyPS(memory);
    DevCloseDC(dc);
    GpiTest::TearDown();
  }
  // A cx × cy bitmap, red but for its bottom row, which is blue.
  HBITMAP Striped(ULONG cx, ULONG cy) {
    std::vector<BYTE> data;
    // Rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16, 1 pixel
    // needs 3 and takes 4.
    const size_t stride = (cx * 3 + 3) / 4 * 4;
    for (ULONG row = 0; row < cy; ++row) {
      std::vector<BYTE> line(stride, 0);
      for (ULONG x = 0; x < cx; ++x) {
        // Bytes are stored blue, green, red, and the first row in the data is the bottom one.
        line[x * 3] = row == 0 ? 0xFF : 0;      // blue
        line[x * 3 + 2] = row == 0 ? 0 : 0xFF;  // red
      }
      data.insert(data.end(), line.begin(), line.end());
    }
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = cx;
    header.cy = cy;
    header.cPlanes = 1;
    header.cBitCount = 24;
    return GpiCreateBitmap(hps, &header, CBM_INIT, data.data(), nullptr);
  }
  LONG Copy(HPS from, LONG x, LONG y, LONG cx, LONG cy, LONG sx, LONG sy, LONG rop = ROP_SRCCOPY) {
    // Three points mean no scaling: the target's lower left and its upper right, which is not
    // included, then the source's lower left.
    const POINTL points[] = {{x, y}, {x + cx, y + cy}, {sx, sy}};
    return GpiBitBlt(hps, from, 3, points, rop, BBO_IGNORE);
  }

  HDC dc = NULLHANDLE;
  HPS memory = NULLHANDLE;
};

TEST_F(GpiBitmaps, AMemorySpaceDrawsIntoItsBitmapWhichCopiesOntoTheWindow) {
  HBITMAP bitmap = Striped(5, 3);
  ASSERT_NE(bitmap, NULLHANDLE);
  EXPECT_EQ(GpiSetBitmap(memory, bitmap), HBITMAP(NULLHANDLE));
  GpiSetColor(memory, LONG(kInk));
  // The top right pixel of the 5 by 3 bitmap; copied to (10, 10) it lands on (14, 12).
  const POINTL dot{4, 2};
  GpiSetPel(memory, &dot);
  ASSERT_EQ(Copy(memory, 10, 10, 5, 3, 0, 0), GPI_OK);
  // The picture runs from y = 13 down to 9. The row at y = 12 is one red pixel short because the
  // dot took it, and the row at y = 10 is the blue stripe.
  EXPECT_EQ(Picture(9, 9, 15, 13, kRed), (Rows{".......", ".####..", ".#####.", ".......", "......."}));
  EXPECT_EQ(Picture(9, 9, 15, 13, kBlue), (Rows{".......", ".......", ".......", ".#####.", "......."}));
  EXPECT_EQ(Pixel(14, 12), kInk);

  // Stretched to twice the size, each pixel shows as four.
  GpiErase(hps);
  // A fourth point gives the source's upper right and so allows scaling: 5 by 3 becomes 10 by 6,
  // and the dot at (4, 2) covers x 8 to 9 and y 4 to 5.
  const POINTL stretch[] = {{0, 0}, {10, 6}, {0, 0}, {5, 3}};
  ASSERT_EQ(GpiBitBlt(hps, memory, 4, stretch, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(Picture(0, 0, 10, 2, kBlue), (Rows{"...........", "##########.", "##########."}));
  EXPECT_EQ(Pixel(9, 5), kInk);
  EXPECT_EQ(Pixel(8, 4), kInk);

  // What was drawn stays in the bitmap once it leaves the space.
  EXPECT_EQ(GpiSetBitmap(memory, NULLHANDLE), bitmap);
  GpiErase(hps);
  POINTL at{20, 20};
  ASSERT_TRUE(WinDrawBitmap(hps, bitmap, nullptr, &at, 0, 0, DBM_NORMAL));
  // The dot comes out at (20 + 4, 20 + 2), drawn from the bitmap itself and no longer through the
  // memory space.
  EXPECT_EQ(Pixel(24, 22), kInk);
  EXPECT_EQ(Pixel(20, 20), kBlue);
  EXPECT_TRUE(GpiDeleteBitmap(bitmap));
}

TEST_F(GpiBitmaps, RasterOperationsCombinePatternSourceAndTarget) {
  // These three values contain all eight combinations of target, source and pattern bit, so two
  // operations with different truth tables cannot give the same colour.
  constexpr uint32_t d = 0x0F0FFF, s = 0x00FF0F, p = 0x123456;
  HBITMAP bitmap = Striped(1, 1);  // one blue pixel, made s below
  GpiSetBitmap(memory, bitmap);
  GpiSetColor(memory, LONG(s));
  const POINTL origin{0, 0};
  GpiSetPel(memory, &origin);
  struct Case {
    LONG rop;
    uint32_t result;
  } const cases[] = {
      {ROP_SRCCOPY, s},           {ROP_SRCPAINT, s | d},       {ROP_SRCAND, s & d},
      {ROP_SRCINVERT, s ^ d},     {ROP_SRCERASE, s & ~d & 0xFFFFFF}, {ROP_NOTSRCCOPY, ~s & 0xFFFFFF},
      {ROP_NOTSRCERASE, ~(s | d) & 0xFFFFFF}, {ROP_MERGECOPY, p & s}, {ROP_MERGEPAINT, (~s | d) & 0xFFFFFF},
      {ROP_PATCOPY, p},           {ROP_PATPAINT, (p | ~s | d) & 0xFFFFFF}, {ROP_PATINVERT, p ^ d},
      {ROP_DSTINVERT, ~d & 0xFFFFFF}, {ROP_ZERO, 0},          {ROP_ONE, 0xFFFFFF},
  };
  // The pattern operand comes from the target space's colour. It is set once, as the fill in the
  // loop brings its own colour.
  GpiSetColor(hps, LONG(p));
  const RECTL one{3, 3, 4, 4};
  for (const Case& c : cases) {
    WinFillRect(hps, &one, LONG(d));
    ASSERT_EQ(Copy(memory, 3, 3, 1, 1, 0, 0, c.rop), GPI_OK) << c.rop;
    EXPECT_EQ(Pixel(3, 3), c.result) << "raster operation " << c.rop;
  }
  // Those without a source need none.
  const POINTL target[] = {{0, 0}, {2, 2}};
  // Two points describe only a target, here the four pixels from (0, 0) to (1, 1). ROP_SRCCOPY
  // with the same arguments must fail, since it has nothing to read.
  EXPECT_EQ(GpiBitBlt(hps, NULLHANDLE, 2, target, ROP_PATCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(Pixel(1, 1), p);
  EXPECT_EQ(GpiBitBlt(hps, NULLHANDLE, 2, target, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  // The bitmap must leave the space first; a bitmap that is still set cannot be deleted.
  GpiSetBitmap(memory, NULLHANDLE);
  GpiDeleteBitmap(bitmap);
}

TEST_F(GpiBitmaps, ACopyWithinOneSpaceReadsBeforeItWrites) {
  const RECTL stripe{0, 0, 1, 10};
  WinFillRect(hps, &stripe, LONG(kRed));
  // Each column moves one to the right, as a scroll does.
  ASSERT_EQ(Copy(hps, 1, 0, 10, 10, 0, 0), GPI_OK);
  // Column 1 takes the red of column 0, and column 2 takes the white that column 1 held before.
  // Copying left to right in place would carry the red on into the later columns.
  EXPECT_EQ(Picture(0, 0, 3, 0, kRed), (Rows{"##.."}));
}

// Checks who may hold a bitmap or a context, and that releasing them in the right order makes the
// refused calls succeed. After that it goes through arguments that must be refused.
TEST_F(GpiBitmaps, BitmapsBelongToOneSpaceAtATime) {
  HBITMAP bitmap = Striped(2, 2);
  ASSERT_EQ(GpiSetBitmap(memory, bitmap), HBITMAP(NULLHANDLE));
  HDC otherDc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  HPS other = GpiCreatePS(hab, otherDc, &size, PU_PELS);
  // The bitmap is still set in memory, so a second space cannot take it.
  EXPECT_EQ(GpiSetBitmap(other, bitmap), HBM_ERROR);
  EXPECT_FALSE(GpiDeleteBitmap(bitmap)) << "set in a space";
  EXPECT_EQ(GpiSetBitmap(hps, bitmap), HBM_ERROR) << "a window's space has no bitmap";
  EXPECT_EQ(DevCloseDC(otherDc), DEV_ERROR) << "a space is made on it";
  EXPECT_EQ(GpiCreatePS(hab, otherDc, &size, PU_PELS), HPS(NULLHANDLE)) << "one space a context";
  // With its space gone the context can be closed, which failed just before.
  ASSERT_TRUE(GpiDestroyPS(other));
  EXPECT_EQ(DevCloseDC(otherDc), DEV_OK);
  EXPECT_EQ(GpiSetBitmap(memory, NULLHANDLE), bitmap);
  EXPECT_TRUE(GpiDeleteBitmap(bitmap));

  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cPlanes = 1;
  header.cBitCount = 24;
  // Each row spoils one property of an otherwise valid 24-bit header. The pixel pointer is null
  // throughout, which by itself is wrong only with CBM_INIT.
  struct Case {
    const char* what;
    ULONG cx, cy;
    USHORT bits;
    ULONG options;
  } const cases[] = {
      {"no width", 0, 4, 24, 0}, {"too high", 4, 4097, 24, 0}, {"eight bits", 4, 4, 8, 0},
      {"no pixels for CBM_INIT", 4, 4, 24, CBM_INIT}, {"unknown option", 4, 4, 24, 0x100},
  };
  for (const Case& c : cases) {
    header.cx = c.cx;
    header.cy = c.cy;
    header.cBitCount = c.bits;
    EXPECT_EQ(GpiCreateBitmap(hps, &header, c.options, nullptr, nullptr), HBITMAP(NULLHANDLE)) << c.what;
  }
  EXPECT_EQ(GpiCreateBitmap(hps, nullptr, 0, nullptr, nullptr), HBITMAP(NULLHANDLE));
  const POINTL points[] = {{0, 0}, {1, 1}, {0, 0}};
  // Refused in turn: no points, a wrong number of points, an unknown raster operation, and a
  // source handle that is no space.
  EXPECT_EQ(GpiBitBlt(hps, memory, 3, nullptr, ROP_SRCCOPY, 0), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(hps, memory, 5, points, ROP_SRCCOPY, 0), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(hps, memory, 3, points, 0x100, 0), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(hps, 12345, 3, points, ROP_SRCCOPY, 0), GPI_ERROR);
  EXPECT_EQ(DevOpenDC(hab, 1, "*", 0, nullptr, NULLHANDLE), HDC(NULLHANDLE)) << "only memory contexts";
  EXPECT_EQ(GpiCreatePS(hab, dc, &size, 0x0001), HPS(NULLHANDLE)) << "units other than pixels";
}

TEST_F(GpiBitmaps, AWindowsSpaceFollowsTheWindowForAsLongAsItLives) {
  // A window has no context to query until one is opened; opening again returns the same handle,
  // not a second context.
  EXPECT_EQ(WinQueryWindowDC(window), HDC(NULLHANDLE));
  HDC windowDc = WinOpenWindowDC(window);
  ASSERT_NE(windowDc, NULLHANDLE);
  EXPECT_EQ(WinOpenWindowDC(window), windowDc);
  EXPECT_EQ(WinQueryWindowDC(window), windowDc);
  SIZEL size{0, 0};
  HPS own = GpiCreatePS(hab, windowDc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(own, NULLHANDLE);
  ASSERT_TRUE(GpiCreateLogColorTable(own, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr));
  GpiSetColor(own, LONG(kRed));
  const POINTL at{2, 2};
  GpiSetPel(own, &at);
  EXPECT_EQ(Pixel(2, 2), kRed);

  // Only SWP_MOVE is given, so the zero width and height are ignored.
  WinSetWindowPos(window, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
  ASSERT_TRUE(pmtest::WaitIdle());
  const POINTL next{3, 3};
  GpiSetPel(own, &next);
  // The space keeps its own coordinates while the window moves: (3, 3) in a window at (50, 60) is
  // (53, 63) on the screen.
  EXPECT_EQ(pmtest::ScreenPixel(53, 63), kRed) << "where the window is now";
  EXPECT_EQ(GpiDestroyPS(hps), FALSE) << "WinGetPS's spaces are released, not destroyed";
  EXPECT_TRUE(GpiDestroyPS(own));
  // The handle is dead after the first call, so destroying it twice is refused.
  EXPECT_FALSE(GpiDestroyPS(own));
  EXPECT_EQ(WinOpenWindowDC(12345), HDC(NULLHANDLE));
}

TEST_F(GpiBitmaps, CoordinatesConvertAsTheyAreBetweenKnownSpaces) {
  // The points are converted in place. The checks look at the second one, so a call that handled
  // only the first would not go unnoticed if it damaged the rest, and the negative x shows that no
  // clipping takes place.
  POINTL points[] = {{3, 4}, {-5, 6}};
  ASSERT_TRUE(GpiConvert(hps, CVTC_WORLD, CVTC_DEVICE, 2, points));
  EXPECT_EQ(points[1].x, -5);
  EXPECT_EQ(points[1].y, 6);
  // Neither 0 nor 6 names a coordinate space, and each is tried on a different side of the
  // conversion.
  EXPECT_FALSE(GpiConvert(hps, 0, CVTC_DEVICE, 2, points));
  EXPECT_FALSE(GpiConvert(hps, CVTC_PAGE, 6, 2, points));
  EXPECT_FALSE(GpiConvert(hps, CVTC_PAGE, CVTC_DEVICE, 2, nullptr));
  EXPECT_FALSE(GpiConvert(NULLHANDLE, CVTC_PAGE, CVTC_DEVICE, 2, points));
}

}  // namespace
