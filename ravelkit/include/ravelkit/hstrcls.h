#pragma once
// HString: a string that owns an exact-size heap buffer (text and NUL, nothing
// spare) and carries a word cursor for taking a line apart word by word.
#include <ravelkit/export.h>

#include <initializer_list>
#include <iosfwd>
#include <string_view>

class HString {
 public:
  RAVELKIT_EXPORT HString();
  // Reserving constructor: a buffer of n + 1 bytes, empty text, recorded length n.
  // The caller fills the buffer through operator char* and terminates it.
  RAVELKIT_EXPORT explicit HString(int n);
  RAVELKIT_EXPORT HString(const char* s);
  RAVELKIT_EXPORT HString(const HString& other);
  RAVELKIT_EXPORT ~HString();

  RAVELKIT_EXPORT HString& operator=(const char* s);
  RAVELKIT_EXPORT HString& operator=(const HString& other);

  RAVELKIT_EXPORT HString operator+=(const char* s);
  RAVELKIT_EXPORT HString operator+=(const HString& other);
  RAVELKIT_EXPORT HString d2hs(int value);
  RAVELKIT_EXPORT HString f2hs(float value);

  RAVELKIT_EXPORT friend HString operator+(const HString& left, const char* right);
  RAVELKIT_EXPORT friend HString operator+(const HString& left, const HString& right);
  RAVELKIT_EXPORT friend HString operator+(const HString& left, int value);

  RAVELKIT_EXPORT friend int operator==(const HString& left, const char* right);
  RAVELKIT_EXPORT friend int operator==(const HString& left, const HString& right);
  RAVELKIT_EXPORT friend int operator!=(const HString& left, const char* right);
  RAVELKIT_EXPORT friend int operator!=(const HString& left, const HString& right);

  // The buffer itself: writable, valid until the next change of length.
  RAVELKIT_EXPORT operator char*() const;

  RAVELKIT_EXPORT unsigned char FirstCh();
  RAVELKIT_EXPORT unsigned char LastCh();
  RAVELKIT_EXPORT int Contains(const char c);
  RAVELKIT_EXPORT void UpperCase();
  RAVELKIT_EXPORT void LowerCase();
  RAVELKIT_EXPORT void DelLeadingBlanks();
  RAVELKIT_EXPORT void RemoveEOL();
  RAVELKIT_EXPORT void DelBackSlash();

  // Word operations start at the cursor and consume exactly one separator.
  RAVELKIT_EXPORT HString Word();
  RAVELKIT_EXPORT char* ChWord();  // caller delete[]s; null past the end
  RAVELKIT_EXPORT HString WordsLeft();
  RAVELKIT_EXPORT char* ChWordsLeft();  // caller delete[]s
  RAVELKIT_EXPORT char* ChAllWords();   // caller delete[]s; null without text

  RAVELKIT_EXPORT int Stoi();
  RAVELKIT_EXPORT float Stof();

  RAVELKIT_EXPORT friend std::ostream& operator<<(std::ostream& os, HString& s);
  RAVELKIT_EXPORT friend std::ostream& operator<<(std::ostream& os, HString* s);
  RAVELKIT_EXPORT friend std::istream& operator>>(std::istream& is, HString& s);
  RAVELKIT_EXPORT friend std::istream& operator>>(std::istream& is, HString* s);

 protected:
  // Replaces the text by a copy of n characters of s (which may lie in the
  // buffer itself) and resets the cursor, as the assignments do.
  void Assign(const char* s, int n);
  // Replaces the buffer by one new buffer of exactly the pieces' length + 1
  // bytes holding the pieces in order; pieces may lie in the old buffer.
  void Rebuild(std::initializer_list<std::string_view> pieces);

  int length;
  char* str;
  int cursor;

 private:
  // The word at the cursor up to a separator, in a new array of length + 1
  // bytes; the cursor moves past the word and one separator.
  char* TakeWord(bool (*isSeparator)(char));
  // The rest of the text from the cursor, in a new array of length + 1 bytes.
  char* TakeRest();
};
