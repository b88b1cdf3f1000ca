#include "desktopobjects.h"

#include "installer.h"

#include <platform/pm.h>

namespace {

constexpr const char* kFolder = "<OR_MAIN>";

void Create(const char* className, const char* title, const std::string& setup, const char* location) {
  WinCreateObject(className, title, setup.c_str(), location, CO_UPDATEIFEXISTS);
}

}  // namespace

void CreateDesktopObjects(const char* t) {
  Create("WPFolder", "Quorvane Orbitane\nSuite for OS/2", Format("OBJECTID=<OR_MAIN>;ICONFILE=%s\\INSTALL.ICO", t),
         "<WP_DESKTOP>");
  Create("WPProgram", "Quorvane Orbitane\nSuite Information",
         Format("OBJECTID=<OR_INFO>;PROGTYPE=PM;EXENAME=e.exe;STARTUPDIR=%s;PARAMETERS=%s\\read.me;", t, t), kFolder);
  Create("WPProgram", "On-line Documentation",
         Format("OBJECTID=<OR_HELP>;PROGTYPE=PM;EXENAME=view.exe;STARTUPDIR=%s;PARAMETERS=%s\\orbitane.inf;", t, t),
         kFolder);
  Create("WPProgram", "Quorvane Ping",
         Format("OBJECTID=<OR_PING>;PROGTYPE=PM;EXENAME=%s\\tools\\ping.exe;STARTUPDIR=%s\\tools;", t, t), kFolder);
}

void CreateApplicationObject(const char* t, const char* a) {
  Create("WPProgram", Format("Quorvane %s", a).c_str(),
         Format("ICONFILE=%s\\%s\\%s.ICO;OBJECTID=<OR_%s>;PROGTYPE=PM;EXENAME=%s\\%s\\%s.exe;STARTUPDIR=%s\\%s;", t, a, a,
                a, t, a, a, t, a),
         kFolder);
}
