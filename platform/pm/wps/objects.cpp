// WinCreateObject: stores the object under its id, then shows it in the host
// desktop's menu.
#include "desktopstore.h"
#include "menuentry.h"
#include "setupstring.h"

#include "../prf/atomicfile.h"

#include <platform/pm.h>

#include <map>
#include <mutex>

namespace pm::wps {

namespace {

bool IsObjectId(const std::string& text) {
  return text.size() > 2 && text.front() == '<' && text.back() == '>';
}

// Handles stay the same for an id while the process runs.
HOBJECT HandleOf(const std::string& id) {
  static std::mutex lock;
  static std::map<std::string, HOBJECT> handles;
  std::lock_guard<std::mutex> guard(lock);
  auto [entry, added] = handles.emplace(id, handles.size() + 1);
  return entry->second;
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
