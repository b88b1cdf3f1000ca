#include "console.h"

#include <platform/crt.h>

#include <iostream>
#include <limits>

namespace {

// A word read last left the rest of its line in standard input.
bool wordLineOpen = false;

// The terminal held in key mode for one prompt.
class KeyMode {
 public:
  KeyMode() : terminal(PlatKeysBegin() != 0) {}
  ~KeyMode() { PlatKeysEnd(); }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  const bool terminal;
};

InputResult EndLine(InputResult result) {
  std::cout << '\n';
  return result;
}

}  // namespace

InputResult ReadWord(std::string& word, size_t limit) {
  if (!(std::cin >> word)) return InputResult::Ended;
  wordLineOpen = true;
  return word.size() > limit ? InputResult::TooLong : InputResult::Ok;
}

InputResult ReadKeys(const char* prompt, std::string& keys, size_t limit, bool masked) {
  KeyMode mode;
  if (!mode.terminal && wordLineOpen) std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  wordLineOpen = false;
  std::cout << prompt;
  keys.clear();
  for (;;) {
    int key = getch();
    if (key == EOF) return EndLine(InputResult::Ended);
    // A terminal sends CR for Enter; a pipe standing in for it sends LF.
    if (key == '\r' || key == '\n') break;
    if (keys.size() == limit) return EndLine(InputResult::TooLong);
    keys += static_cast<char>(key);
    putch(masked ? '*' : key);
  }
  return EndLine(InputResult::Ok);
}
