// DosSearchPath: the first directory of a list that holds a file.
#include "pathmap.h"
#include "textutil.h"

#include <platform/dosfile.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace dos;

namespace {

// Paths of this layer may be longer than CCHMAXPATH: the host's limit.
constexpr size_t kMaxPath = 4096;

// The OS/2 path of name in directory, when it names a file there.
bool FoundIn(const std::string& directory, PCSZ name, std::string& found) {
  std::string candidate = directory;
  if (!candidate.empty() && candidate.back() != '\\' && candidate.back() != '/' && candidate.back() != ':')
    candidate += '\\';
  candidate += name;
  TranslatedPath path;
  struct stat st;
  if (TranslatePath(candidate, path) != NO_ERROR || !path.exists) return false;
  if (stat(path.Host().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // The names as they exist, for a path that leads back to the file.
  std::string os2(kMaxPath, '\0');
  if (PlatOs2Path(path.Host().c_str(), os2.data(), ULONG(os2.size())) != NO_ERROR) return false;
  found = os2.c_str();
  return true;
}

}  // namespace

extern "C" {

APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf) {
  if (!pszPathOrName || !pszFilename || !*pszFilename || !pBuf ||
      (flag & ~ULONG(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS)))
    return ERROR_INVALID_PARAMETER;
  std::string list = pszPathOrName;
  if (flag & SEARCH_ENVIRONMENT) {
    const char* value = std::getenv(pszPathOrName);
    if (!value) return ERROR_ENVVAR_NOT_FOUND;
    list = value;
  }
  std::vector<std::string> directories = SplitList(list, ';');
  if (flag & SEARCH_CUR_DIRECTORY) directories.insert(directories.begin(), ".");
  for (const std::string& directory : directories) {
    std::string found;
    if (directory.empty() || !FoundIn(directory, pszFilename, found)) continue;
    if (found.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pBuf, found.c_str(), found.size() + 1);
    return NO_ERROR;
  }
  return ERROR_FILE_NOT_FOUND;
}

}  // extern "C"
