/*
 * Looks at the next token with Peek and takes it with Next only when it fits, so that a message
 * can point at the token that did not. Id, Coordinate and Bits get their value through Number and
 * then check its range. A token of kind Invalid carries its own message as its text, which is
 * passed on in place of an "expected" message. A false answer means that the error is already set,
 * so callers just return false.
 */
#include "reader.h"

#include "expression.h"

#include <strings.h>

bool Reader::Fail(const Token& at, const std::string& message) {
  error_ = Where(at.where) + message;
  return false;
}

std::string Reader::Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "the string \"" + token.text + "\"";
    case TokenKind::Number: return token.text;
    default: return "\"" + token.text + "\"";
  }
}

// The sizes are compared first because strncasecmp looks at keyword.size() characters only:
// without that, ENDING would pass for END. A quoted "END" is a String token and so no keyword.
bool Reader::IsKeyword(const Token& token, std::string_view keyword) {
  return token.kind == TokenKind::Word && token.text.size() == keyword.size() &&
         strncasecmp(token.text.c_str(), keyword.data(), keyword.size()) == 0;
}

bool Reader::AtPunct(std::string_view punct) {
  const Token& next = lexer_.Peek();
  return next.kind == TokenKind::Punct && next.text == punct;
}

bool Reader::Take(std::string_view punct) {
  if (!AtPunct(punct)) return false;
  lexer_.Next();
  return true;
}

bool Reader::Expect(std::string_view punct, const std::string& after) {
  if (Take(punct)) return true;
  const Token& next = lexer_.Peek();
  if (next.kind == TokenKind::Invalid) return Fail(next, next.text);
  return Fail(next, "expected \"" + std::string(punct) + "\" after " + after);
}

bool Reader::Number(int64_t& value, const std::string& what) {
  const Token& next = lexer_.Peek();
  if (next.kind == TokenKind::Invalid) return Fail(next, next.text);
  if (!StartsExpression(next)) return Fail(next, "expected " + what + ", found " + Describe(next));
  // ReadExpression gets error_ itself, so its failure is passed on without a second message that
  // would overwrite the first.
  std::optional<int64_t> result = ReadExpression(lexer_, error_);
  if (!result) return false;
  value = *result;
  return true;
}

bool Reader::Id(uint32_t& id, const std::string& what) {
  // Copied before Number reads on, so that a range error names the place where the expression
  // starts.
  Token at = lexer_.Peek();
  int64_t value = 0;
  if (!Number(value, what)) return false;
  // Only -1 is mapped to 65535; -2 stays negative and is refused below.
  if (value == -1) value = 0xFFFF;
  if (value < 0 || value > 0xFFFF)
    return Fail(at, what + " " + std::to_string(value) + " is out of range (0 to 65535)");
  id = static_cast<uint32_t>(value);
  return true;
}

bool Reader::Coordinate(int32_t& value, const std::string& what) {
  Token at = lexer_.Peek();
  int64_t number = 0;
  if (!Number(number, what)) return false;
  if (number < -32768 || number > 32767)
    return Fail(at, what + " " + std::to_string(number) + " is out of range (-32768 to 32767)");
  value = static_cast<int32_t>(number);
  return true;
}

bool Reader::Bits(uint32_t& value, int bits, const std::string& what) {
  Token at = lexer_.Peek();
  int64_t number = 0;
  if (!Number(number, what)) return false;
  // The range runs from the lowest signed value to the highest unsigned one. With 16 bits the
  // limit is 65536, so -32768 to 65535 pass, and -1 is masked to 65535. The 64-bit arithmetic lets
  // bits be 32, the most that value can hold.
  int64_t limit = int64_t(1) << bits;
  if (number < -limit / 2 || number >= limit)
    return Fail(at, what + " " + std::to_string(number) + " does not fit in " + std::to_string(bits) + " bits");
  value = static_cast<uint32_t>(number & (limit - 1));
  return true;
}

bool Reader::Text(std::string& text, const std::string& what) {
  const Token& next = lexer_.Peek();
  if (next.kind == TokenKind::Invalid) return Fail(next, next.text);
  if (next.kind != TokenKind::String) return Fail(next, "expected " + what + " in quotes, found " + Describe(next));
  text = lexer_.Next().text;
  return true;
}

void Reader::SkipLoadOptions() {
  auto isOption = [](const Token& token) {
    for (std::string_view option : {"LOADONCALL", "PRELOAD", "MOVEABLE", "FIXED", "DISCARDABLE"})
      if (IsKeyword(token, option)) return true;
    return false;
  };
  while (isOption(lexer_.Peek())) lexer_.Next();
}

bool Reader::BlockBegin(Position& begin, const std::string& what) {
  const Token& next = lexer_.Peek();
  // BEGIN and { mean the same, and BlockEnds does not ask which one opened the block, so { may be
  // closed by END.
  if (IsKeyword(next, "BEGIN") || (next.kind == TokenKind::Punct && next.text == "{")) {
    begin = lexer_.Next().where;
    return true;
  }
  if (next.kind == TokenKind::Invalid) return Fail(next, next.text);
  return Fail(next, "expected BEGIN after " + what + ", found " + Describe(next));
}

// A true answer with ended false means that an entry follows, which the caller must read before
// asking again. An Invalid token also gets that answer, and the entry's reader then reports it.
bool Reader::BlockEnds(const Position& begin, bool& ended) {
  const Token& next = lexer_.Peek();
  ended = IsKeyword(next, "END") || (next.kind == TokenKind::Punct && next.text == "}");
  if (ended) {
    lexer_.Next();
    return true;
  }
  if (next.kind == TokenKind::End) return Fail(next, "expected END of the block that begins at " + begin.file + ":" + std::to_string(begin.line));
  return true;
}
