#include "systemaccount.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

std::optional<SystemAccount> LookUpSystemAccount(const char* name, std::string& error) {
  if (name == nullptr || *name == '\0') {
    error = "no system account configured";
    return std::nullopt;
  }
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    error = std::string("unknown system account ") + name;
    return std::nullopt;
  }
  if (entry.pw_uid == 0 || entry.pw_gid == 0) {
    error = std::string("system account ") + name + " has uid or gid 0";
    return std::nullopt;
  }
  return SystemAccount{entry.pw_uid, entry.pw_gid};
}
