#pragma once
// OS/2 bit-map files: bitmaps, icons, pointers and bitmap arrays.
#include "imagefile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The two bytes an OS/2 bit-map file of any kind starts with ("BM", "BA",
// "IC", "CI", "PT", "CP").
bool IsOs2BitmapSignature(std::string_view bytes);

// Empty, with the reason in error, when the bytes are not a whole bit-map
// file of a kind and layout this reads.
std::optional<ImageFile> DecodeOs2Bitmap(std::string_view file, std::string& error);
