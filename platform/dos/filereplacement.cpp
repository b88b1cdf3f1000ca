// Replacing a file through a temporary file beside it and one rename.
#include <platform/filereplacement.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// Random names practically never meet; a directory that refuses this many is
// not one to write in.
constexpr int kRandomAttempts = 100;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomName(const std::string& target) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno != EINTR) return "";
    if (n > 0) got += size_t(n);
  }
  std::string name = "." + NameOf(target) + ".";
  for (unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

void SyncDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened whatever this says; some file systems cannot
  // sync a directory at all.
  fsync(fd);
  close(fd);
}

// The extended attributes a replacement carries over: the user's own, and
// the access control list, which the kernel keeps as an attribute too.
bool IsCarriedAttribute(std::string_view name) {
  return name.starts_with("user.") || name == "system.posix_acl_access";
}

// The names of path's attributes, NUL-separated; none where the file system
// has no attributes at all.
bool ListAttributes(const std::string& path, std::vector<char>& names) {
  for (;;) {
    ssize_t size = llistxattr(path.c_str(), nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) size = 0;
    if (size < 0) return false;
    names.resize(size_t(size));
    if (size == 0) return true;
    size = llistxattr(path.c_str(), names.data(), names.size());
    if (size < 0 && errno == ERANGE) continue;  // grew in between
    if (size < 0) return false;
    names.resize(size_t(size));
    return true;
  }
}

// The value of one attribute; false with errno set when it cannot be read
// (ENODATA when it went in between).
bool ReadAttribute(const std::string& path, const char* name, std::vector<char>& value) {
  for (;;) {
    ssize_t size = lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(size_t(size));
    size = lgetxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return false;
    value.resize(size_t(size));
    return true;
  }
}

// Puts the temporary file at target only when nothing is there yet.
int LinkWithoutReplacing(const std::string& temporary, const std::string& target) {
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // File systems without that rename: a hard link fails rather than replace.
  if (link(temporary.c_str(), target.c_str()) != 0) return errno;
  unlink(temporary.c_str());
  return 0;
}

}  // namespace

bool ResolveLinks(std::string& path) {
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (hops == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    char text[PATH_MAX];
    ssize_t length = readlink(path.c_str(), text, sizeof text);
    if (length < 0) return false;
    if (size_t(length) == sizeof text) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(text, size_t(length));
    path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
  }
}

FileReplacement::FileReplacement(const std::string& path, ReplaceOptions options)
    : options_(std::move(options)), target_(path) {
  if (target_.empty()) {
    Fail(ENOENT);
    return;
  }
  if (options_.throughLinks && !ResolveLinks(target_)) {
    Fail(errno);
    return;
  }
  struct stat st;
  if (lstat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      Fail(EISDIR);
      return;
    }
    // A link that is not followed simply goes; anything else but a regular
    // file (a FIFO, a device) is not something to write a file over.
    if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) {
      Fail(EINVAL);
      return;
    }
    existed_ = S_ISREG(st.st_mode);
    int needed = (options_.writableOnly ? W_OK : 0) | (options_.readableOnly ? R_OK : 0);
    if (existed_ && needed != 0 && faccessat(AT_FDCWD, target_.c_str(), needed, AT_EACCESS) != 0) {
      Fail(errno);
      return;
    }
    existingMode_ = st.st_mode & 07777;
    existingOwner_ = st.st_uid;
    existingGroup_ = st.st_gid;
  } else if (errno != ENOENT) {
    Fail(errno);
    return;
  }
  CreateTemporary();
}

FileReplacement::~FileReplacement() {
  int saved = errno;
  Discard();
  errno = saved;
}

bool FileReplacement::CreateTemporary() {
  std::string directory = DirectoryOf(target_);
  // Until Commit gives it its mode the content is the caller's alone, unless
  // the new file would be readable anyway.
  mode_t mode = existed_ || options_.mode ? 0600 : options_.newFileMode;
  int limit = options_.temporaryName ? INT_MAX : kRandomAttempts;
  for (int attempt = 0; attempt < limit; ++attempt) {
    std::string name = options_.temporaryName ? options_.temporaryName(attempt) : RandomName(target_);
    if (name.empty()) break;
    std::string path = directory + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = path;
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

std::FILE* FileReplacement::Stream() {
  if (stream_ == nullptr && fd_ >= 0) {
    stream_ = fdopen(fd_, "w");
    if (stream_ == nullptr) Fail(errno);
  }
  return stream_;
}

bool FileReplacement::Write(std::string_view bytes) {
  if (fd_ < 0) return Fail(error_ ? error_ : EBADF);
  if (stream_ != nullptr) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) return Fail(errno);
    return true;
  }
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return Fail(error_ ? error_ : EBADF);
  if (!Install()) return Fail(errno);
  if (Durable()) SyncDirectory(DirectoryOf(target_));
  return true;
}

bool FileReplacement::CopyAttributes() {
  std::vector<char> names;
  if (!ListAttributes(target_, names)) return false;
  std::vector<char> value;
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!IsCarriedAttribute(name)) continue;
    if (!ReadAttribute(target_, name, value)) {
      if (errno == ENODATA) continue;
      return false;
    }
    if (fsetxattr(fd_, name, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Every step that can still fail comes before the rename.
bool FileReplacement::Install() {
  if (stream_ != nullptr && std::fflush(stream_) != 0) return false;
  if (existed_ && options_.keepAttributes && !CopyAttributes()) return false;
  if (existed_ && options_.keepOwner) {
    struct stat st;
    if (fstat(fd_, &st) != 0) return false;
    // Only root may give a file away; an owner that is already right needs
    // nothing. Changing the owner clears the set-id bits, so the mode follows.
    if ((st.st_uid != existingOwner_ || st.st_gid != existingGroup_) &&
        fchown(fd_, existingOwner_, existingGroup_) != 0)
      return false;
  }
  std::optional<mode_t> mode = options_.mode;
  if (!mode && existed_) mode = existingMode_;
  // Writing clears the set-id bits too, so the mode is set after the content.
  if (mode && fchmod(fd_, *mode) != 0) return false;
  if (Durable() && fsync(fd_) != 0) return false;
  int closed = stream_ != nullptr ? std::fclose(stream_) : close(fd_);
  stream_ = nullptr;
  fd_ = -1;
  if (closed != 0) return false;
  if (options_.replaceExisting) {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  } else if (int error = LinkWithoutReplacing(temporary_, target_)) {
    errno = error;
    return false;
  }
  // The name is free again: another writer may take it from now on.
  temporary_.clear();
  return true;
}

bool FileReplacement::Fail(int error) {
  if (error_ == 0) error_ = error;
  Discard();
  errno = error_;
  return false;
}

void FileReplacement::Discard() {
  if (stream_ != nullptr)
    std::fclose(stream_);
  else if (fd_ >= 0)
    close(fd_);
  stream_ = nullptr;
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplaceFile(const std::string& path, std::string_view content, const ReplaceOptions& options) {
  FileReplacement replacement(path, options);
  return replacement.Write(content) && replacement.Commit();
}

}  // namespace platform
