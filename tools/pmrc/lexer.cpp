/*
 * Cuts preprocessed text into tokens on demand. Scan makes one token from pos_ on, passing over
 * blanks and newlines and using line markers to set the file and line of what follows. Peek queues
 * tokens and Next takes them from the front, so pos_ may be well past the token the caller is at;
 * NextFileName winds it back to read raw text. A fault does not stop the scan but comes out as an
 * Invalid token.
 */
#include "lexer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The cast matters: the ctype functions are undefined for a negative char, which bytes above 0x7F
// may be.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
// The caller must have checked isxdigit; 'B' gives 'b' - 'a' + 10 = 11.
int HexDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10; }

constexpr std::string_view kPunctuation = ",()|&^~!+-*/%{}";

// The value of a C escape after its backslash, at text[pos]; pos moves past it.
char Escape(const std::string& text, size_t& pos) {
  // There must be a character at pos, which both callers check before they step past the
  // backslash.
  char c = text[pos++];
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    // At most two digits are taken, so \x414 is 'A' followed by a plain 4. With no digit the
    // escape is the letter x.
    case 'x': {
      int value = 0, digits = 0;
      while (digits < 2 && pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 16 + HexDigit(text[pos++]);
        ++digits;
      }
      return digits ? static_cast<char>(value) : 'x';
    }
    default:
      // Up to three octal digits: \101 is 64 + 0 + 1 = 65, 'A'. Larger values keep their low 8
      // bits, so \777 gives 0xFF.
      if (c >= '0' && c <= '7') {
        int value = c - '0';
        for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits)
          value = value * 8 + (text[pos++] - '0');
        return static_cast<char>(value);
      }
      return c;  // \\, \", \', \? and any other character stand for themselves
  }
}

}  // namespace

std::string Where(const Position& where) { return where.file + ":" + std::to_string(where.line) + ": "; }

// Until the first line marker is read, positions have an empty file name.
Lexer::Lexer(std::string text) : text_(std::move(text)) { here_.line = 1; }

// The reference survives further peeking, since push_back on a deque moves no element, but not the
// Next that takes the token or a NextFileName that clears the queue.
const Token& Lexer::Peek(size_t ahead) {
  while (ahead_.size() <= ahead) ahead_.push_back(Scan());
  return ahead_[ahead];
}

Token Lexer::Next() {
  Peek();
  Token token = ahead_.front();
  ahead_.pop_front();
  return token;
}

bool Lexer::NextFileName(std::string& name, Position& where, const Position& after) {
  // Tokens looked at ahead are read again as a file name.
  if (!ahead_.empty()) {
    const Position& next = ahead_.front().where;
    // The statement's line has ended; the queue is left alone, so the token is still there for
    // Next.
    if (next.line != after.line || next.file != after.file) return false;
    // Everything queued is dropped and scanned again from after the name. Line markers passed
    // meanwhile are then read a second time, with the same result.
    pos_ = ahead_.front().offset;
    here_ = ahead_.front().where;
    ahead_.clear();
  }
  SkipBlanks();
  if (pos_ >= text_.size() || text_[pos_] == '\n') return false;
  where = here_;
  name.clear();
  if (text_[pos_] == '"') {
    // Looking for a quote or a newline keeps the name on its line. On failure pos_ stays at the
    // opening quote, so the next Scan reports the unclosed string.
    size_t end = text_.find_first_of("\"\n", pos_ + 1);
    if (end == std::string::npos || text_[end] != '"') return false;
    name = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
  } else {
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '\n') name += text_[pos_++];
  }
  return true;
}

void Lexer::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

// "# LINE "FILE" FLAGS": the next line is LINE of FILE. Other directives
// the preprocessor leaves (#pragma, #ident) say nothing about resources.
void Lexer::ReadLineMarker() {
  size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) end = text_.size();
  std::string line = text_.substr(pos_ + 1, end - pos_ - 1);
  pos_ = end;
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) return;
  char* rest = nullptr;
  long number = std::strtol(line.c_str() + at, &rest, 10);
  size_t open = line.find('"', static_cast<size_t>(rest - line.c_str()));
  // The last quote closes the name, since an escaped quote may stand inside it. With a single
  // quote close equals open, and only the line number changes.
  size_t close = open == std::string::npos ? open : line.rfind('"');
  if (open != std::string::npos && close > open) {
    // The preprocessor writes names as C strings.
    std::string name;
    for (size_t i = open + 1; i < close;) {
      if (line[i] == '\\' && i + 1 < close) {
        ++i;
        name += Escape(line, i);
      } else {
        name += line[i++];
      }
    }
    here_.file = name;
    // Names such as <built-in> are the preprocessor's own and no files, so they serve for
    // positions but stay out of Files().
    if (!name.empty() && name.front() != '<') files_.insert(name);
  }
  // The newline that ends the marker counts one up to the line it names.
  here_.line = static_cast<int>(number) - 1;
}

Token Lexer::Scan() {
  for (;;) {
    SkipBlanks();
    // pos_ does not move here, so each further call gives End again.
    if (pos_ >= text_.size()) {
      Token end;
      end.where = here_;
      end.offset = pos_;
      return end;
    }
    char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
      ++here_.line;
      lineStart_ = true;
      continue;
    }
    // Only blanks may stand before the # of a directive; after a token on the same line it is an
    // unexpected character.
    if (c == '#' && lineStart_) {
      ReadLineMarker();
      continue;
    }
    lineStart_ = false;
    Token token;
    token.where = here_;
    token.offset = pos_;
    if (IsWordStart(c)) {
      size_t end = pos_;
      while (end < text_.size() && IsWordChar(text_[end])) ++end;
      token.kind = TokenKind::Word;
      token.text = text_.substr(pos_, end - pos_);
      pos_ = end;
      return token;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return ScanNumber(token);
    if (c == '"') return ScanString(token);
    // Only the doubled signs are tokens; a single < or > falls through to the unexpected character
    // below.
    if ((c == '<' || c == '>') && pos_ + 1 < text_.size() && text_[pos_ + 1] == c) {
      token.kind = TokenKind::Punct;
      token.text = text_.substr(pos_, 2);
      pos_ += 2;
      return token;
    }
    if (kPunctuation.find(c) != std::string_view::npos) {
      token.kind = TokenKind::Punct;
      token.text = std::string(1, c);
      ++pos_;
      return token;
    }
    // Stepping past the character first lets the scan go on after the fault.
    ++pos_;
    char shown[8];
    // The mask undoes sign extension, so byte 0xE9 shows as \xE9 and fits the buffer.
    std::snprintf(shown, sizeof shown, std::isprint(static_cast<unsigned char>(c)) ? "%c" : "\\x%02X", c & 0xFF);
    return Fail(token, std::string("unexpected character '") + shown + "'");
  }
}

// Decimal, 0x hexadecimal and 0 octal, with any L and U suffixes.
Token Lexer::ScanNumber(Token token) {
  // Letters are taken along with the digits, so 12abc is one bad number, not 12 and a word.
  size_t end = pos_;
  while (end < text_.size() && IsWordChar(text_[end])) ++end;
  std::string spelling = text_.substr(pos_, end - pos_);
  pos_ = end;
  // The spelling starts with a digit, so something other than a suffix is always found; 10UL
  // leaves 10.
  size_t digitsEnd = spelling.find_last_not_of("uUlL") + 1;
  std::string digits = spelling.substr(0, digitsEnd);
  int base = 10;
  size_t from = 0;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    from = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    from = 1;
  }
  std::string body = digits.substr(from);
  char* rest = nullptr;
  unsigned long long value = body.empty() ? 0 : std::strtoull(body.c_str(), &rest, base);
  // The empty test must come first, as rest is still null then. 09 fails because base 8 stops at
  // the 9, and a value too large for strtoull comes back as its maximum, above the 32-bit limit.
  if (body.empty() || *rest || value > 0xFFFFFFFFULL) return Fail(token, "bad number " + spelling);
  token.kind = TokenKind::Number;
  token.text = spelling;
  token.number = static_cast<int64_t>(value);
  return token;
}

// C escapes, and "" for a quote inside the string.
Token Lexer::ScanString(Token token) {
  std::string value;
  size_t at = pos_ + 1;
  for (;;) {
    // pos_ is left at the newline, so line counting stays right and the next line is scanned as
    // usual.
    if (at >= text_.size() || text_[at] == '\n') {
      pos_ = at;
      return Fail(token, "the string does not end on its line");
    }
    char c = text_[at];
    if (c == '"') {
      // "a""b" is thus one string, a"b, while a blank between the two halves makes two tokens.
      if (at + 1 < text_.size() && text_[at + 1] == '"') {
        value += '"';
        at += 2;
        continue;
      }
      pos_ = at + 1;
      break;
    }
    if (c == '\\' && at + 1 < text_.size() && text_[at + 1] != '\n') {
      ++at;
      value += Escape(text_, at);
      continue;
    }
    value += c;
    ++at;
  }
  token.kind = TokenKind::String;
  token.text = value;
  return token;
}

// The token keeps its position for the message. Callers have already moved pos_ on, so an Invalid
// token cannot come up forever.
Token Lexer::Fail(Token token, std::string message) {
  token.kind = TokenKind::Invalid;
  token.text = std::move(message);
  return token;
}
