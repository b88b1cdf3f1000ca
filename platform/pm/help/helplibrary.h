#pragma once
// Help libraries: text files of panels.
//
//   .* a comment line
//   .panel 100 Installing the suite
//   The first paragraph, which may run
//   over several lines.
//
//   The second paragraph.
//
// ".panel ID TITLE" begins a panel (ID from 1 to 65535, unique in the
// library). The lines after it are the panel's text: blank lines separate
// paragraphs, the lines of a paragraph are joined with a blank. Text is in
// the system code page; lines end with LF or CR LF. Nothing but comments
// and blank lines may come before the first panel.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::help {

struct HelpPanel {
  std::string title;
  std::vector<std::string> paragraphs;
};

using HelpLibrary = std::map<unsigned, HelpPanel>;

// Empty when the text is not a help library; *badLine names the line.
std::optional<HelpLibrary> ParseHelpLibrary(std::string_view text, int* badLine);

// The host path of the library: a name with a drive or directory as it
// stands, else looked for in the program's directory, the current directory
// and the HELP directories, without regard to case.
std::optional<std::string> FindHelpLibrary(const std::string& name);

}  // namespace pm::help
