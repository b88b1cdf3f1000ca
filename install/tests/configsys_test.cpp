// The LIBPATH rule on the text of CONFIG.SYS.
#include "configsys.h"

#include <gtest/gtest.h>

namespace {

TEST(LibpathEdit, AddsTheDirectoryToEveryLibpathLine) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"LIBPATH=.;C:\\OS2\\DLL\r\n", "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\n"},
      {"LIBPATH=.;C:\\OS2\\DLL;\r\n", "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\n"},
      // Present without a trailing ";": only the ";" is added.
      {"libpath=.;C:\\Quorvane\r\n", "libpath=.;C:\\Quorvane;\r\n"},
      // Present as part of a longer name counts; in another case it does not.
      {"LIBPATH=C:\\Quorvane2;\r\n", "LIBPATH=C:\\Quorvane2;\r\n"},
      {"LIBPATH=c:\\quorvane;\r\n", "LIBPATH=c:\\quorvane;C:\\Quorvane;\r\n"},
      // Both lines, LF alone as line end, LIBPATHSTRICT as well; remarks and
      // indented lines are left alone.
      {"LIBPATH=A\nREM LIBPATH=B\n  LIBPATH=C\nLIBPATHSTRICT=T\nLIBPATH=D",
       "LIBPATH=A;C:\\Quorvane;\r\nREM LIBPATH=B\r\n  LIBPATH=C\r\nLIBPATHSTRICT=T;C:\\Quorvane;\r\nLIBPATH=D;C:\\Quorvane;\r\n"},
      // Whatever follows a CR inside a line is dropped.
      {"SET A=1\rjunk\r\nLIBPATH\r\n", "SET A=1\r\nLIBPATH;C:\\Quorvane;\r\n"},
      {"LIBPAT\r\n\r\n", "LIBPAT\r\n\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AddToLibpath(c.before, "C:\\Quorvane"), c.after) << c.before;
}

TEST(LibpathEdit, LongLinesAreNeitherSplitNorCut) {
  std::string entries;
  while (entries.size() < 5000) entries += "C:\\SOME\\LONG\\DIRECTORY;";
  std::string other(3000, 'x');
  EXPECT_EQ(AddToLibpath("LIBPATH=" + entries + "\n" + other + "\n", "C:\\Quorvane"),
            "LIBPATH=" + entries + "C:\\Quorvane;\r\n" + other + "\r\n");
}

}  // namespace
