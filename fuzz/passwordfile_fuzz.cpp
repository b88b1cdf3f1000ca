// Password-file lookups, the listing and RemoveUser on arbitrary file
// contents. The input is a user name, a NUL, and the file's bytes;
// RemoveUser's result is held against a model of the rewrite (every other
// line kept, CR LF line ends).
#include <testing/tempdrives.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "passwordfile.h"

namespace {

std::string ModelRemove(const std::string& file, const std::string& user, bool& found) {
  std::string out;
  found = false;
  size_t start = 0;
  while (start < file.size()) {
    size_t lf = file.find('\n', start);
    std::string line = file.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    start = lf == std::string::npos ? file.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string first = line.substr(0, 1023);
    first = first.substr(0, first.find('|'));
    if (!user.empty() && first == user)
      found = true;
    else
      out += line + "\r\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::TempDrives drives("C");

  const char* text = reinterpret_cast<const char*>(data);
  std::string user(text, strnlen(text, size));
  std::string file = user.size() < size ? std::string(text + user.size() + 1, size - user.size() - 1) : "";
  std::string host = drives.Host('C', "Ftpd.pas");
  std::ofstream(host, std::ios::binary | std::ios::trunc) << file;

  PasswordFile passwords(HPath("C:\\Ftpd.pas"));
  HString hash;
  HPath home;
  int read = 0, write = 0;
  int exists = passwords.UserExists(user.c_str());
  FUZZ_CHECK(passwords.GetUser(user.c_str(), hash, home, read, write) == exists);
  passwords.CheckUser(user.c_str(), "password", home, read, write);

  // The listing has a record for every name the lookups find, the first of
  // them with the fields they give, and no record without a name.
  bool listed = false;
  FUZZ_CHECK(passwords.VisitUsers([&](const PasswordRecord& record) {
    FUZZ_CHECK(!record.user.empty());
    if (record.user != user) return true;
    listed = true;
    // The lookups hand the home out as a C string, which ends at a NUL.
    std::string_view listedHome = record.home.substr(0, record.home.find('\0'));
    FUZZ_CHECK(listedHome == static_cast<char*>(home) && record.readMask == read && record.writeMask == write);
    return false;
  }) == 1);
  FUZZ_CHECK(listed == bool(exists));

  bool found = false;
  std::string expected = ModelRemove(file, user, found);
  FUZZ_CHECK(exists == int(found));
  FUZZ_CHECK(passwords.RemoveUser(user.c_str()) == int(found));
  std::ifstream in(host, std::ios::binary);
  std::stringstream rewritten;
  rewritten << in.rdbuf();
  // Nothing to remove leaves the file as it was, line ends and all.
  FUZZ_CHECK(rewritten.str() == (found ? expected : file));
  return 0;
}
