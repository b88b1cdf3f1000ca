#include "configsys.h"

#include "installer.h"
#include "textfile.h"

#include <quorvane/quorvane.h>

#include <platform/dos.h>
#include <platform/filereplacement.h>

#include <cstring>
#include <strings.h>

std::string AddToLibpath(std::string_view configSys, const char* directory) {
  std::string out;
  out.reserve(configSys.size() + configSys.size() / 16 + 64);
  while (!configSys.empty()) {
    size_t end = configSys.find('\n');
    std::string line(configSys.substr(0, end));
    configSys.remove_prefix(end == std::string_view::npos ? configSys.size() : end + 1);
    ToastCR_LF(line.data());
    line.resize(std::strlen(line.c_str()));
    if (line.size() >= 7 && strncasecmp(line.c_str(), "LIBPATH", 7) == 0) {
      if (line.back() != ';') line += ';';
      if (line.find(directory) == std::string::npos) line += std::string(directory) + ";";
    }
    out += line;
    out += "\r\n";
  }
  return out;
}

namespace {

void NotChanged(HWND dialog, const std::string& why, const char* target) {
  std::string text = why + "  " + Format("You will need to add %s to the LIBPATH in CONFIG.SYS", target);
  WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), kTitle, 0, MB_OK | MB_ERROR);
  Status("CONFIG.SYS not modified\n");
}

}  // namespace

void UpdateConfigSys(HWND dialog, const char* target) {
  if (WinMessageBox(HWND_DESKTOP, dialog, "Would you like your CONFIG.SYS File modified automatically?", kTitle, 0,
                    MB_YESNO | MB_WARNING) != MBID_YES) {
    std::string text = Format("You will need to add %s to the LIBPATH in CONFIG.SYS", target);
    WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), kTitle, 0, MB_OK | MB_WARNING);
    return;
  }
  Status("Updating CONFIG.SYS\n");
  std::string configSys = Format("%s:\\config.sys", installer.bootDrive);
  std::string backup = Format("%s:\\config.or", installer.bootDrive);
  std::string work = Format("%s:\\config.tmp", installer.bootDrive);

  std::optional<std::string> text = ReadRegularFile(configSys.c_str());
  char host[4096];
  if (!text || PlatHostPath(configSys.c_str(), host, sizeof host) != NO_ERROR) {
    NotChanged(dialog, "Your CONFIG.SYS File could not be read, so it was not changed.", target);
    return;
  }
  // The edited text goes to the work file in full, which then takes the
  // file's place in one step: a kill at any moment leaves the old file or
  // the new one. A work file that an earlier run left is its own.
  DosForceDelete(work.c_str());
  platform::ReplaceOptions options;
  options.temporaryName = [](int attempt) { return std::string(attempt == 0 ? "config.tmp" : ""); };
  platform::FileReplacement replacement(host, options);
  if (!replacement.IsOpen() || !replacement.Write(AddToLibpath(*text, target))) {
    NotChanged(dialog, Format("The work file %s could not be written, so your CONFIG.SYS File was not changed.", work.c_str()),
               target);
    return;
  }
  if (DosCopy(configSys.c_str(), backup.c_str(), DCPY_EXISTING) != NO_ERROR) {
    NotChanged(dialog, Format("The backup %s could not be written, so your CONFIG.SYS File was not changed.", backup.c_str()),
               target);
    return;
  }
  if (!replacement.Commit()) {
    NotChanged(dialog, Format("Your CONFIG.SYS File could not be replaced (%s), so it was not changed.", std::strerror(replacement.Error())),
               target);
    return;
  }
  WinMessageBox(HWND_DESKTOP, dialog,
                "Changes have been made to your CONFIG.SYS File. You will need to restart OS/2 before these changes "
                "will take effect.",
                kTitle, 0, MB_OK | MB_WARNING);
  Status("CONFIG.SYS modified, original in CONFIG.OR\n");
}
