#include "replycode.h"

#include <cstdlib>
#include <cstring>

int ReplyCode(const char* line) {
  char digits[4] = {};
  std::memcpy(digits, line, strnlen(line, 3));
  int code = std::atoi(digits);
  return std::strlen(line) > 3 && line[3] == '-' ? -code : code;
}
