// Directory searches: DosFindFirst, DosFindNext, DosFindClose.
#include "eas.h"
#include "fileinfo.h"
#include "handles.h"
#include "layer.h"
#include "pathmap.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace dos;

namespace {

struct Entry {
  std::string name;  // in the code page
  std::string host;  // full host path
  struct stat st;
};

// A search takes its snapshot of the directory at DosFindFirst, so that
// deleting entries while walking it (as tree deletion does) is safe.
struct Search {
  std::vector<Entry> entries;
  size_t next = 0;
  ULONG level = FIL_STANDARD;
};

HandleTable<Search> searches;

bool Glob(std::u32string_view pattern, std::u32string_view name) {
  size_t p = 0, n = 0, starP = std::u32string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

// "X.*" also matches names without any dot, so that "*.*" matches every name.
bool Matches(const std::u32string& pattern, const std::string& hostName) {
  std::u32string name = FoldKey(hostName);
  if (Glob(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, U".*") == 0 &&
         name.find(U'.') == std::u32string::npos &&
         Glob(std::u32string_view(pattern).substr(0, pattern.size() - 2), name);
}

// A name the program could not hand back unchanged is not listed: one that
// holds a separator would name another place ("..\\victim"), and one that the
// code page cannot hold (or invalid UTF-8) another file, or none.
bool Listable(const CodePage& page, const std::string& hostName, const std::string& name) {
  return name.find_first_of("\\/:") == std::string::npos && page.ToHost(name) == hostName;
}

bool Wanted(const struct stat& st, ULONG attr) {
  ULONG special = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : 0;
  return (special & ~attr) == 0;
}

APIRET Collect(const TranslatedPath& directory, const std::string& pattern, ULONG attr,
               std::vector<Entry>& entries) {
  std::string host = directory.Host();
  DIR* dir = opendir(host.c_str());
  if (!dir) return errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno);
  std::u32string key = FoldKey(pattern);
  const CodePage& page = Layer().codePage;
  std::vector<std::string> names;
  // A drive's root has no "." and ".." entries, as on the original file systems.
  if (!directory.names.empty()) names = {".", ".."};
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin() + (directory.names.empty() ? 0 : 2), names.end());
  for (const auto& name : names) {
    if (!Matches(key, name)) continue;
    Entry entry;
    if (name == ".")
      entry.host = host;
    else if (name == "..")
      entry.host = JoinHost(directory.root, {directory.names.begin(), directory.names.end() - 1});
    else
      entry.host = JoinHost(host, {name});
    if (lstat(entry.host.c_str(), &entry.st) != 0 || !Wanted(entry.st, attr)) continue;
    entry.name = page.FromHost(name);
    if (entry.name.size() > 255 || !Listable(page, name, entry.name)) continue;
    entries.push_back(std::move(entry));
  }
  return NO_ERROR;
}

// Packs entries into buf, each entry on a 4-byte boundary.
APIRET Deliver(Search& search, void* buf, ULONG cbBuf, ULONG* pcFound) {
  ULONG wanted = *pcFound;
  *pcFound = 0;
  auto* out = static_cast<char*>(buf);
  // The record follows the next-entry offset, the name its length byte.
  size_t record = search.level == FIL_STANDARD ? sizeof(FILESTATUS3) : sizeof(FILESTATUS4);
  size_t header = sizeof(uint32_t) + record + 1;
  size_t offset = 0, previous = 0;
  while (*pcFound < wanted && search.next < search.entries.size()) {
    const Entry& e = search.entries[search.next];
    size_t size = header + e.name.size() + 1;
    if (offset + size > cbBuf) {
      if (*pcFound == 0) return ERROR_BUFFER_OVERFLOW;
      break;
    }
    FILESTATUS4 facts{};
    FILESTATUS3 standard = DescribeFile(e.st);
    std::memcpy(&facts, &standard, sizeof standard);  // FILESTATUS4 begins with FILESTATUS3's fields
    facts.cbList = 4;  // no attributes, unless the host can tell more
    if (search.level == FIL_QUERYEASIZE) EaListSize(e.host, facts.cbList);
    std::memset(out + offset, 0, size);
    std::memcpy(out + offset + sizeof(uint32_t), &facts, record);
    out[offset + header - 1] = static_cast<char>(e.name.size());
    std::memcpy(out + offset + header, e.name.data(), e.name.size());
    if (*pcFound > 0) {
      uint32_t delta = static_cast<uint32_t>(offset - previous);
      std::memcpy(out + previous, &delta, 4);
    }
    previous = offset;
    offset = (offset + size + 3) & ~size_t{3};
    ++*pcFound;
    ++search.next;
  }
  return *pcFound ? NO_ERROR : ERROR_NO_MORE_FILES;
}

}  // namespace

extern "C" {

APIRET DosFindFirst(PCSZ spec, HDIR* phdir, ULONG attr, void* buf, ULONG cbBuf, ULONG* pcFound,
                    ULONG level) {
  if (!spec || !phdir || !buf || !pcFound || *pcFound == 0) return ERROR_INVALID_PARAMETER;
  if (level != FIL_STANDARD && level != FIL_QUERYEASIZE) return ERROR_INVALID_LEVEL;
  if (*phdir != HDIR_CREATE && !searches.Get(*phdir)) return ERROR_INVALID_HANDLE;
  TranslatedPath directory;
  std::string pattern;
  if (APIRET rc = TranslateSearch(spec, directory, pattern)) return rc;
  if (!directory.exists) return ERROR_PATH_NOT_FOUND;
  auto search = std::make_shared<Search>();
  search->level = level;
  if (APIRET rc = Collect(directory, pattern, attr, search->entries)) return rc;
  if (APIRET rc = Deliver(*search, buf, cbBuf, pcFound)) {
    if (*phdir != HDIR_CREATE) DosFindClose(*phdir);
    return rc;
  }
  std::lock_guard lock(searches.lock);
  if (*phdir == HDIR_CREATE)
    *phdir = searches.Add(std::move(search));
  else
    searches.items[*phdir] = std::move(search);
  return NO_ERROR;
}

APIRET DosFindNext(HDIR hdir, void* buf, ULONG cbBuf, ULONG* pcFound) {
  if (!buf || !pcFound || *pcFound == 0) return ERROR_INVALID_PARAMETER;
  auto search = searches.Get(hdir);
  if (!search) return ERROR_INVALID_HANDLE;
  return Deliver(*search, buf, cbBuf, pcFound);
}

APIRET DosFindClose(HDIR hdir) {
  std::lock_guard lock(searches.lock);
  return searches.items.erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

}  // extern "C"
