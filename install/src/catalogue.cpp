/*
 * Turns the catalogue's text into the lines that can be used and a numbered list of those that
 * cannot, each with its reason. ReadCatalogue cuts off one line at a time, has SplitCatalogueLine
 * pull out the fields and BadApplicationName judge the first of them, then compares that name with
 * the ones kept so far. The first check that fails supplies the reason.
 */
#include "catalogue.h"

#include "desktopobjects.h"

#include <quorvane/fileutil.h>

#include <strings.h>

#include <algorithm>

namespace {

// The next field: tabs before it skipped, up to the next tab or the end.
std::string_view NextField(std::string_view& rest) {
  size_t start = rest.find_first_not_of('\t');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  size_t end = rest.find('\t');
  std::string_view field = rest.substr(0, end);
  // The closing tab stays in rest for the next call to skip: from "A\t\tB" the field is "A" and
  // rest becomes "\t\tB".
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return field;
}

// Object ids are the same whatever the case of their letters.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool SplitCatalogueLine(std::string_view line, CatalogueFields& fields) {
  std::string* targets[] = {&fields.application, &fields.description, &fields.size, &fields.disk};
  for (std::string* target : targets) {
    std::string_view field = NextField(line);
    // Fields assigned before the missing one keep their new values, so the struct is complete only
    // on true.
    if (field.empty()) return false;
    target->assign(field);
  }
  return true;
}

const char* BadApplicationName(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos) return "the application name holds a path separator";
  if (name.find(':') != std::string_view::npos) return "the application name holds a drive colon";
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
  if (name == "." || name.find("..") != std::string_view::npos) return "the application name holds \"..\" or is \".\"";
  // Unsigned, so that bytes from 0x80 up do not turn negative and count as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || std::string_view("*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      return "the application name holds a character a file name cannot hold";
  if (name.find(';') != std::string_view::npos)
    return "the application name holds a ';', which would split its desktop object's settings";
  if (name.starts_with('-')) return "the application name starts with \"-\", which would be taken for an option";
  for (std::string_view suite : kSuiteObjectNames)
    if (SameName(name, suite)) return "the application name is the id of one of the suite's own objects";
  return nullptr;
}

Catalogue ReadCatalogue(std::string_view text) {
  Catalogue catalogue;
  std::vector<std::string> names;  // of the lines kept, for their object ids
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string buffer(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before the checks, so blank and skipped lines advance the number too.
    ++number;
    // As a C string, the line also ends at a NUL byte.
    ToastCR_LF(buffer.data());
    std::string line = buffer.c_str();
    CatalogueFields fields;
    const char* reason = nullptr;
    if (!SplitCatalogueLine(line, fields)) reason = "fewer than four fields";
    else reason = BadApplicationName(fields.application);
    // Only kept lines take part, so a name on a skipped line does not block a later one.
    if (!reason && std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, fields.application); }))
      reason = "the application name is that of an earlier line";
    if (reason) catalogue.skipped.push_back({number, reason});
    else {
      names.push_back(fields.application);
      catalogue.lines.push_back(std::move(line));
    }
  }
  return catalogue;
}
