#include <ravelkit/ordinals.h>
#include <testing/elfexports.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(RavelkitOrdinals, LibraryExportsExactlyTheTable) {
  std::set<std::string> exported = testing_support::ExportedFunctions(RAVELKIT_LIBRARY);
  ASSERT_FALSE(exported.empty());

  std::set<std::string> table;
  std::set<int> ordinals;
  for (int i = 0; i < ravelkitOrdinalCount; ++i) {
    EXPECT_TRUE(table.insert(ravelkitOrdinals[i].operation).second) << ravelkitOrdinals[i].operation;
    EXPECT_TRUE(ordinals.insert(ravelkitOrdinals[i].ordinal).second) << ravelkitOrdinals[i].ordinal;
  }
  for (const std::string& name : table) EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
  for (const std::string& name : exported) EXPECT_TRUE(table.count(name)) << "not in the table: " << name;
}
