#pragma once
// The code of one SMTP reply line: its first three characters as a number
// (as atoi reads them), negated when a "-" says that more lines of the reply
// follow; 0 for an empty line.
int ReplyCode(const char* line);
