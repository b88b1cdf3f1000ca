#pragma once
// Style words travel through the wrappers as int, as they always have; an int
// that holds WS_VISIBLE is negative, and widening it as a signed value would
// fill the upper half of a wider word with ones.
#include <platform/types.h>

#include <cstdint>

// The style as the 32 bits it is, in the platform's window-style word (or,
// for a caller that needs to know, in another).
template <typename Word = ULONG>
constexpr Word StyleBits(int style) {
  return static_cast<Word>(static_cast<uint32_t>(style));
}
