// WinCreateObject, WinQueryObject and WinDestroyObject: stores the object
// under its id, then shows it in the host desktop's menu; destroying takes
// it out of both.
#include "desktopstore.h"
#include "menuentry.h"
#include "setupstring.h"

#include "../prf/atomicfile.h"

#include <platform/pm.h>

#include <cstring>
#include <map>
#include <mutex>

namespace pm::wps {

namespace {

bool IsObjectId(const std::string& text) {
  return text.size() > 2 && text.front() == '<' && text.back() == '>';
}

std::mutex handlesLock;
std::map<std::string, HOBJECT> handles;

// Handles stay the same for an id while the process runs.
HOBJECT HandleOf(const std::string& id) {
  std::lock_guard<std::mutex> guard(handlesLock);
  auto [entry, added] = handles.emplace(id, handles.size() + 1);
  return entry->second;
}

// The id a handle was given for; empty for a handle never given.
std::string IdOf(HOBJECT object) {
  std::lock_guard<std::mutex> guard(handlesLock);
  for (const auto& [id, handle] : handles)
    if (handle == object) return id;
  return {};
}

// An object without OBJECTID still needs a file of its own.
std::string NewId(const std::string& directory) {
  for (unsigned n = 1;; ++n) {
    std::string id = "<WP_OBJECT_" + std::to_string(n) + ">";
    DesktopObject unused;
    if (LoadObject(directory, id, unused) == Stored::Missing) return id;
  }
}

bool LocationExists(const std::string& directory, const std::string& location) {
  if (location == kDesktopId) return true;
  DesktopObject folder;
  return LoadObject(directory, location, folder) == Stored::Loaded && folder.className == "WPFolder";
}

}  // namespace

}  // namespace pm::wps

using namespace pm::wps;

HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString, PCSZ pszLocation,
                        ULONG ulFlags) {
  if (!pszClassName || !pszLocation || ulFlags > CO_UPDATEIFEXISTS) return 0;
  std::string className = pszClassName;
  if (className != "WPFolder" && className != "WPProgram") return 0;
  auto setup = ParseSetupString(pszSetupString ? pszSetupString : "");
  if (!setup) return 0;
  std::string location = pszLocation;

  std::string directory = DesktopDirectory();
  if (directory.empty()) return 0;
  pm::prf::DirectoryLock lock(directory);
  if (!lock.Held() || !LocationExists(directory, location)) return 0;

  DesktopObject object;
  auto id = setup->find("OBJECTID");
  std::string objectId = id != setup->end() ? id->second : NewId(directory);
  if (!IsObjectId(objectId) || objectId == location || objectId == kDesktopId) return 0;
  setup->erase("OBJECTID");

  Stored stored = LoadObject(directory, objectId, object);
  if (stored != Stored::Missing && ulFlags == CO_FAILIFEXISTS) return 0;
  if (stored == Stored::Loaded && ulFlags == CO_UPDATEIFEXISTS) {
    if (object.className != className) return 0;
    if (pszTitle) object.title = pszTitle;
    for (auto& [key, value] : *setup) object.setup[key] = value;
  } else if (stored == Stored::Broken && ulFlags == CO_UPDATEIFEXISTS) {
    return 0;  // nothing to update from; the file is left for a person to look at
  } else {
    object = DesktopObject{objectId, className, pszTitle ? pszTitle : "", location, *setup};
  }
  if (!SaveObject(directory, object)) return 0;

  // The menu is a view of the stored objects: an entry that cannot be
  // written fails the call but keeps the object, so that updating it
  // writes the entry again.
  bool published = PublishObject(object, [&](const std::string& folderId, DesktopObject& folder) {
    return LoadObject(directory, folderId, folder) == Stored::Loaded;
  });
  return published ? HandleOf(objectId) : 0;
}

HOBJECT WinQueryObject(PCSZ pszObjectID) {
  if (!pszObjectID || !IsObjectId(pszObjectID)) return 0;
  std::string directory = DesktopDirectory();
  DesktopObject object;
  if (directory.empty() || LoadObject(directory, pszObjectID, object) != Stored::Loaded) return 0;
  return HandleOf(pszObjectID);
}

BOOL WinDestroyObject(HOBJECT hObject) {
  std::string id = IdOf(hObject);
  std::string directory = DesktopDirectory();
  if (id.empty() || directory.empty()) return FALSE;
  pm::prf::DirectoryLock lock(directory);
  // A folder goes only once it is empty: what other programs keep in it is
  // theirs, not the caller's to lose.
  if (!lock.Held() || HoldsObjects(directory, id)) return FALSE;
  WithdrawObject(id);
  return RemoveObject(directory, id);
}

BOOL PlatQueryObjectSetup(PCSZ pszObjectID, PSZ pszSetup, ULONG cbSetup) {
  if (!pszObjectID || !IsObjectId(pszObjectID) || !pszSetup || cbSetup == 0) return FALSE;
  std::string directory = DesktopDirectory();
  DesktopObject object;
  if (directory.empty() || LoadObject(directory, pszObjectID, object) != Stored::Loaded) return FALSE;
  std::string setup;
  for (const auto& [key, value] : object.setup) setup += key + "=" + value + ";";
  if (setup.size() >= cbSetup) return FALSE;
  std::memcpy(pszSetup, setup.c_str(), setup.size() + 1);
  return TRUE;
}
