#pragma once
// The tokens of a preprocessed resource script, each with the file and line
// it was written at (from the preprocessor's line markers).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

struct Position {
  std::string file;
  int line = 0;
};

// "file:line: " for the start of a message.
std::string Where(const Position& where);

enum class TokenKind {
  End,
  Word,
  Number,
  String,
  Punct,
  Invalid,  // text says what is wrong
};

struct Token {
  TokenKind kind = TokenKind::End;
  // A word as written, a string's value with its escapes resolved, the
  // punctuation, or the message of an invalid token.
  std::string text;
  int64_t number = 0;
  Position where;
  size_t offset = 0;  // where it starts in the text
};

class Lexer {
 public:
  explicit Lexer(std::string text);

  // The token ahead (0 the next), without taking it.
  const Token& Peek(size_t ahead = 0);
  Token Next();
  // A file name, as the image and rcinclude statements give it on the line
  // of their last token (after): a quoted string as written, without
  // escapes, or else everything up to the next blank. False when the line
  // ends first.
  bool NextFileName(std::string& name, Position& where, const Position& after);

  // Every file the text came from, as the line markers named them.
  const std::set<std::string>& Files() const { return files_; }

 private:
  Token Scan();
  void SkipBlanks();
  void ReadLineMarker();
  Token ScanNumber(Token token);
  Token ScanString(Token token);
  Token Fail(Token token, std::string message);

  std::string text_;
  size_t pos_ = 0;
  Position here_;
  bool lineStart_ = true;
  std::deque<Token> ahead_;
  std::set<std::string> files_;
};
