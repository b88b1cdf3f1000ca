#include "console.h"

#include <platform/crt.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <limits>
#include <string_view>

namespace {

// A word read last left the rest of its line in standard input.
bool wordLineOpen = false;

// What the open key prompt shows: the prompt and the echo of the keys so
// far, written again below the shell's lines when the program is continued
// after Ctrl-Z. Filled before its length grows, so that the signal handler
// never reads a byte not yet there.
char shown[1024] = "\n";
constexpr sig_atomic_t ShownStart = 1;  // the line end before it
volatile sig_atomic_t shownLength = ShownStart;

void Show(std::string_view text) {
  size_t length = size_t(shownLength);
  if (length + text.size() > sizeof shown) return;
  std::memcpy(shown + length, text.data(), text.size());
  shownLength = sig_atomic_t(length + text.size());
}

void ShowAgain() {
  ssize_t written = write(STDOUT_FILENO, shown, size_t(shownLength));
  (void)written;  // nothing to do in a signal handler if the screen is gone
}

// The terminal held in key mode for one prompt.
class KeyMode {
 public:
  KeyMode() : terminal(PlatKeysBegin() != 0) {
    shownLength = ShownStart;
    PlatKeysOnResume(ShowAgain);
  }
  ~KeyMode() {
    PlatKeysOnResume(nullptr);
    PlatKeysEnd();
  }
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
  Show(prompt);
  keys.clear();
  for (;;) {
    int key = getch();
    if (key == EOF) return EndLine(InputResult::Ended);
    // A terminal sends CR for Enter; a pipe standing in for it sends LF.
    if (key == '\r' || key == '\n') break;
    if (keys.size() == limit) return EndLine(InputResult::TooLong);
    keys += static_cast<char>(key);
    char echo = masked ? '*' : static_cast<char>(key);
    putch(echo);
    Show(std::string_view(&echo, 1));
  }
  return EndLine(InputResult::Ok);
}
