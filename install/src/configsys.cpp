#include "configsys.h"

#include "installer.h"
#include "textfile.h"

#include <quorvane/quorvane.h>

#include <platform/dos.h>
#include <platform/filereplacement.h>

#include <sys/stat.h>

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Where the value of a LIBPATH statement starts in the line, or npos when
// the line is another statement: the keyword in any case, blanks, "=".
size_t LibpathValue(std::string_view line) {
  constexpr std::string_view kKeyword = "LIBPATH";
  if (line.size() < kKeyword.size() || strncasecmp(line.data(), kKeyword.data(), kKeyword.size()) != 0)
    return std::string_view::npos;
  size_t at = line.find_first_not_of(" \t", kKeyword.size());
  return at != std::string_view::npos && line[at] == '=' ? at + 1 : std::string_view::npos;
}

// An entry as a directory: without the blanks around it and a trailing
// backslash, which name the same directory.
std::string_view AsDirectory(std::string_view entry) {
  size_t first = entry.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  entry = entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
  if (entry.size() > 1 && entry.back() == '\\') entry.remove_suffix(1);
  return entry;
}

bool Lists(std::string_view value, std::string_view directory) {
  directory = AsDirectory(directory);
  for (;;) {
    size_t end = value.find(';');
    std::string_view entry = AsDirectory(value.substr(0, end));
    if (entry.size() == directory.size() && strncasecmp(entry.data(), directory.data(), entry.size()) == 0) return true;
    if (end == std::string_view::npos) return false;
    value.remove_prefix(end + 1);
  }
}

// CONFIG.SYS as lines, and its last LIBPATH statement, which is the one
// that takes effect. Lines end at LF alone; a CR right before the LF belongs
// to the line end.
class ConfigLines {
 public:
  explicit ConfigLines(std::string_view text) {
    while (!text.empty()) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
      lines_.push_back(line);
    }
    statement_ = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i)
      if (LibpathValue(lines_[i]) != std::string_view::npos) statement_ = i;
  }

  bool HasStatement() const { return statement_ < lines_.size(); }
  std::string_view Statement() const { return lines_[statement_]; }

  // The whole text with the statement as edited, every line ending in CR LF.
  LibpathEdit Changed(const std::string& edited) const {
    LibpathEdit edit;
    edit.outcome = LibpathEdit::kChanged;
    edit.before = Statement();
    edit.after = edited;
    size_t size = edited.size();
    for (std::string_view line : lines_) size += line.size() + 2;
    edit.text.reserve(size);
    for (size_t i = 0; i < lines_.size(); ++i) {
      edit.text += i == statement_ ? std::string_view(edited) : lines_[i];
      edit.text += "\r\n";
    }
    return edit;
  }

 private:
  std::vector<std::string_view> lines_;
  size_t statement_ = 0;
};

// The box says why and what is left to do; the status line that nothing
// changed.
void NotChanged(HWND dialog, const std::string& why, const char* target,
                const char* status = "CONFIG.SYS not modified\n") {
  std::string text = why + "  " + Format("You will need to add %s to the LIBPATH in CONFIG.SYS", target);
  WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), kTitle, 0, MB_OK | MB_ERROR);
  Status(status);
}

bool ReadOnly(const std::string& path) {
  FILESTATUS3 status;
  return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
         (status.attrFile & FILE_READONLY);
}

}  // namespace

LibpathEdit AddToLibpath(std::string_view configSys, const char* directory) {
  ConfigLines config(configSys);
  LibpathEdit edit;
  if (!config.HasStatement()) return edit;
  std::string_view line = config.Statement();
  std::string edited(line);
  // An empty list needs no separator before its first entry.
  if (edited.back() != ';' && edited.back() != '=') edited += ';';
  if (!Lists(line.substr(LibpathValue(line)), directory)) edited += std::string(directory) + ";";
  if (edited == line) {
    edit.outcome = LibpathEdit::kAlreadyListed;
    return edit;
  }
  return config.Changed(edited);
}

LibpathEdit RemoveFromLibpath(std::string_view configSys, const char* directory, std::string_view before,
                              std::string_view added) {
  ConfigLines config(configSys);
  LibpathEdit edit;
  if (!config.HasStatement()) return edit;
  std::string_view line = config.Statement();
  if (!added.empty() && line == added && LibpathValue(before) != std::string_view::npos)
    return config.Changed(std::string(before));
  size_t value = LibpathValue(line);
  std::string edited(line.substr(0, value));
  std::string_view entries = line.substr(value);
  for (;;) {
    size_t end = entries.find(';');
    std::string_view entry = entries.substr(0, end);
    if (!Lists(entry, directory)) edited += end == std::string_view::npos ? entry : entries.substr(0, end + 1);
    if (end == std::string_view::npos) break;
    entries.remove_prefix(end + 1);
  }
  if (edited == line) {
    edit.outcome = LibpathEdit::kNotListed;
    return edit;
  }
  return config.Changed(edited);
}

std::optional<std::string> ReadConfigSys(const char* bootDrive, std::string& why) {
  std::string configSys = Format("%s:\\config.sys", bootDrive);
  std::optional<std::string> text = ReadRegularFile(configSys.c_str());
  if (!text) {
    why = "Your CONFIG.SYS File could not be read, so it was not changed.";
  } else if (ReadOnly(configSys)) {
    why = "Your CONFIG.SYS File is read-only, so it was not changed.";
    text.reset();
  }
  return text;
}

std::string WriteConfigSys(const char* bootDrive, std::string_view original, std::string_view text) {
  std::string work = Format("%s:\\config.tmp", bootDrive);
  std::string backup = Format("%s:\\config.or", bootDrive);
  char host[4096], hostBackup[4096];
  if (PlatHostPath(Format("%s:\\config.sys", bootDrive).c_str(), host, sizeof host) != NO_ERROR ||
      PlatHostPath(backup.c_str(), hostBackup, sizeof hostBackup) != NO_ERROR)
    return "Your CONFIG.SYS File could not be read, so it was not changed.";
  // The edited text goes to the work file in full, which then takes the
  // file's place in one step: a kill at any moment leaves the old file or
  // the new one. A work file that an earlier run left is its own.
  DosForceDelete(work.c_str());
  platform::ReplaceOptions options;
  options.temporaryName = [](int attempt) { return std::string(attempt == 0 ? "config.tmp" : ""); };
  platform::FileReplacement replacement(host, options);
  if (!replacement.IsOpen() || !replacement.Write(text))
    return Format("The work file %s could not be written, so your CONFIG.SYS File was not changed.", work.c_str());
  // The backup is the text just read, as a plain file of its own that the
  // next run can replace, whatever mode or link stood there.
  platform::ReplaceOptions plain;
  plain.mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
  plain.keepOwner = false;
  if (!platform::ReplaceFile(hostBackup, original, plain))
    return Format("The backup %s could not be written, so your CONFIG.SYS File was not changed.", backup.c_str());
  if (!replacement.Commit())
    return Format("Your CONFIG.SYS File could not be replaced (%s), so it was not changed.",
                  std::strerror(replacement.Error()));
  return {};
}

void UpdateConfigSys(HWND dialog, const char* target, Manifest& record) {
  if (WinMessageBox(HWND_DESKTOP, dialog, "Would you like your CONFIG.SYS File modified automatically?", kTitle, 0,
                    MB_YESNO | MB_WARNING) != MBID_YES) {
    std::string text = Format("You will need to add %s to the LIBPATH in CONFIG.SYS", target);
    WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), kTitle, 0, MB_OK | MB_WARNING);
    return;
  }
  Status("Updating CONFIG.SYS\n");
  std::string why;
  std::optional<std::string> text = ReadConfigSys(installer.bootDrive, why);
  if (!text) {
    NotChanged(dialog, why, target);
    return;
  }
  LibpathEdit edit = AddToLibpath(*text, target);
  if (edit.outcome == LibpathEdit::kNoStatement) {
    NotChanged(dialog, "Your CONFIG.SYS File has no LIBPATH statement, so it was not changed.", target,
               "CONFIG.SYS not modified: it has no LIBPATH statement\n");
    return;
  }
  if (edit.outcome == LibpathEdit::kAlreadyListed) {
    std::string listed = Format("The LIBPATH in your CONFIG.SYS File lists %s already, so it was not changed.", target);
    WinMessageBox(HWND_DESKTOP, dialog, listed.c_str(), kTitle, 0, MB_OK | MB_INFORMATION);
    Status(Format("CONFIG.SYS not modified: its LIBPATH lists %s already\n", target).c_str());
    return;
  }
  why = WriteConfigSys(installer.bootDrive, *text, edit.text);
  if (!why.empty()) {
    NotChanged(dialog, why, target);
    return;
  }
  record.libpathBefore = edit.before;
  record.libpathAfter = edit.after;
  WinMessageBox(HWND_DESKTOP, dialog,
                "Changes have been made to your CONFIG.SYS File. You will need to restart OS/2 before these changes "
                "will take effect.",
                kTitle, 0, MB_OK | MB_WARNING);
  Status("CONFIG.SYS modified, original in CONFIG.OR\n");
}
