// ReadEA on attribute values of arbitrary bytes, as another program may have
// written them: never more than its 252-byte value buffer, and the text
// behind the 4-byte header up to the first NUL when the value fits the query.
#include <quorvane/fileutil.h>
#include <testing/tempdrives.h>

#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::TempDrives drives("C");
  static const std::string host = [] {
    std::string path = drives.Host('C', "file.txt");
    std::ofstream(path) << "x";
    return path;
  }();
  if (size == 0 || size > 4000) return 0;
  if (setxattr(host.c_str(), "user.FUZZ", data, size, 0) != 0) return 0;

  char value[253];
  value[252] = '#';
  int answered = ReadEA("C:\\file.txt", "FUZZ", value);
  FUZZ_CHECK(value[252] == '#');
  FUZZ_CHECK(std::strlen(value) <= 251);
  if (size <= 256) {
    FUZZ_CHECK(answered == 1);
    std::string text = size > 4 ? std::string(reinterpret_cast<const char*>(data) + 4, size - 4) : "";
    text = text.substr(0, text.find('\0')).substr(0, 251);
    FUZZ_CHECK(text == value);
  }
  return 0;
}
