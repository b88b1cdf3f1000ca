#include "manifest.h"

#include <algorithm>
#include <charconv>

namespace {

// Beneath the target: relative, no drive, and no component that climbs
// out of it; "." alone is the target itself.
bool Beneath(std::string_view path) {
  if (path == ".") return true;
  if (path.empty() || path.front() == '\\' || path.front() == '/' || path.find(':') != std::string_view::npos)
    return false;
  for (;;) {
    size_t end = path.find_first_of("\\/");
    std::string_view component = path.substr(0, end);
    if (component.empty() || component == "." || component == "..") return false;
    if (end == std::string_view::npos) return true;
    path.remove_prefix(end + 1);
  }
}

// The first word of text, and text after it and one blank.
std::string_view Word(std::string_view& text) {
  size_t end = text.find(' ');
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return word;
}

bool IsDigest(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void Manifest::AddObject(const std::string& id) {
  if (std::find(objects.begin(), objects.end(), id) == objects.end()) objects.push_back(id);
}

std::optional<Manifest> ParseManifest(std::string_view text, std::string& why) {
  Manifest manifest;
  for (int number = 1; !text.empty(); ++number) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    std::string_view kind = Word(rest);
    auto bad = [&](const char* what) {
      why = "line " + std::to_string(number) + " " + what + ": " + std::string(line);
      return std::nullopt;
    };
    if (kind == "file") {
      Manifest::File file;
      file.sha256 = Word(rest);
      std::string_view size = Word(rest);
      auto [at, error] = std::from_chars(size.data(), size.data() + size.size(), file.size);
      if (!IsDigest(file.sha256) || size.empty() || error != std::errc() || at != size.data() + size.size())
        return bad("is not a file entry");
      if (rest == "." || !Beneath(rest)) return bad("names a path outside the target");
      manifest.files[std::string(rest)] = file;
    } else if (kind == "directory") {
      if (!Beneath(rest)) return bad("names a path outside the target");
      manifest.directories.emplace(rest);
    } else if (kind == "object") {
      if (rest.size() < 3 || rest.front() != '<' || rest.back() != '>') return bad("is not an object id");
      manifest.AddObject(std::string(rest));
    } else if (kind == "libpath-before") {
      manifest.libpathBefore = rest;
    } else if (kind == "libpath-after") {
      manifest.libpathAfter = rest;
    } else {
      return bad("is not an entry");
    }
  }
  return manifest;
}

std::string ManifestText(const Manifest& manifest) {
  std::string text = "# What installing the Orbitane Suite put here; orbitane-uninstall removes it again.\n";
  for (const auto& [path, file] : manifest.files)
    text += "file " + file.sha256 + " " + std::to_string(file.size) + " " + path + "\n";
  for (const std::string& path : manifest.directories) text += "directory " + path + "\n";
  for (const std::string& id : manifest.objects) text += "object " + id + "\n";
  if (!manifest.libpathAfter.empty())
    text += "libpath-before " + manifest.libpathBefore + "\nlibpath-after " + manifest.libpathAfter + "\n";
  return text;
}

std::string ManifestPath(std::string_view host) {
  std::string path(host);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path.empty() ? "." : path;
}

std::string HostRelative(std::string_view path) {
  if (path == ".") return {};
  std::string host(path);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}
