#include "pngfile.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace display {

namespace {

// The file to write the image to, or null. Only a plain file is written: a
// FIFO would wait for a reader (the screen held all that time), and a
// device is no image file.
std::FILE* CreateImageFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  std::FILE* file = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0) file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}

}  // namespace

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
  std::FILE* file = CreateImageFile(path);
  if (!file) return false;
  bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  written = std::fflush(file) == 0 && !std::ferror(file) && written;
  if (std::fclose(file) != 0 || !written) {
    // No piece of an image is left behind, as when the disk is full.
    std::remove(path.c_str());
    return false;
  }
  return true;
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
