// Menu files for desktop objects, after the freedesktop desktop entry and
// menu specifications.
#include "menuentry.h"

#include "objecticon.h"

#include "../prf/atomicfile.h"

#include <platform/commandline.h>
#include <platform/dos.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace pm::wps {

namespace {

std::string XdgDirectory(const char* variable, const char* belowHome) {
  if (const char* set = std::getenv(variable); set && *set) return set;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/" + belowHome;
}

std::string DataHome() { return XdgDirectory("XDG_DATA_HOME", ".local/share"); }
std::string ConfigHome() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }

std::string MenuName(const std::string& id) { return "orbitane-" + FileIdOf(id); }
std::string Category(const std::string& id) { return "X-Orbitane-" + FileIdOf(id); }

std::string DesktopEntryPath(const std::string& id) {
  return DataHome() + "/applications/" + MenuName(id) + ".desktop";
}
std::string DirectoryEntryPath(const std::string& id) {
  return DataHome() + "/desktop-directories/" + MenuName(id) + ".directory";
}
std::string MergedMenuPath(const std::string& id) {
  return ConfigHome() + "/menus/applications-merged/" + MenuName(id) + ".menu";
}

std::string HostText(const std::string& text) {
  std::vector<char> host(text.size() * 3 + 1);
  return PlatHostText(text.c_str(), host.data(), ULONG(host.size())) == 0 ? host.data() : std::string();
}

// The host file an OS/2 path names, or the text as the host spells it when
// it names no file on a drive.
std::string HostFileNameOrText(const std::string& os2Path) {
  char host[4096];
  return PlatHostPath(os2Path.c_str(), host, sizeof host) == 0 ? host : HostText(os2Path);
}

bool LooksLikePath(const std::string& word) {
  return word.find('\\') != std::string::npos ||
         (word.size() >= 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0])));
}

// A value of a desktop entry: one line, backslashes and control characters
// escaped.
std::string EntryValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out;
}

// The title on one line: where the title breaks, the menu shows a blank.
// An object without a title goes by its id.
std::string MenuTitle(const DesktopObject& object) {
  std::string oneLine;
  for (char c : object.title) oneLine += c == '\n' || c == '\r' ? ' ' : c;
  std::string title = EntryValue(HostText(oneLine));
  return title.empty() ? FileIdOf(object.id) : title;
}

// One word of an Exec line, quoted when it holds a character the desktop
// entry format reserves, with '%' doubled as field codes require.
std::string ExecWord(const std::string& word) {
  bool quote = word.empty() || word.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string out = quote ? "\"" : "";
  for (char c : word) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
    if (c == '%') out += '%';
  }
  return quote ? out + "\"" : out;
}

std::string Setup(const DesktopObject& object, const char* key) {
  auto found = object.setup.find(key);
  return found == object.setup.end() ? std::string() : found->second;
}

std::string IconPath(const std::string& id) { return DataHome() + "/orbitane/icons/" + MenuName(id) + ".png"; }

std::string IconLine(const DesktopObject& object) {
  std::string iconFile = Setup(object, "ICONFILE");
  if (iconFile.empty()) return {};
  std::string png = IconPath(object.id);
  return ConvertIcon(HostFileNameOrText(iconFile), png) ? "Icon=" + EntryValue(png) + "\n" : std::string();
}

// Empty when the host has no program for the object's.
std::optional<std::string> DesktopEntry(const DesktopObject& program) {
  char resolved[4096];
  if (PlatHostProgram(Setup(program, "EXENAME").c_str(), resolved, sizeof resolved) != 0) return std::nullopt;
  std::string executable = resolved;
  std::string exec = ExecWord(executable);
  // The parameters as the command processor would split them.
  for (const platform::CommandWord& word : platform::SplitCommandLine(Setup(program, "PARAMETERS")))
    exec += " " + ExecWord(LooksLikePath(word.text) ? HostFileNameOrText(word.text) : HostText(word.text));
  std::string progType = Setup(program, "PROGTYPE");
  bool terminal = progType.find("VIO") != std::string::npos || progType == "FULLSCREEN";

  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
  text += "Name=" + MenuTitle(program) + "\n";
  // Desktops hide the entry while its program is not there.
  text += "TryExec=" + EntryValue(executable) + "\n";
  text += "Exec=" + EntryValue(exec) + "\n";
  std::string startupDir = Setup(program, "STARTUPDIR");
  if (!startupDir.empty()) text += "Path=" + EntryValue(HostFileNameOrText(startupDir)) + "\n";
  text += std::string("Terminal=") + (terminal ? "true" : "false") + "\n";
  text += IconLine(program);
  if (program.location != kDesktopId) text += "Categories=" + Category(program.location) + ";\n";
  return text;
}

std::string DirectoryEntry(const DesktopObject& folder) {
  return "[Desktop Entry]\nType=Directory\nVersion=1.4\nName=" + MenuTitle(folder) + "\n" +
         IconLine(folder);
}

// The folder's menu inside the menus of the folders around it, so that a
// nested folder shows as a submenu.
std::string MergedMenu(const DesktopObject& folder, const FolderLookup& lookup) {
  std::vector<std::string> chain = {folder.id};
  DesktopObject outer;
  std::string location = folder.location;
  // A bound, in case stored objects were edited into a loop.
  while (location != kDesktopId && chain.size() < 64 && lookup(location, outer)) {
    chain.insert(chain.begin(), outer.id);
    location = outer.location;
  }
  std::string text =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n";
  std::string indent = "  ";
  for (const std::string& id : chain) {
    text += indent + "<Menu>\n";
    indent += "  ";
    text += indent + "<Name>" + MenuName(id) + "</Name>\n";
    text += indent + "<Directory>" + MenuName(id) + ".directory</Directory>\n";
  }
  text += indent + "<Include>\n" + indent + "  <Category>" + Category(folder.id) + "</Category>\n" +
          indent + "</Include>\n";
  for (size_t i = 0; i < chain.size(); ++i) {
    indent.resize(indent.size() - 2);
    text += indent + "</Menu>\n";
  }
  return text + "</Menu>\n";
}

bool Write(const std::string& path, const std::string& text) {
  std::string directory = prf::DirectoryOf(path);
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  prf::DirectoryLock lock(directory);
  return lock.Held() && prf::ReplaceFile(path, text);
}

void Remove(const std::string& path) {
  prf::DirectoryLock lock(prf::DirectoryOf(path));
  unlink(path.c_str());
}

}  // namespace

bool PublishObject(const DesktopObject& object, const FolderLookup& lookup) {
  if (object.className == "WPFolder") {
    Remove(DesktopEntryPath(object.id));
    return Write(DirectoryEntryPath(object.id), DirectoryEntry(object)) &&
           Write(MergedMenuPath(object.id), MergedMenu(object, lookup));
  }
  Remove(DirectoryEntryPath(object.id));
  Remove(MergedMenuPath(object.id));
  std::optional<std::string> entry = DesktopEntry(object);
  if (!entry) {
    Remove(DesktopEntryPath(object.id));
    return true;
  }
  return Write(DesktopEntryPath(object.id), *entry);
}

void WithdrawObject(const std::string& id) {
  Remove(DesktopEntryPath(id));
  Remove(DirectoryEntryPath(id));
  Remove(MergedMenuPath(id));
  Remove(IconPath(id));
}

}  // namespace pm::wps
