// Allocation failure ends the program through assert in every build type, so
// the check must not be compiled out.
#undef NDEBUG
#include <ravelkit/hstrcls.h>

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

// Whitespace of the C locale; bytes 0x80 to 0xFF belong to no class.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr int WorkBufferSize = 4096;

char* NewArray(int size) { return new (std::nothrow) char[size]; }

}  // namespace

HString::HString() : length(0), str(NewArray(1)), cursor(0) {
  assert(str != NULL);
  str[0] = '\0';
}

HString::HString(int n) : length(n < 0 ? 0 : n), str(NewArray(length + 1)), cursor(0) {
  assert(str != NULL);
  str[0] = '\0';
}

HString::HString(const char* s)
    : length(static_cast<int>(std::strlen(s))), str(NewArray(length + 1)), cursor(0) {
  assert(str != NULL);
  std::memcpy(str, s, length + 1);
}

HString::HString(const HString& other) : length(other.length), str(NewArray(length + 1)), cursor(0) {
  assert(str != NULL);
  std::memcpy(str, other.str, length);
  str[length] = '\0';
}

HString::~HString() { delete[] str; }

void HString::Assign(const char* s, int n) {
  char* old = str;
  str = NewArray(n + 1);
  assert(str != NULL);
  std::memcpy(str, s, n);  // s may lie in the old buffer: it is released after
  str[n] = '\0';
  delete[] old;
  length = n;
  cursor = 0;
}

HString& HString::operator=(const char* s) {
  Assign(s, static_cast<int>(std::strlen(s)));
  return *this;
}

HString& HString::operator=(const HString& other) {
  Assign(other.str, other.length);
  return *this;
}

void HString::Rebuild(std::initializer_list<std::string_view> pieces) {
  size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  char* p = NewArray(static_cast<int>(total) + 1);
  assert(p != NULL);
  char* end = p;
  for (std::string_view piece : pieces) {
    std::memcpy(end, piece.data(), piece.size());  // pieces may lie in the old buffer
    end += piece.size();
  }
  *end = '\0';
  delete[] str;
  str = p;
  length = static_cast<int>(total);
}

HString HString::operator+=(const char* s) {
  Rebuild({{str, size_t(length)}, s});
  return *this;
}

HString HString::operator+=(const HString& other) {
  Rebuild({{str, size_t(length)}, {other.str, size_t(other.length)}});
  return *this;
}

HString HString::d2hs(int value) {
  char work[WorkBufferSize];
  std::snprintf(work, sizeof work, "%d", value);
  return *this += work;
}

HString HString::f2hs(float value) {
  char work[WorkBufferSize];
  std::snprintf(work, sizeof work, "%lf", static_cast<double>(value));
  return *this += work;
}

HString operator+(const HString& left, const char* right) {
  HString result(left);
  result += right;
  return result;
}

HString operator+(const HString& left, const HString& right) {
  HString result(left);
  result += right;
  return result;
}

HString operator+(const HString& left, int value) {
  HString result(left);
  result.d2hs(value);
  return result;
}

int operator==(const HString& left, const char* right) { return std::strcmp(left.str, right) == 0; }
int operator==(const HString& left, const HString& right) { return std::strcmp(left.str, right.str) == 0; }
int operator!=(const HString& left, const char* right) { return std::strcmp(left.str, right) != 0; }
int operator!=(const HString& left, const HString& right) { return std::strcmp(left.str, right.str) != 0; }

HString::operator char*() const { return str; }

unsigned char HString::FirstCh() { return static_cast<unsigned char>(str[0]); }

// Undefined for the empty string in the interface; 0 here rather than a read
// before the buffer.
unsigned char HString::LastCh() { return length > 0 ? static_cast<unsigned char>(str[length - 1]) : 0; }

int HString::Contains(const char c) {
  for (int i = 0; i < length; ++i)
    if (str[i] == c) return 1;
  return 0;
}

void HString::UpperCase() {
  for (int i = 0; i < length; ++i)
    if (str[i] >= 'a' && str[i] <= 'z') str[i] = static_cast<char>(str[i] - 'a' + 'A');
}

void HString::LowerCase() {
  for (int i = 0; i < length; ++i)
    if (str[i] >= 'A' && str[i] <= 'Z') str[i] = static_cast<char>(str[i] - 'A' + 'a');
}

void HString::DelLeadingBlanks() {
  int k = 0;
  while (k < length && IsSpace(str[k])) ++k;
  if (k > 0) Rebuild({{str + k, size_t(length - k)}});
}

void HString::RemoveEOL() {
  int end = length;
  while (end > 0 && (str[end - 1] == '\r' || str[end - 1] == '\n')) str[--end] = '\0';
  if (end != length) Rebuild({{str, size_t(end)}});
  if (cursor >= length) cursor = length > 0 ? length - 1 : 0;
}

void HString::DelBackSlash() {
  if (length == 0) return;
  str[--length] = '\0';
  while (length > 0 && str[length - 1] == ' ') str[--length] = '\0';
}

char* HString::TakeWord(bool (*isSeparator)(char)) {
  char* work = NewArray(length + 1);
  assert(work != NULL);
  int n = 0;
  while (cursor < length && !isSeparator(str[cursor])) work[n++] = str[cursor++];
  work[n] = '\0';
  if (cursor < length) ++cursor;  // exactly one separator is consumed
  return work;
}

HString HString::Word() {
  if (cursor > length) return HString();
  char* work = TakeWord(IsSpace);
  HString result(work);
  delete[] work;
  return result;
}

char* HString::ChWord() {
  if (str == nullptr || cursor > length) return nullptr;
  return TakeWord([](char c) { return c == ' '; });
}

char* HString::TakeRest() {
  char* work = NewArray(length + 1);
  assert(work != NULL);
  int n = 0;
  if (cursor < length) {
    n = length - cursor;
    std::memcpy(work, str + cursor, n);
    cursor = length;
  }
  work[n] = '\0';
  return work;
}

HString HString::WordsLeft() {
  char* work = TakeRest();
  HString result(work);
  delete[] work;
  return result;
}

char* HString::ChWordsLeft() { return TakeRest(); }

char* HString::ChAllWords() {
  if (str == nullptr) return nullptr;
  char* copy = NewArray(length + 1);
  assert(copy != NULL);
  std::memcpy(copy, str, length);
  copy[length] = '\0';
  return copy;
}

int HString::Stoi() {
  const char* p = str;
  while (IsSpace(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Unsigned arithmetic: overflow wraps instead of being undefined.
  unsigned value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + unsigned(*p++ - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

float HString::Stof() {
  double value = std::strtod(str, nullptr);
  if (std::fabs(value) > FLT_MAX && std::isfinite(value)) return std::copysign(HUGE_VALF, value);
  return static_cast<float>(value);
}

std::ostream& operator<<(std::ostream& os, HString& s) { return os << s.str; }
std::ostream& operator<<(std::ostream& os, HString* s) { return os << s->str; }

std::istream& operator>>(std::istream& is, HString& s) {
  char work[WorkBufferSize] = "";
  is.width(WorkBufferSize - 1);
  is >> work;
  s = work;
  return is;
}

std::istream& operator>>(std::istream& is, HString* s) { return is >> *s; }
