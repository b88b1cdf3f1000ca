#pragma once
// The lines -list and -show print for a user: name, home directory, read
// drives and write drives, never the hash. As text the fields are separated
// by tabs and the drives are letters separated by blanks ("C D"); as JSON a
// line is one object, {"name":...,"home":...,"read":"CD","write":""}, its
// strings converted from the system code page to UTF-8.
#include <string>

#include "record.h"

// Each appends the line, without its line end, to out.
void AppendUserLine(std::string& out, const PasswordRecord& record);
void AppendUserJsonLine(std::string& out, const PasswordRecord& record);
