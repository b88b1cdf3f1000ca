#include <testing/ordinaryuser.h>

#include <sys/fsuid.h>
#include <unistd.h>

namespace testing_support {

namespace {

// nobody and nogroup, as Debian numbers them.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

}  // namespace

OrdinaryUser::OrdinaryUser() {
  if (geteuid() != 0) return;
  setfsgid(kNogroup);
  setfsuid(kNobody);
  switched_ = true;
}

OrdinaryUser::~OrdinaryUser() {
  if (!switched_) return;
  setfsuid(0);
  setfsgid(0);
}

bool OrdinaryUser::Own(const std::filesystem::path& directory) {
  if (geteuid() != 0) return true;
  bool owned = lchown(directory.c_str(), kNobody, kNogroup) == 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    owned = lchown(entry.path().c_str(), kNobody, kNogroup) == 0 && owned;
  return owned;
}

}  // namespace testing_support
