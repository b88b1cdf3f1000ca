/*
 * Reads the two kinds of table with the same loop: the keyword, the load options and the opening
 * of the block, then entries until BlockEnds reports the closing. The caller must have seen the
 * keyword already, since it is taken unchecked. Each entry is appended before it is read, so after
 * a false answer the vector can end in a half-filled one. Accelerator flags are gathered as names
 * joined with " | ", not as numbers.
 */
#include "tablestatement.h"

namespace {

struct AccelOption {
  std::string_view keyword;
  const char* flag;
};
constexpr AccelOption kAccelOptions[] = {
    {"CHAR", "AF_CHAR"},   {"VIRTUALKEY", "AF_VIRTUALKEY"}, {"SCANCODE", "AF_SCANCODE"}, {"SHIFT", "AF_SHIFT"},
    {"CONTROL", "AF_CONTROL"}, {"ALT", "AF_ALT"},           {"HELP", "AF_HELP"},         {"SYSCOMMAND", "AF_SYSCOMMAND"},
};
// The options that say what sort of key the number is. Any of them keeps ReadAccel from adding
// AF_CHAR.
constexpr std::string_view kKinds[] = {"CHAR", "VIRTUALKEY", "SCANCODE"};

// A substring search is enough to find duplicates because none of the flag names in kAccelOptions
// is part of another. Thus "^A" followed by CONTROL still gives a single AF_CONTROL.
void AddName(std::string& names, std::string_view name) {
  if (names.find(name) != std::string::npos) return;
  if (!names.empty()) names += " | ";
  names += name;
}

// "a" is the character, "^A" the letter with Ctrl, a number the key's code.
bool ReadKey(Reader& reader, Accel& accel) {
  // A copy, because the text is still needed after Next has taken the token.
  Token next = reader.Tokens().Peek();
  if (next.kind != TokenKind::String) return reader.Id(accel.key, "the accelerator's key");
  reader.Tokens().Next();
  const std::string& text = next.text;
  // "^A" gives key 65 and AF_CONTROL. A lone "^" has size 1 and falls through to be the character
  // itself.
  if (text.size() == 2 && text[0] == '^') {
    accel.key = static_cast<unsigned char>(text[1]);
    AddName(accel.fs.names, "AF_CONTROL");
    return true;
  }
  if (text.size() != 1) return reader.Fail(next, "expected one character as the accelerator's key, found \"" + text + "\"");
  // The cast keeps a byte above 127 from becoming a huge number through sign extension.
  accel.key = static_cast<unsigned char>(text[0]);
  return true;
}

bool ReadAccel(Reader& reader, Accel& accel) {
  if (!ReadKey(reader, accel) || !reader.Expect(",", "the accelerator's key") ||
      !reader.Id(accel.cmd, "the accelerator's command"))
    return false;
  // Set once an option from kKinds is seen. The key "a" with SHIFT ends as "AF_CHAR | AF_SHIFT",
  // but with VIRTUALKEY as "AF_VIRTUALKEY" alone.
  bool kind = false;
  while (reader.Take(",")) {
    const Token& next = reader.Tokens().Peek();
    const AccelOption* found = nullptr;
    for (const AccelOption& option : kAccelOptions)
      if (Reader::IsKeyword(next, option.keyword)) found = &option;
    if (!found) {
      if (next.kind == TokenKind::Invalid) return reader.Fail(next, next.text);
      return reader.Fail(next, "expected an accelerator option (CHAR, VIRTUALKEY, SCANCODE, SHIFT, CONTROL, ALT, HELP, "
                               "SYSCOMMAND), found " + Reader::Describe(next));
    }
    // Taken only after the messages above have used the token; found points into the constant
    // table and stays valid.
    reader.Tokens().Next();
    for (std::string_view k : kKinds) kind = kind || found->keyword == k;
    AddName(accel.fs.names, found->flag);
  }
  // A key is a character unless an option says otherwise.
  if (!kind) accel.fs.names = accel.fs.names.empty() ? "AF_CHAR" : "AF_CHAR | " + accel.fs.names;
  return true;
}

}  // namespace

bool ReadAccelTable(Reader& reader, uint32_t& resourceId, std::vector<Accel>& keys) {
  reader.Tokens().Next();
  if (!reader.Id(resourceId, "the accelerator table's id")) return false;
  reader.SkipLoadOptions();
  Position begin;
  if (!reader.BlockBegin(begin, "the accelerator table's id")) return false;
  for (bool ended = false;;) {
    if (!reader.BlockEnds(begin, ended)) return false;
    if (ended) return true;
    if (!ReadAccel(reader, keys.emplace_back())) return false;
  }
}

bool ReadTextTable(Reader& reader, std::vector<TextEntry>& entries) {
  // Kept so that the message about a missing BEGIN names the statement as the script spells it.
  Token keyword = reader.Tokens().Next();
  reader.SkipLoadOptions();
  Position begin;
  if (!reader.BlockBegin(begin, keyword.text)) return false;
  for (bool ended = false;;) {
    if (!reader.BlockEnds(begin, ended)) return false;
    if (ended) return true;
    TextEntry& entry = entries.emplace_back();
    // Noted before Id takes the token, so that the position is that of the entry's first token.
    entry.where = reader.Tokens().Peek().where;
    if (!reader.Id(entry.id, "the text's id")) return false;
    // The comma is optional, so the answer is ignored.
    reader.Take(",");
    if (!reader.Text(entry.text, "the text")) return false;
  }
}
