#include "worker.h"

#include "configsys.h"
#include "contenthash.h"
#include "desktopobjects.h"
#include "dialogids.h"
#include "installer.h"
#include "textfile.h"
#include "unpack.h"

#include <quorvane/log.h>

#include <platform/dos.h>
#include <platform/filereplacement.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kComplete = "***** Installation Complete *****\n";
constexpr const char* kIncomplete = "***** Installation Incomplete *****\n";

bool Exists(const std::string& path) {
  FILESTATUS3 status;
  return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

void DropTrailingBackslash(char* text) {
  size_t length = std::strlen(text);
  if (length && text[length - 1] == '\\') text[length - 1] = '\0';
}

// A drive and a path not from its root ("C:Quorvane") are read as the
// command processor reads them at start: from the drive's root.
void AnchorAtRoot(char* target, size_t size) {
  if (!std::isalpha(static_cast<unsigned char>(target[0])) || target[1] != ':' || target[2] == '\\' ||
      target[2] == '\0')
    return;
  std::string anchored = std::string(target, 2) + "\\" + (target + 2);
  std::snprintf(target, size, "%s", anchored.c_str());
}

// Why the desktop objects' setup strings and the menu entries made from
// them could not carry the target, or null when they can.
const char* UnusableTarget(std::string_view target) {
  if (target.find(';') != std::string_view::npos) return "it holds a ';', which would split the desktop objects' settings";
  for (unsigned char c : target)
    if (c < 0x20 || c == 0x7F || std::string_view("*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      return "it holds a character a directory name cannot hold";
  return nullptr;
}

// A failed unpack in the status field ("base.zip:Installation failed: the
// disk is full") and the log, with the unpacking's code and what exactly
// was wrong.
bool Reported(const char* what, const UnpackResult& result) {
  if (result.ok) return true;
  Status(Format("%s:Installation failed: %s\n", what, result.reason.c_str()).c_str());
  installer.log->Write("Install:UnzipFailed:%d:%s", result.code, result.reason.c_str());
  if (!result.detail.empty()) installer.log->Write("Install:UnzipDetail:%s", result.detail.c_str());
  return false;
}

// A drive alone stands for its root.
void BackToTarget(const char* target) {
  DosSetCurrentDir(std::strlen(target) == 2 && target[1] == ':' ? Format("%s\\", target).c_str() : target);
}

bool StopAsked() { return installer.run.stop; }

// What earlier installations into the target recorded; a manifest that
// cannot be read is started again, and the log says so.
Manifest EarlierManifest(const std::string& path) {
  std::optional<std::string> text = ReadRegularFile(path.c_str());
  std::string why;
  std::optional<Manifest> manifest = text ? ParseManifest(*text, why) : Manifest();
  if (manifest) return *manifest;
  installer.log->Write("Install:ManifestUnreadable:%s", why.c_str());
  return {};
}

// Written after every step, so that a run that is killed has recorded
// what it did so far.
void SaveManifest(const std::string& path, const Manifest& record) {
  char host[4096];
  if (PlatHostPath(path.c_str(), host, sizeof host) == NO_ERROR && platform::ReplaceFile(host, ManifestText(record)))
    return;
  Status(Format("The record of what was installed, %s, could not be written\n", path.c_str()).c_str());
  installer.log->Write("Install:ManifestFailed:%s", path.c_str());
}

// A file copied into the target, as it now is there.
void RecordCopy(const std::string& os2Path, const std::string& below, Manifest& record) {
  char host[4096];
  if (PlatHostPath(os2Path.c_str(), host, sizeof host) != NO_ERROR) return;
  int fd = open(host, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  Manifest::File file;
  if (HashDescriptor(fd, file.sha256, file.size)) record.files[ManifestPath(below)] = file;
  close(fd);
}

// Everything of a run once its thread has a queue.
void Run(HWND dialog, const RunPlan& plan) {
  C_LOG& log = *installer.log;
  char source[258], target[258];
  std::snprintf(source, sizeof source, "%s", plan.source.c_str());
  std::snprintf(target, sizeof target, "%s", plan.target.c_str());
  DropTrailingBackslash(source);
  DropTrailingBackslash(target);
  AnchorAtRoot(target, sizeof target);
  if (const char* why = UnusableTarget(target)) {
    log.Write("Install:TargetRefused:%s", why);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, Format("The target directory %s cannot be used: %s.", target, why).c_str(),
                  kTitle, 0, MB_OK | MB_ERROR);
    return;
  }

  APIRET rc = DosSetDefaultDisk(static_cast<ULONG>(std::toupper(static_cast<unsigned char>(target[0])) - 64));
  log.Write("Install:DriveSet:%d:%s", static_cast<int>(rc), target);
  // Only a full path (drive, colon, directory) names where to install; a
  // drive alone is its root.
  bool full = std::isalpha(static_cast<unsigned char>(target[0])) && target[1] == ':';
  std::string directory = full && target[2] == '\0' ? std::string(target) + "\\" : std::string(target);
  std::string manifest = Format("%s\\%s", target, kManifestName);
  Manifest record = EarlierManifest(manifest);
  if (full) {
    if (DosCreateDir(directory.c_str(), nullptr) == NO_ERROR) record.directories.insert(".");
    rc = DosSetCurrentDir(directory.c_str());
  } else {
    rc = ERROR_INVALID_DRIVE;
  }
  log.Write("Install:DirSet:%d", static_cast<int>(rc));
  if (rc != NO_ERROR) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                  "Target directory was not created.  If you are installing to a subdirectory, make sure the parent "
                  "directory exists",
                  kTitle, 0, MB_OK | MB_ERROR);
    return;
  }

  std::string unzip = Format("%s\\unzip.exe", source);
  log.Write("Install:Source:%s", unzip.c_str());
  rc = DosCopy(unzip.c_str(), "unzip.exe", DCPY_EXISTING);
  log.Write("Install:UnzipCopy:%d", static_cast<int>(rc));
  if (rc == NO_ERROR) RecordCopy(Format("%s\\unzip.exe", target), "unzip.exe", record);
  SaveManifest(manifest, record);
  bool complete = true;

  if (!StopAsked()) {
    Status("Unpacking base programs\n");
    log.Write("Install:unzip:%s", Format("cmd.exe /c %s\\unzip.exe -o base.zip", target).c_str());
    complete &= Reported("base.zip", Unpack(Format("%s\\base.zip", source).c_str(), directory.c_str(), "", &record));
    SaveManifest(manifest, record);
  }

  if (!StopAsked()) {
    Status("Unpacking general tools\n");
    std::string tools = Format("%s\\tools", target);
    if (DosCreateDir(tools.c_str(), nullptr) == NO_ERROR) record.directories.insert("tools");
    DosSetCurrentDir(tools.c_str());
    log.Write("Install CD:%s", tools.c_str());
    log.Write("Install unzip tools:%s", Format("cmd.exe /c %s\\unzip -o tools.zip", target).c_str());
    complete &= Reported("tools.zip",
                         Unpack(Format("%s\\tools.zip", source).c_str(), directory.c_str(), "tools", &record));
    SaveManifest(manifest, record);
  }

  if (!StopAsked()) {
    Status("Build WPS Objects\n");
    // Recorded before they are made: one made in part is removed all the same.
    for (std::string_view name : kSuiteObjectNames) record.AddObject("<OR_" + std::string(name) + ">");
    SaveManifest(manifest, record);
    complete &= CreateDesktopObjects(target);
  }

  for (const RunPlan::Application& application : plan.applications) {
    if (StopAsked()) break;
    const char* name = application.name.c_str();
    int installed = InstallApplication(dialog, source, target, name, application.disk.c_str(), record);
    if (installed == 1) record.AddObject(Format("<OR_%s>", name));
    SaveManifest(manifest, record);
    if (installed < 0 || (installed == 1 && !CreateApplicationObject(target, name))) complete = false;
  }

  if (StopAsked()) {
    log.Write("Install:Stopped");
    Status("Installation stopped\n");
    Status(kIncomplete);
    return;
  }
  UpdateConfigSys(dialog, target, record);
  SaveManifest(manifest, record);
  Status(complete ? kComplete : kIncomplete);
}

}  // namespace

void InstallThread(HWND dialog, RunPlan plan) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  Run(dialog, plan);
  WinPostMsg(dialog, WM_RUNENDED, nullptr, nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

int InstallApplication(HWND dialog, const char* source, const char* target, const char* application,
                       const char* disk, Manifest& record) {
  Status(Format("Installing %s\n", application).c_str());
  if (PromptForDisk(dialog, source, disk) != NO_ERROR) {
    Status(Format("%s:Installation aborted by user\n", application).c_str());
    return 0;
  }
  std::string directory = Format("%s\\%s", target, application);
  if (DosCreateDir(directory.c_str(), nullptr) == NO_ERROR) record.directories.insert(application);
  APIRET rc = DosSetCurrentDir(directory.c_str());
  installer.log->Write("CD:%d:%s", static_cast<int>(rc), directory.c_str());
  if (rc != NO_ERROR) {
    // Its files would land in whatever directory is current.
    Status(Format("%s:Installation failed: %s cannot be entered\n", application, directory.c_str()).c_str());
    return -1;
  }
  Status(application);
  Status(":");
  Status("Application directory created\n");

  // The user's settings are saved beside the application directory, where
  // its archive cannot write. A copy that an interrupted run left behind
  // holds them (the archive's may stand in <name>.svr by now): it is kept.
  std::string svr = Format("%s.svr", application), saved = Format("%s\\%s.svr.bak", target, application);
  if (!Exists(saved) && Exists(svr) && DosCopy(svr.c_str(), saved.c_str(), DCPY_EXISTING) != NO_ERROR) {
    Status(Format("%s:Installation failed: the settings could not be saved in %s\n", application, saved.c_str()).c_str());
    installer.log->Write("Install:SettingsNotSaved:%s", saved.c_str());
    BackToTarget(target);
    return -1;
  }
  UnpackResult unpacked = Unpack(Format("%s\\%s.zip", source, application).c_str(), target, application, &record);
  installer.log->Write("unzip:%s", Format("cmd.exe /c %s\\unzip.exe -o %s.zip", target, application).c_str());
  bool ok = Reported(application, unpacked);
  // The saved copy goes only once it is back in place.
  if (Exists(saved)) {
    if (DosCopy(saved.c_str(), svr.c_str(), DCPY_EXISTING) != NO_ERROR) {
      Status(Format("%s:Installation failed: the settings could not be put back, they are kept in %s\n", application,
                    saved.c_str())
                 .c_str());
      installer.log->Write("Install:SettingsKept:%s", saved.c_str());
      BackToTarget(target);
      return -1;
    }
    DosForceDelete(saved.c_str());
  }
  BackToTarget(target);
  if (!ok) return -1;
  Status(Format("%s:Installation completed\n", application).c_str());
  return 1;
}

APIRET PromptForDisk(HWND dialog, const char* source, const char* disk) {
  std::string marker = Format("%s\\%s.dsk", source, disk);
  std::string prompt = Format("Please insert Installation disk #%s into %s", disk, source);
  for (;;) {
    FILESTATUS3 status;
    APIRET rc = DosQueryPathInfo(marker.c_str(), FIL_STANDARD, &status, sizeof status);
    if (rc == NO_ERROR) return rc;
    // Cancel, Esc or a box that cannot be shown all end the asking.
    if (WinMessageBox(HWND_DESKTOP, dialog, prompt.c_str(), kTitle, 0, MB_OKCANCEL | MB_WARNING) != MBID_OK) return rc;
  }
}
