#include "console.h"

#include <platform/crt.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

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

// Whether a DialogueKeys holds the terminal, and the words of the last line
// typed at a word prompt that are still to answer the next ones.
bool heldForDialogue = false;
std::vector<std::string> typedWords;
size_t nextTypedWord = 0;

InputResult EndLine(InputResult result) {
  std::cout << '\n';
  return result;
}

// A line typed at a word prompt, echoed here since the terminal does not;
// the erase key takes back the last character, as the terminal's own line
// editing did.
InputResult ReadTypedLine(std::string& line) {
  line.clear();
  for (;;) {
    int key = getch();
    if (key == EOF) return EndLine(InputResult::Ended);
    if (key == '\r') return EndLine(InputResult::Ok);
    if (key == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      for (char c : {'\b', ' ', '\b'}) putch(c);
      continue;
    }
    line += static_cast<char>(key);
    putch(key);
  }
}

// As the standard input's >> splits words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

DialogueKeys::DialogueKeys() {
  heldForDialogue = PlatKeysBegin() != 0;
  PlatKeysOnResume(ShowAgain);
}

DialogueKeys::~DialogueKeys() {
  PlatKeysOnResume(nullptr);
  PlatKeysEnd();
  heldForDialogue = false;
  typedWords.clear();
  nextTypedWord = 0;
}

InputResult ReadWord(std::string& word, size_t limit) {
  if (heldForDialogue) {
    // Like >>, an empty line answers nothing and the next one is read.
    while (nextTypedWord == typedWords.size()) {
      std::string line;
      if (ReadTypedLine(line) != InputResult::Ok) return InputResult::Ended;
      typedWords = Words(line);
      nextTypedWord = 0;
    }
    word = typedWords[nextTypedWord++];
  } else {
    if (!(std::cin >> word)) return InputResult::Ended;
    wordLineOpen = true;
  }
  return word.size() > limit ? InputResult::TooLong : InputResult::Ok;
}

InputResult ReadKeys(const char* prompt, std::string& keys, size_t limit, bool masked) {
  if (!heldForDialogue && wordLineOpen) std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  wordLineOpen = false;
  std::cout << prompt;
  shownLength = ShownStart;
  Show(prompt);
  keys.clear();
  for (;;) {
    int key = getch();
    if (key == EOF) return EndLine(InputResult::Ended);
    // A terminal sends CR for Enter; a pipe standing in for it sends LF.
    if (key == '\r' || key == '\n') break;
    if (keys.size() == limit) return EndLine(InputResult::TooLong);
    keys += static_cast<char>(key);
    // Kept for the prompt shown again before it reaches the screen: a stop
    // between the two must not show one key fewer than were typed.
    char echo = masked ? '*' : static_cast<char>(key);
    Show(std::string_view(&echo, 1));
    putch(echo);
  }
  shownLength = ShownStart;
  return EndLine(InputResult::Ok);
}
