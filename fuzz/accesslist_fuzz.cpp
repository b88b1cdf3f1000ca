// Access-list attribute values as another program may have written them:
// decoding never reads outside the value, and what it decodes encodes back
// to the same names.
#include <cstdint>
#include <vector>

#include "accesslist.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the value's size, so that reading past it is caught.
  std::vector<unsigned char> value(data, data + size);
  std::vector<std::string> names = DecodeAccessList(value.data(), value.size());
  if (!names.empty()) {
    std::vector<unsigned char> again = EncodeAccessList(names);
    FUZZ_CHECK(DecodeAccessList(again.data(), again.size()) == names);
    FUZZ_CHECK(again.size() <= value.size());
  }
  return 0;
}
