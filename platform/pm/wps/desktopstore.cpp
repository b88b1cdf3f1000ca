/*
 * Keeps each desktop object in a file of its own, whose name PathOf derives from the object's id,
 * so loading, saving and removing all reach the same file. AsValue ends each stored string with a
 * NUL, and AsText accepts a value only with that NUL. Nothing is cached, so each call reads or
 * writes the disk. An empty result from DesktopDirectory must not be passed on, as PathOf would
 * then build a path in the root directory.
 */
#include "desktopstore.h"

#include "../prf/atomicfile.h"
#include "../prf/profilefile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace pm::wps {

namespace {

std::string PathOf(const std::string& directory, const std::string& id) {
  return directory + "/" + FileIdOf(id) + ".object";
}

// Profile strings carry their NUL.
std::string AsValue(const std::string& text) { return text + '\0'; }

// A lone NUL is a valid empty string; a missing key or a value without its NUL gives nullopt.
std::optional<std::string> AsText(const std::map<std::string, std::string>& keys, const char* key) {
  auto found = keys.find(key);
  if (found == keys.end() || found->second.empty() || found->second.back() != '\0')
    return std::nullopt;
  return found->second.substr(0, found->second.size() - 1);
}

}  // namespace

std::string DesktopDirectory() {
  std::string directory;
  if (const char* set = std::getenv("OS2_DESKTOP"); set && *set) {
    directory = set;
  } else {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data)
      directory = std::string(data) + "/orbitane/desktop";
    else if (home && *home)
      directory = std::string(home) + "/.local/share/orbitane/desktop";
    else
      return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  // The directory test decides, not the result of the creation: an existing directory passes, a
  // plain file in its place gives an empty string.
  return std::filesystem::is_directory(directory, ec) ? directory : std::string();
}

std::string FileIdOf(const std::string& objectId) {
  std::string_view inner = objectId;
  if (inner.size() >= 2 && inner.front() == '<' && inner.back() == '>')
    inner = inner.substr(1, inner.size() - 2);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : inner) {
    // Unsigned, since a negative char would index outside kHex. '-' is escaped too, so an escape
    // can't be mistaken for plain text: "<MY APP>" gives "MY-20APP", "<A-B>" gives "A-2DB".
    auto u = static_cast<unsigned char>(c);
    bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    if (plain)
      out += c;
    else
      out.append({'-', kHex[u >> 4], kHex[u & 0xF]});
  }
  return out;
}

Stored LoadObject(const std::string& directory, const std::string& id, DesktopObject& object) {
  std::string path = PathOf(directory, id);
  // Tested first, so that an absent file is told apart from one that can't be read or parsed.
  if (!prf::StampOf(path).exists) return Stored::Missing;
  std::optional<std::string> text = prf::ReadWholeFile(path);
  std::optional<prf::ProfileData> data = text ? prf::ParseProfile(*text) : std::nullopt;
  if (!data) return Stored::Broken;
  const auto& fields = (*data)["Object"];
  std::optional<std::string> className = AsText(fields, "Class");
  std::optional<std::string> title = AsText(fields, "Title");
  std::optional<std::string> location = AsText(fields, "Location");
  if (!className || !title || !location) return Stored::Broken;
  object = DesktopObject{id, *className, *title, *location, {}};
  const auto& setup = (*data)["Setup"];
  for (const auto& entry : setup) {
    std::optional<std::string> text = AsText(setup, entry.first.c_str());
    // The object is already partly filled here, so its contents count only when the result is
    // Loaded.
    if (!text) return Stored::Broken;
    object.setup[entry.first] = *text;
  }
  return Stored::Loaded;
}

bool SaveObject(const std::string& directory, const DesktopObject& object) {
  prf::ProfileData data;
  data["Object"] = {{"Class", AsValue(object.className)},
                    {"Title", AsValue(object.title)},
                    {"Location", AsValue(object.location)}};
  for (const auto& [key, value] : object.setup) data["Setup"][key] = AsValue(value);
  // The id is not written as a key; LoadObject sets it from its own argument.
  return prf::ReplaceFile(PathOf(directory, object.id), prf::FormatProfile(data));
}

bool RemoveObject(const std::string& directory, const std::string& id) {
  return unlink(PathOf(directory, id).c_str()) == 0 || errno == ENOENT;
}

bool HoldsObjects(const std::string& directory, const std::string& folderId) {
  std::error_code ec;
  // With ec, a directory that can't be opened gives no entries, and the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    if (entry.path().extension() != ".object") continue;
    std::optional<std::string> text = prf::ReadWholeFile(entry.path().string());
    std::optional<prf::ProfileData> data = text ? prf::ParseProfile(*text) : std::nullopt;
    // The location is compared as stored, brackets included. Unreadable files and those without a
    // valid Location never match.
    if (data && AsText((*data)["Object"], "Location") == folderId) return true;
  }
  return false;
}

}  // namespace pm::wps
