#pragma once
#include <ravelkit/hstrcls.h>

#include <gtest/gtest.h>

#include <string>

// Reads a string's recorded length and word cursor, which the interface keeps
// to itself, so tests can check them beside the text.
struct Fields : HString {
  static int Length(const HString& s) { return s.*(&Fields::length); }
  static int Cursor(const HString& s) { return s.*(&Fields::cursor); }
};

inline std::string Text(const HString& s) { return static_cast<char*>(s); }

// Text and recorded length agree: the string holds exactly what it claims.
inline void ExpectText(const HString& s, const std::string& expected) {
  EXPECT_EQ(Text(s), expected);
  EXPECT_EQ(Fields::Length(s), static_cast<int>(expected.size())) << "text '" << expected << "'";
}
