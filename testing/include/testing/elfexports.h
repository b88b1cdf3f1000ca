#pragma once
// Reads the dynamic symbol table of a shared library, so that tests can hold a
// library's exports against its ordinal table.
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// Demangled names of the functions the library defines and exports. Constructor
// and destructor variants (C1/C2, D1/D2) demangle alike and appear once.
// Returns an empty set when the file cannot be read as a 64-bit ELF object.
std::set<std::string> ExportedFunctions(const std::string& libraryPath);

// One row of a library's ordinal table: a demangled signature and its ordinal.
struct OrdinalRow {
  int ordinal;
  std::string operation;
};

// Empty when the library exports exactly the table's operations, each listed
// once under an ordinal of its own; otherwise what differs, one line each.
std::string OrdinalTableMismatches(const std::string& libraryPath, const std::vector<OrdinalRow>& table);

}  // namespace testing_support
