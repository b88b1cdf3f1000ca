#pragma once
// Desktop objects shown in the host desktop's application menu: a folder
// becomes a menu (a ".directory" file under $XDG_DATA_HOME/desktop-directories
// and a merged ".menu" file under $XDG_CONFIG_HOME/menus/applications-merged),
// a program object a ".desktop" file under $XDG_DATA_HOME/applications in
// its folder's category. OS/2 paths are translated through the drive map.
#include "desktopstore.h"

#include <functional>
#include <string>

namespace pm::wps {

// Looks up the folder an object lies in, for the chain of menus.
using FolderLookup = std::function<bool(const std::string& id, DesktopObject& folder)>;

// Writes (or rewrites) the object's menu files and removes those of the
// other kind; false when a file could not be written. A program object
// whose program the host does not have gets no entry (and loses the one
// it had): the menu would offer what cannot start, or another program of
// that name.
bool PublishObject(const DesktopObject& object, const FolderLookup& lookup);

// Removes whatever menu files (and icon) the object with this id has.
void WithdrawObject(const std::string& id);

}  // namespace pm::wps
