#include "unpack.h"

#include <platform/crt.h>
#include <platform/dos.h>

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <string_view>

namespace {

// A member name that leaves the directory it is unpacked in: absolute (a
// leading separator or a drive), or with a ".." component. Both separators
// count, whatever system made the archive.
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

// The name as a status line may show it: control characters as '?'.
std::string Shown(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};

std::string ReasonOfExit(int code) {
  switch (code) {
    case -1: return "the unpacking program could not be started";
    case 2:
    case 3: return "the archive is damaged";
    case 9: return "the archive was not found";
    case 50: return "the disk is full";
    case 51: return "the archive ends too early";
    case 80: return "the unpacking was interrupted";
    case 81: return "the archive uses a method the unpacking program does not know";
    case 82: return "the archive is encrypted";
    default: return "the unpacking program ended with code " + std::to_string(code);
  }
}

}  // namespace

std::string RefuseArchive(const char* archive) {
  char host[4096];
  if (PlatHostPath(archive, host, sizeof host) != NO_ERROR) return "the archive's name is not valid";
  struct stat st;
  if (stat(host, &st) != 0) return "the archive is missing";
  if (!S_ISREG(st.st_mode)) return "the archive is not a file";
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open(host, ZIP_RDONLY, &error));
  if (!zip) {
    zip_error_t why;
    zip_error_init_with_code(&why, error);
    std::string text = std::string("the archive cannot be read (") + zip_error_strerror(&why) + ")";
    zip_error_fini(&why);
    return text;
  }
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) return "the archive cannot be read (a member has no name)";
    if (const char* why = EscapingName(name)) return std::string("the archive holds ") + why + ": " + Shown(name);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Every system that keeps a Unix mode keeps it in the high half; a
    // link there is refused whichever system the archive names.
    if (zip_file_get_external_attributes(zip.get(), static_cast<zip_uint64_t>(i), 0, &system, &attributes) == 0 &&
        ((attributes >> 16) & S_IFMT) == S_IFLNK)
      return "the archive holds a symbolic link: " + Shown(name);
  }
  return {};
}

UnpackResult Unpack(const char* program, const char* archive, const char* directory) {
  UnpackResult result;
  std::string path = std::string(directory) + "\\" + archive;
  result.reason = RefuseArchive(path.c_str());
  if (!result.reason.empty()) return result;
  const char* argv[] = {program, "-o", archive, nullptr};
  result.code = PlatRunUnattended(program, argv, directory);
  result.ok = result.code == 0;
  if (!result.ok) result.reason = ReasonOfExit(result.code);
  return result;
}
