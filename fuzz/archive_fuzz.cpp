// The installer's archive check and unpacking on arbitrary archive bytes,
// into a scratch target beside a directory of its own: never a crash,
// nothing written outside the target, an archive the check refuses leaves
// the target as it was, and what is written are the archive's members
// (regular files and directories, no link and no temporary left).
#include <testing/tempdrives.h>

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "unpack.h"

namespace {

namespace fs = std::filesystem;

// A member name as a path below the target: both separators separate, and
// empty and "." components name nothing.
std::string Below(std::string_view name) {
  std::string path, part;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/' && name[i] != '\\') {
      part += name[i];
      continue;
    }
    if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + part;
    part.clear();
  }
  return path;
}

// Every member's path and the directories above it.
std::set<std::string> MemberPaths(const std::string& archive) {
  std::set<std::string> paths;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
  if (!zip) return paths;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
    for (std::string path = Below(name ? name : ""); !path.empty();) {
      paths.insert(path);
      size_t slash = path.rfind('/');
      path = slash == std::string::npos ? "" : path.substr(0, slash);
    }
  }
  zip_discard(zip);
  return paths;
}

// The tree below a directory as "path" for directories and "path=bytes" for
// files; a link or any other kind of file as "path?".
std::set<std::string> Contents(const fs::path& top) {
  std::set<std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    std::string path = fs::relative(entry.path(), top).string();
    if (entry.is_symlink() || !(entry.is_regular_file() || entry.is_directory())) {
      contents.insert(path + "?");
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      contents.insert(path + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
    } else {
      contents.insert(path);
    }
  }
  return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::TempDrives drives("C");
  const fs::path root = drives.Root('C'), target = root / "target";
  static const bool prepared = [&] {
    fs::create_directories(root / "medium");
    fs::create_directories(root / "beside");
    std::ofstream(root / "beside/kept.txt") << "kept";
    return true;
  }();
  (void)prepared;
  fs::remove_all(target);
  fs::create_directories(target / "app");
  std::ofstream(target / "app/previous.txt") << "previous";
  // What the root holds besides the target and the medium.
  auto outside = [&] {
    std::set<std::string> entries;
    for (const std::string& entry : Contents(root))
      if (entry != "target" && entry.rfind("target/", 0) != 0 && entry != "medium" && entry.rfind("medium/", 0) != 0)
        entries.insert(entry);
    return entries;
  };
  const std::set<std::string> beside = outside(), before = Contents(target);
  const std::string archive = (root / "medium/archive.zip").string();
  std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

  UnpackResult checked = CheckArchive("C:\\medium\\archive.zip");
  UnpackResult unpacked = Unpack("C:\\medium\\archive.zip", "C:\\target", "app");
  FUZZ_CHECK(unpacked.ok || !unpacked.reason.empty());
  FUZZ_CHECK(!unpacked.ok || checked.ok);
  if (!checked.ok) FUZZ_CHECK(unpacked.reason == checked.reason && Contents(target) == before);
  FUZZ_CHECK(outside() == beside);

  const std::set<std::string> members = MemberPaths(archive);
  for (const std::string& entry : Contents(target / "app")) {
    FUZZ_CHECK(!entry.ends_with("?"));
    std::string path = entry.substr(0, entry.find('='));
    FUZZ_CHECK(path == "previous.txt" || members.count(path));
  }
  return 0;
}
