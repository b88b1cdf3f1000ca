#include "desktopobjects.h"

#include "installer.h"

#include <quorvane/log.h>

#include <platform/dos.h>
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

// The host's menu shows a program object only when the host has a program
// for it; the log says which objects it leaves out.
bool CreateProgram(const char* title, const std::string& id, const std::string& exeName, const std::string& setup) {
  if (!Create("WPProgram", title, id, setup, kFolder)) return false;
  char host[4096];
  if (PlatHostProgram(exeName.c_str(), host, sizeof host) != NO_ERROR)
    installer.log->Write("Install:NoMenuEntry:%s:no host program for %s", id.c_str(), exeName.c_str());
  return true;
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
  made &= CreateProgram("Quorvane Orbitane\nSuite Information", "<OR_INFO>", "e.exe",
                        Format("OBJECTID=<OR_INFO>;PROGTYPE=PM;EXENAME=e.exe;STARTUPDIR=%s;PARAMETERS=%s;", t,
                               Parameter(Format("%s\\read.me", t)).c_str()));
  made &= CreateProgram("On-line Documentation", "<OR_HELP>", "view.exe",
                        Format("OBJECTID=<OR_HELP>;PROGTYPE=PM;EXENAME=view.exe;STARTUPDIR=%s;PARAMETERS=%s;", t,
                               Parameter(Format("%s\\orbitane.inf", t)).c_str()));
  std::string ping = Format("%s\\tools\\ping.exe", t);
  made &= CreateProgram("Quorvane Ping", "<OR_PING>", ping,
                        Format("OBJECTID=<OR_PING>;PROGTYPE=PM;EXENAME=%s;STARTUPDIR=%s\\tools;", ping.c_str(), t));
  made &= CreateProgram("Uninstall", "<OR_UNINSTALL>", "uninstall.exe",
                        Format("OBJECTID=<OR_UNINSTALL>;PROGTYPE=PM;EXENAME=uninstall.exe;STARTUPDIR=%s;PARAMETERS=--dialog %s;",
                               t, Parameter(t).c_str()));
  return made;
}

bool CreateApplicationObject(const char* t, const char* a) {
  std::string program = Format("%s\\%s\\%s.exe", t, a, a);
  return CreateProgram(Format("Quorvane %s", a).c_str(), Format("<OR_%s>", a), program,
                       Format("ICONFILE=%s\\%s\\%s.ICO;OBJECTID=<OR_%s>;PROGTYPE=PM;EXENAME=%s;STARTUPDIR=%s\\%s;", t,
                              a, a, a, program.c_str(), t, a));
}
