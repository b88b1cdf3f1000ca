// OS/2 bit-map files. Each image starts with a 14-byte file header (type,
// size, hot spot, offset of its bits) and an info header: version 1's of 12
// bytes, or version 2's of 16 to 64, whose fields past the length it gives
// count as 0. Its palette follows, 3 bytes an entry in version 1, 4 in
// version 2. Rows run bottom up, each padded to 4 bytes. An icon or pointer
// is a 1-bit mask twice the image's height, its lower half the XOR mask and
// its upper half the AND mask; a colour one has the header of its colour
// bitmap right after the mask's palette. A bitmap array chains images, each
// behind a 14-byte header (type, size, offset of the next one, display
// size). Every offset counts from the start of the file, and every one is
// checked against the file's length before anything is read there.
#include "os2bitmap.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t Signature(const char (&two)[3]) {
  return static_cast<uint16_t>(static_cast<uint8_t>(two[0]) | static_cast<uint8_t>(two[1]) << 8);
}
constexpr uint16_t kBitmap = Signature("BM");
constexpr uint16_t kArray = Signature("BA");
constexpr uint16_t kIcon = Signature("IC");
constexpr uint16_t kColourIcon = Signature("CI");
constexpr uint16_t kPointer = Signature("PT");
constexpr uint16_t kColourPointer = Signature("CP");

constexpr size_t kFileHeader = 14;
constexpr size_t kArrayHeader = 14;
constexpr uint32_t kMaxSide = 4096;  // pixels either way, masks included
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kTransparent = 0;

uint32_t Get16(std::string_view file, size_t at) {
  return static_cast<uint8_t>(file[at]) | static_cast<uint32_t>(static_cast<uint8_t>(file[at + 1])) << 8;
}
uint32_t Get32(std::string_view file, size_t at) { return Get16(file, at) | Get16(file, at + 2) << 16; }

bool Fits(std::string_view file, size_t at, size_t length) {
  return at <= file.size() && length <= file.size() - at;
}

bool Truncated(const std::string& what, size_t at, size_t length, std::string_view file, std::string& error) {
  error = "truncated: " + what + " would take bytes " + std::to_string(at) + " to " + std::to_string(at + length) +
          " of a file of " + std::to_string(file.size()) + " bytes";
  return false;
}

// One bitmap of the file: its headers, palette and bits.
struct Bitmap {
  size_t at = 0;  // of its file header
  uint16_t type = 0;
  int xHotspot = 0, yHotspot = 0;
  uint32_t cx = 0, cy = 0, bits = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  size_t end = 0;                 // past the palette
  std::string_view rows;          // bottom up
  size_t stride = 0;

  // The pixel's value as stored: a palette index, or 0xRRGGBB at 24 bits.
  uint32_t Value(uint32_t x, uint32_t yFromBottom) const {
    const auto* row = reinterpret_cast<const uint8_t*>(rows.data()) + yFromBottom * stride;
    switch (bits) {
      case 1: return row[x / 8] >> (7 - x % 8) & 1;
      case 4: return row[x / 2] >> (x % 2 ? 0 : 4) & 0xF;
      case 8: return row[x];
      default: return row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16;  // blue, green, red
    }
  }

  bool Colours(std::vector<uint32_t>& out, std::string& error) const;
};

std::string At(const Bitmap& h) { return "the bitmap at byte " + std::to_string(h.at); }

// The info header's fields; colours and entrySize say how the palette after
// it is laid out.
bool ReadInfo(std::string_view file, size_t info, Bitmap& h, size_t& colours, size_t& entrySize,
              std::string& error) {
  uint32_t cbFix = Get32(file, info), planes, used = 0;
  if (cbFix != 12 && (cbFix < 16 || cbFix > 64)) {
    error = At(h) + " has a header of " + std::to_string(cbFix) + " bytes; an OS/2 bitmap header has 12, or 16 to 64";
    return false;
  }
  if (!Fits(file, info, cbFix)) return Truncated("the bitmap header", info, cbFix, file, error);
  if (cbFix == 12) {
    h.cx = Get16(file, info + 4);
    h.cy = Get16(file, info + 6);
    planes = Get16(file, info + 8);
    h.bits = Get16(file, info + 10);
    entrySize = 3;
  } else {
    auto field = [&](size_t offset) { return offset + 4 <= cbFix ? Get32(file, info + offset) : 0; };
    h.cx = Get32(file, info + 4);
    h.cy = Get32(file, info + 8);
    planes = Get16(file, info + 12);
    h.bits = Get16(file, info + 14);
    if (uint32_t compression = field(16)) {
      error = At(h) + " is compressed (method " + std::to_string(compression) + "); only uncompressed bitmaps are read";
      return false;
    }
    used = field(32);
    entrySize = 4;
  }
  if (planes != 1) {
    error = At(h) + " has " + std::to_string(planes) + " planes, not 1";
    return false;
  }
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24) {
    error = At(h) + " has " + std::to_string(h.bits) + " bits a pixel; 1, 4, 8 and 24 are read";
    return false;
  }
  if (h.cx == 0 || h.cy == 0 || h.cx > kMaxSide || h.cy > kMaxSide) {
    error = At(h) + " is " + std::to_string(h.cx) + " x " + std::to_string(h.cy) + " pixels; 1 to " +
            std::to_string(kMaxSide) + " either way are read";
    return false;
  }
  // Version 2 may give fewer colours than the depth allows; at 24 bits, a
  // palette for devices of fewer colours, which is passed over.
  size_t full = h.bits == 24 ? 0 : size_t{1} << h.bits;
  if (h.bits != 24 && used > full) {
    error = At(h) + " has " + std::to_string(h.bits) + " bits a pixel but a palette of " + std::to_string(used) +
            " colours";
    return false;
  }
  colours = used ? used : full;
  return true;
}

bool ReadBitmap(std::string_view file, size_t at, Bitmap& h, std::string& error) {
  h.at = at;
  if (!Fits(file, at, kFileHeader + 4)) return Truncated("the bitmap header", at, kFileHeader + 4, file, error);
  h.type = static_cast<uint16_t>(Get16(file, at));
  h.xHotspot = static_cast<int16_t>(Get16(file, at + 6));
  h.yHotspot = static_cast<int16_t>(Get16(file, at + 8));
  uint32_t offBits = Get32(file, at + 10);
  size_t colours = 0, entrySize = 0;
  if (!ReadInfo(file, at + kFileHeader, h, colours, entrySize, error)) return false;
  size_t table = at + kFileHeader + Get32(file, at + kFileHeader);
  if (!Fits(file, table, colours * entrySize))
    return Truncated("the palette of " + At(h), table, colours * entrySize, file, error);
  if (h.bits != 24) {
    for (size_t entry = table; entry < table + colours * entrySize; entry += entrySize)
      h.palette.push_back(Get16(file, entry) | static_cast<uint32_t>(static_cast<uint8_t>(file[entry + 2])) << 16);
  }
  h.end = table + colours * entrySize;
  h.stride = (size_t{h.cx} * h.bits + 31) / 32 * 4;
  if (!Fits(file, offBits, h.stride * h.cy)) return Truncated("the bits of " + At(h), offBits, h.stride * h.cy, file, error);
  h.rows = file.substr(offBits, h.stride * h.cy);
  return true;
}

// The opaque colours of the bitmap, top row first.
bool Bitmap::Colours(std::vector<uint32_t>& out, std::string& error) const {
  out.clear();
  out.reserve(size_t{cx} * cy);
  for (uint32_t row = 0; row < cy; ++row) {
    for (uint32_t x = 0; x < cx; ++x) {
      uint32_t value = Value(x, cy - 1 - row);
      if (bits != 24 && value >= palette.size()) {
        error = At(*this) + " gives the pixel at column " + std::to_string(x) + ", row " + std::to_string(row) +
                " from the top colour " + std::to_string(value) + " of a palette of " + std::to_string(palette.size());
        return false;
      }
      out.push_back(kBlack | (bits == 24 ? value : palette[value]));
    }
  }
  return true;
}

bool IsMasked(uint32_t type) {
  return type == kIcon || type == kColourIcon || type == kPointer || type == kColourPointer;
}

// One image of the file: a bitmap, or an icon or pointer with its mask and,
// in colour, its colour bitmap.
struct Image {
  Bitmap first;
  Bitmap colour;
  bool hasColour = false;

  bool IsBitmap() const { return first.type == kBitmap; }
  uint32_t Width() const { return first.cx; }
  uint32_t Height() const { return IsBitmap() ? first.cy : first.cy / 2; }
  uint32_t Depth() const { return hasColour ? colour.bits : first.bits; }
};

bool ReadImage(std::string_view file, size_t at, Image& image, std::string& error) {
  if (!Fits(file, at, 2)) return Truncated("the image", at, 2, file, error);
  uint32_t type = Get16(file, at);
  if (type != kBitmap && !IsMasked(type)) {
    error = "the image at byte " + std::to_string(at) + " is not a bitmap, icon or pointer";
    return false;
  }
  if (!ReadBitmap(file, at, image.first, error)) return false;
  const Bitmap& mask = image.first;
  if (image.IsBitmap()) return true;
  if (mask.bits != 1 || mask.cy % 2) {
    error = "the mask at byte " + std::to_string(at) + " is " + std::to_string(mask.cy) + " pixels high at " +
            std::to_string(mask.bits) + " bits a pixel; a mask has 1, and twice the image's height";
    return false;
  }
  if (type != kColourIcon && type != kColourPointer) return true;
  image.hasColour = true;
  if (!ReadBitmap(file, mask.end, image.colour, error)) return false;
  if (image.colour.cx != image.Width() || image.colour.cy != image.Height()) {
    error = "the colour bitmap at byte " + std::to_string(mask.end) + " is " + std::to_string(image.colour.cx) +
            " x " + std::to_string(image.colour.cy) + " pixels, its mask's image " + std::to_string(image.Width()) +
            " x " + std::to_string(image.Height());
    return false;
  }
  return true;
}

// The images of a bitmap array, in their order.
bool ReadArray(std::string_view file, std::vector<Image>& images, std::string& error) {
  size_t at = 0;
  for (;;) {
    if (!Fits(file, at, kArrayHeader)) return Truncated("the bitmap array's header", at, kArrayHeader, file, error);
    if (Get16(file, at) != kArray) {
      error = "the bitmap array's header at byte " + std::to_string(at) + " does not start with \"BA\"";
      return false;
    }
    Image image;
    if (!ReadImage(file, at + kArrayHeader, image, error)) return false;
    if (!images.empty() && image.IsBitmap() != images.front().IsBitmap()) {
      error = "the bitmap array holds bitmaps and icons or pointers together";
      return false;
    }
    images.push_back(std::move(image));
    uint32_t next = Get32(file, at + 6);
    if (next == 0) return true;
    // Only forward, so that the chain ends.
    if (next <= at) {
      error = "the bitmap array's header at byte " + std::to_string(at) + " names the next at byte " +
              std::to_string(next) + ", not after it";
      return false;
    }
    at = next;
  }
}

// An icon's or pointer's: the deepest of 32 x 32, else of the size nearest
// to it; the earlier of two alike.
const Image& Choose(const std::vector<Image>& images) {
  if (images.front().IsBitmap()) return images.front();
  auto distance = [](const Image& i) { return std::abs(int(i.Width()) - 32) + std::abs(int(i.Height()) - 32); };
  const Image* best = &images.front();
  for (const Image& image : images) {
    if (distance(image) < distance(*best) || (distance(image) == distance(*best) && image.Depth() > best->Depth()))
      best = &image;
  }
  return *best;
}

std::optional<ImageFile> Decode(const Image& image, std::string& error) {
  const Bitmap& first = image.first;
  ImageFile out{int(image.Width()), int(image.Height()), first.xHotspot, first.yHotspot, {}};
  if (image.IsBitmap()) {
    if (!first.Colours(out.pixels, error)) return std::nullopt;
    return out;
  }
  std::vector<uint32_t> colours;
  if (image.hasColour && !image.colour.Colours(colours, error)) return std::nullopt;
  const uint32_t w = image.Width(), h = image.Height();
  out.pixels.reserve(size_t{w} * h);
  for (uint32_t row = 0; row < h; ++row) {
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t y = h - 1 - row;
      bool andBit = first.Value(x, y + h), xorBit = first.Value(x, y);
      uint32_t pixel;
      if (andBit) pixel = xorBit ? kBlack : kTransparent;  // inverted, or the screen as it is
      else if (image.hasColour) pixel = colours[size_t{row} * w + x];
      else pixel = xorBit ? kWhite : kBlack;
      out.pixels.push_back(pixel);
    }
  }
  return out;
}

}  // namespace

bool IsOs2BitmapSignature(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  uint32_t type = Get16(bytes, 0);
  return type == kBitmap || type == kArray || IsMasked(type);
}

std::optional<ImageFile> DecodeOs2Bitmap(std::string_view file, std::string& error) {
  std::vector<Image> images;
  if (file.size() >= 2 && Get16(file, 0) == kArray) {
    if (!ReadArray(file, images, error)) return std::nullopt;
  } else {
    images.emplace_back();
    if (!ReadImage(file, 0, images.back(), error)) return std::nullopt;
  }
  return Decode(Choose(images), error);
}
