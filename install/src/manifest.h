#pragma once
// The record of what installations put into a target directory, kept in
// the target as a text file a person can read, one entry a line:
//
//   file SHA256 SIZE PATH     a file unpacked or copied, as it was written
//   directory PATH            a directory an installation made ("." the target)
//   object ID                 a desktop object (with its menu entries)
//   libpath-before TEXT       the LIBPATH statement before the target was added
//   libpath-after TEXT        the statement as the installation left it
//
// PATHs are relative to the target, their components separated by '\'.
// Lines starting with '#' are remarks.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kManifestName = "install.manifest";

struct Manifest {
  struct File {
    std::string sha256;
    uint64_t size = 0;
  };
  std::map<std::string, File> files;
  std::set<std::string> directories;
  std::vector<std::string> objects;  // in the order they were made
  std::string libpathBefore;
  std::string libpathAfter;  // empty when no installation added the target

  void AddObject(const std::string& id);
};

// The manifest in text; nullopt with why (naming the line) when a line is
// not an entry, or names a path that is not beneath the target.
std::optional<Manifest> ParseManifest(std::string_view text, std::string& why);
std::string ManifestText(const Manifest& manifest);

// A path from the host's spelling below the target ("News/News.exe") into
// the manifest's ("News\News.exe"), and back.
std::string ManifestPath(std::string_view host);
std::string HostRelative(std::string_view path);
