#pragma once
// The dialogue's input: words from standard input, keystrokes without echo
// from the keyboard.
#include <cstddef>
#include <string>

enum class InputResult { Ok, TooLong, Ended };

// Holds the terminal in key mode for a whole dialogue, from before its first
// prompt to after its last, so that no key reaches the screen by the
// terminal's echo, however fast or early it comes (a paste): the answers are
// read in order and echoed here, the password as stars. Without a terminal
// it does nothing.
class DialogueKeys {
 public:
  DialogueKeys();
  ~DialogueKeys();
  DialogueKeys(const DialogueKeys&) = delete;
  DialogueKeys& operator=(const DialogueKeys&) = delete;
};

// One whitespace-delimited word from standard input, or under DialogueKeys
// from a line typed at the terminal; what follows it stays buffered for the
// next word.
InputResult ReadWord(std::string& word, size_t limit);

// Prints the prompt and reads keystrokes up to Enter. Each stored key is
// echoed as itself, or as "*" when masked; Enter is not stored. Ends the line
// afterwards. On a terminal, under DialogueKeys, nothing else is echoed;
// after Ctrl-Z and fg the prompt is shown again with the echo so far. Without
// a terminal the keys come from standard input as well, from the start of the
// next line when a word was read from the current one, so that piped answers
// stand one a line.
InputResult ReadKeys(const char* prompt, std::string& keys, size_t limit, bool masked);
