#include "record.h"

#include <cstring>

namespace {

constexpr size_t LineLimit = 1023;

std::string_view NextField(std::string_view& rest) {
  // memchr may not be handed the null pointer of an empty view.
  const void* bar = rest.empty() ? nullptr : std::memchr(rest.data(), '|', rest.size());
  if (bar == nullptr) {
    std::string_view field = rest;
    rest = std::string_view();
    return field;
  }
  size_t length = size_t(static_cast<const char*>(bar) - rest.data());
  std::string_view field = rest.substr(0, length);
  rest.remove_prefix(length + 1);
  return field;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// As HString's Stoi reads it (leading blanks, a sign, the digits up to the
// first other character; overflow wraps), without copying the field, since
// a listing takes apart every record.
int Decimal(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  unsigned value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + unsigned(field[i] - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

bool IsRecordField(std::string_view text) { return text.find_first_of("|\r\n") == std::string_view::npos; }

PasswordRecord ParseRecord(std::string_view line) {
  std::string_view rest = line.substr(0, LineLimit);
  PasswordRecord record;
  record.user = NextField(rest);
  record.hash = NextField(rest);
  record.home = NextField(rest);
  record.readMask = Decimal(NextField(rest));
  record.writeMask = Decimal(NextField(rest));
  return record;
}

std::string_view RecordUser(std::string_view line) {
  std::string_view rest = line.substr(0, LineLimit);
  return NextField(rest);
}

std::string ComposeRecord(std::string_view user, std::string_view hash, std::string_view home, int readMask,
                          int writeMask) {
  if (!IsRecordField(user) || !IsRecordField(hash) || !IsRecordField(home)) return "";
  std::string line;
  line.append(user).append("|").append(hash).append("|").append(home).append("|");
  line.append(std::to_string(readMask)).append("|").append(std::to_string(writeMask));
  return line.size() <= LineLimit ? line : "";
}
