#include "unpack.h"

#include "contenthash.h"
#include "treebeneath.h"

#include <platform/dos.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kChunk = 1 << 20;

UnpackResult NotWritten(const std::string& path, int error) {
  if (error == ENOSPC || error == EDQUOT) return UnpackFailure(kUnpackDiskFull, "the disk is full", path);
  return UnpackFailure(kUnpackRefused, path + " cannot be written (" + std::strerror(error) + ")");
}

bool HostPath(const std::string& os2, std::string& host) {
  char buffer[4096];
  if (PlatHostPath(os2.c_str(), buffer, sizeof buffer) != NO_ERROR) return false;
  host = buffer;
  return true;
}

// A name beside the file that no other run of ours uses at the same time.
std::string TemporaryName() {
  static std::atomic<unsigned> next{0};
  return ".unpacking-" + std::to_string(getpid()) + "-" + std::to_string(next++);
}

// The member's bytes into the descriptor; what went wrong when not all.
UnpackResult Copy(zip_t* zip, const CheckedArchive::Member& member, int fd, std::vector<char>& buffer,
                  ContentHash& hash) {
  zip_file_t* file = zip_fopen_index(zip, member.index, 0);
  if (!file) return UnpackFailure(kUnpackDamaged, "the archive is damaged", member.path + ": " + zip_strerror(zip));
  UnpackResult result = UnpackSuccess();
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      // The check sum is compared as the last bytes are read.
      result = UnpackFailure(kUnpackDamaged, "the archive is damaged", member.path + ": " + zip_file_strerror(file));
      break;
    }
    if (n == 0) break;
    hash.Update(buffer.data(), static_cast<size_t>(n));
    const char* at = buffer.data();
    while (n > 0) {
      ssize_t written = write(fd, at, static_cast<size_t>(n));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        zip_fclose(file);
        return NotWritten(member.path, errno);
      }
      at += written;
      n -= written;
    }
  }
  zip_fclose(file);
  return result;
}

// The member as a file in the directory, by way of a temporary there that
// is renamed over whatever has the name (a link is replaced, not followed).
UnpackResult WriteFile(zip_t* zip, const CheckedArchive::Member& member, int directory, const std::string& leaf,
                       std::vector<char>& buffer, ContentHash& hash) {
  std::string temporary;
  int fd = -1;
  do {
    temporary = TemporaryName();
    fd = openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) return NotWritten(member.path, errno);
  UnpackResult result = Copy(zip, member, fd, buffer, hash);
  const timespec times[2] = {{member.mtime, 0}, {member.mtime, 0}};
  if (result.ok && (fchmod(fd, member.mode) != 0 || futimens(fd, times) != 0)) result = NotWritten(member.path, errno);
  if (close(fd) != 0 && result.ok) result = NotWritten(member.path, errno);
  if (result.ok && renameat(directory, temporary.c_str(), directory, leaf.c_str()) != 0)
    result = NotWritten(member.path, errno);
  if (!result.ok) unlinkat(directory, temporary.c_str(), 0);
  return result;
}

// Every member into the directory at base in the tree; the directories the
// archive names get their modes (the owner keeps rwx, so that the next run
// can write there) and times once nothing more is written into them.
UnpackResult UnpackMembers(const CheckedArchive& archive, TreeBeneath& tree, const std::string& base,
                           Manifest* record) {
  std::vector<char> buffer(kChunk);
  std::string why;
  auto inBase = [&](const std::string& path) { return base.empty() || path.empty() ? base + path : base + "/" + path; };
  if (tree.Directory(base, why) < 0) return UnpackFailure(kUnpackRefused, why);
  for (const CheckedArchive::Member& member : archive.Members()) {
    size_t slash = member.path.rfind('/');
    std::string parent = slash == std::string::npos ? "" : member.path.substr(0, slash);
    int directory = tree.Directory(inBase(member.directory ? member.path : parent), why);
    if (directory < 0) return UnpackFailure(kUnpackRefused, why);
    if (member.directory) continue;
    ContentHash hash;
    UnpackResult written = WriteFile(archive.Zip(), member, directory, member.path.substr(slash + 1), buffer, hash);
    if (!written.ok) return written;
    if (record) record->files[ManifestPath(inBase(member.path))] = {hash.Hex(), hash.Size()};
  }
  for (const CheckedArchive::Member& member : archive.Members()) {
    if (!member.directory) continue;
    const timespec times[2] = {{member.mtime, 0}, {member.mtime, 0}};
    int directory = tree.Directory(inBase(member.path), why);
    if (directory < 0) return UnpackFailure(kUnpackRefused, why);
    fchmod(directory, member.mode | S_IRWXU);
    futimens(directory, times);
  }
  return UnpackSuccess();
}

UnpackResult Open(CheckedArchive& archive, const char* name) {
  std::string host;
  if (!HostPath(name, host)) return UnpackFailure(kUnpackRefused, "the archive's name is not valid");
  return archive.Open(host);
}

}  // namespace

UnpackResult CheckArchive(const char* archive) {
  CheckedArchive checked;
  return Open(checked, archive);
}

UnpackResult Unpack(const char* archive, const char* target, const char* below, Manifest* record) {
  CheckedArchive checked;
  UnpackResult result = Open(checked, archive);
  if (!result.ok) return result;
  // A drive alone stands for its root.
  std::string os2Target = std::string(target) + (std::string_view(target).ends_with('\\') ? "" : "\\");
  std::string hostTarget, hostBelow;
  if (!HostPath(os2Target, hostTarget) || (*below && !HostPath(os2Target + below, hostBelow)))
    return UnpackFailure(kUnpackRefused, std::string(target) + " is not a valid directory name");
  int top = open(hostTarget.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top < 0)
    return UnpackFailure(kUnpackRefused, std::string(target) + " cannot be entered (" + std::strerror(errno) + ")");
  TreeBeneath tree(top);
  // below as the host spells it, since the layer matches names without
  // regard to case.
  result = UnpackMembers(checked, tree, *below ? hostBelow.substr(hostBelow.rfind('/') + 1) : "", record);
  if (record)
    for (const std::string& made : tree.Made()) record->directories.insert(ManifestPath(made));
  return result;
}
