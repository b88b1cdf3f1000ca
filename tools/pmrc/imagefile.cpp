/*
 * Turns image bytes into pixels, choosing the decoder by the leading bytes and not by the file's
 * name. ReadImageFile loads the whole file, passes the bytes to DecodeImageFile and puts the path
 * before whatever reason comes back. PNG is decoded here through libpng's simplified interface,
 * while the OS/2 kinds go to DecodeOs2Bitmap.
 */
#include "imagefile.h"

#include "os2bitmap.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr uint32_t kMaxPngSide = 4096;
// Far more than a bitmap array of the largest images takes.
constexpr off_t kMaxFileSize = off_t{64} << 20;

std::optional<ImageFile> DecodePng(std::string_view bytes, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  // libpng checks the version when reading begins, so it has to be set on the zeroed struct first.
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("not a PNG image libpng reads: ") + png.message;
    return std::nullopt;
  }
  // Only the header has been read so far, so the limit holds before any pixel memory is taken:
  // 4096 x 4096 pixels of 4 bytes are 64 MiB.
  if (png.width > kMaxPngSide || png.height > kMaxPngSide) {
    error = "the PNG image is " + std::to_string(png.width) + " x " + std::to_string(png.height) +
            " pixels; at most " + std::to_string(kMaxPngSide) + " either way are read";
    // Giving up between begin and finish leaves libpng's read state allocated, so it is released
    // here.
    png_image_free(&png);
    return std::nullopt;
  }
  // Blue, green, red, alpha in memory: 0xAARRGGBB as a little-endian word.
  png.format = PNG_FORMAT_BGRA;
  ImageFile image{int(png.width), int(png.height), 0, 0, std::vector<uint32_t>(size_t{png.width} * png.height)};
  // A row stride of 0 means tightly packed rows, top row first, which is the layout of pixels.
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    error = std::string("the PNG image is damaged: ") + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  // A PNG may keep a colour under full transparency; 0x00FF0000 becomes 0 here, as ImageFile
  // promises.
  for (uint32_t& pixel : image.pixels)
    if (pixel >> 24 == 0) pixel = 0;
  return image;
}

// The whole file; a FIFO or device is refused without waiting on it.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st;
  std::string bytes;
  // error doubles as the flag that stops the read loop, so it must be empty on entry. Checking the
  // open descriptor, not the path, makes sure that the file examined is the one read.
  if (fstat(fd, &st) != 0) error = std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) error = "not a file";
  else if (st.st_size > kMaxFileSize) error = "larger than any image file this reads";
  else bytes.resize(size_t(st.st_size));
  size_t done = 0;
  // read may deliver less than asked, so done moves on by what came. Anything appended after fstat
  // is left out.
  while (error.empty() && done < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    else if (n == 0) bytes.resize(done);  // shortened while being read
    else done += size_t(n);
  }
  close(fd);
  if (!error.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<ImageFile> DecodeImageFile(std::string_view bytes, std::string& error) {
  if (bytes.starts_with(kPngSignature)) return DecodePng(bytes, error);
  if (IsOs2BitmapSignature(bytes)) return DecodeOs2Bitmap(bytes, error);
  error = "not an image file: it starts with none of \"BM\", \"BA\", \"IC\", \"CI\", \"PT\", \"CP\" and PNG's signature";
  return std::nullopt;
}

std::optional<ImageFile> ReadImageFile(const std::string& hostPath, std::string& error) {
  std::string reason;
  std::optional<std::string> bytes = ReadWholeFile(hostPath, reason);
  std::optional<ImageFile> image = bytes ? DecodeImageFile(*bytes, reason) : std::nullopt;
  if (!image) error = hostPath + ": " + reason;
  return image;
}
