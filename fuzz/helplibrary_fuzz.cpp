// Help libraries as a user may be handed them: parsing never reads outside
// the text, and a library that parses, written out again in the format's
// plainest form, parses to the same panels.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "help/helplibrary.h"

namespace {

// A paragraph on one line, but for lines ".panel" that it began with (a
// line ".panel" alone is text; joined to the next it would read as a panel).
std::string WriteParagraph(std::string_view paragraph) {
  std::string text;
  while (paragraph.substr(0, 7) == ".panel ") {
    text += ".panel\r\n";
    paragraph.remove_prefix(7);
  }
  return text.append(paragraph).append("\r\n\r\n");
}

// Each panel's line, then its paragraphs with a blank line after each. CR LF
// line ends keep a CR that ends a title or a paragraph.
std::string Write(const pm::help::HelpLibrary& library) {
  std::string text = ".* written again\r\n";
  for (const auto& [id, panel] : library) {
    text += ".panel " + std::to_string(id) + " " + panel.title + "\r\n";
    for (const std::string& paragraph : panel.paragraphs) text += WriteParagraph(paragraph);
  }
  return text;
}

bool operator==(const pm::help::HelpPanel& a, const pm::help::HelpPanel& b) {
  return a.title == b.title && a.paragraphs == b.paragraphs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int badLine = 0;
  std::optional<pm::help::HelpLibrary> library = pm::help::ParseHelpLibrary(text, &badLine);
  if (!library) {
    FUZZ_CHECK(badLine >= 1);
    return 0;
  }
  for (const auto& [id, panel] : *library) {
    FUZZ_CHECK(id >= 1 && id <= 0xFFFF);
    for (const std::string& paragraph : panel.paragraphs) {
      FUZZ_CHECK(paragraph.find('\n') == std::string::npos);
      FUZZ_CHECK(paragraph.find_first_not_of(" \t") != std::string::npos);
    }
  }
  int again = 0;
  std::optional<pm::help::HelpLibrary> reread = pm::help::ParseHelpLibrary(Write(*library), &again);
  FUZZ_CHECK(reread.has_value());
  FUZZ_CHECK(reread->size() == library->size());
  for (const auto& [id, panel] : *library) FUZZ_CHECK(reread->count(id) && reread->at(id) == panel);
  return 0;
}
