#include <platform/commandline.h>

namespace platform {

std::vector<CommandWord> SplitCommandLine(std::string_view line) {
  std::vector<CommandWord> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    CommandWord word;
    bool inQuotes = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
          word.text += '"';
          ++i;
        } else {
          inQuotes = !inQuotes;
          word.quoted = true;
        }
      } else if (!inQuotes && (c == ' ' || c == '\t')) {
        break;
      } else {
        word.text += c;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace platform
