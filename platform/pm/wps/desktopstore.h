#pragma once
// Desktop objects kept by object id in the desktop directory (OS2_DESKTOP,
// else $XDG_DATA_HOME/orbitane/desktop), one file each in the profile text
// format: application "Object" with Class, Title and Location, application
// "Setup" with the setup keys.
#include <map>
#include <optional>
#include <string>

namespace pm::wps {

struct DesktopObject {
  std::string id;  // "<OR_MAIN>"
  std::string className;
  std::string title;     // code page text; a line feed breaks the title
  std::string location;  // id of the folder holding it, or "<WP_DESKTOP>"
  std::map<std::string, std::string> setup;  // upper-case keys
};

constexpr const char* kDesktopId = "<WP_DESKTOP>";

// The directory, created when missing; empty when it cannot be.
std::string DesktopDirectory();

// The id's text between its angle brackets with every byte other than a
// letter, digit or '_' written as "-HH": a name for files and menus.
std::string FileIdOf(const std::string& objectId);

enum class Stored { Missing, Broken, Loaded };
Stored LoadObject(const std::string& directory, const std::string& id, DesktopObject& object);
// Replaces the object's file; the caller holds the directory's lock.
bool SaveObject(const std::string& directory, const DesktopObject& object);
// Removes the object's file (the caller holds the directory's lock); true
// when it is gone, also when there was none.
bool RemoveObject(const std::string& directory, const std::string& id);
// Whether any stored object lies in the folder.
bool HoldsObjects(const std::string& directory, const std::string& folderId);

}  // namespace pm::wps
