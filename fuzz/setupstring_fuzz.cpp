// Desktop objects' setup strings as a program may pass them: a string that
// parses, written again as KEY=value; parts, parses to the same keys and
// values; keys come out in upper case and never hold '=' or ';'.
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "wps/setupstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string setup(reinterpret_cast<const char*>(data), size);
  auto keys = pm::wps::ParseSetupString(setup);
  if (!keys) return 0;
  std::string written;
  for (const auto& [key, value] : *keys) {
    FUZZ_CHECK(!key.empty() && key.find_first_of("=;") == std::string::npos);
    for (char c : key) FUZZ_CHECK(std::toupper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(c));
    FUZZ_CHECK(value.find(';') == std::string::npos);
    written += key + "=" + value + ";";
  }
  auto again = pm::wps::ParseSetupString(written);
  FUZZ_CHECK(again.has_value() && *again == *keys);
  return 0;
}
