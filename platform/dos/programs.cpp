#include "programs.h"

#include "pathmap.h"
#include "textutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace dos {
namespace {

bool HostProgram(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
    return false;
  char magic[4] = {};
  std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
  return std::memcmp(magic, "\x7f" "ELF", 4) == 0 || std::memcmp(magic, "#!", 2) == 0;
}

std::optional<std::string> OnHostPath(const std::string& name) {
  if (name.find('/') != std::string::npos)
    return HostProgram(name) ? std::optional(name) : std::nullopt;
  const char* path = std::getenv("PATH");
  for (const std::string& dir : SplitList(path ? path : "/usr/bin:/bin", ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (HostProgram(candidate)) return candidate;
  }
  return std::nullopt;
}

// The host program that an OS/2 program name (without directory) maps to.
std::optional<std::string> Mapped(const std::string& name) {
  std::string key = LowerAscii(name);
  if (key.find('.') == std::string::npos) key += ".exe";
  std::string map = "unzip.exe=unzip;view.exe=orbitane-view;uninstall.exe=orbitane-uninstall";
  if (const char* extra = std::getenv("OS2_EXEMAP")) map = std::string(extra) + ";" + map;
  for (const std::string& entry : SplitList(map, ';')) {
    size_t eq = entry.find('=');
    if (eq != std::string::npos && LowerAscii(entry.substr(0, eq)) == key) return OnHostPath(entry.substr(eq + 1));
  }
  return std::nullopt;
}

// Looks for the program as an OS/2 path (relative ones in the current
// directory); a file that is not a host program goes through the map.
std::optional<std::string> AsOs2File(const std::string& word, bool& exists) {
  std::vector<std::string> candidates = {word};
  if (LastOs2Name(word).find('.') == std::string::npos) candidates.push_back(word + ".exe");
  exists = false;
  for (const auto& candidate : candidates) {
    TranslatedPath path;
    struct stat st;
    if (TranslatePath(candidate, path) != 0 || !path.exists) continue;
    std::string host = path.Host();
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    exists = true;
    if (HostProgram(host)) return host;
    if (auto mapped = Mapped(LastOs2Name(candidate))) return mapped;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolveProgram(const std::string& word, std::string& why) {
  if (word.empty()) {
    why = "no program named";
    return std::nullopt;
  }
  bool exists = false;
  if (auto found = AsOs2File(word, exists)) return found;
  // A bare name means the OS/2 program of that name, never a host program
  // that merely shares it: only the map may send it to the host.
  bool hasPath = word.find_first_of("\\/:") != std::string::npos;
  if (!hasPath && !exists)
    if (auto mapped = Mapped(word)) return mapped;
  why = exists ? "not a program of this system, and no host program is mapped to it"
               : "program not found";
  return std::nullopt;
}

}  // namespace dos
