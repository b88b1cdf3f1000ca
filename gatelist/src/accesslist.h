#pragma once
// The value of a directory's access-list attribute: a multi-valued
// single-type header (0xFFDE, code page 0, count) and then, for each name, its
// own ASCII type word (0xFFFD), its length and its bytes. Words are
// little-endian 16-bit.
#include <platform/dos.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The names of a value, in order; none when the value is not such a list
// (wrong header, no names, the first type word not ASCII) or is cut short.
std::vector<std::string> DecodeAccessList(const unsigned char* value, size_t size);

// The value for the names; empty for no names, since an empty list is not stored.
std::vector<unsigned char> EncodeAccessList(const std::vector<std::string>& names);
