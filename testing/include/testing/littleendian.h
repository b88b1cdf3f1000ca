#pragma once
// Writing the fixed-width little-endian fields of binary files that tests
// and fuzz targets make byte by byte.
#include <cstdint>
#include <string>

namespace testing_support {

inline void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

inline void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace testing_support
