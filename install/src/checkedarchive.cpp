#include "checkedarchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
constexpr uint16_t kFlagDescriptor = 0x0008;

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }

// All of count bytes at offset, or false.
bool ReadAt(int fd, off_t offset, void* into, size_t count) {
  auto* out = static_cast<unsigned char*>(into);
  while (count) {
    ssize_t n = pread(fd, out, count, offset);
    if (n <= 0) return false;
    out += n;
    offset += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

UnpackResult Refused(std::string reason) { return UnpackFailure(kUnpackRefused, std::move(reason)); }

UnpackResult Damaged(std::string detail) {
  return UnpackFailure(kUnpackDamaged, "the archive is damaged", std::move(detail));
}

// The name as a status line may show it: control characters as '?'.
std::string Shown(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

// A member name that leaves the directory it is unpacked in: absolute (a
// leading separator or a drive), or with a ".." component. Both separators
// count, whatever system made the archive, and both separate when written.
const char* EscapingName(std::string_view name) {
  if (name.empty()) return nullptr;
  if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return "an absolute member name";
  size_t start = 0;
  for (;;) {
    size_t end = name.find_first_of("/\\", start);
    if (name.substr(start, end - start) == "..") return "a member name that climbs out with \"..\"";
    if (end == std::string_view::npos) return nullptr;
    start = end + 1;
  }
}

// The name's components joined by '/', leaving out empty ones and ".".
std::string CleanPath(std::string_view name) {
  std::string path;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + std::string(part);
    start = end + 1;
  }
  return path;
}

}  // namespace

UnpackResult CheckedArchive::Open(const std::string& host) {
  // Not blocking, so that a FIFO in its place is refused rather than waited on.
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return Refused("the archive is missing");
  if (fd < 0) return Refused(std::string("the archive cannot be read (") + std::strerror(errno) + ")");
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Refused("the archive is not a file");
  }
  // libzip reads through a descriptor of its own on the same open file, so
  // the layout checked below is the file libzip reads even if the name is
  // given another file meanwhile.
  int forZip = dup(fd);
  int error = 0;
  zip_.reset(forZip < 0 ? nullptr : zip_fdopen(forZip, ZIP_RDONLY, &error));
  if (!zip_) {
    if (forZip >= 0) close(forZip);
    close(fd);
    zip_error_t why;
    zip_error_init_with_code(&why, error);
    std::string text = std::string("the archive cannot be read (") + zip_error_strerror(&why) + ")";
    zip_error_fini(&why);
    return Refused(text);
  }
  UnpackResult layout = CheckLayout(fd, st.st_size);
  close(fd);
  if (!layout.ok) return layout;
  return CheckMembers();
}

// Unpacking programs differ in which end record and which central directory
// they take when there are several, and in whether they trust the local
// headers: an archive that would read differently to another is refused.
UnpackResult CheckedArchive::CheckLayout(int fd, off_t size) {
  size_t tailSize = static_cast<size_t>(std::min<off_t>(size, kEndSize + 0xFFFF));
  std::vector<unsigned char> tail(tailSize);
  off_t tailStart = size - static_cast<off_t>(tailSize);
  if (!ReadAt(fd, tailStart, tail.data(), tailSize)) return Damaged("its end cannot be read");
  size_t end = std::string_view::npos;
  for (size_t at = 0; at + 4 <= tailSize; ++at) {
    if (Get32(&tail[at]) != kEndSignature) continue;
    if (end != std::string_view::npos) return Refused("the archive has more than one end-of-central-directory record");
    end = at;
  }
  if (end == std::string_view::npos || end + kEndSize > tailSize)
    return Damaged("it has no end-of-central-directory record");
  const unsigned char* record = &tail[end];
  if (end + kEndSize + Get16(record + 20) != tailSize)
    return Refused("the archive holds data after its end-of-central-directory record");
  uint16_t entries = Get16(record + 10);
  uint32_t cdSize = Get32(record + 12), cdOffset = Get32(record + 16);
  if (Get16(record + 4) || Get16(record + 6) || Get16(record + 8) != entries)
    return Refused("the archive spans several disks");
  if (entries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
    return Refused("the archive is in the 64-bit format, which is not read here");
  off_t endOffset = tailStart + static_cast<off_t>(end);
  if (static_cast<off_t>(cdOffset) + cdSize > endOffset)
    return Damaged("its central directory overlaps its end record");
  if (static_cast<off_t>(cdOffset) + cdSize < endOffset)
    return Refused("the archive holds data after its central directory");
  if (zip_get_num_entries(zip_.get(), 0) != entries) return Damaged("libzip read another number of members");

  std::vector<unsigned char> cd(cdSize);
  if (!ReadAt(fd, cdOffset, cd.data(), cdSize)) return Damaged("its central directory cannot be read");
  size_t at = 0;
  for (zip_uint64_t i = 0; i < entries; ++i) {
    if (at + kCentralSize > cd.size() || Get32(&cd[at]) != kCentralSignature)
      return Damaged("its central directory ends early");
    const unsigned char* entry = &cd[at];
    uint16_t flags = Get16(entry + 8), method = Get16(entry + 10);
    uint32_t crc = Get32(entry + 16), compressed = Get32(entry + 20), size32 = Get32(entry + 24);
    uint16_t nameLength = Get16(entry + 28);
    uint32_t localOffset = Get32(entry + 42);
    size_t next = at + kCentralSize + nameLength + Get16(entry + 30) + Get16(entry + 32);
    if (next > cd.size()) return Damaged("its central directory ends early");
    if (compressed == 0xFFFFFFFF || size32 == 0xFFFFFFFF || localOffset == 0xFFFFFFFF)
      return Refused("the archive is in the 64-bit format, which is not read here");
    std::string_view name(reinterpret_cast<const char*>(entry + kCentralSize), nameLength);
    const char* read = zip_get_name(zip_.get(), i, ZIP_FL_ENC_RAW);
    zip_stat_t st;
    constexpr zip_uint64_t kCompared = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if (!read || name != read || zip_stat_index(zip_.get(), i, ZIP_FL_ENC_RAW, &st) != 0 ||
        (st.valid & kCompared) != kCompared || st.comp_method != method || st.comp_size != compressed ||
        st.size != size32 || st.crc != crc)
      return Damaged("libzip read another central directory entry than " + Shown(name));

    unsigned char local[kLocalSize];
    std::string localName(nameLength, '\0');
    uint64_t dataEnd = uint64_t{localOffset} + kLocalSize + nameLength;
    if (!ReadAt(fd, localOffset, local, sizeof local) || Get32(local) != kLocalSignature ||
        !ReadAt(fd, localOffset + static_cast<off_t>(kLocalSize), localName.data(), nameLength))
      return Damaged("no local header where the central directory puts " + Shown(name));
    dataEnd += Get16(local + 28) + uint64_t{compressed};
    // With a data descriptor the local header may leave the sizes and the
    // check sum as zero.
    auto agrees = [&](uint32_t local32, uint32_t central) {
      return local32 == central || ((flags & kFlagDescriptor) && local32 == 0);
    };
    if (localName != name || Get16(local + 6) != flags || Get16(local + 8) != method ||
        !agrees(Get32(local + 14), crc) || !agrees(Get32(local + 18), compressed) ||
        !agrees(Get32(local + 22), size32) || dataEnd > cdOffset)
      return Damaged("the local header of " + Shown(name) + " disagrees with the central directory");
    at = next;
  }
  if (at != cd.size()) return Refused("the archive holds data after its central directory");
  return UnpackSuccess();
}

UnpackResult CheckedArchive::CheckMembers() {
  zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* name = zip_get_name(zip_.get(), i, 0);
    zip_stat_t st;
    if (!name || zip_stat_index(zip_.get(), i, 0, &st) != 0) return Damaged("a member cannot be read");
    if (const char* why = EscapingName(name))
      return Refused(std::string("the archive holds ") + why + ": " + Shown(name));
    if (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method != ZIP_EM_NONE)
      return UnpackFailure(kUnpackRefused, "the archive is encrypted", Shown(name));
    if (!zip_compression_method_supported(st.comp_method, 0))
      return Refused("the archive uses a compression method that is not known here: " + Shown(name));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip_.get(), i, 0, &system, &attributes) != 0)
      return Damaged("a member cannot be read");
    // Every system that keeps a Unix mode keeps it in the high half; a
    // link there is refused whichever system the archive names.
    mode_t unixMode = attributes >> 16;
    if ((unixMode & S_IFMT) == S_IFLNK) return Refused("the archive holds a symbolic link: " + Shown(name));
    std::string_view text(name);
    bool directory = text.ends_with('/') || text.ends_with('\\') || (unixMode & S_IFMT) == S_IFDIR;
    if ((unixMode & S_IFMT) && (unixMode & S_IFMT) != S_IFREG && (unixMode & S_IFMT) != S_IFDIR)
      return Refused("the archive holds a special file: " + Shown(name));
    Member member{.index = i, .path = CleanPath(text), .directory = directory,
                  .mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : std::time(nullptr)};
    if (member.path.empty()) continue;  // the directory itself
    // Permission bits as the archive gives them, without set-id or sticky
    // bits; a read-only DOS attribute makes a read-only file.
    if (system == ZIP_OPSYS_UNIX && (unixMode & 0777))
      member.mode = unixMode & 0777;
    else
      member.mode = directory ? 0755 : (attributes & 1) ? 0444 : 0644;
    members_.push_back(std::move(member));
  }
  return UnpackSuccess();
}
