/*
 * Presents a disk's directory as the root of a drive, by way of symbolic links in a temporary
 * directory. Make creates that directory, and Insert fills the root with links to the disk's
 * entries, replacing the links of an earlier disk. What is not a link stays in the root, so files
 * the installer made there outlast a change of disk. The destructor removes the whole temporary
 * directory.
 */
#include "mediumdrive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

std::optional<fs::path> EntryOf(const fs::path& directory, const std::string& name) {
  std::error_code ec;
  // An exact match wins; otherwise the first entry that differs only in case is taken, such as
  // INSTALL.APP for install.app.
  if (fs::exists(directory / name, ec)) return directory / name;
  for (auto it = fs::directory_iterator(directory, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0) return it->path();
  return std::nullopt;
}

std::optional<std::string> UnreadableDisk(const fs::path& directory) {
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) return directory.string() + " is not a directory";
  fs::directory_iterator listing(directory, ec);
  if (ec) return directory.string() + " cannot be read: " + ec.message();
  return std::nullopt;
}

std::optional<MediumDrive> MediumDrive::Make(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orbitane-unattended-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path from here on.
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary directory in " + pattern.substr(0, pattern.rfind('/')) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The layer takes drive roots without links, and so must we, for the
  // installer's start directory to be seen on the medium's drive.
  std::error_code ec;
  MediumDrive drive(fs::canonical(pattern, ec));
  if (ec || !fs::create_directory(drive.Root(), ec)) {
    error = "cannot make a directory in " + pattern + ": " + ec.message();
    return std::nullopt;
  }
  return drive;
}

MediumDrive::~MediumDrive() {
  // Links are removed, never what they name.
  std::error_code ec;
  if (!top_.empty()) fs::remove_all(top_, ec);
}

bool MediumDrive::Insert(const fs::path& directory, std::string& error) {
  std::error_code ec;
  std::vector<fs::path> links;
  for (auto it = fs::directory_iterator(Root(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_symlink()) links.push_back(it->path());
  // Removed in a loop of its own, so that the directory does not change while it is being read.
  for (const fs::path& link : links) fs::remove(link, ec);
  // A relative link target would be resolved from the link's own directory, not from the current
  // one.
  fs::path absolute = fs::absolute(directory, ec);
  for (auto it = fs::directory_iterator(absolute, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    fs::path link = Root() / it->path().filename();
    // What the installer wrote here is its own, not the disk's.
    if (fs::exists(fs::symlink_status(link))) continue;
    fs::create_symlink(it->path(), link, ec);
  }
  if (ec) {
    error = "cannot put " + directory.string() + " into the drive: " + ec.message();
    return false;
  }
  return true;
}
