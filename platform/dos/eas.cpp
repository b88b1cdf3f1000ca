#include "eas.h"

#include "pathmap.h"

#include <platform/ealist.h>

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

APIRET EaError(int error) {
  if (error == ENOTSUP) return ERROR_EAS_NOT_SUPPORTED;
  if (error == E2BIG || error == ERANGE) return ERROR_EA_VALUE_UNSUPPORTABLE;
  return FromErrno(error);
}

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

APIRET ReadValue(const std::string& path, const std::string& name, std::string& value) {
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
  std::vector<platform::ExtendedAttribute> all;
  for (const auto& name : names) {
    platform::ExtendedAttribute attribute;
    attribute.name = name;
    if (ReadValue(path, name, attribute.value) == NO_ERROR) all.push_back(std::move(attribute));
  }
  cbList = static_cast<uint32_t>(platform::PackFeaList(all).size());
  return NO_ERROR;
}

APIRET QueryEas(const std::string& path, EAOP2& eaop) {
  const GEA2LIST* request = eaop.fpGEA2List;
  FEA2LIST* reply = eaop.fpFEA2List;
  if (!request || !reply || request->cbList < 4 || reply->cbList < 4) return ERROR_INVALID_PARAMETER;
  // The caller's lists are as long as their size fields say.
  auto wanted = platform::UnpackGeaList(request, request->cbList, &eaop.oError);
  if (!wanted) return ERROR_EA_LIST_INCONSISTENT;
  std::vector<std::string> names;
  if (APIRET rc = ListNames(path, names)) return rc;

  // An attribute the file lacks comes back without a value.
  std::vector<platform::ExtendedAttribute> found;
  for (const auto& entry : *wanted) {
    eaop.oError = entry.offset;
    if (entry.name.empty()) return ERROR_INVALID_EA_NAME;
    platform::ExtendedAttribute attribute;
    attribute.name = entry.name;
    if (auto stored = StoredName(names, entry.name)) {
      if (APIRET rc = ReadValue(path, *stored, attribute.value)) return rc;
    }
    found.push_back(std::move(attribute));
  }
  std::vector<unsigned char> list = platform::PackFeaList(found);
  eaop.oError = 0;
  if (list.size() > reply->cbList) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(reply, list.data(), list.size());
  return NO_ERROR;
}

APIRET SetEas(const std::string& path, const FEA2LIST& list, ULONG& oError) {
  // The whole list is checked before anything is written.
  auto attributes = platform::UnpackFeaList(&list, list.cbList, &oError);
  if (!attributes) return ERROR_EA_LIST_INCONSISTENT;
  for (const auto& attribute : *attributes) {
    oError = attribute.offset;
    if (attribute.name.empty() || attribute.name.find('\0') != std::string::npos) return ERROR_INVALID_EA_NAME;
  }
  std::vector<std::string> names;
  if (APIRET rc = ListNames(path, names)) return rc;
  for (const auto& attribute : *attributes) {
    oError = attribute.offset;
    std::string key = std::string(kPrefix) + StoredName(names, attribute.name).value_or(attribute.name);
    if (attribute.value.empty()) {
      if (lremovexattr(path.c_str(), key.c_str()) != 0 && errno != ENODATA) return EaError(errno);
    } else if (lsetxattr(path.c_str(), key.c_str(), attribute.value.data(), attribute.value.size(), 0) != 0) {
      return EaError(errno);
    }
  }
  oError = 0;
  return NO_ERROR;
}

APIRET CopyEas(const std::string& from, const std::string& to) {
  std::vector<std::string> names;
  if (APIRET rc = ListNames(from, names)) return rc;
  for (const auto& name : names) {
    std::string value;
    if (APIRET rc = ReadValue(from, name, value)) return rc;
    std::string key = std::string(kPrefix) + name;
    if (lsetxattr(to.c_str(), key.c_str(), value.data(), value.size(), 0) != 0) return EaError(errno);
  }
  return NO_ERROR;
}

}  // namespace dos
