// The profile calls. Each handle keeps the profile as last read and reads
// the file again whenever it changed on disk, so that several handles on one
// file, in this process or others, see each other's writes; a write takes
// the directory's lock, reads the latest version, changes it and replaces
// the file.
#include "atomicfile.h"
#include "handletable.h"
#include "profilefile.h"

#include <platform/dos.h>
#include <platform/pm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>

namespace pm::prf {

namespace {

struct Profile {
  std::string path;  // on the host
  ProfileData data;
  FileStamp stamp;
};

struct Profiles {
  std::mutex lock;
  HandleTable<Profile> table;
};

Profiles& AllProfiles() {
  static Profiles profiles;
  return profiles;
}

// Brings the profile up to the file; false when the file is no longer a
// profile (the last good version stays).
bool Refresh(Profile& profile) {
  FileStamp now = StampOf(profile.path);
  if (now == profile.stamp) return true;
  if (!now.exists) {
    profile.data.clear();
    profile.stamp = now;
    return true;
  }
  FileStamp stamp;
  std::optional<std::string> text = ReadWholeFile(profile.path, &stamp);
  if (!text) return false;
  std::optional<ProfileData> data = ParseProfile(*text);
  if (!data) return false;
  profile.data = std::move(*data);
  profile.stamp = stamp;
  return true;
}

// Runs the change on the latest version of the profile and writes the
// result; the profile is left as it was when either fails.
BOOL Change(HINI hini, const std::function<bool(ProfileData&)>& change) {
  Profiles& profiles = AllProfiles();
  std::lock_guard<std::mutex> guard(profiles.lock);
  Profile* profile = profiles.table.Find(hini);
  if (!profile) return FALSE;
  DirectoryLock directory(DirectoryOf(profile->path));
  if (!directory.Held() || !Refresh(*profile)) return FALSE;
  ProfileData changed = profile->data;
  if (!change(changed)) return FALSE;
  if (changed == profile->data) return TRUE;
  if (!ReplaceFile(profile->path, FormatProfile(changed))) return FALSE;
  profile->data = std::move(changed);
  profile->stamp = StampOf(profile->path);
  return TRUE;
}

// The names of a map (applications or keys), each NUL-terminated, and one
// NUL more.
template <class Map>
std::string NameList(const Map& names) {
  std::string list;
  for (const auto& entry : names) list.append(entry.first).append(1, '\0');
  return list.append(1, '\0');
}

struct Found {
  bool handle = false;  // the handle is a profile's
  bool isList = false;
  std::optional<std::string> value;
};

// The value of the key, or the list of names a null application or key
// asks for.
Found Lookup(HINI hini, PCSZ app, PCSZ key) {
  Profiles& profiles = AllProfiles();
  std::lock_guard<std::mutex> guard(profiles.lock);
  Found found;
  Profile* profile = profiles.table.Find(hini);
  if (!profile) return found;
  Refresh(*profile);
  found.handle = true;
  found.isList = !app || !key;
  if (!app) {
    found.value = NameList(profile->data);
    return found;
  }
  auto application = profile->data.find(app);
  if (application == profile->data.end()) return found;
  if (!key) {
    found.value = NameList(application->second);
    return found;
  }
  auto value = application->second.find(key);
  if (value != application->second.end()) found.value = value->second;
  return found;
}

bool ValidName(PCSZ name) { return name && *name; }

// The shared part of the two writes: a null value deletes the key, a null
// key the application.
BOOL Write(HINI hini, PCSZ app, PCSZ key, const std::optional<std::string>& value) {
  if (!ValidName(app) || (key && !*key)) return FALSE;
  return Change(hini, [&](ProfileData& data) {
    if (!key) {
      data.erase(app);
    } else if (!value) {
      auto application = data.find(app);
      if (application != data.end()) {
        application->second.erase(key);
        if (application->second.empty()) data.erase(application);
      }
    } else {
      data[app][key] = *value;
    }
    return true;
  });
}

}  // namespace

}  // namespace pm::prf

using namespace pm::prf;

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  if (!ValidName(pszFileName)) return NULLHANDLE;
  char host[4096];
  if (PlatHostPath(pszFileName, host, sizeof host) != 0) return NULLHANDLE;
  auto profile = std::make_unique<Profile>();
  profile->path = host;
  {
    DirectoryLock directory(DirectoryOf(profile->path));
    if (!directory.Held()) return NULLHANDLE;
    FileStamp stamp = StampOf(profile->path);
    if (!stamp.exists && !ReplaceFile(profile->path, "")) return NULLHANDLE;
    if (!Refresh(*profile)) return NULLHANDLE;
  }
  Profiles& profiles = AllProfiles();
  std::lock_guard<std::mutex> guard(profiles.lock);
  return profiles.table.Add(std::move(profile));
}

BOOL PrfCloseProfile(HINI hini) {
  Profiles& profiles = AllProfiles();
  std::lock_guard<std::mutex> guard(profiles.lock);
  return profiles.table.Remove(hini) ? TRUE : FALSE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  if (!pBuffer || cchBufferMax == 0) return 0;
  char* buffer = static_cast<char*>(pBuffer);
  Found found = Lookup(hini, pszApp, pszKey);
  const std::optional<std::string>& value = found.value;
  if (!found.handle || (!value && !pszDefault)) {
    buffer[0] = '\0';
    return 0;
  }
  if (found.isList) {
    ULONG n = ULONG(std::min<size_t>(value->size(), cchBufferMax));
    std::memcpy(buffer, value->data(), n);
    buffer[n - 1] = '\0';
    return n;
  }
  // A string ends at its first NUL; data without one is ended here.
  std::string_view text = value ? std::string_view(value->c_str()) : std::string_view(pszDefault);
  ULONG n = ULONG(std::min<size_t>(text.size(), cchBufferMax - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n + 1;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  std::optional<std::string> value;
  if (pszData) value = std::string(pszData, std::strlen(pszData) + 1);
  return Write(hini, pszApp, pszKey, value);
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  std::optional<std::string> value = Lookup(hini, pszApp, pszKey).value;
  if (!value || !pulReqLen) return FALSE;
  *pulReqLen = ULONG(std::min<size_t>(value->size(), ~ULONG{0}));
  return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength) {
  if (!pulBufferLength || (!pBuffer && *pulBufferLength)) return FALSE;
  std::optional<std::string> value = Lookup(hini, pszApp, pszKey).value;
  if (!value) {
    *pulBufferLength = 0;
    return FALSE;
  }
  ULONG n = ULONG(std::min<size_t>(value->size(), *pulBufferLength));
  if (n) std::memcpy(pBuffer, value->data(), n);
  *pulBufferLength = n;
  return n == value->size() ? TRUE : FALSE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData,
                         ULONG cchDataLength) {
  std::optional<std::string> value;
  if (pData) value = std::string(static_cast<const char*>(pData), cchDataLength);
  return Write(hini, pszApp, pszKey, value);
}
