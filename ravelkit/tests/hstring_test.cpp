#include <ravelkit/hstrcls.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "checks.h"

namespace {

std::string Owned(char* p) {
  std::unique_ptr<char[]> owner(p);
  return p ? std::string(p) : std::string("<null>");
}

}  // namespace

TEST(HString, ConstructionAndAssignment) {
  HString empty;
  ExpectText(empty, "");
  HString copy("abc");
  ExpectText(copy, "abc");
  HString other(copy);
  ExpectText(other, "abc");
  EXPECT_NE(static_cast<char*>(other), static_cast<char*>(copy));

  other = "longer text";
  ExpectText(other, "longer text");
  other = copy;
  ExpectText(other, "abc");

  HString self("self");
  self = self;
  ExpectText(self, "self");
  self = static_cast<char*>(self) + 2;  // a source inside the string's own buffer
  ExpectText(self, "lf");
}

TEST(HString, ReservingConstructorLeavesTheBufferToTheCaller) {
  HString s(5);
  EXPECT_EQ(Fields::Length(s), 5);
  EXPECT_EQ(static_cast<char*>(s)[0], '\0');
  std::strcpy(s, "hello");
  ExpectText(s, "hello");
}

TEST(HString, AssignmentsResetTheCursorAndAppendsKeepIt) {
  HString s("one two");
  s.Word();
  EXPECT_EQ(Fields::Cursor(s), 4);
  s += " three";
  EXPECT_EQ(Fields::Cursor(s), 4);
  ExpectText(s.WordsLeft(), "two three");
  s = "x";
  EXPECT_EQ(Fields::Cursor(s), 0);
  HString t("a b");
  t.Word();
  HString u(t);
  EXPECT_EQ(Fields::Cursor(u), 0);
}

TEST(HString, AppendsAllocateANewExactBuffer) {
  HString s("ab");
  char* before = s;
  HString result = s += "cd";
  EXPECT_NE(static_cast<char*>(s), before);
  ExpectText(s, "abcd");
  ExpectText(result, "abcd");
  EXPECT_NE(static_cast<char*>(result), static_cast<char*>(s));

  s += s;  // appending the string to itself
  ExpectText(s, "abcdabcd");
  HString n("n=");
  ExpectText(n.d2hs(-7), "n=-7");
  ExpectText(n, "n=-7");
  HString f("");
  ExpectText(f.f2hs(2.5f), "2.500000");
}

TEST(HString, ConcatenationLeavesOperandsUnchanged) {
  HString left("dir"), right("file");
  ExpectText(left + "\\x", "dir\\x");
  ExpectText(left + right, "dirfile");
  ExpectText(left + 42, "dir42");
  ExpectText(left + -5, "dir-5");
  ExpectText(left, "dir");
  ExpectText(right, "file");
}

TEST(HString, ComparisonIsByteWiseAndCaseSensitive) {
  struct Case {
    const char* left;
    const char* right;
    int equal;
  } cases[] = {
      {"abc", "abc", 1}, {"abc", "ABC", 0}, {"", "", 1}, {"ab", "abc", 0}, {"\xe9", "\xe9", 1}, {"\xe9", "e", 0},
  };
  for (const Case& c : cases) {
    HString l(c.left), r(c.right);
    EXPECT_EQ(l == c.right, c.equal) << c.left << " == " << c.right;
    EXPECT_EQ(l == r, c.equal) << c.left << " == " << c.right;
    EXPECT_EQ(l != c.right, !c.equal) << c.left << " != " << c.right;
    EXPECT_EQ(l != r, !c.equal) << c.left << " != " << c.right;
  }
}

TEST(HString, CharacterAccessAndCase) {
  HString empty;
  EXPECT_EQ(empty.FirstCh(), 0);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(empty.Contains(static_cast<char>(c)), 0);

  HString s("\xe9z");
  EXPECT_EQ(s.FirstCh(), 0xe9);
  EXPECT_EQ(s.LastCh(), 'z');
  EXPECT_EQ(s.Contains('z'), 1);
  EXPECT_EQ(s.Contains('\xe9'), 1);
  EXPECT_EQ(s.Contains('y'), 0);

  HString mixed("a1z\xe9Q");
  mixed.UpperCase();
  EXPECT_EQ(Text(mixed), "A1Z\xe9Q");
  mixed.LowerCase();
  EXPECT_EQ(Text(mixed), "a1z\xe9q");
}

TEST(HString, WordTakesExactlyOneWhitespaceSeparator) {
  struct Case {
    const char* text;
    std::vector<std::string> words;  // successive results, the last repeated for ever
  } cases[] = {
      {"a  b", {"a", "", "b", ""}},
      {"\tx", {"", "x", ""}},
      {"one two", {"one", "two", ""}},
      {"a\nb\rc", {"a", "b", "c", ""}},
      {"", {""}},
      {"x ", {"x", ""}},
  };
  for (const Case& c : cases) {
    HString s(c.text);
    for (const std::string& expected : c.words) ExpectText(s.Word(), expected);
    ExpectText(s.Word(), "");
    EXPECT_EQ(Fields::Cursor(s), Fields::Length(s)) << c.text;
  }
}

TEST(HString, ChWordSeparatesAtBlanksOnly) {
  HString s("a\tb c");
  EXPECT_EQ(Owned(s.ChWord()), "a\tb");
  EXPECT_EQ(Owned(s.ChWord()), "c");
  EXPECT_EQ(Owned(s.ChWord()), "");

  // A cursor beyond the length (the text shortened under it) gives null.
  HString t("ab cd");
  EXPECT_EQ(Owned(t.ChWord()), "ab");
  t.DelBackSlash();
  t.DelBackSlash();
  ExpectText(t, "ab");
  EXPECT_EQ(Owned(t.ChWord()), "<null>");
  ExpectText(t.Word(), "");
}

TEST(HString, RestOfTheWords) {
  HString s("one two three");
  s.Word();
  ExpectText(s.WordsLeft(), "two three");
  ExpectText(s.WordsLeft(), "");

  HString t("one two three");
  t.Word();
  EXPECT_EQ(Owned(t.ChWordsLeft()), "two three");
  EXPECT_EQ(Owned(t.ChWordsLeft()), "");

  HString u("one two");
  u.Word();
  EXPECT_EQ(Owned(u.ChAllWords()), "one two");
  ExpectText(u.Word(), "two");  // the cursor was not moved
}

TEST(HString, RemoveEOLStripsTrailingLineEnds) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"\r\n", ""}, {"abc\r\n\n", "abc"}, {"abc", "abc"}, {"a\rb\n", "a\rb"}, {"\n\r\n\r", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    HString s(c.text);
    s.RemoveEOL();
    ExpectText(s, c.result);
    EXPECT_EQ(Fields::Cursor(s), 0) << c.text;
  }
}

TEST(HString, RemoveEOLPullsACursorPastTheEndBackToTheLastCharacter) {
  HString s("ab cd\r\n");
  ExpectText(s.Word(), "ab");
  ExpectText(s.Word(), "cd");
  EXPECT_EQ(Fields::Cursor(s), 6);
  s.RemoveEOL();
  ExpectText(s, "ab cd");
  EXPECT_EQ(Fields::Cursor(s), 4);
  ExpectText(s.Word(), "d");

  HString t("x\n");
  t.Word();
  t.RemoveEOL();
  EXPECT_EQ(Fields::Cursor(t), 0);  // at the one character left
}

TEST(HString, DelBackSlashDropsTheLastCharacterAndTheBlanksBeforeIt) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"dir\\", "dir"}, {"abc", "ab"}, {"a  b", "a"}, {"", ""}, {"x", ""}, {"   x", ""}, {"a\t\\", "a\t"},
  };
  for (const Case& c : cases) {
    HString s(c.text);
    char* buffer = s;
    s.DelBackSlash();
    ExpectText(s, c.result);
    EXPECT_EQ(static_cast<char*>(s), buffer) << "the buffer is kept";
  }
}

TEST(HString, DelLeadingBlanksRemovesLeadingWhitespace) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {{" \t x", "x"}, {"x ", "x "}, {"", ""}, {"\r\n\v\f", ""}, {"\xa0x", "\xa0x"}};
  for (const Case& c : cases) {
    HString s(c.text);
    s.DelLeadingBlanks();
    ExpectText(s, c.result);
  }
}

TEST(HString, NumberConversions) {
  struct IntCase {
    const char* text;
    int value;
  } ints[] = {{"  -42abc", -42}, {"abc", 0}, {"+7", 7}, {"\t12 3", 12}, {"", 0}, {"-", 0},
              {"2147483647", 2147483647}, {"2147483648", -2147483647 - 1}};
  for (const IntCase& c : ints) EXPECT_EQ(HString(c.text).Stoi(), c.value) << c.text;

  EXPECT_FLOAT_EQ(HString("2.5").Stof(), 2.5f);
  EXPECT_FLOAT_EQ(HString(" -1e3x").Stof(), -1000.0f);
  EXPECT_EQ(HString("abc").Stof(), 0.0f);
  EXPECT_TRUE(std::isinf(HString("1e300").Stof()));
  EXPECT_TRUE(std::isinf(HString("-inf").Stof()));
  EXPECT_TRUE(std::isnan(HString("nan").Stof()));
}

TEST(HString, StreamInsertionHonoursTheStreamsFormatting) {
  HString s("ab");
  std::ostringstream out;
  out << std::setw(4) << s << '|' << &s;
  EXPECT_EQ(out.str(), "  ab|ab");
}

TEST(HString, StreamExtractionTakesOneWordAndResetsTheCursor) {
  std::istringstream in("  first second");
  HString s("old text");
  s.Word();
  in >> s;
  ExpectText(s, "first");
  EXPECT_EQ(Fields::Cursor(s), 0);
  in >> &s;
  ExpectText(s, "second");

  std::istringstream longWord(std::string(5000, 'w'));
  longWord >> s;
  ExpectText(s, std::string(4094, 'w'));
}
