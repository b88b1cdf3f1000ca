#pragma once
// Words of a command line as the command processor splits it; program
// objects' parameters are split the same way.
#include <platform/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CommandWord {
  std::string text;
  bool quoted = false;  // some part of it stood in quotes
};

// Blanks and tabs separate words; "..." keeps blanks in a word and "" inside
// quotes stands for one quote. Nothing else is special.
PLATFORM_EXPORT std::vector<CommandWord> SplitCommandLine(std::string_view line);

}  // namespace platform
