#pragma once
// The pieces every statement is made of (numbers, ids, texts, punctuation,
// keywords, blocks), read from the lexer with one message for the first
// thing that is not what the statement expects.
#include "lexer.h"

#include <cstdint>
#include <string>
#include <string_view>

class Reader {
 public:
  Reader(Lexer& lexer, std::string& error) : lexer_(lexer), error_(error) {}

  Lexer& Tokens() { return lexer_; }

  // Sets the message (the token's file and line first) and answers false.
  bool Fail(const Token& at, const std::string& message);
  // The token as a message names it.
  static std::string Describe(const Token& token);

  // Keywords are read without regard to case.
  static bool IsKeyword(const Token& token, std::string_view keyword);
  bool AtKeyword(std::string_view keyword) { return IsKeyword(lexer_.Peek(), keyword); }
  bool AtPunct(std::string_view punct);
  // Takes the punctuation when it is next.
  bool Take(std::string_view punct);
  // The punctuation, or the message: expected "," after WHAT.
  bool Expect(std::string_view punct, const std::string& after);

  // An expression's value; what names it in the message.
  bool Number(int64_t& value, const std::string& what);
  // A resource, window or command id: 0 to 65535, and -1 for 65535, the id
  // of controls that nobody looks for.
  bool Id(uint32_t& id, const std::string& what);
  // A position or size in dialog units.
  bool Coordinate(int32_t& value, const std::string& what);
  // A value of that many bits (styles, attributes), negative ones as their
  // two's complement.
  bool Bits(uint32_t& value, int bits, const std::string& what);
  // A quoted string.
  bool Text(std::string& text, const std::string& what);

  // LOADONCALL, PRELOAD, MOVEABLE, FIXED and DISCARDABLE say how the
  // original system kept a resource in memory; here they mean nothing.
  void SkipLoadOptions();
  // BEGIN or {, after the statement that WHAT names.
  bool BlockBegin(Position& begin, const std::string& what);
  // Whether END or } is next (and taken); at the end of the text, the
  // message that the block begun at begin does not end.
  bool BlockEnds(const Position& begin, bool& ended);

 private:
  Lexer& lexer_;
  std::string& error_;
};
