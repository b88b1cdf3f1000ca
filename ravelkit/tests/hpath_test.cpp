#include <ravelkit/hpath.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checks.h"

namespace {

// Takes ownership of an operation's new HPath and returns its text.
std::string Take(HPath* p) {
  std::unique_ptr<HPath> owner(p);
  EXPECT_EQ(Fields::Length(*p), static_cast<int>(Text(*p).size()));
  return Text(*p);
}

}  // namespace

TEST(HPath, AddCompPutsExactlyOneBackslashBetween) {
  struct Case {
    const char* path;
    const char* comp;
    const char* result;
  } cases[] = {
      {"c:\\ftpd", "Ftpd.pas", "c:\\ftpd\\Ftpd.pas"}, {"c:\\ftpd\\", "Ftpd.pas", "c:\\ftpd\\Ftpd.pas"},
      {"", "Ftpd.pas", "\\Ftpd.pas"},                  {"c:\\dir", "file", "c:\\dir\\file"},
      {"c:\\dir\\", "\\file", "c:\\dir\\file"},       {"c:\\dir", "\\file", "c:\\dir\\file"},
      {"c:", "file", "c:\\file"},                      {"c:\\dir", "", "c:\\dir"},
      {"", "\\x", "\\x"},                              {"a", "b\\c", "a\\b\\c"},
  };
  for (const Case& c : cases) {
    HPath p(c.path);
    p.AddComp(c.comp);
    ExpectText(p, c.result);
  }
}

TEST(HPath, DiskNumber) {
  struct Case {
    const char* path;
    int number;
  } cases[] = {{"C:\\x", 3}, {"c:\\x", 3}, {"\\x", -1}, {"x", -1}, {"", -1}, {"a:", 1}, {"Z:", 26},
               {"z:", 26},   {"1:", '1' - 96}};
  for (const Case& c : cases) EXPECT_EQ(HPath(c.path).DiskNumber(), c.number) << c.path;
}

TEST(HPath, DriveAndSlashNormalisation) {
  HPath bare("D:");
  bare.NormalizeDiskLetter();
  ExpectText(bare, "D:\\");
  EXPECT_EQ(bare.EndSlash(), 1);
  for (const char* unchanged : {"d:\\x", "d", "dd:", ""}) {
    HPath p(unchanged);
    p.NormalizeDiskLetter();
    ExpectText(p, unchanged);
  }

  HPath slashes("c:/a/b\\c/");
  slashes.ConvertSlash();
  ExpectText(slashes, "c:\\a\\b\\c\\");

  EXPECT_EQ(HPath("").EndSlash(), 0);
  EXPECT_EQ(HPath("a\\").EndSlash(), 1);
  EXPECT_EQ(HPath("a/").EndSlash(), 0);
  EXPECT_EQ(HPath("\\a").BeginSlash(), 1);
  EXPECT_EQ(HPath("c:\\a").BeginSlash(), 0);
  EXPECT_EQ(HPath("").BeginSlash(), 0);
}

TEST(HPath, PathOnlyDropsTheDrivePrefix) {
  struct Case {
    const char* path;
    const char* result;
  } cases[] = {{"c:\\dir\\file", "\\dir\\file"}, {"c:file", "file"}, {"\\dir", "\\dir"}, {"c:", ""}, {"", ""}};
  for (const Case& c : cases) {
    HPath p(c.path);
    EXPECT_EQ(Take(p.PathOnly()), c.result) << c.path;
    ExpectText(p, c.path);
  }
}

struct ComponentCase {
  const char* path;
  const char* comp;
  const char* rest;  // the path afterwards; null: unchanged
};

void CheckComponents(HPath* (HPath::*operation)(), std::initializer_list<ComponentCase> cases) {
  for (const ComponentCase& c : cases) {
    HPath p(c.path);
    EXPECT_EQ(Take((p.*operation)()), c.comp) << c.path;
    ExpectText(p, c.rest ? c.rest : c.path);
  }
}

TEST(HPath, LastComp) {
  CheckComponents(&HPath::LastComp, {{"c:\\dir\\file", "file", nullptr},
                                     {"c:", "", nullptr},
                                     {"c:\\dir\\", "", nullptr},
                                     {"file", "file", nullptr},
                                     {"c:file", "file", nullptr},
                                     {"", "", nullptr}});
}

TEST(HPath, RemoveLastComp) {
  CheckComponents(&HPath::RemoveLastComp, {{"c:\\dir\\file", "file", "c:\\dir"},
                                           {"c:\\file", "file", "c:\\"},
                                           {"c:\\", "", "c:\\"},
                                           {"c:\\dir\\", "", "c:\\dir"},
                                           {"dir\\file", "file", "dir"},
                                           {"\\file", "file", ""},
                                           {"file", "file", ""},
                                           {"c:file", "file", "c"},
                                           {"", "", ""}});
}

TEST(HPath, FirstComp) {
  CheckComponents(&HPath::FirstComp, {{"c:\\dir\\file", "dir", nullptr},
                                      {"c:dir\\x", "dir", nullptr},
                                      {"\\dir\\file", "dir", nullptr},
                                      {"dir", "dir", nullptr},
                                      {"c:\\", "", nullptr},
                                      {"c:", "", nullptr},
                                      {"", "", nullptr},
                                      {"c:\\\\x", "", nullptr}});
}

TEST(HPath, RemoveFirstComp) {
  CheckComponents(&HPath::RemoveFirstComp, {{"c:\\dir\\sub\\file", "dir", "sub\\file"},
                                            {"\\dir\\file", "dir", "file"},
                                            {"dir", "dir", ""},
                                            {"c:\\", "", ""},
                                            {"c:\\\\x", "", "x"},
                                            {"", "", ""},
                                            {"c:dir\\x", "dir", "x"}});
}

TEST(HPath, RepeatedRemovalWalksThePath) {
  HPath back("c:\\a\\b");
  std::vector<std::string> comps;
  for (int i = 0; i < 3; ++i) comps.push_back(Take(back.RemoveLastComp()));
  EXPECT_EQ(comps, (std::vector<std::string>{"b", "a", ""}));
  ExpectText(back, "c:\\");

  HPath front("c:\\a\\b");
  comps.clear();
  for (int i = 0; i < 3; ++i) comps.push_back(Take(front.RemoveFirstComp()));
  EXPECT_EQ(comps, (std::vector<std::string>{"a", "b", ""}));
  ExpectText(front, "");
}

TEST(HPath, FirstComponentIsCutAfter259Characters) {
  std::string longComp(300, 'x');
  for (int i = 0; i < 300; ++i) longComp[i] = static_cast<char>('a' + i % 26);
  std::string path = "c:\\" + longComp + "\\tail";

  HPath p(path.c_str());
  EXPECT_EQ(Take(p.FirstComp()), longComp.substr(0, 259));
  EXPECT_EQ(Take(p.RemoveFirstComp()), longComp.substr(0, 259));
  // The character after the cut goes with the component, as a separator would.
  ExpectText(p, longComp.substr(260) + "\\tail");

  HPath exact(("\\" + std::string(259, 'y')).c_str());
  EXPECT_EQ(Take(exact.RemoveFirstComp()), std::string(259, 'y'));
  ExpectText(exact, "");
}

TEST(HPath, LongLastComponentIsKeptWhole) {
  std::string longComp(400, 'q');
  HPath p(("c:\\d\\" + longComp).c_str());
  EXPECT_EQ(Take(p.LastComp()), longComp);
  EXPECT_EQ(Take(p.RemoveLastComp()), longComp);
  ExpectText(p, "c:\\d");
}

TEST(HPath, AddDiskLetterMakesALowerCaseRoot) {
  struct Case {
    unsigned long n;
    const char* root;
  } cases[] = {{3, "c:\\"}, {1, "a:\\"}, {26, "z:\\"}};
  for (const Case& c : cases) {
    HPath p("x:\\old\\path");
    p.AddDiskLetter(c.n);
    ExpectText(p, c.root);
  }
}

TEST(HPath, UsesTheStringOperations) {
  HPath p("c:\\a");
  HPath q(p);
  ExpectText(q, "c:\\a");
  q = "d:\\b";
  ExpectText(q, "d:\\b");
  EXPECT_EQ(p == "c:\\a", 1);
  EXPECT_EQ(p != q, 1);
  ExpectText(p + "\\x", "c:\\a\\x");
}
