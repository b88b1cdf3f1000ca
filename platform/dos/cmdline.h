#pragma once
// Words of a command processor's command line.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct CommandWord {
  std::string text;
  bool quoted = false;  // some part of it stood in quotes
};

// Blanks and tabs separate words; "..." keeps blanks in a word and "" inside
// quotes stands for one quote. Nothing else is special.
std::vector<CommandWord> SplitCommandLine(std::string_view line);

}  // namespace dos
