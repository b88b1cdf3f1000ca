#include "console.h"

#include <platform/crt.h>

#include <iostream>

InputResult ReadWord(std::string& word, size_t limit) {
  if (!(std::cin >> word)) return InputResult::Ended;
  return word.size() > limit ? InputResult::TooLong : InputResult::Ok;
}

InputResult ReadKeys(std::string& keys, size_t limit, bool masked) {
  keys.clear();
  for (;;) {
    int key = getch();
    if (key == EOF) {
      std::cout << '\n';
      return InputResult::Ended;
    }
    // A terminal sends CR for Enter; a pipe standing in for it sends LF.
    if (key == '\r' || key == '\n') break;
    if (keys.size() == limit) {
      std::cout << '\n';
      return InputResult::TooLong;
    }
    keys += static_cast<char>(key);
    putch(masked ? '*' : key);
  }
  std::cout << '\n';
  return InputResult::Ok;
}
