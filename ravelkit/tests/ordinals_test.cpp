#include <ravelkit/ordinals.h>
#include <testing/elfexports.h>

#include <gtest/gtest.h>

TEST(RavelkitOrdinals, LibraryExportsExactlyTheTable) {
  std::vector<testing_support::OrdinalRow> table;
  for (int i = 0; i < ravelkitOrdinalCount; ++i) table.push_back({ravelkitOrdinals[i].ordinal, ravelkitOrdinals[i].operation});
  EXPECT_EQ(testing_support::OrdinalTableMismatches(RAVELKIT_LIBRARY, table), "");
}
