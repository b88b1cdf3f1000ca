// The library exports exactly the functions of its table, and the test
// driver's.
#include "exports.h"

#include <testing/elfexports.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

// The table and the library are compared both ways by name: an entry the library lacks fails in
// the first loop, an unlisted export in the second, unless its name begins with pmtest::.
TEST(PmExports, LibraryExportsExactlyItsTable) {
  std::set<std::string> exported = testing_support::ExportedFunctions(PM_LIBRARY);
  // With nothing exported, the second loop would pass without checking anything.
  ASSERT_FALSE(exported.empty());
  std::set<std::string> listed(pmExportedFunctions, pmExportedFunctions + pmExportedFunctionCount);
  for (const std::string& name : listed) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
  for (const std::string& name : exported) {
    bool driver = name.rfind("pmtest::", 0) == 0;
    EXPECT_TRUE(driver || listed.count(name)) << name << " is exported but not listed";
  }
}
