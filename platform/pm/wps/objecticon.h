#pragma once
// Icon files of desktop objects as PNG images for the host desktop.
//
// Read: OS/2 icon files, monochrome ("IC") or colour ("CI"), alone or as the
// first of a bitmap array ("BA"), with version 1 or 2 bitmap headers and 1,
// 4, 8 or 24 bits per pixel; and files that already are PNG images.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::wps {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// Empty when the bytes are not an icon this code reads.
std::optional<IconImage> DecodeOs2Icon(std::string_view file);

// Writes the icon file (a host path) as a PNG image to pngPath; false when
// it cannot be read or converted.
bool ConvertIcon(const std::string& iconPath, const std::string& pngPath);

}  // namespace pm::wps
