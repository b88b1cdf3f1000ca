#include "accesslist.h"

namespace {

bool Word(const unsigned char* value, size_t size, size_t at, uint16_t& word) {
  if (at > size || size - at < 2) return false;
  word = static_cast<uint16_t>(value[at] | value[at + 1] << 8);
  return true;
}

void PutWord(std::vector<unsigned char>& out, uint16_t word) {
  out.push_back(static_cast<unsigned char>(word & 0xFF));
  out.push_back(static_cast<unsigned char>(word >> 8));
}

}  // namespace

std::vector<std::string> DecodeAccessList(const unsigned char* value, size_t size) {
  uint16_t type = 0, count = 0, firstType = 0;
  if (!Word(value, size, 0, type) || type != EAT_MVST || !Word(value, size, 4, count) || count == 0 ||
      !Word(value, size, 6, firstType) || firstType != EAT_ASCII)
    return {};

  std::vector<std::string> names;
  size_t at = 6;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    // Each name has its own type word; only the first one is examined.
    if (!Word(value, size, at + 2, length) || size - (at + 4) < length) return {};
    names.emplace_back(reinterpret_cast<const char*>(value + at + 4), length);
    at += 4 + length;
  }
  return names;
}

std::vector<unsigned char> EncodeAccessList(const std::vector<std::string>& names) {
  std::vector<unsigned char> out;
  if (names.empty()) return out;
  PutWord(out, EAT_MVST);
  PutWord(out, 0);
  PutWord(out, static_cast<uint16_t>(names.size()));
  for (const std::string& name : names) {
    PutWord(out, EAT_ASCII);
    PutWord(out, static_cast<uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  return out;
}
