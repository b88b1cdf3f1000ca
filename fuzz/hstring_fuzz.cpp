// HString's word and line-end operations on arbitrary text, each held
// against a small model of what they are documented to do.
#include <ravelkit/hstrcls.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzzcheck.h"

namespace {

struct Fields : HString {
  static int Length(const HString& s) { return s.*(&Fields::length); }
  static int Cursor(const HString& s) { return s.*(&Fields::cursor); }
};

const char* const Whitespace = " \t\n\v\f\r";

// The model of a word cursor: a word runs to the next separator, and exactly
// one separator after it is consumed.
std::string ModelWord(const std::string& text, size_t& cursor, const char* separators) {
  if (cursor > text.size()) return "";
  size_t end = text.find_first_of(separators, cursor);
  if (end == std::string::npos) end = text.size();
  std::string word = text.substr(cursor, end - cursor);
  cursor = end < text.size() ? end + 1 : end;
  return word;
}

void CheckWords(const std::string& text) {
  HString s(text.c_str());
  size_t cursor = 0;
  for (size_t i = 0; i <= text.size() + 1; ++i) {
    std::string expected = ModelWord(text, cursor, Whitespace);
    FUZZ_CHECK(std::string(s.Word()) == expected);
    FUZZ_CHECK(size_t(Fields::Cursor(s)) == cursor);
  }

  HString b(text.c_str());
  cursor = 0;
  for (size_t i = 0; i <= text.size() + 1; ++i) {
    std::string expected = ModelWord(text, cursor, " ");
    std::unique_ptr<char[]> word(b.ChWord());
    FUZZ_CHECK(word != nullptr && word.get() == expected);
  }

  HString rest(text.c_str());
  size_t restCursor = 0;
  ModelWord(text, restCursor, Whitespace);
  rest.Word();
  FUZZ_CHECK(std::string(rest.WordsLeft()) == (restCursor < text.size() ? text.substr(restCursor) : ""));
  FUZZ_CHECK(std::string(rest.WordsLeft()).empty());
}

void CheckLineEnds(const std::string& text) {
  HString s(text.c_str());
  s.RemoveEOL();
  size_t keep = text.find_last_not_of("\r\n");
  std::string expected = keep == std::string::npos ? "" : text.substr(0, keep + 1);
  FUZZ_CHECK(std::string(s) == expected && size_t(Fields::Length(s)) == expected.size());

  HString t(text.c_str());
  t.DelBackSlash();
  std::string cut = text.empty() ? "" : text.substr(0, text.size() - 1);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  FUZZ_CHECK(std::string(t) == cut && size_t(Fields::Length(t)) == cut.size());

  HString u(text.c_str());
  u.DelLeadingBlanks();
  size_t first = text.find_first_not_of(Whitespace);
  std::string trimmed = first == std::string::npos ? "" : text.substr(first);
  FUZZ_CHECK(std::string(u) == trimmed && size_t(Fields::Length(u)) == trimmed.size());
}

void CheckNumber(const std::string& text) {
  // Within the range of int the conversion agrees with the C library's.
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (errno == 0 && value >= INT32_MIN && value <= INT32_MAX) FUZZ_CHECK(HString(text.c_str()).Stoi() == int(value));
  HString(text.c_str()).Stof();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  CheckWords(text);
  CheckLineEnds(text);
  CheckNumber(text);
  return 0;
}
