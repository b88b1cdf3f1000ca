// The LIBPATH rule on the text of CONFIG.SYS.
#include "configsys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(LibpathEdit, AddsTheDirectoryToTheLastLibpathStatement) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"LIBPATH=.;C:\\OS2\\DLL\r\n", "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\n"},
      {"LIBPATH=.;C:\\OS2\\DLL;\r\n", "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\n"},
      {"LIBPATH=\r\n", "LIBPATH=C:\\Quorvane;\r\n"},
      {"LibPath = .;\r\n", "LibPath = .;C:\\Quorvane;\r\n"},
      // Present without a trailing ";": only the ";" is added.
      {"libpath=.;C:\\Quorvane\r\n", "libpath=.;C:\\Quorvane;\r\n"},
      // Longer names that hold the directory's name are other directories.
      {"LIBPATH=C:\\Quorvane2;\r\n", "LIBPATH=C:\\Quorvane2;C:\\Quorvane;\r\n"},
      {"LIBPATH=C:\\Quorvane\\DLL;\r\n", "LIBPATH=C:\\Quorvane\\DLL;C:\\Quorvane;\r\n"},
      // Of several statements only the last takes effect; LIBPATHSTRICT,
      // remarks and indented lines are other statements. LF alone ends a
      // line too, and the last line gets its line end.
      {"LIBPATH=A\nREM LIBPATH=B\n  LIBPATH=C\nLIBPATHSTRICT=T\nLIBPATH=D\nLIBPATHSTRICT=F",
       "LIBPATH=A\r\nREM LIBPATH=B\r\n  LIBPATH=C\r\nLIBPATHSTRICT=T\r\nLIBPATH=D;C:\\Quorvane;\r\nLIBPATHSTRICT=F\r\n"},
      // Only a CR right before the LF is part of the line end: lone CRs and
      // NULs stay where they are.
      {"SET PROMPT=$p\r$g\nDEVICE=C:\\X.SYS\0 /P\r\n\r\r\nLIBPATH=.;\r\n"s,
       "SET PROMPT=$p\r$g\r\nDEVICE=C:\\X.SYS\0 /P\r\n\r\r\nLIBPATH=.;C:\\Quorvane;\r\n"s},
  };
  for (const Case& c : cases) {
    LibpathEdit edit = AddToLibpath(c.before, "C:\\Quorvane");
    EXPECT_EQ(edit.outcome, LibpathEdit::kChanged) << c.before;
    EXPECT_EQ(edit.text, c.after) << c.before;
  }
}

TEST(LibpathEdit, NothingChangesWhenTheDirectoryIsListedOrThereIsNoStatement) {
  struct Case {
    std::string text;
    LibpathEdit::Outcome outcome;
  } cases[] = {
      {"LIBPATH=.;C:\\Quorvane;\r\n", LibpathEdit::kAlreadyListed},
      // Entries are compared whole, in any case, a trailing backslash or
      // blanks around them aside.
      {"LIBPATH=.;c:\\QUORVANE\\;\r\n", LibpathEdit::kAlreadyListed},
      {"LIBPATH=.; C:\\Quorvane ;D:\\X;\r\n", LibpathEdit::kAlreadyListed},
      {"LIBPATH=.;\r\nLIBPATH=C:\\Quorvane;\r\n", LibpathEdit::kAlreadyListed},
      {"", LibpathEdit::kNoStatement},
      {"LIBPAT\r\n\r\n", LibpathEdit::kNoStatement},
      {"LIBPATHSTRICT=T\r\nREM LIBPATH=.;\r\n", LibpathEdit::kNoStatement},
      // CR alone does not end a line: this is one remark.
      {"REM a\rLIBPATH=.;\rSET X=1\r", LibpathEdit::kNoStatement},
  };
  for (const Case& c : cases) {
    LibpathEdit edit = AddToLibpath(c.text, "C:\\Quorvane");
    EXPECT_EQ(edit.outcome, c.outcome) << c.text;
    EXPECT_EQ(edit.text, "") << c.text;
  }
}

TEST(LibpathEdit, LongLinesAreNeitherSplitNorCut) {
  std::string entries;
  while (entries.size() < 5000) entries += "C:\\SOME\\LONG\\DIRECTORY;";
  std::string other(3000, 'x');
  EXPECT_EQ(AddToLibpath("LIBPATH=" + entries + "\n" + other + "\n", "C:\\Quorvane").text,
            "LIBPATH=" + entries + "C:\\Quorvane;\r\n" + other + "\r\n");
}

TEST(LibpathEdit, RemovingGivesBackTheStatementOrTakesOutTheEntry) {
  const std::string before = "LIBPATH=.;C:\\OS2\\DLL", added = "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;";
  struct Case {
    std::string text;
    LibpathEdit::Outcome outcome;
    std::string after;
  } cases[] = {
      // Still as the installation left it: back to what it was.
      {"REM\r\n" + added + "\r\nSET X=1\r\n", LibpathEdit::kChanged, "REM\r\n" + before + "\r\nSET X=1\r\n"},
      // Changed since: the entry goes, in any case, wherever it is.
      {"LIBPATH=.;c:\\quorvane\\;D:\\X;\r\n", LibpathEdit::kChanged, "LIBPATH=.;D:\\X;\r\n"},
      {"LIBPATH=.;D:\\X;C:\\Quorvane\r\n", LibpathEdit::kChanged, "LIBPATH=.;D:\\X;\r\n"},
      {"LIBPATH=C:\\Quorvane2;\r\n", LibpathEdit::kNotListed, ""},
      {"SET X=1\r\n", LibpathEdit::kNoStatement, ""},
  };
  for (const Case& c : cases) {
    LibpathEdit edit = RemoveFromLibpath(c.text, "C:\\Quorvane", before, added);
    EXPECT_EQ(edit.outcome, c.outcome) << c.text;
    EXPECT_EQ(edit.text, c.after) << c.text;
  }
}

}  // namespace
