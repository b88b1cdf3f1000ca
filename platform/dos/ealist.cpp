// Packing and unpacking FEA2LIST and GEA2LIST buffers.
#include <platform/ealist.h>

#include <new>

namespace platform {
namespace {

// next-entry offset, flags, name length, value length
constexpr size_t kFeaHeader = 4 + 1 + 1 + 2;
// next-entry offset, name length
constexpr size_t kGeaHeader = 4 + 1;
constexpr size_t kListHeader = 4;

uint32_t Read32(const unsigned char* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Put32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Lays out entries one after another on 4-byte boundaries, linking each to
// the next, and sets the list's size field.
class ListWriter {
 public:
  explicit ListWriter(std::vector<unsigned char>& out) : out_(out) { out_.assign(kListHeader, 0); }

  unsigned char* Begin(size_t size) {
    size_t at = out_.size();
    if (previous_ != 0) {
      at = (at + 3) & ~size_t{3};
      Put32(out_.data() + previous_, uint32_t(at - previous_));
    }
    previous_ = at;
    out_.resize(at + size, 0);
    return out_.data() + at;
  }

  bool Finish() {
    if (out_.size() > UINT32_MAX) return false;
    Put32(out_.data(), uint32_t(out_.size()));
    return true;
  }

 private:
  std::vector<unsigned char>& out_;
  size_t previous_ = 0;
};

// The entries of a list, each checked to lie inside it before readEntry
// takes its name and value. Offsets are 64-bit so that no sum of 32-bit
// fields can wrap.
template <typename ReadEntry>
std::optional<std::vector<ExtendedAttribute>> Unpack(const void* list, size_t size, ULONG* errorOffset,
                                                     ReadEntry readEntry) try {
  const auto* bytes = static_cast<const unsigned char*>(list);
  if (errorOffset) *errorOffset = 0;
  if (list == nullptr || size < kListHeader) return std::nullopt;
  uint64_t end = Read32(bytes);
  if (end < kListHeader || end > size) return std::nullopt;
  std::vector<ExtendedAttribute> entries;
  for (uint64_t offset = kListHeader;;) {
    if (errorOffset) *errorOffset = ULONG(offset);
    ExtendedAttribute entry;
    entry.offset = uint32_t(offset);
    if (!readEntry(bytes + offset, end - offset, entry)) return std::nullopt;
    entries.push_back(std::move(entry));
    uint64_t next = Read32(bytes + offset);
    if (next == 0) break;
    if (offset + next >= end) return std::nullopt;
    offset += next;
  }
  if (errorOffset) *errorOffset = 0;
  return entries;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

}  // namespace

// Every function answers "nothing" when memory runs out, so that callers
// that promise no exceptions need not catch any.
std::vector<unsigned char> PackFeaList(const std::vector<ExtendedAttribute>& attributes) try {
  std::vector<unsigned char> out;
  ListWriter writer(out);
  for (const ExtendedAttribute& attribute : attributes) {
    if (attribute.name.size() > 255 || attribute.value.size() > 0xFFFF) return {};
    size_t nameLength = attribute.name.size(), valueLength = attribute.value.size();
    unsigned char* entry = writer.Begin(kFeaHeader + nameLength + 1 + valueLength);
    entry[4] = attribute.flags;
    entry[5] = static_cast<unsigned char>(nameLength);
    entry[6] = static_cast<unsigned char>(valueLength & 0xFF);
    entry[7] = static_cast<unsigned char>(valueLength >> 8);
    attribute.name.copy(reinterpret_cast<char*>(entry + kFeaHeader), nameLength);
    attribute.value.copy(reinterpret_cast<char*>(entry + kFeaHeader + nameLength + 1), valueLength);
  }
  if (!writer.Finish()) return {};
  return out;
} catch (const std::bad_alloc&) {
  return {};
}

std::vector<unsigned char> PackGeaList(const std::vector<std::string>& names, size_t size) try {
  std::vector<unsigned char> out;
  ListWriter writer(out);
  for (const std::string& name : names) {
    if (name.size() > 255) return {};
    unsigned char* entry = writer.Begin(kGeaHeader + name.size() + 1);
    entry[4] = static_cast<unsigned char>(name.size());
    name.copy(reinterpret_cast<char*>(entry + kGeaHeader), name.size());
  }
  if (out.size() < size) out.resize(size, 0);
  if (!writer.Finish()) return {};
  return out;
} catch (const std::bad_alloc&) {
  return {};
}

std::vector<unsigned char> FeaReplyBuffer(size_t size) try {
  std::vector<unsigned char> out(size < kListHeader ? kListHeader : size, 0);
  Put32(out.data(), uint32_t(out.size() > UINT32_MAX ? UINT32_MAX : out.size()));
  return out;
} catch (const std::bad_alloc&) {
  return {};
}

std::optional<std::vector<ExtendedAttribute>> UnpackFeaList(const void* list, size_t size, ULONG* errorOffset) {
  return Unpack(list, size, errorOffset, [](const unsigned char* entry, uint64_t room, ExtendedAttribute& out) {
    if (room < kFeaHeader) return false;
    size_t nameLength = entry[5];
    size_t valueLength = size_t(entry[6]) | size_t(entry[7]) << 8;
    if (room < kFeaHeader + nameLength + 1 + valueLength) return false;
    const char* name = reinterpret_cast<const char*>(entry + kFeaHeader);
    out.name.assign(name, nameLength);
    out.value.assign(name + nameLength + 1, valueLength);
    out.flags = entry[4];
    return true;
  });
}

std::optional<std::vector<ExtendedAttribute>> UnpackGeaList(const void* list, size_t size, ULONG* errorOffset) {
  return Unpack(list, size, errorOffset, [](const unsigned char* entry, uint64_t room, ExtendedAttribute& out) {
    if (room < kGeaHeader || room < kGeaHeader + entry[4]) return false;
    out.name.assign(reinterpret_cast<const char*>(entry + kGeaHeader), entry[4]);
    return true;
  });
}

}  // namespace platform
