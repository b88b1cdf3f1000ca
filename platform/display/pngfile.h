#pragma once
// Screen images as PNG files (8-bit RGB).
#include "framebuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace display {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// Writes the part of the screen from column left, row top, of the given size.
bool SavePng(const Framebuffer& screen, int left, int top, int width, int height,
             const std::string& path);
bool LoadPng(const std::string& path, Image& image);

}  // namespace display
