// SMTP reply lines as a server may send them: the code is the first three
// characters read as atoi reads them, negated when the fourth is "-".
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzcheck.h"
#include "replycode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  // The model: blanks skipped, a sign, digits, all within the first three.
  std::string head = line.substr(0, 3);
  size_t at = 0;
  while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
  bool negative = at < head.size() && head[at] == '-';
  if (at < head.size() && (head[at] == '-' || head[at] == '+')) ++at;
  int value = 0;
  while (at < head.size() && head[at] >= '0' && head[at] <= '9') value = value * 10 + (head[at++] - '0');
  if (negative) value = -value;
  if (line.size() > 3 && line[3] == '-') value = -value;
  FUZZ_CHECK(ReplyCode(line.c_str()) == value);
  return 0;
}
