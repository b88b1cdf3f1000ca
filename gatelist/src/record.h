#pragma once
// One record of the password file, taken apart as the server reads it: only
// the first 1023 characters of a line count, fields end at "|".
#include <string>
#include <string_view>

struct PasswordRecord {
  std::string_view user;
  std::string_view hash;
  std::string_view home;
  int readMask = 0;
  int writeMask = 0;
};

// True when the text can stand in a record field: no "|" (the field would
// end there) and no CR or LF (the record would end there).
bool IsRecordField(std::string_view text);

PasswordRecord ParseRecord(std::string_view line);
// The user name alone, as ParseRecord finds it.
std::string_view RecordUser(std::string_view line);

// The line for a record, or "" when it could not be read back whole (a field
// with "|", CR or LF, or a line over 1023 characters).
std::string ComposeRecord(std::string_view user, std::string_view hash, std::string_view home, int readMask,
                          int writeMask);
