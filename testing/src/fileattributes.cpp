#include <testing/fileattributes.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <vector>

namespace testing_support {
namespace {

constexpr const char* kAccessList = "system.posix_acl_access";

// The kernel's form of an access control list: a version word, then entries
// of tag, permissions and id, sorted by tag, all little-endian.
void AppendEntry(std::string& list, uint16_t tag, uint16_t permissions, uint32_t id) {
  auto put = [&list](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list += char((value >> (8 * i)) & 0xff);
  };
  put(tag, 2);
  put(permissions, 2);
  put(id, 4);
}

}  // namespace

std::map<std::string, std::string> CarriedAttributes(const std::string& path) {
  std::map<std::string, std::string> attributes;
  ssize_t size = llistxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return attributes;
  std::vector<char> names(static_cast<size_t>(size));
  size = llistxattr(path.c_str(), names.data(), names.size());
  for (ssize_t at = 0; at < size;) {
    std::string name(names.data() + at);
    at += ssize_t(name.size()) + 1;
    if (name.rfind("user.", 0) != 0 && name != kAccessList) continue;
    std::string value(0xffff, '\0');
    ssize_t length = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (length >= 0) attributes[name] = value.substr(0, size_t(length));
  }
  return attributes;
}

bool GrantUser(const std::string& path, uid_t user) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  constexpr uint32_t kUndefined = 0xffffffff;
  std::string list;
  for (int i = 0; i < 4; ++i) list += char(i == 0 ? 2 : 0);  // version 2
  AppendEntry(list, 0x01, (st.st_mode >> 6) & 7, kUndefined);  // owner
  AppendEntry(list, 0x02, 6, user);                            // the user granted
  AppendEntry(list, 0x04, (st.st_mode >> 3) & 7, kUndefined);  // group
  AppendEntry(list, 0x10, 6, kUndefined);                      // mask
  AppendEntry(list, 0x20, st.st_mode & 7, kUndefined);         // others
  return SetAttribute(path, kAccessList, list);
}

bool SetAttribute(const std::string& path, const std::string& name, const std::string& value) {
  return lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

}  // namespace testing_support
