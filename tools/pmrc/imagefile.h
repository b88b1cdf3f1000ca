#pragma once
// The image files a resource script names for its POINTER, ICON and BITMAP
// statements: OS/2 bitmaps ("BM"), icons ("IC", colour "CI"), pointers ("PT",
// colour "CP") and bitmap arrays of them ("BA"), and PNG images.
//
// From a bitmap array an icon or pointer is the deepest image of 32 x 32
// pixels (of the size nearest to that when there is none), a bitmap the
// first image. A pointer's or icon's inverted pixels (AND and XOR masks both
// set), which show the screen under them inverted, come out opaque black: on
// the light windows they are drawn over, that is what a person saw there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImageFile {
  int cx, cy, xHotspot, yHotspot;  // hot spot from the left and from the bottom
  std::vector<uint32_t> pixels;    // 0xAARRGGBB, top row first; transparent ones are 0
};

// Empty, with the reason in error (which names the file), when the file
// cannot be read or is not an image of the kinds above.
std::optional<ImageFile> ReadImageFile(const std::string& hostPath, std::string& error);

// The same for the bytes of such a file; the error does not name it.
std::optional<ImageFile> DecodeImageFile(std::string_view bytes, std::string& error);
