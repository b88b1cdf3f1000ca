#pragma once
#include <ravelkit/hstrcls.h>

// Reads a string's recorded length and word cursor, which the interface keeps
// to itself, so tests can check them beside the text.
struct Fields : HString {
  static int Length(const HString& s) { return s.*(&Fields::length); }
  static int Cursor(const HString& s) { return s.*(&Fields::cursor); }
};
