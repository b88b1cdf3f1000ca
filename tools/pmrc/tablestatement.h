#pragma once
// The statements that are tables of entries: ACCELTABLE id [options]
// BEGIN key, command [, option]... END, and STRINGTABLE (MESSAGETABLE)
// [options] BEGIN id[,] "text" ... END.
#include "reader.h"
#include "script.h"

#include <utility>

// Read from the keyword on.
bool ReadAccelTable(Reader& reader, uint32_t& resourceId, std::vector<Accel>& keys);
// Each entry with its id and where it was written.
struct TextEntry {
  uint32_t id;
  Position where;
  std::string text;
};
bool ReadTextTable(Reader& reader, std::vector<TextEntry>& entries);
