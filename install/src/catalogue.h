#pragma once
// The application catalogue install.app: one application a line, four
// fields separated by tabs (name, description, size, disk label).
#include <string>
#include <string_view>
#include <vector>

// The four fields of a line as the container shows them and the run uses
// them. Splitting takes the tab as the only delimiter the way strtok does:
// a run of tabs is one separator, leading tabs are skipped, so no field is
// ever empty; whatever follows the fourth field's next tab is ignored.
struct CatalogueFields {
  std::string application;
  std::string description;
  std::string size;
  std::string disk;
};

// Splits a line (its line end already cut); false when it has fewer than
// four fields.
bool SplitCatalogueLine(std::string_view line, CatalogueFields& fields);

// Why the application name cannot name a directory below the target (a
// path separator, a drive colon, "..", a character a file name cannot hold,
// or a ';' that would split the desktop object's setup string), would be
// taken for an option (a leading "-") or would take over one of the suite's
// own object ids; null when it can.
const char* BadApplicationName(std::string_view name);

struct SkippedLine {
  int number;  // from 1
  std::string reason;
};

struct Catalogue {
  std::vector<std::string> lines;  // the usable lines, line ends cut, in file order
  std::vector<SkippedLine> skipped;
};

// Takes the catalogue's text apart into lines (LF or CR LF; everything from
// a line's first CR or LF on is cut) and keeps those with four fields and a
// usable application name that no earlier line has in any case (the two
// would share an object id).
Catalogue ReadCatalogue(std::string_view text);
