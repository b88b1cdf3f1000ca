// Profile files as a user may be handed them: parsing never reads outside
// the text, and whatever parses is written back to a text that parses to the
// same applications, keys and bytes, and is written the same way again.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "profilefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int badLine = 0;
  std::optional<pm::prf::ProfileData> profile = pm::prf::ParseProfile(text, &badLine);
  if (!profile) {
    FUZZ_CHECK(badLine >= 1);
    return 0;
  }
  std::string written = pm::prf::FormatProfile(*profile);
  std::optional<pm::prf::ProfileData> again = pm::prf::ParseProfile(written);
  FUZZ_CHECK(again.has_value());
  // Applications without keys are not written.
  pm::prf::ProfileData kept;
  for (const auto& [application, keys] : *profile)
    if (!keys.empty()) kept[application] = keys;
  FUZZ_CHECK(*again == kept);
  FUZZ_CHECK(pm::prf::FormatProfile(*again) == written);
  return 0;
}
