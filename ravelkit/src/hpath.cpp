#include <ravelkit/hpath.h>

namespace {

// Components are collected in a work area of the platform's path length (260
// bytes), so a first component is cut after 259 characters.
constexpr int MaxComponent = 259;

}  // namespace

HPath::HPath() : HString() {}
HPath::HPath(int n) : HString(n) {}
HPath::HPath(const char* s) : HString(s) {}
HPath::HPath(const HPath& other) : HString(other) {}

int HPath::DiskNumber() {
  if (length < 2 || str[1] != ':') return -1;
  int c = static_cast<unsigned char>(str[0]);
  return c >= 'A' && c <= 'Z' ? c - 64 : c - 96;
}

void HPath::AddComp(const HPath& comp) {
  if (comp.length == 0) return;
  std::string_view tail(comp.str, comp.length);
  if (comp.str[0] == '\\') {
    Rebuild({{str, size_t(EndSlash() ? length - 1 : length)}, tail});
  } else {
    Rebuild({{str, size_t(length)}, EndSlash() ? "" : "\\", tail});
  }
}

void HPath::NormalizeDiskLetter() {
  if (length == 2 && str[1] == ':') Rebuild({{str, 2}, "\\"});
}

void HPath::ConvertSlash() {
  for (int i = 0; i < length; ++i)
    if (str[i] == '/') str[i] = '\\';
}

int HPath::EndSlash() { return length > 0 && str[length - 1] == '\\'; }

int HPath::BeginSlash() { return str[0] == '\\'; }

HPath* HPath::PathOnly() {
  if (length >= 2 && str[1] == ':') return new HPath(str + 2);
  return new HPath(*this);
}

int HPath::LastSeparator() const {
  int i = length - 1;
  while (i >= 0 && str[i] != '\\' && str[i] != ':') --i;
  return i;
}

HPath* HPath::LastComp() { return new HPath(str + LastSeparator() + 1); }

HPath* HPath::RemoveLastComp() {
  int i = LastSeparator();
  HPath* comp = new HPath(str + i + 1);
  if (i == 2 && str[1] == ':')
    Rebuild({{str, 2}, "\\"});
  else if (i <= 0)
    Rebuild({});
  else
    Rebuild({{str, size_t(i)}});
  return comp;
}

int HPath::FirstCompStart() const {
  if (length >= 3 && str[1] == ':' && str[2] == '\\') return 3;
  if (length >= 2 && str[1] == ':') return 2;
  if (str[0] == '\\') return 1;
  return 0;
}

int HPath::FirstCompLength(int start) const {
  int n = 0;
  while (start + n < length && str[start + n] != '\\' && n < MaxComponent) ++n;
  return n;
}

HPath* HPath::FirstComp() {
  HPath* comp = new HPath();
  if (length == 0) return comp;
  int start = FirstCompStart();
  comp->Rebuild({{str + start, size_t(FirstCompLength(start))}});
  return comp;
}

HPath* HPath::RemoveFirstComp() {
  HPath* comp = new HPath();
  if (length == 0) return comp;
  int start = FirstCompStart();
  int n = FirstCompLength(start);
  comp->Rebuild({{str + start, size_t(n)}});
  // The character after the component (its separator, or the 260th character
  // of an overlong one) goes with it.
  int rest = start + n + 1;
  Rebuild({{str + (rest < length ? rest : length), size_t(rest < length ? length - rest : 0)}});
  return comp;
}

void HPath::AddDiskLetter(unsigned long n) {
  char root[] = {static_cast<char>(n + 96), ':', '\\'};
  Rebuild({{root, 3}});
}
