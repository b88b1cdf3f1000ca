#pragma once
// Extended-attribute lists (FEA2LIST, GEA2LIST) made from and taken apart
// into plain values. A list is a buffer that starts with its 32-bit size
// field; each entry starts with the offset of the next one (0 for the last),
// and entries after the first begin on 4-byte boundaries. All fields are
// little-endian. Where memory runs out, each function answers as for a list
// it cannot make or read.
#include <platform/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ExtendedAttribute {
  std::string name;
  std::string value;  // the exact bytes; none means "no value" (removes the attribute when written)
  uint8_t flags = 0;
  // Where the entry stood in the list it was taken from.
  uint32_t offset = 0;
};

// An FEA2LIST of the attributes, its size field the list's size; empty when
// one cannot be described (a name longer than 255 bytes, a value longer
// than 65535).
PLATFORM_EXPORT std::vector<unsigned char> PackFeaList(const std::vector<ExtendedAttribute>& attributes);

// A GEA2LIST naming the attributes, zero-filled to at least size bytes, its
// size field the buffer's size; empty when a name is longer than 255 bytes.
PLATFORM_EXPORT std::vector<unsigned char> PackGeaList(const std::vector<std::string>& names, size_t size = 0);

// A zeroed buffer of size bytes (at least 4) for an FEA2LIST to be filled in,
// its size field set to the buffer's size.
PLATFORM_EXPORT std::vector<unsigned char> FeaReplyBuffer(size_t size);

// The entries of the list in a buffer of size bytes, or nothing when the
// list is inconsistent: its size field below 4 or beyond the buffer, an
// entry reaching past the list's end, a next-entry offset that does not lead
// forward to a place inside the list. errorOffset then tells the entry at
// fault. Names are not checked here.
PLATFORM_EXPORT std::optional<std::vector<ExtendedAttribute>> UnpackFeaList(const void* list, size_t size,
                                                                            ULONG* errorOffset = nullptr);
// The names of a GEA2LIST, as attributes without values.
PLATFORM_EXPORT std::optional<std::vector<ExtendedAttribute>> UnpackGeaList(const void* list, size_t size,
                                                                            ULONG* errorOffset = nullptr);

}  // namespace platform
