// Icon files as a user may be handed them: decoding never reads outside the
// file, gives a whole image of a sane size or nothing, and an image it gives,
// written again as a colour icon with 24 bits a pixel, decodes to the same
// pixels.
#include <cstdint>
#include <string>

#include <testing/littleendian.h>

#include "fuzzcheck.h"
#include "wps/objecticon.h"

namespace {

using testing_support::Put16;
using testing_support::Put32;

// A file header and a version 1 bitmap header.
void PutHeaders(std::string& out, uint32_t offBits, int width, int height, int bits) {
  Put16(out, 0x4943);  // "CI"
  Put32(out, 26);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, offBits);
  Put32(out, 12);
  Put16(out, static_cast<uint32_t>(width));
  Put16(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
}

// The AND mask is set where a pixel is transparent, the XOR mask is clear;
// the colour bitmap holds the rest. Rows run bottom up.
std::string ColourIcon(const pm::wps::IconImage& image) {
  int w = image.width, h = image.height;
  size_t maskStride = (size_t(w) + 31) / 32 * 4, colourStride = (size_t(w) * 24 + 31) / 32 * 4;
  size_t maskBits = 14 + 12 + 2 * 3 + 14 + 12;
  size_t colourBits = maskBits + maskStride * 2 * size_t(h);
  std::string file;
  PutHeaders(file, uint32_t(maskBits), w, 2 * h, 1);
  file.append("\0\0\0\xff\xff\xff", 6);
  PutHeaders(file, uint32_t(colourBits), w, h, 24);
  std::string mask(maskStride * 2 * size_t(h), '\0'), colour(colourStride * size_t(h), '\0');
  for (int row = 0; row < h; ++row) {
    int y = h - 1 - row;
    for (int x = 0; x < w; ++x) {
      uint32_t pixel = image.pixels[size_t(row) * size_t(w) + size_t(x)];
      if (pixel == 0) {
        mask[size_t(y + h) * maskStride + size_t(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
        continue;
      }
      for (int c = 0; c < 3; ++c) colour[size_t(y) * colourStride + size_t(x) * 3 + size_t(c)] = static_cast<char>(pixel >> (8 * c));
    }
  }
  return file + mask + colour;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  auto image = pm::wps::DecodeOs2Icon(file);
  if (!image) return 0;
  FUZZ_CHECK(image->width >= 1 && image->width <= 1024 && image->height >= 1 && image->height <= 1024);
  FUZZ_CHECK(image->pixels.size() == size_t(image->width) * size_t(image->height));
  for (uint32_t pixel : image->pixels) FUZZ_CHECK(pixel == 0 || pixel >> 24 == 0xFF);
  auto again = pm::wps::DecodeOs2Icon(ColourIcon(*image));
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->width == image->width && again->height == image->height && again->pixels == image->pixels);
  return 0;
}
