#include <vistrel/ordinals.h>

#include <gtest/gtest.h>
#include <testing/elfexports.h>

namespace {

TEST(VistrelOrdinals, TableIsExactlyTheExports) {
  std::vector<testing_support::OrdinalRow> table;
  for (int i = 0; i < vistrelOrdinalCount; ++i) table.push_back({vistrelOrdinals[i].ordinal, vistrelOrdinals[i].operation});
  EXPECT_EQ(testing_support::OrdinalTableMismatches(VISTREL_LIBRARY, table), "");
}

}  // namespace
