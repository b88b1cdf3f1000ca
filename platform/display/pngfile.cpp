#include "pngfile.h"

#include <png.h>

namespace display {

bool SavePng(const Framebuffer& screen, int left, int top, int width, int height,
             const std::string& path) {
  if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > screen.Width() ||
      top + height > screen.Height())
    return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(size_t(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    const uint32_t* src = screen.Row(top + row) + left;
    png_byte* dst = rgb.data() + size_t(row) * width * 3;
    for (int column = 0; column < width; ++column) {
      dst[3 * column] = (src[column] >> 16) & 0xFF;
      dst[3 * column + 1] = (src[column] >> 8) & 0xFF;
      dst[3 * column + 2] = src[column] & 0xFF;
    }
  }
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool LoadPng(const std::string& path, Image& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(size_t(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = (uint32_t(rgb[3 * i]) << 16) | (uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
  return true;
}

}  // namespace display
