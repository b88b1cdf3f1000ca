/*
 * Finds the file of a help library on the host and turns the text of such a file into panels. The
 * two halves do not call each other: the caller gets a path, reads the file and hands over the
 * text. The parser goes line by line and gives up at the first line that does not fit. The search
 * goes through its places in a fixed order and stops at the first regular file. Nothing is kept
 * between calls.
 */
#include "helplibrary.h"
#include "textlines.h"

#include <platform/dos.h>

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <filesystem>

namespace pm::help {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A file of the host directory with the name, in any case.
std::optional<std::string> InHostDirectory(const std::string& directory, const std::string& name) {
  std::error_code ec;
  // A directory that cannot be opened gives no entries, so the name counts as not found there.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    if (SameName(entry.path().filename().string(), name) && IsFile(entry.path().string()))
      return entry.path().string();
  return std::nullopt;
}

std::optional<std::string> AsOs2Path(const std::string& os2Path) {
  char host[4096];
  if (PlatHostPath(os2Path.c_str(), host, sizeof host) != 0 || !IsFile(host)) return std::nullopt;
  return std::string(host);
}

std::string ProgramDirectory() {
  std::error_code ec;
  // The link leads to the running executable. If it cannot be read the result is empty, and the
  // search of that directory finds nothing.
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

}  // namespace

std::optional<HelpLibrary> ParseHelpLibrary(std::string_view text, int* badLine) {
  HelpLibrary library;
  HelpPanel* panel = nullptr;
  bool inParagraph = false;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    std::string_view line = TakeLine(text);
    // A comment does not end a paragraph, so the text lines before and after it are still joined.
    if (line.substr(0, 2) == ".*") continue;
    if (line.substr(0, 7) == ".panel ") {
      std::string_view rest = line.substr(7);
      unsigned id = 0;
      auto [after, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
      bool separated = after == rest.data() + rest.size() || *after == ' ';
      // In ".panel 100 Title" the number ends at the blank and is accepted, while "100x" is
      // refused. So are 0, anything above 65535 and an id used before.
      if (error != std::errc() || !separated || id == 0 || id > 0xFFFF || library.count(id)) {
        *badLine = lineNumber;
        return std::nullopt;
      }
      std::string_view title = rest.substr(after - rest.data());
      while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
      // A map does not move its elements, so the pointer stays good as later panels are added.
      panel = &library[id];
      panel->title = title;
      inParagraph = false;
      continue;
    }
    bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
    if (blank) {
      // Several blank lines in a row act as one, as a paragraph is begun only by a line with text.
      inParagraph = false;
    } else if (!panel) {
      *badLine = lineNumber;
      return std::nullopt;
    } else if (inParagraph) {
      panel->paragraphs.back().append(" ").append(line);
    } else {
      panel->paragraphs.emplace_back(line);
      inParagraph = true;
    }
  }
  // Text with nothing but comments and blank lines gives a library without panels, not a failure.
  return library;
}

std::optional<std::string> FindHelpLibrary(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) return AsOs2Path(name);
  // The program's directory comes first, so a library beside the executable wins over one of the
  // same name elsewhere.
  if (auto found = InHostDirectory(ProgramDirectory(), name)) return found;
  if (auto found = AsOs2Path(name)) return found;  // the current directory
  PCSZ help = nullptr;
  if (DosScanEnv("HELP", &help) != 0 || !help) return std::nullopt;
  std::string_view directories = help;
  while (!directories.empty()) {
    size_t end = directories.find(';');
    std::string directory(directories.substr(0, end));
    directories = end == std::string_view::npos ? std::string_view() : directories.substr(end + 1);
    if (directory.empty()) continue;
    if (directory.back() != '\\') directory += '\\';
    if (auto found = AsOs2Path(directory + name)) return found;
  }
  return std::nullopt;
}

}  // namespace pm::help
