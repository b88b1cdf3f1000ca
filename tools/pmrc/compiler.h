#pragma once
// A script and the scripts it rcincludes, preprocessed and read into one
// list of resources, and the files all of it was made from.
#include "preprocessor.h"
#include "reader.h"
#include "script.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class Compiler {
 public:
  explicit Compiler(PreprocessorOptions options) : options_(std::move(options)) {}

  // Reads the script at path into script; false, with Error() saying why,
  // at the first fault.
  bool Read(const std::string& path, Script& script);
  const std::string& Error() const { return error_; }
  // Every file read on the way: scripts and the headers they include.
  const std::set<std::string>& Sources() const { return sources_; }

 private:
  bool ReadStatements(Lexer& lexer, Script& script);
  bool ReadStatement(Reader& reader, Script& script);
  bool Include(Reader& reader, Script& script);
  bool ReadImage(Reader& reader, Script& script, ResourceKind kind);
  // Adds the entry unless its kind and id are taken.
  bool Add(Reader& reader, Script& script, ResourceKind kind, uint32_t id, const Position& where, size_t index);
  // A file a statement names: as it is when absolute, else beside the file
  // the statement is in, else in the include directories.
  std::optional<std::string> Find(const std::string& name, const Position& where) const;

  PreprocessorOptions options_;
  std::string error_;
  std::set<std::string> sources_;
  std::vector<std::string> reading_;  // the script being read and those that rcinclude it
};
