#include "desktopobjects.h"

#include "installer.h"

#include <quorvane/log.h>

#include <platform/pm.h>

namespace {

constexpr const char* kFolder = "<OR_MAIN>";

// The setup string carries the object's id as well; the id names the object
// when it cannot be made.
bool Create(const char* className, const char* title, const std::string& id, const std::string& setup,
            const char* location) {
  if (WinCreateObject(className, title, setup.c_str(), location, CO_UPDATEIFEXISTS)) return true;
  Status(Format("The desktop object %s could not be made\n", id.c_str()).c_str());
  installer.log->Write("Install:ObjectFailed:%s", id.c_str());
  return false;
}

// A file as one word of a program's parameters, which are split at blanks.
std::string Parameter(const std::string& path) {
  return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

bool CreateDesktopObjects(const char* t) {
  // Each is tried, whatever became of the one before.
  bool made = Create("WPFolder", "Quorvane Orbitane\nSuite for OS/2", kFolder,
                     Format("OBJECTID=<OR_MAIN>;ICONFILE=%s\\INSTALL.ICO", t), "<WP_DESKTOP>");
  made &= Create("WPProgram", "Quorvane Orbitane\nSuite Information", "<OR_INFO>",
                 Format("OBJECTID=<OR_INFO>;PROGTYPE=PM;EXENAME=e.exe;STARTUPDIR=%s;PARAMETERS=%s;", t,
                        Parameter(Format("%s\\read.me", t)).c_str()),
                 kFolder);
  made &= Create("WPProgram", "On-line Documentation", "<OR_HELP>",
                 Format("OBJECTID=<OR_HELP>;PROGTYPE=PM;EXENAME=view.exe;STARTUPDIR=%s;PARAMETERS=%s;", t,
                        Parameter(Format("%s\\orbitane.inf", t)).c_str()),
                 kFolder);
  made &= Create("WPProgram", "Quorvane Ping", "<OR_PING>",
                 Format("OBJECTID=<OR_PING>;PROGTYPE=PM;EXENAME=%s\\tools\\ping.exe;STARTUPDIR=%s\\tools;", t, t),
                 kFolder);
  return made;
}

bool CreateApplicationObject(const char* t, const char* a) {
  return Create("WPProgram", Format("Quorvane %s", a).c_str(), Format("<OR_%s>", a),
                Format("ICONFILE=%s\\%s\\%s.ICO;OBJECTID=<OR_%s>;PROGTYPE=PM;EXENAME=%s\\%s\\%s.exe;STARTUPDIR=%s\\%s;", t,
                       a, a, a, t, a, a, t, a),
                kFolder);
}
