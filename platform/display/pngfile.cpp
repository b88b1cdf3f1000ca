#include "pngfile.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace display {

namespace {

// The directory path names, open, and the name in it; -1 when the image may
// not go there. The directory must be ours or root's, where nobody else can
// put a link in its place meanwhile, or sticky (a shared /tmp) with the file
// not there yet. What is there already must be a plain file: a FIFO, a
// device or a link is left alone.
int OpenDirectory(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return -1;
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  struct stat st, there;
  const bool exists = fstatat(dir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
  const bool absent = !exists && errno == ENOENT;
  const bool trusted = fstat(dir, &st) == 0 && (st.st_uid == geteuid() || st.st_uid == 0);
  const bool sticky = (st.st_mode & S_ISVTX) != 0;
  if ((!trusted && !(sticky && absent)) || (exists && !S_ISREG(there.st_mode))) {
    close(dir);
    return -1;
  }
  return dir;
}

// Writes the image into a new file beside the target, then renames it into
// place: the target is never opened, so a link planted there is replaced,
// not written through, and a reader never sees half an image.
bool WriteBeside(int dir, const std::string& name, const png_image& image, const std::vector<png_byte>& rgb) {
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = "." + name + "." + std::to_string(getpid()) + "." + std::to_string(attempt);
    fd = openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  png_image copy = image;
  bool written = png_image_write_to_stdio(&copy, file, 0, rgb.data(), 0, nullptr) != 0;
  written = std::fflush(file) == 0 && !std::ferror(file) && written;
  written = std::fclose(file) == 0 && written;
  // No piece of an image is left behind, as when the disk is full.
  if (!written || renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return true;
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
  std::string name;
  int dir = OpenDirectory(path, name);
  if (dir < 0) return false;
  const bool saved = WriteBeside(dir, name, image, rgb);
  close(dir);
  return saved;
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
