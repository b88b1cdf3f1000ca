// The image files of resource scripts, written here byte by byte as the
// OS/2 layouts have them, read back as pixels; and files that are damaged or
// not images at all, refused with the reason.
#include "imagefile.h"

#include <testing/littleendian.h>
#include <testing/tempdir.h>

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080, kWhite = 0xFFFFFF;

using testing_support::Put16;
using testing_support::Put32;

// Overwrites four bytes in place. At least four must exist from at on, or the replacement would
// lengthen the file and shift what follows.
void Set32(std::string& file, size_t at, uint32_t value) {
  std::string bytes;
  Put32(bytes, value);
  file.replace(at, 4, bytes);
}

// A bitmap to write: palette indexes (0xRRGGBB at 24 bits), top row first.
struct Bits {
  // bits is the number of bits a pixel takes, and values holds cx * cy entries, row after row.
  uint32_t cx, cy, bits;
  std::vector<uint32_t> values;
  std::vector<uint32_t> palette;
};

// The layout of the headers: version 1's 12 bytes, or version 2's cbFix.
struct Layout {
  // A cbFix of 12 selects 16-bit sizes and palette entries of three bytes; other values select
  // 32-bit sizes and entries of four bytes.
  uint32_t cbFix = 12;
  // With 0 the palette has every colour the depth allows, 256 at 8 bits, and none at 24 bits.
  uint32_t colorsUsed = 0;  // version 2 headers of 40 bytes and more
};

// Must agree with what Header writes, since the offsets of the pixel bits are computed from it. At
// 8 bits, version 1 takes 14 + 12 + 256 * 3 = 794 bytes; a 40-byte header with 4 colours takes 14
// + 40 + 4 * 4 = 70.
size_t HeaderSize(const Bits& b, const Layout& l) {
  size_t colours = l.colorsUsed ? l.colorsUsed : b.bits == 24 ? 0 : size_t{1} << b.bits;
  return 14 + l.cbFix + colours * (l.cbFix == 12 ? 3 : 4);
}

// Writes one file header, its bitmap header and its palette. offBits counts from the start of the
// whole file, not from this header, so callers add the place where the image lands.
std::string Header(uint32_t type, int xHotspot, int yHotspot, size_t offBits, const Bits& b, const Layout& l) {
  std::string out;
  Put16(out, type);
  Put32(out, 14 + l.cbFix);
  Put16(out, static_cast<uint32_t>(xHotspot));
  Put16(out, static_cast<uint32_t>(yHotspot));
  Put32(out, uint32_t(offBits));
  Put32(out, l.cbFix);
  if (l.cbFix == 12) {
    Put16(out, b.cx);
    Put16(out, b.cy);
    Put16(out, 1);
    Put16(out, b.bits);
  } else {
    std::string info;
    Put32(info, b.cx);
    Put32(info, b.cy);
    Put16(info, 1);
    Put16(info, b.bits);
    // Room for the longest header, 64 bytes, less the cbFix field already written. The colour
    // count is at 28 here, which is byte 46 of a bitmap file. Cutting to cbFix - 4 makes the
    // shorter headers: with 16, only the sizes, planes and depth remain, and the colour count is
    // cut away.
    info.resize(60, '\0');
    Set32(info, 28, l.colorsUsed);
    out += info.substr(0, l.cbFix - 4);
  }
  size_t colours = l.colorsUsed ? l.colorsUsed : b.bits == 24 ? 0 : size_t{1} << b.bits;
  for (size_t i = 0; i < colours; ++i) {
    // Entries past the given palette are black, so a test needs to list only the colours it uses.
    uint32_t rgb = i < b.palette.size() ? b.palette[i] : 0;
    // The lowest byte goes first, so a colour is stored as blue, green, red: kRed becomes 00 00
    // FF.
    out += {static_cast<char>(rgb), static_cast<char>(rgb >> 8), static_cast<char>(rgb >> 16)};
    if (l.cbFix != 12) out += '\0';
  }
  return out;
}

// Rows bottom up, each padded to four bytes.
std::string Rows(const Bits& b) {
  // Rounds the bits of a row up to whole groups of 32. Nine pixels take 4 bytes at 1 bit, 8 at 4
  // bits and 28 at 24 bits.
  size_t stride = (size_t{b.cx} * b.bits + 31) / 32 * 4;
  std::string out(stride * b.cy, '\0');
  for (uint32_t row = 0; row < b.cy; ++row) {
    // The top row is written last: with two rows, row 0 starts one stride into the output.
    char* line = out.data() + (b.cy - 1 - row) * stride;
    for (uint32_t x = 0; x < b.cx; ++x) {
      uint32_t v = b.values[size_t{row} * b.cx + x];
      if (b.bits == 24) {
        for (int c = 0; c < 3; ++c) line[x * 3 + c] = static_cast<char>(v >> (8 * c));
      } else {
        size_t bit = size_t{x} * b.bits;
        // The leftmost pixel takes the highest bits of its byte. At 4 bits, pixel 0 is shifted by
        // 4 and pixel 1 by 0. The OR needs the zeroed output, and values that fit in the depth.
        line[bit / 8] = static_cast<char>(line[bit / 8] | v << (8 - b.bits - bit % 8));
      }
    }
  }
  return out;
}

// The array of three is two letters and the terminating zero. "BM" gives 0x4D42, which comes out
// as B and then M when the low byte is written first.
uint16_t Type(const char (&two)[3]) { return static_cast<uint16_t>(two[0] | two[1] << 8); }

// base is the place of this image inside a larger file, 0 when it stands alone.
std::string BitmapFile(const Bits& b, const Layout& l = {}, size_t base = 0) {
  return Header(Type("BM"), 0, 0, base + HeaderSize(b, l), b, l) + Rows(b);
}

// A picture in letters, top row first: K black, W white, R, G, B and Y
// (grey) colours, '.' transparent, I inverted.
using Art = std::vector<std::string>;

// The map sorts by letter, so ColourBits can use the order B, G, K, R, W, Y as palette indexes 0
// to 5.
const std::map<char, uint32_t> kLetters = {{'K', 0}, {'W', kWhite}, {'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'Y', kGrey}};

// What a person sees of the art on no background: pixels 0xAARRGGBB.
std::vector<uint32_t> Expected(const Art& art) {
  // Transparent pixels are 0 in full, and inverted ones come out as opaque black. An unknown
  // letter makes at() throw instead of giving a wrong colour.
  std::vector<uint32_t> out;
  for (const std::string& row : art)
    for (char c : row) out.push_back(c == '.' ? 0 : c == 'I' ? 0xFF000000 : 0xFF000000 | kLetters.at(c));
  return out;
}

// The icon's mask: XOR in the lower half, AND in the upper one.
Bits Mask(const Art& art, bool colour) {
  uint32_t w = uint32_t(art[0].size()), h = uint32_t(art.size());
  // Twice the image's height, as the AND and XOR halves are stacked in one bitmap. The values are
  // top row first, so AND comes first here, while Rows writes the XOR half first.
  Bits mask{w, 2 * h, 1, std::vector<uint32_t>(size_t{w} * h * 2), {0, kWhite}};
  for (uint32_t row = 0; row < h; ++row) {
    for (uint32_t x = 0; x < w; ++x) {
      char c = art[row][x];
      // An AND bit of 1 keeps what is on the screen, so it is set for transparent and inverted
      // pixels.
      mask.values[size_t{row} * w + x] = c == '.' || c == 'I';                               // AND, top half
      mask.values[size_t{row + h} * w + x] = c == 'I' || (!colour && c == 'W');             // XOR
    }
  }
  return mask;
}

// The colours of the art as a bitmap of that depth, with a palette of the
// letters' colours.
Bits ColourBits(const Art& art, uint32_t bits) {
  uint32_t w = uint32_t(art[0].size()), h = uint32_t(art.size());
  Bits b{w, h, bits, {}, {}};
  // Six colours are pushed, so a depth of 1 bit could not hold the indexes; the callers use 4, 8
  // and 24.
  for (const auto& [letter, rgb] : kLetters) b.palette.push_back(rgb);
  for (const std::string& row : art) {
    for (char c : row) {
      // Transparent and inverted pixels get black here, because the mask alone tells them apart.
      uint32_t rgb = kLetters.count(c) ? kLetters.at(c) : 0;
      if (bits == 24) b.values.push_back(rgb);
      else b.values.push_back(uint32_t(std::distance(kLetters.begin(), kLetters.find(c == '.' || c == 'I' ? 'K' : c))));
    }
  }
  return b;
}

// An icon or pointer file: "IC" or "PT" with colourBits 0, else "CI" or "CP".
std::string IconFile(const char (&type)[3], const Art& art, uint32_t colourBits, int xHotspot = 0, int yHotspot = 0,
                     const Layout& l = {}, size_t base = 0) {
  // With a colour bitmap the mask leaves white to it; without one the mask is the entire image.
  Bits mask = Mask(art, colourBits != 0);
  if (!colourBits) return Header(Type(type), xHotspot, yHotspot, base + HeaderSize(mask, l), mask, l) + Rows(mask);
  Bits colour = ColourBits(art, colourBits);
  size_t headers = HeaderSize(mask, l) + HeaderSize(colour, l);
  // Both headers come first, then both sets of bits. For the 4 x 3 art at 8 bits the headers take
  // 32 + 794 = 826 bytes, so the mask's bits start at 826, take 6 rows of 4 bytes, and the colour
  // bits start at 850.
  size_t maskBits = base + headers, colourAt = maskBits + Rows(mask).size();
  return Header(Type(type), xHotspot, yHotspot, maskBits, mask, l) +
         Header(Type(type), xHotspot, yHotspot, colourAt, colour, l) + Rows(mask) + Rows(colour);
}

// A bitmap array of images, each made for the place it lands at.
using Entry = std::function<std::string(size_t base)>;
std::string ArrayFile(const std::vector<Entry>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t at = out.size();
    // The image is built once with base 0 just for its length, which does not depend on the base,
    // and again below for its real place. The 14 is the array header that precedes each image.
    size_t length = 14 + entries[i](0).size();
    Put16(out, Type("BA"));
    Put32(out, 40);
    // The place of the next array header, counted from the start of the file; the last one has 0.
    Put32(out, i + 1 < entries.size() ? uint32_t(at + length) : 0);
    Put16(out, 0);
    Put16(out, 0);
    out += entries[i](at + 14);
  }
  return out;
}

// An art of one letter.
Art Filled(uint32_t w, uint32_t h, char c) { return Art(h, std::string(w, c)); }

std::string PngFile(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
  png_image image;
  // libpng wants the structure zeroed before the version and the other fields are set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  // On a little-endian machine a pixel 0xAARRGGBB lies in memory as blue, green, red, alpha, which
  // is this format.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // Without a buffer the call only works out the size, so that the string can be made large enough
  // for the second call.
  png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr);
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), 0, nullptr));
  // The second call sets size to the number of bytes it really wrote.
  out.resize(size);
  return out;
}

// 9 x 2, so that a 1-bit row takes two bytes: indexes 0 to 3 (0 and 1 at 1 bit).
Bits Sample(uint32_t bits) {
  const std::vector<uint32_t> palette = {kRed, kGreen, kBlue, kGrey};
  Bits b{9, 2, bits, {}, palette};
  // The step of 7/3 makes a pattern that differs between the rows, so swapped rows show up. Above
  // 1 bit the first row starts 0, 2, 0, 3, 1, 3 and the second 1, 3, 1.
  for (uint32_t i = 0; i < 18; ++i) b.values.push_back(bits == 1 ? (i * 7 / 3) % 2 : (i * 7 / 3) % 4);
  // At 24 bits the indexes are replaced by the colours themselves. The palette stays, for the case
  // that writes one into a 24-bit file.
  if (bits == 24)
    for (uint32_t& v : b.values) v = palette[v];
  return b;
}
std::vector<uint32_t> SamplePixels(uint32_t bits) {
  Bits b = Sample(bits);
  std::vector<uint32_t> out;
  // Bitmaps have no mask, so every pixel is expected to be opaque.
  for (uint32_t v : b.values) out.push_back(0xFF000000 | (bits == 24 ? v : b.palette[v]));
  return out;
}

// Contains every letter, the transparent and the inverted pixel. Its width and height differ, so
// exchanging them cannot go unnoticed.
const Art kArt = {"KWR.", "IGBY", "..WK"};

struct Case {
  const char* name;
  std::string file;
  int cx, cy, xHotspot, yHotspot;
  std::vector<uint32_t> pixels;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Each depth is read with both header versions; the {64} below is the cbFix of version 2.
  for (uint32_t bits : {1u, 4u, 8u, 24u}) {
    cases.push_back({"bitmap, version 1", BitmapFile(Sample(bits)), 9, 2, 0, 0, SamplePixels(bits)});
    cases.push_back({"bitmap, version 2", BitmapFile(Sample(bits), {64}), 9, 2, 0, 0, SamplePixels(bits)});
  }
  // This header is too short to have a colour count, so the reader must assume the full 256
  // entries.
  cases.push_back({"bitmap, shortest version 2 header", BitmapFile(Sample(8), {16}), 9, 2, 0, 0, SamplePixels(8)});
  // Only 4 palette entries are written, so the pixels start much earlier than a full palette would
  // put them.
  cases.push_back({"bitmap, 40-byte header, palette of 4", BitmapFile(Sample(8), {40, 4}), 9, 2, 0, 0, SamplePixels(8)});
  // The pixels are colours already, and the three palette entries before them must not be taken
  // for pixels or indexes.
  cases.push_back({"bitmap, 24 bits with a palette", BitmapFile(Sample(24), {64, 3}), 9, 2, 0, 0, SamplePixels(24)});
  cases.push_back({"icon", IconFile("IC", {"KW..", "IKWK", "WWKK"}, 0, 1, 2), 4, 3, 1, 2,
                   Expected({"KW..", "IKWK", "WWKK"})});
  cases.push_back({"pointer", IconFile("PT", {"K.", "IW"}, 0, 0, 1), 2, 2, 0, 1, Expected({"K.", "IW"})});
  for (uint32_t bits : {4u, 8u, 24u}) {
    cases.push_back({"colour icon", IconFile("CI", kArt, bits), 4, 3, 0, 0, Expected(kArt)});
    cases.push_back({"colour pointer, version 2", IconFile("CP", kArt, bits, 3, 1, {64}), 4, 3, 3, 1, Expected(kArt)});
  }
  // Each image is filled with one colour, so the pixels tell which one was chosen.
  const Art deep = Filled(32, 32, 'G'), shallow = Filled(32, 32, 'R'), mono = Filled(32, 32, 'W');
  // The 24-bit images are deeper but have the wrong size. Of the three that are 32 x 32, with 1, 8
  // and 4 bits, the one of 8 must win, and its hotspot has to come with it.
  cases.push_back({"icons of a bitmap array: the deepest of 32 x 32",
                   ArrayFile({[](size_t base) { return IconFile("CI", Filled(16, 16, 'B'), 24, 0, 0, {}, base); },
                              [&](size_t base) { return IconFile("IC", mono, 0, 0, 0, {}, base); },
                              [&](size_t base) { return IconFile("CI", deep, 8, 5, 6, {}, base); },
                              [&](size_t base) { return IconFile("CI", shallow, 4, 0, 0, {}, base); },
                              [&](size_t base) { return IconFile("CI", Filled(40, 40, 'Y'), 24, 0, 0, {}, base); }}),
                   32, 32, 5, 6, Expected(deep)});
  // The sizes are 16, 12 and 8 away from 32 for 16, 20 and 40, so 40 x 40 wins although it has the
  // least depth: size counts before depth.
  cases.push_back({"pointers of a bitmap array without 32 x 32: the nearest size",
                   ArrayFile({[](size_t base) { return IconFile("CP", Filled(16, 16, 'B'), 24, 0, 0, {}, base); },
                              [](size_t base) { return IconFile("PT", Filled(40, 40, 'W'), 0, 0, 0, {64}, base); },
                              [](size_t base) { return IconFile("CP", Filled(20, 20, 'R'), 8, 0, 0, {}, base); }}),
                   40, 40, 0, 0, Expected(Filled(40, 40, 'W'))});
  // The second bitmap is deeper, which shows that depth does not matter for bitmaps.
  cases.push_back({"bitmaps of a bitmap array: the first",
                   ArrayFile({[](size_t base) { return BitmapFile(Sample(4), {}, base); },
                              [](size_t base) { return BitmapFile(Sample(24), {}, base); }}),
                   9, 2, 0, 0, SamplePixels(4)});
  // The third pixel is blue with alpha 0 and is expected as plain 0. The partly transparent ones
  // keep their colour values unchanged.
  const std::vector<uint32_t> argb = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF000000, 0xFFFFFFFF, 0x40808080};
  cases.push_back({"PNG: alpha kept, transparent pixels 0", PngFile(3, 2, argb), 3, 2, 0, 0,
                   {0xFFFF0000, 0x8000FF00, 0, 0xFF000000, 0xFFFFFFFF, 0x40808080}});
  return cases;
}

TEST(ImageFile, FormatsAndDepthsGiveTheirPixels) {
  for (const Case& c : Cases()) {
    std::string error;
    std::optional<ImageFile> image = DecodeImageFile(c.file, error);
    // Stops the test here, since the checks below look into the image.
    ASSERT_TRUE(image) << c.name << ": " << error;
    EXPECT_EQ(image->cx, c.cx) << c.name;
    EXPECT_EQ(image->cy, c.cy) << c.name;
    EXPECT_EQ(image->xHotspot, c.xHotspot) << c.name;
    EXPECT_EQ(image->yHotspot, c.yHotspot) << c.name;
    EXPECT_EQ(image->pixels, c.pixels) << c.name;
  }
}

// Every file cut short anywhere is refused as truncated, never read past
// its end.
TEST(ImageFile, EveryCutOfAFileIsRefusedAsTruncated) {
  // A single bitmap, an icon with two headers, and an array, so that the cuts fall in each sort of
  // header, palette and pixel data.
  const std::string files[] = {
      BitmapFile(Sample(4), {40}), IconFile("CI", kArt, 8),
      ArrayFile({[](size_t base) { return IconFile("CP", kArt, 4, 0, 0, {}, base); },
                 [](size_t base) { return IconFile("IC", kArt, 0, 0, 0, {}, base); }})};
  for (const std::string& file : files) {
    // Starts at 2 because a shorter piece has no complete signature and is no image file at all.
    // The longest cut loses one byte of the last row, and that is refused even where the byte is
    // only padding.
    for (size_t length = 2; length < file.size(); ++length) {
      std::string error;
      EXPECT_FALSE(DecodeImageFile(std::string_view(file).substr(0, length), error)) << length;
      EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;
    }
  }
}

// The file is taken by value, here and in With32, so one good file can serve as the start of many
// damaged ones.
std::string WithByte(std::string file, size_t at, char value) {
  file[at] = value;
  return file;
}
std::string With32(std::string file, size_t at, uint32_t value) {
  Set32(file, at, value);
  return file;
}

TEST(ImageFile, BadFilesAreRefusedWithTheReason) {
  // With this header the fields the cases change are at byte 10 (place of the bits), 14 (cbFix),
  // 18 (width), 22 (height), 26 (planes), 28 (depth), 30 (compression) and 46 (colour count).
  const std::string bitmap = BitmapFile(Sample(8), {64});
  // A version 1 file, whose fields are narrower: the mask's height is at byte 20 and its depth at
  // 24.
  const std::string icon = IconFile("CI", kArt, 4);
  Bits shortPalette = Sample(8);
  // The case below writes a palette of 3, so its last valid index is 2 and this one is just beyond
  // it.
  shortPalette.values[3] = 3;
  // The colour bitmap's header follows the mask's, which takes 14 + 12 + 2 * 3 = 32 bytes. Adding
  // 18 to that reaches its width.
  const std::string colourBitmapAt = std::to_string(HeaderSize(Mask(kArt, true), {}));
  const std::string png = PngFile(3, 2, std::vector<uint32_t>(6, 0xFF123456));
  // The second image of an array names itself as the next.
  std::string loop = ArrayFile({[](size_t base) { return IconFile("IC", kArt, 0, 0, 0, {}, base); },
                                [](size_t base) { return IconFile("IC", kArt, 0, 0, 0, {}, base); }});
  // The place of the next header is at byte 6 of an array header. The file is short enough for its
  // two low bytes to suffice; here they give 14 + 32 + 24 = 70.
  const uint32_t second = static_cast<uint8_t>(loop[6]) | static_cast<uint8_t>(loop[7]) << 8;
  // Puts the second header's own place into its next field, so following it would never end.
  Set32(loop, second + 6, second);
  const struct {
    const char* name;
    std::string file;
    std::string reason;
  } cases[] = {
      {"empty", "", "not an image file"},
      {"text", "hello", "not an image file"},
      {"compressed", With32(bitmap, 30, 1), "compressed (method 1)"},
      {"two planes", WithByte(bitmap, 26, 2), "2 planes"},
      {"16 bits a pixel", WithByte(bitmap, 28, 16), "16 bits a pixel"},
      {"a header of another system", With32(bitmap, 14, 108), "header of 108 bytes"},
      {"no width", With32(bitmap, 18, 0), "0 x 2 pixels"},
      {"too high", With32(bitmap, 22, 5000), "9 x 5000 pixels"},
      {"a palette larger than the depth allows", With32(bitmap, 46, 257), "palette of 257"},
      {"a colour beyond the palette", BitmapFile(shortPalette, {40, 3}), "colour 3 of a palette of 3"},
      {"bits beyond the end", With32(bitmap, 10, 0xFFFFFFF0), "truncated: the bits of the bitmap at byte 0"},
      {"a mask of odd height", WithByte(icon, 20, 5), "twice the image's height"},
      {"a mask of 4 bits", WithByte(icon, 24, 4), "a mask has 1"},
      {"a colour bitmap of another size", WithByte(icon, std::stoul(colourBitmapAt) + 18, 5),
       "the colour bitmap at byte " + colourBitmapAt},
      {"an array that loops", loop, "names the next at byte " + std::to_string(second) + ", not after it"},
      {"an array in an array", ArrayFile({[](size_t) { return std::string("BA") + std::string(30, '\0'); }}),
       "not a bitmap, icon or pointer"},
      {"an array of bitmaps and icons", ArrayFile({[](size_t base) { return BitmapFile(Sample(1), {}, base); },
                                                   [](size_t base) { return IconFile("IC", kArt, 0, 0, 0, {}, base); }}),
       "bitmaps and icons or pointers together"},
      {"a damaged PNG", WithByte(png, png.find("IDAT") + 6, 'x'), "PNG"},
      {"a PNG too large", PngFile(5000, 1, std::vector<uint32_t>(5000)), "5000 x 1 pixels"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeImageFile(c.file, error)) << c.name;
    // Only a part of the message is compared, the part that tells this fault from the others.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ImageFile, FilesAreReadByHostPathAndTheErrorNamesThem) {
  testing_support::TemporaryDirectory dir;
  // With an empty path the files below would be written to the working directory.
  ASSERT_FALSE(dir.path().empty());
  const std::string icon = (dir.path() / "app.ico").string();
  std::ofstream(icon, std::ios::binary) << IconFile("CI", kArt, 8, 1, 1);
  std::string error;
  std::optional<ImageFile> image = ReadImageFile(icon, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->pixels, Expected(kArt));

  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string bad = (dir.path() / "bad.bmp").string();
  // The signature alone: enough to be recognised as a bitmap, then found to be cut short.
  std::ofstream(bad, std::ios::binary) << "BM";
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {(dir.path() / "missing.ptr").string(), "No such file or directory"},
      {dir.path().string(), "not a file"},
      {fifo, "not a file"},  // refused at once, not waited on for a writer
      {bad, "truncated"},
  };
  for (const auto& c : cases) {
    // Cleared so that a message left from the case before cannot satisfy the checks.
    error.clear();
    EXPECT_FALSE(ReadImageFile(c.path, error)) << c.path;
    // The message must start with the path, as the user gave it, before the reason.
    EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
