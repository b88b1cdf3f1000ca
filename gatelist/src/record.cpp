#include "record.h"

#include <ravelkit/hstrcls.h>

namespace {

constexpr size_t LineLimit = 1023;

std::string_view NextField(std::string_view& rest) {
  size_t bar = rest.find('|');
  std::string_view field = rest.substr(0, bar);
  rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  return field;
}

int Decimal(std::string_view field) { return HString(std::string(field).c_str()).Stoi(); }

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
