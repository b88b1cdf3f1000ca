// The installer's catalogue reader on arbitrary install.app bytes: never a
// crash, every line it keeps has its four fields and a usable application
// name that no other kept line has in any case, and every line of the file
// is either kept or skipped with a reason.
#include "catalogue.h"

#include <strings.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Catalogue catalogue = ReadCatalogue(text);

  size_t lines = 0;
  for (size_t at = 0; at < text.size(); ++lines) {
    size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  FUZZ_CHECK(catalogue.lines.size() + catalogue.skipped.size() == lines);

  std::vector<std::string> names;
  for (const std::string& line : catalogue.lines) {
    FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    CatalogueFields fields;
    FUZZ_CHECK(SplitCatalogueLine(line, fields));
    for (const std::string* field : {&fields.application, &fields.description, &fields.size, &fields.disk}) {
      FUZZ_CHECK(!field->empty());
      FUZZ_CHECK(field->find('\t') == std::string::npos);
    }
    FUZZ_CHECK(BadApplicationName(fields.application) == nullptr);
    FUZZ_CHECK(fields.application.find_first_of("\\/:;") == std::string::npos);
    FUZZ_CHECK(fields.application.find("..") == std::string::npos);
    FUZZ_CHECK(fields.application[0] != '-');
    for (const std::string& earlier : names) FUZZ_CHECK(strcasecmp(earlier.c_str(), fields.application.c_str()) != 0);
    names.push_back(fields.application);
  }
  int previous = 0;
  for (const SkippedLine& skipped : catalogue.skipped) {
    FUZZ_CHECK(skipped.number > previous && static_cast<size_t>(skipped.number) <= lines);
    FUZZ_CHECK(!skipped.reason.empty());
    previous = skipped.number;
  }
  return 0;
}
