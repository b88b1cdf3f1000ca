#include "pathmap.h"

#include "codepage.h"
#include "layer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitOs2(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Selects the drive and the starting names, and returns the rest of the path.
APIRET StartPath(std::string_view& path, TranslatedPath& out) {
  LayerState& layer = Layer();
  std::lock_guard lock(layer.mutex);
  ULONG drive = layer.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (letter < 'A' || letter > 'Z') return ERROR_INVALID_DRIVE;
    drive = letter - 'A' + 1;
    path.remove_prefix(2);
  }
  const auto& mapped = layer.drives[drive - 1];
  if (!mapped) return ERROR_INVALID_DRIVE;
  out.drive = drive;
  out.root = mapped->root;
  out.names.clear();
  if (path.empty() || !IsSeparator(path[0])) out.names = mapped->current;
  return NO_ERROR;
}

APIRET Walk(std::string_view rest, TranslatedPath& out) {
  const CodePage& page = Layer().codePage;
  // ".." is resolved on the names as written, before any lookup, and never
  // climbs above the drive's root.
  std::vector<std::string> pending;
  for (const std::string& part : SplitOs2(rest)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!pending.empty())
        pending.pop_back();
      else if (!out.names.empty())
        out.names.pop_back();
      continue;
    }
    if (part.find_first_of("*?:") != std::string::npos) return ERROR_INVALID_NAME;
    pending.push_back(page.ToHost(part));
  }
  bool found = true;  // every name so far exists
  out.parentExists = true;
  for (std::string& name : pending) {
    out.parentExists = found;
    if (found) {
      std::string existing;
      found = FindExistingName(out.Host(), name, existing);
      if (found) name = existing;
    }
    out.names.push_back(std::move(name));
  }
  struct stat st;
  out.exists = found && lstat(out.Host().c_str(), &st) == 0;
  return NO_ERROR;
}

}  // namespace

std::string TranslatedPath::Host() const { return JoinHost(root, names); }

bool FindExistingName(const std::string& directory, const std::string& name, std::string& found) {
  struct stat st;
  std::string exact = directory + (directory.back() == '/' ? "" : "/") + name;
  if (lstat(exact.c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  std::u32string key = FoldKey(name);
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (FoldKey(candidate) != key) continue;
    if (!any || candidate < found) found = candidate;
    any = true;
  }
  closedir(dir);
  return any;
}

APIRET TranslatePath(std::string_view os2Path, TranslatedPath& out) {
  if (APIRET rc = StartPath(os2Path, out)) return rc;
  return Walk(os2Path, out);
}

APIRET TranslateSearch(std::string_view spec, TranslatedPath& directory, std::string& pattern) {
  if (APIRET rc = StartPath(spec, directory)) return rc;
  // "dir\" names the directory itself, as "dir" does; a reader of a
  // directory's attributes must not take it for a directory without any.
  while (spec.size() > 1 && IsSeparator(spec.back())) spec.remove_suffix(1);
  size_t cut = spec.find_last_of("\\/");
  std::string_view last = cut == std::string_view::npos ? spec : spec.substr(cut + 1);
  std::string_view head = cut == std::string_view::npos ? std::string_view{} : spec.substr(0, cut + 1);
  if (last.find(':') != std::string_view::npos) return ERROR_INVALID_NAME;
  pattern = Layer().codePage.ToHost(last);
  return Walk(head, directory);
}

APIRET FromErrno(int error, const TranslatedPath* path) {
  switch (error) {
    case 0: return NO_ERROR;
    case ENOENT: return path ? path->NotFound() : ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EBUSY: case ETXTBSY: case ELOOP:
      return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTSUP: return ERROR_EAS_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace dos
