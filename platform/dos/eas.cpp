#include "eas.h"

#include "pathmap.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <strings.h>
#include <vector>

namespace dos {
namespace {

constexpr std::string_view kPrefix = "user.";
constexpr size_t kFea2Header = offsetof(FEA2, szName);
constexpr size_t kGea2Header = offsetof(GEA2, szName);

APIRET EaError(int error) {
  if (error == ENOTSUP) return ERROR_EAS_NOT_SUPPORTED;
  if (error == E2BIG || error == ERANGE) return ERROR_EA_VALUE_UNSUPPORTABLE;
  return FromErrno(error);
}

uint32_t Align4(uint32_t n) { return (n + 3) & ~3u; }

// The EA names (without the prefix) of path. A file system without
// attributes simply has none.
APIRET ListNames(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> buffer;
  for (;;) {
    ssize_t size = llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? NO_ERROR : FromErrno(errno);
    buffer.resize(static_cast<size_t>(size) + 1);
    size = llistxattr(path.c_str(), buffer.data(), buffer.size());
    if (size < 0 && errno == ERANGE) continue;  // grew in between
    if (size < 0) return FromErrno(errno);
    buffer.resize(static_cast<size_t>(size));
    break;
  }
  for (size_t i = 0; i < buffer.size();) {
    std::string name(buffer.data() + i);
    i += name.size() + 1;
    if (name.compare(0, kPrefix.size(), kPrefix) == 0 && name.size() - kPrefix.size() <= 255)
      names.push_back(name.substr(kPrefix.size()));
  }
  std::sort(names.begin(), names.end());  // sizes do not depend on the host's order
  return NO_ERROR;
}

std::optional<std::string> StoredName(const std::vector<std::string>& names, std::string_view name) {
  for (const auto& stored : names)
    if (stored.size() == name.size() && strncasecmp(stored.data(), name.data(), name.size()) == 0)
      return stored;
  return std::nullopt;
}

APIRET ReadValue(const std::string& path, const std::string& name, std::vector<char>& value) {
  std::string key = std::string(kPrefix) + name;
  for (;;) {
    ssize_t size = lgetxattr(path.c_str(), key.c_str(), nullptr, 0);
    if (size < 0) return EaError(errno);
    value.resize(static_cast<size_t>(size));
    size = lgetxattr(path.c_str(), key.c_str(), value.data(), value.size());
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return EaError(errno);
    value.resize(static_cast<size_t>(size));
    return value.size() > 0xFFFF ? ERROR_EA_VALUE_UNSUPPORTABLE : NO_ERROR;
  }
}

}  // namespace

APIRET EaListSize(const std::string& path, uint32_t& cbList) {
  std::vector<std::string> names;
  if (APIRET rc = ListNames(path, names)) return rc;
  // Entries after the first start on 4-byte boundaries, as QueryEas lays
  // them out.
  uint32_t size = 4;
  bool first = true;
  for (const auto& name : names) {
    std::vector<char> value;
    if (ReadValue(path, name, value) != NO_ERROR) continue;
    if (!first) size = Align4(size);
    size += static_cast<uint32_t>(kFea2Header + name.size() + 1 + value.size());
    first = false;
  }
  cbList = size;
  return NO_ERROR;
}

APIRET QueryEas(const std::string& path, EAOP2& eaop) {
  const GEA2LIST* request = eaop.fpGEA2List;
  FEA2LIST* reply = eaop.fpFEA2List;
  if (!request || !reply || request->cbList < 4 || reply->cbList < 4) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> names;
  if (APIRET rc = ListNames(path, names)) return rc;

  const auto* in = reinterpret_cast<const char*>(request);
  auto* out = reinterpret_cast<char*>(reply);
  uint32_t capacity = reply->cbList;
  uint32_t inOffset = 4;
  uint32_t outOffset = 4;
  uint32_t previous = 0;  // offset of the entry written last, 0 for none
  for (;;) {
    eaop.oError = inOffset;
    if (inOffset + kGea2Header > request->cbList) return ERROR_EA_LIST_INCONSISTENT;
    GEA2 gea;
    std::memcpy(&gea, in + inOffset, kGea2Header);
    if (gea.cbName == 0) return ERROR_INVALID_EA_NAME;
    if (inOffset + kGea2Header + gea.cbName > request->cbList) return ERROR_EA_LIST_INCONSISTENT;
    std::string_view name(in + inOffset + kGea2Header, gea.cbName);

    std::vector<char> value;
    if (auto stored = StoredName(names, name)) {
      if (APIRET rc = ReadValue(path, *stored, value)) return rc;
    }
    uint32_t entry = static_cast<uint32_t>(kFea2Header + name.size() + 1 + value.size());
    uint32_t at = previous ? Align4(outOffset) : outOffset;
    if (at + entry > capacity) return ERROR_BUFFER_OVERFLOW;
    if (previous) {
      uint32_t next = at - previous;
      std::memcpy(out + previous, &next, sizeof next);
    }
    FEA2 fea{0, 0, static_cast<uint8_t>(name.size()), static_cast<uint16_t>(value.size()), {0}};
    std::memcpy(out + at, &fea, kFea2Header);
    std::memcpy(out + at + kFea2Header, name.data(), name.size());
    out[at + kFea2Header + name.size()] = '\0';
    if (!value.empty()) std::memcpy(out + at + kFea2Header + name.size() + 1, value.data(), value.size());
    previous = at;
    outOffset = at + entry;

    if (gea.oNextEntryOffset == 0) break;
    inOffset += gea.oNextEntryOffset;
  }
  reply->cbList = outOffset;
  eaop.oError = 0;
  return NO_ERROR;
}

APIRET SetEas(const std::string& path, const FEA2LIST& list, ULONG& oError) {
  if (list.cbList < 4) return ERROR_EA_LIST_INCONSISTENT;
  std::vector<std::string> names;
  if (APIRET rc = ListNames(path, names)) return rc;
  const auto* base = reinterpret_cast<const char*>(&list);
  uint32_t offset = 4;
  while (offset < list.cbList) {
    oError = offset;
    if (offset + kFea2Header > list.cbList) return ERROR_EA_LIST_INCONSISTENT;
    FEA2 fea;
    std::memcpy(&fea, base + offset, kFea2Header);
    if (offset + kFea2Header + fea.cbName + 1 + fea.cbValue > list.cbList) return ERROR_EA_LIST_INCONSISTENT;
    std::string_view name(base + offset + kFea2Header, fea.cbName);
    if (name.empty() || name.find('\0') != std::string_view::npos) return ERROR_INVALID_EA_NAME;
    const char* value = base + offset + kFea2Header + fea.cbName + 1;

    std::string key = std::string(kPrefix) + StoredName(names, name).value_or(std::string(name));
    if (fea.cbValue == 0) {
      if (lremovexattr(path.c_str(), key.c_str()) != 0 && errno != ENODATA) return EaError(errno);
    } else if (lsetxattr(path.c_str(), key.c_str(), value, fea.cbValue, 0) != 0) {
      return EaError(errno);
    }
    if (fea.oNextEntryOffset == 0) break;
    offset += fea.oNextEntryOffset;
  }
  oError = 0;
  return NO_ERROR;
}

APIRET CopyEas(const std::string& from, const std::string& to) {
  std::vector<std::string> names;
  if (APIRET rc = ListNames(from, names)) return rc;
  for (const auto& name : names) {
    std::vector<char> value;
    if (APIRET rc = ReadValue(from, name, value)) return rc;
    std::string key = std::string(kPrefix) + name;
    if (lsetxattr(to.c_str(), key.c_str(), value.data(), value.size(), 0) != 0) return EaError(errno);
  }
  return NO_ERROR;
}

}  // namespace dos
