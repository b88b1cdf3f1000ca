// HPath's component operations on arbitrary text, held against a model of
// their documented results. The input is a path, optionally followed by a NUL
// and a component to join to it.
#include <ravelkit/hpath.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzzcheck.h"

namespace {

constexpr size_t MaxComponent = 259;

std::string Take(HPath* p) {
  std::unique_ptr<HPath> owner(p);
  return std::string(*p);
}

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

size_t FirstStart(const std::string& path) {
  if (path.empty()) return 0;
  if (HasDrive(path)) return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
  return path[0] == '\\' ? 1 : 0;
}

void CheckComponents(const std::string& path) {
  size_t sep = path.find_last_of("\\:");
  std::string last = sep == std::string::npos ? path : path.substr(sep + 1);
  HPath p(path.c_str());
  FUZZ_CHECK(Take(p.LastComp()) == last);
  FUZZ_CHECK(Take(p.RemoveLastComp()) == last);
  std::string rest;
  if (sep == 2 && path[1] == ':')
    rest = path.substr(0, 2) + "\\";
  else if (sep != std::string::npos && sep > 0)
    rest = path.substr(0, sep);
  FUZZ_CHECK(std::string(p) == rest);

  size_t start = FirstStart(path);
  size_t end = std::min({path.find('\\', start), path.size(), start + MaxComponent});
  std::string first = path.substr(start, end - start);
  HPath q(path.c_str());
  FUZZ_CHECK(Take(q.FirstComp()) == first);
  FUZZ_CHECK(Take(q.RemoveFirstComp()) == first);
  FUZZ_CHECK(std::string(q) == (end < path.size() ? path.substr(end + 1) : ""));

  HPath r(path.c_str());
  FUZZ_CHECK(Take(r.PathOnly()) == (HasDrive(path) ? path.substr(2) : path));
  r.NormalizeDiskLetter();
  FUZZ_CHECK(std::string(r) == (path.size() == 2 && path[1] == ':' ? path + "\\" : path));
  int disk = r.DiskNumber();
  if (!HasDrive(path)) FUZZ_CHECK(disk == -1);
}

void CheckJoin(const std::string& path, const std::string& comp) {
  HPath p(path.c_str());
  p.AddComp(comp.c_str());
  std::string expected = path;
  if (!comp.empty()) {
    bool endSlash = !path.empty() && path.back() == '\\';
    if (comp[0] == '\\')
      expected = (endSlash ? path.substr(0, path.size() - 1) : path) + comp;
    else
      expected = path + (endSlash ? "" : "\\") + comp;
  }
  FUZZ_CHECK(std::string(p) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::string path(text, strnlen(text, size));
  std::string comp;
  if (path.size() < size) comp.assign(text + path.size() + 1, strnlen(text + path.size() + 1, size - path.size() - 1));
  CheckComponents(path);
  CheckJoin(path, comp);
  return 0;
}
