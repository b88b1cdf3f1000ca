#include <vistrel/ordinals.h>

#include <gtest/gtest.h>
#include <testing/elfexports.h>

#include <set>
#include <string>

namespace {

TEST(VistrelOrdinals, TableIsExactlyTheExports) {
  std::set<std::string> exported = testing_support::ExportedFunctions(VISTREL_LIBRARY);
  ASSERT_FALSE(exported.empty()) << "cannot read " << VISTREL_LIBRARY;

  std::set<int> ordinals;
  std::set<std::string> listed;
  for (int i = 0; i < vistrelOrdinalCount; ++i) {
    const VistrelOrdinal& row = vistrelOrdinals[i];
    EXPECT_TRUE(ordinals.insert(row.ordinal).second) << "ordinal twice: " << row.ordinal;
    EXPECT_TRUE(listed.insert(row.operation).second) << "listed twice: " << row.operation;
    EXPECT_TRUE(exported.contains(row.operation)) << "not exported: " << row.operation;
  }
  for (const std::string& name : exported)
    EXPECT_TRUE(listed.contains(name)) << "exported without an ordinal: " << name;
}

}  // namespace
