// Image files a resource script may name: decoding never reads outside the
// file, and gives either a whole image of a sane size or nothing and the
// reason.
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto image = DecodeImageFile(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!image) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(image->cx >= 1 && image->cx <= 4096 && image->cy >= 1 && image->cy <= 4096);
  FUZZ_CHECK(image->pixels.size() == size_t(image->cx) * size_t(image->cy));
  for (uint32_t pixel : image->pixels) FUZZ_CHECK(pixel == 0 || pixel >> 24 != 0);
  return 0;
}
