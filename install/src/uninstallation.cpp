#include "uninstallation.h"

#include "configsys.h"
#include "contenthash.h"
#include "installer.h"
#include "textfile.h"

#include <platform/dos.h>
#include <platform/pm.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <thread>

namespace {

// The directory part and the last name of a host path below the target.
std::pair<std::string, std::string> Split(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return {"", host};
  return {host.substr(0, slash), host.substr(slash + 1)};
}

// Whether the open file is the one that was installed: a regular file of
// the recorded size and content.
bool Unchanged(int fd, const Manifest::File& file) {
  struct stat st;
  std::string hex;
  uint64_t size = 0;
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == file.size &&
         HashDescriptor(fd, hex, size) && size == file.size && hex == file.sha256;
}

// A recorded file found in the tree, open (not through a link: -1 then)
// until it is decided, with its directory.
struct Candidate {
  std::string path;
  std::string leaf;
  const Manifest::File* file;
  int directory;
  int fd;
  bool unchanged = false;
};

// Hashing is most of an uninstall's time, so the files of a batch are
// compared on several threads at once.
void CompareAll(std::vector<Candidate>& batch) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < batch.size();) batch[i].unchanged = Unchanged(batch[i].fd, *batch[i].file);
  };
  std::vector<std::thread> threads(std::min(4u, std::max(1u, std::thread::hardware_concurrency())) - 1);
  for (std::thread& thread : threads) thread = std::thread(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

// Whether every entry of the directory is among the removed paths (host
// paths below the target), so that it is empty once they have gone.
bool EmptiedBy(int directory, const std::string& path, const std::vector<std::string>& removed) {
  int fd = dup(directory);
  DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!listing) return false;
  bool emptied = true;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string below = path.empty() ? name : path + "/" + name;
    if (std::find(removed.begin(), removed.end(), below) == removed.end()) emptied = false;
  }
  closedir(listing);
  return emptied;
}

// Whether a value of the setup string is the target or a path in it.
bool NamesTarget(std::string_view setup, std::string_view target) {
  while (!setup.empty()) {
    size_t end = setup.find(';');
    std::string_view value = setup.substr(0, end);
    value.remove_prefix(std::min(value.size(), value.find('=') + 1));
    if (value.size() >= target.size() && strncasecmp(value.data(), target.data(), target.size()) == 0 &&
        (value.size() == target.size() || value[target.size()] == '\\'))
      return true;
    setup.remove_prefix(end == std::string_view::npos ? setup.size() : end + 1);
  }
  return false;
}

// The directory at path in the tree; -1 when it is gone, or when a link or
// a file stands on the way, which is listed as kept with what lies behind.
int Reach(TreeBeneath& tree, const std::string& path, const std::string& shown, std::vector<UninstallStep>& steps) {
  std::string why;
  bool missing = false;
  int directory = tree.Existing(path, why, missing);
  if (directory < 0 && !missing) steps.push_back({UninstallStep::kKept, shown, why + "; it is not followed"});
  return directory;
}

size_t Depth(const std::string& path) { return static_cast<size_t>(std::count(path.begin(), path.end(), '\\')); }

}  // namespace

bool Uninstallation::Load(const char* target, std::string& why) {
  target_ = target;
  while (target_.size() > 3 && target_.back() == '\\') target_.pop_back();
  char host[4096];
  if (PlatHostPath(target_.c_str(), host, sizeof host) != NO_ERROR) {
    why = target_ + " is not a directory name";
    return false;
  }
  hostTarget_ = host;
  std::string path = InTarget(kManifestName);
  std::optional<std::string> text = ReadRegularFile(path.c_str());
  if (!text) {
    why = "there is no record of an installation in " + target_ + " (" + kManifestName + ")";
    return false;
  }
  std::optional<Manifest> manifest = ParseManifest(*text, why);
  if (!manifest) {
    why = path + " cannot be used: " + why;
    return false;
  }
  manifest_ = *manifest;
  return true;
}

std::string Uninstallation::InTarget(const std::string& path) const {
  return target_ + (target_.ends_with('\\') ? "" : "\\") + path;
}

std::vector<UninstallStep> Uninstallation::Run(bool dryRun) const {
  std::vector<UninstallStep> steps;
  // The objects and CONFIG.SYS first: while the manifest is there, a run
  // that fails or is killed can be done again.
  Objects(dryRun, steps);
  Libpath(dryRun, steps);
  int top = open(hostTarget_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) {
    steps.push_back({UninstallStep::kFailed, target_, std::string("cannot be entered (") + std::strerror(errno) + ")"});
    return steps;
  }
  TreeBeneath tree(top);
  std::vector<std::string> removed;
  Files(tree, dryRun, removed, steps);
  bool failed = std::any_of(steps.begin(), steps.end(), [](const UninstallStep& s) { return s.outcome == UninstallStep::kFailed; });
  std::string manifest = InTarget(kManifestName);
  if (!failed) {
    if (dryRun || unlinkat(top, kManifestName, 0) == 0 || errno == ENOENT) {
      removed.push_back(kManifestName);
      steps.push_back({UninstallStep::kRemoved, manifest, {}});
    } else {
      steps.push_back({UninstallStep::kFailed, manifest, std::strerror(errno)});
    }
  }
  Directories(tree, dryRun, removed, steps);
  return steps;
}

void Uninstallation::Files(TreeBeneath& tree, bool dryRun, std::vector<std::string>& removed,
                           std::vector<UninstallStep>& steps) const {
  // Each candidate holds two descriptors until its batch is decided.
  constexpr size_t kBatch = 128;
  std::vector<Candidate> batch;
  auto decide = [&] {
    CompareAll(batch);
    for (const Candidate& candidate : batch) {
      std::string shown = InTarget(candidate.path);
      if (!candidate.unchanged)
        steps.push_back({UninstallStep::kKept, shown, "it has changed since it was installed"});
      else if (!dryRun && unlinkat(candidate.directory, candidate.leaf.c_str(), 0) != 0 && errno != ENOENT)
        steps.push_back({UninstallStep::kFailed, shown, std::strerror(errno)});
      else {
        removed.push_back(HostRelative(candidate.path));
        steps.push_back({UninstallStep::kRemoved, shown, {}});
      }
      if (candidate.fd >= 0) close(candidate.fd);
      close(candidate.directory);
    }
    batch.clear();
  };
  for (const auto& [path, file] : manifest_.files) {
    auto [parent, leaf] = Split(HostRelative(path));
    int directory = Reach(tree, parent, InTarget(path), steps);
    if (directory < 0) continue;
    struct stat st;
    if (fstatat(directory, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) continue;
    int fd = openat(directory, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    batch.push_back({path, leaf, &file, fcntl(directory, F_DUPFD_CLOEXEC, 0), fd});
    if (batch.size() == kBatch) decide();
  }
  decide();
}

void Uninstallation::Directories(TreeBeneath& tree, bool dryRun, std::vector<std::string>& removed,
                                 std::vector<UninstallStep>& steps) const {
  std::vector<std::string> deepestFirst(manifest_.directories.begin(), manifest_.directories.end());
  std::stable_sort(deepestFirst.begin(), deepestFirst.end(),
                   [](const std::string& a, const std::string& b) { return a != "." && (b == "." || Depth(a) > Depth(b)); });
  for (const std::string& path : deepestFirst) {
    std::string host = HostRelative(path);
    std::string shown = path == "." ? target_ : InTarget(path);
    int self = Reach(tree, host, shown, steps);
    if (self < 0) continue;
    if (!EmptiedBy(self, host, removed)) {
      steps.push_back({UninstallStep::kKept, shown, "it holds what was not installed"});
      continue;
    }
    if (!dryRun) {
      int result = path == "." ? rmdir(hostTarget_.c_str()) : [&] {
        auto [parent, leaf] = Split(host);
        std::string why;
        bool missing = false;
        int directory = tree.Existing(parent, why, missing);
        return directory < 0 ? -1 : unlinkat(directory, leaf.c_str(), AT_REMOVEDIR);
      }();
      if (result != 0 && errno != ENOENT) {
        steps.push_back({UninstallStep::kFailed, shown, std::strerror(errno)});
        continue;
      }
    }
    removed.push_back(host);
    steps.push_back({UninstallStep::kRemoved, shown, {}});
  }
}

void Uninstallation::Objects(bool dryRun, std::vector<UninstallStep>& steps) const {
  // The folder was made first and goes last, once what lies in it is gone.
  for (auto id = manifest_.objects.rbegin(); id != manifest_.objects.rend(); ++id) {
    HOBJECT object = WinQueryObject(id->c_str());
    if (!object) continue;
    std::string shown = "the desktop object " + *id;
    // The ids are the suite's own whatever the target: an installation into
    // another target since has taken the object over.
    char setup[4096];
    if (PlatQueryObjectSetup(id->c_str(), setup, sizeof setup) && !NamesTarget(setup, target_)) {
      steps.push_back({UninstallStep::kKept, shown, "it belongs to another installation of the suite now"});
      continue;
    }
    if (dryRun || WinDestroyObject(object))
      steps.push_back({UninstallStep::kRemoved, shown, {}});
    else if (WinQueryObject(id->c_str()))
      steps.push_back({UninstallStep::kKept, shown, "other objects still lie in it"});
    else
      steps.push_back({UninstallStep::kFailed, shown, "it could not be removed"});
  }
}

void Uninstallation::Libpath(bool dryRun, std::vector<UninstallStep>& steps) const {
  if (manifest_.libpathAfter.empty()) return;
  ULONG boot = 3;
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot);
  char drive[2] = {static_cast<char>('A' + boot - 1), '\0'};
  std::string configSys = Format("%s:\\config.sys", drive);
  std::string shown = target_ + " from the LIBPATH of " + configSys;
  FILESTATUS3 status;
  // Without the file there is no entry to take out.
  if (DosQueryPathInfo(configSys.c_str(), FIL_STANDARD, &status, sizeof status) == ERROR_FILE_NOT_FOUND) return;
  std::string why;
  std::optional<std::string> text = ReadConfigSys(drive, why);
  if (!text) {
    steps.push_back({UninstallStep::kFailed, shown, why});
    return;
  }
  LibpathEdit edit = RemoveFromLibpath(*text, target_.c_str(), manifest_.libpathBefore, manifest_.libpathAfter);
  if (edit.outcome != LibpathEdit::kChanged) return;
  if (!dryRun) why = WriteConfigSys(drive, *text, edit.text);
  if (!why.empty())
    steps.push_back({UninstallStep::kFailed, shown, why});
  else
    steps.push_back({UninstallStep::kRemoved, shown, Format("the original is kept in %s:\\config.or", drive)});
}
