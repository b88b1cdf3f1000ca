#pragma once
// The texts the SMTP classes send, put together from their parts.
#include <memory>

namespace quorvane {

// head directly followed by body; null when there is no memory for it.
std::unique_ptr<char[]> JoinedText(const char* head, const char* body);
struct FileText {
  std::unique_ptr<char[]> text;  // null when the file cannot be read
  bool holdsNul = false;         // the file holds a NUL byte, where text ends
};

// The content of a file read in the system's text mode, with head (when not
// null) and CR LF in front of it.
FileText ReadFileText(const char* head, const char* file);

// Formats verb and argument as one command line with CR LF into command of
// size bytes; false, with nothing formatted, when the argument holds a line
// end (it could only make another command) or the line does not fit.
bool CommandLine(char* command, int size, const char* verb, const char* argument);

}  // namespace quorvane
