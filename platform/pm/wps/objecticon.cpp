// OS/2 icons: a file header, then a double-height monochrome bitmap (the XOR
// mask in its lower half, the AND mask in its upper half) and, in colour
// icons, a second header with the colour bitmap. Rows run bottom up, each
// padded to four bytes.
#include "objecticon.h"

#include "../prf/atomicfile.h"

#include <png.h>

#include <cstring>
#include <filesystem>

namespace pm::wps {

namespace {

constexpr uint16_t kMonoIcon = 0x4349;   // "IC"
constexpr uint16_t kColorIcon = 0x4943;  // "CI"
constexpr uint16_t kArray = 0x4142;      // "BA"
constexpr size_t kFileHeader = 14;       // type, size, hotspot, offset of the bits
constexpr size_t kArrayHeader = 14;      // type, size, next, display size

uint32_t Read16(std::string_view data, size_t at) {
  return static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8;
}
uint32_t Read32(std::string_view data, size_t at) {
  return Read16(data, at) | Read16(data, at + 2) << 16;
}

// One bitmap: its header at `at` within the file.
struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::string_view rows;          // bottom row first
  size_t stride = 0;
  size_t headerEnd = 0;  // where the next header of the file may start

  uint32_t Index(uint32_t x, uint32_t y) const {  // y counts from the bottom
    const auto* row = reinterpret_cast<const uint8_t*>(rows.data()) + y * stride;
    switch (bits) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
      case 8: return row[x];
      default: return row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16;  // B, G, R
    }
  }
  uint32_t Color(uint32_t x, uint32_t y) const {
    uint32_t value = Index(x, y);
    if (bits == 24) return value;
    return value < palette.size() ? palette[value] : 0;
  }
};

std::optional<Bitmap> ReadBitmap(std::string_view file, size_t at) {
  if (at + kFileHeader + 12 > file.size()) return std::nullopt;
  uint32_t offBits = Read32(file, at + 10);
  size_t info = at + kFileHeader;
  uint32_t cbFix = Read32(file, info);
  Bitmap bitmap;
  size_t rgbSize;
  uint32_t planes;
  if (cbFix == 12) {
    bitmap.width = Read16(file, info + 4);
    bitmap.height = Read16(file, info + 6);
    planes = Read16(file, info + 8);
    bitmap.bits = Read16(file, info + 10);
    rgbSize = 3;
  } else if (cbFix >= 16 && cbFix <= 64 && info + cbFix <= file.size()) {
    bitmap.width = Read32(file, info + 4);
    bitmap.height = Read32(file, info + 8);
    planes = Read16(file, info + 12);
    bitmap.bits = Read16(file, info + 14);
    // Version 2 headers may say they compress; this code reads none of that.
    if (cbFix >= 20 && Read32(file, info + 16) != 0) return std::nullopt;
    rgbSize = 4;
  } else {
    return std::nullopt;
  }
  if (planes != 1) return std::nullopt;
  if (bitmap.bits != 1 && bitmap.bits != 4 && bitmap.bits != 8 && bitmap.bits != 24)
    return std::nullopt;
  if (bitmap.width == 0 || bitmap.height == 0 || bitmap.width > 1024 || bitmap.height > 2048)
    return std::nullopt;
  size_t table = info + cbFix;
  bitmap.headerEnd = table;
  if (bitmap.bits != 24) {
    size_t colors = size_t{1} << bitmap.bits;
    bitmap.headerEnd = table + colors * rgbSize;
    if (bitmap.headerEnd > file.size()) return std::nullopt;
    for (size_t i = 0; i < colors; ++i) {
      size_t entry = table + i * rgbSize;
      bitmap.palette.push_back(static_cast<uint8_t>(file[entry]) |
                               static_cast<uint8_t>(file[entry + 1]) << 8 |
                               static_cast<uint8_t>(file[entry + 2]) << 16);
    }
  }
  bitmap.stride = (bitmap.width * bitmap.bits + 31) / 32 * 4;
  size_t size = bitmap.stride * bitmap.height;
  if (offBits > file.size() || file.size() - offBits < size) return std::nullopt;
  bitmap.rows = file.substr(offBits, size);
  return bitmap;
}

}  // namespace

std::optional<IconImage> DecodeOs2Icon(std::string_view file) {
  size_t at = 0;
  if (file.size() >= kArrayHeader && Read16(file, 0) == kArray) at = kArrayHeader;
  if (file.size() < at + 2) return std::nullopt;
  uint32_t type = Read16(file, at);
  if (type != kMonoIcon && type != kColorIcon) return std::nullopt;
  std::optional<Bitmap> mask = ReadBitmap(file, at);
  if (!mask || mask->bits != 1 || mask->height % 2) return std::nullopt;
  uint32_t width = mask->width, height = mask->height / 2;

  std::optional<Bitmap> color;
  if (type == kColorIcon) {
    // The colour bitmap's header follows the mask's header and its colours.
    color = ReadBitmap(file, mask->headerEnd);
    if (!color || color->width != width || color->height != height) return std::nullopt;
  }

  IconImage image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.reserve(size_t{width} * height);
  for (uint32_t row = 0; row < height; ++row) {
    uint32_t y = height - 1 - row;  // the image runs top down
    for (uint32_t x = 0; x < width; ++x) {
      bool andBit = mask->Index(x, y + height);
      uint32_t pixel;
      if (andBit)
        pixel = 0;  // transparent; where the screen would be inverted as well
      else if (color)
        pixel = 0xFF000000 | color->Color(x, y);
      else
        pixel = 0xFF000000 | mask->Color(x, y);  // the XOR bit picks the colour
      image.pixels.push_back(pixel);
    }
  }
  return image;
}

bool ConvertIcon(const std::string& iconPath, const std::string& pngPath) {
  std::optional<std::string> file = prf::ReadWholeFile(iconPath);
  if (!file) return false;
  std::error_code ec;
  std::filesystem::create_directories(prf::DirectoryOf(pngPath), ec);
  prf::DirectoryLock lock(prf::DirectoryOf(pngPath));
  if (!lock.Held()) return false;
  if (file->size() >= 8 && std::memcmp(file->data(), "\x89PNG\r\n\x1a\n", 8) == 0)
    return prf::ReplaceFile(pngPath, *file);
  std::optional<IconImage> icon = DecodeOs2Icon(*file);
  if (!icon) return false;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon->width);
  image.height = static_cast<png_uint_32>(icon->height);
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian memory
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, icon->pixels.data(), 0, nullptr))
    return false;
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, icon->pixels.data(), 0, nullptr))
    return false;
  png.resize(size);
  return prf::ReplaceFile(pngPath, png);
}

}  // namespace pm::wps
