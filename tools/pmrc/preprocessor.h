#pragma once
// Runs the C preprocessor over a script, as the original compiler did, so
// that #include, #define and #if work and the names of the headers become
// their values. RC_INVOKED is defined, so headers can leave out what is not
// for scripts. Line markers stay in the text, for messages that name the
// file and line the script was written at. The preprocessor's own messages
// go to the standard error as it writes them.
#include <optional>
#include <string>
#include <vector>

struct PreprocessorOptions {
  std::vector<std::string> includeDirs;
  std::vector<std::string> defines;  // NAME or NAME=VALUE
};

// The preprocessed text, or nullopt with what went wrong in error.
std::optional<std::string> Preprocess(const std::string& path, const PreprocessorOptions& options, std::string& error);
