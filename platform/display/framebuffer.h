#pragma once
// The screen: one 32-bit framebuffer, pixels 0x00RRGGBB, row 0 at the top.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

class Framebuffer {
 public:
  Framebuffer(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Row(int row) { return pixels_.data() + size_t(row) * width_; }
  const uint32_t* Row(int row) const { return pixels_.data() + size_t(row) * width_; }
  uint32_t At(int column, int row) const { return Row(row)[column]; }
  // A new size; the pixels are black afterwards.
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * height, 0);
  }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

}  // namespace display
