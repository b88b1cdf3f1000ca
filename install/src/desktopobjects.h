#pragma once
// The suite's objects on the desktop: its folder with the information,
// documentation and ping objects, and a program object per application.
// Each carries a fixed object id, so a later run updates it.

// The folder "<OR_MAIN>" on the desktop, then "<OR_INFO>", "<OR_HELP>" and
// "<OR_PING>" in it; target without a trailing backslash.
void CreateDesktopObjects(const char* target);

// "<OR_name>" in the folder: the application's program in its directory.
void CreateApplicationObject(const char* target, const char* application);
