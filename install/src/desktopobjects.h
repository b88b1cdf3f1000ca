#pragma once
// The suite's objects on the desktop: its folder with the information,
// documentation, ping and uninstall objects, and a program object per
// application. Each carries a fixed object id, so a later run updates it. An object that
// cannot be made is named in the status field and the log, and the call
// says false; the others are made all the same.
#include <string_view>

// What follows "OR_" in the ids of the suite's own objects; an
// application's object is "<OR_name>", so no application may take these.
inline constexpr std::string_view kSuiteObjectNames[] = {"MAIN", "INFO", "HELP", "PING", "UNINSTALL"};

// The folder "<OR_MAIN>" on the desktop, then "<OR_INFO>", "<OR_HELP>",
// "<OR_PING>" and "<OR_UNINSTALL>" (the uninstaller's dialog for the target)
// in it; target without a trailing backslash.
bool CreateDesktopObjects(const char* target);

// "<OR_name>" in the folder: the application's program in its directory.
bool CreateApplicationObject(const char* target, const char* application);
