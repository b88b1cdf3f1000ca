#pragma once
// The dialogue's input: words from standard input, keystrokes without echo
// from the keyboard.
#include <cstddef>
#include <string>

enum class InputResult { Ok, TooLong, Ended };

// One whitespace-delimited word from standard input; what follows it stays
// buffered for the next word.
InputResult ReadWord(std::string& word, size_t limit);

// Prints the prompt and reads keystrokes up to Enter. Each stored key is
// echoed as itself, or as "*" when masked; Enter is not stored. Ends the line
// afterwards. On a terminal nothing else is echoed from before the prompt to
// Enter. Without a terminal the keys come from standard input as well, from
// the start of the next line when a word was read from the current one, so
// that piped answers stand one a line.
InputResult ReadKeys(const char* prompt, std::string& keys, size_t limit, bool masked);
