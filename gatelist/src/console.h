#pragma once
// The dialogue's input: words from standard input, keystrokes without echo
// from the keyboard.
#include <cstddef>
#include <string>

enum class InputResult { Ok, TooLong, Ended };

// One whitespace-delimited word from standard input; what follows it stays
// buffered for the next word.
InputResult ReadWord(std::string& word, size_t limit);

// Keystrokes up to Enter. Each stored key is echoed as itself, or as "*"
// when masked; Enter is not stored. Ends the line afterwards.
InputResult ReadKeys(std::string& keys, size_t limit, bool masked);
