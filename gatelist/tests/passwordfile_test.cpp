// PasswordFile, StringList and the temporary names, in a temporary drive map.
#include <testing/fileattributes.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "passwordfile.h"
#include "stringlist.h"
#include "tempfile.h"

namespace fs = std::filesystem;
using testing_support::TempDrives;

namespace {

// The 276 temporary names in the order they are tried.
std::vector<std::string> TemporaryNames() {
  std::vector<std::string> names;
  std::string name = "aaaaaaaa.aaa";
  for (int p = 0; names.size() < 276;) {
    names.push_back(name);
    while (p < 12 && name[p] == 'z') p += p == 7 ? 2 : 1;
    if (p < 12) ++name[p];
  }
  return names;
}

class PasswordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(drives.Host('C', "ftpd")); }

  std::string Bytes() const {
    std::ifstream in(drives.Host('C', "ftpd/Ftpd.pas"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& bytes) const {
    std::ofstream(drives.Host('C', "ftpd/Ftpd.pas"), std::ios::binary) << bytes;
  }
  void Touch(const std::string& name) const { std::ofstream(drives.Host('C', "ftpd/" + name)) << ""; }

  TempDrives drives{"C", "2026-12-21 10:00:00.05"};
  PasswordFile file{HPath("C:\\ftpd\\Ftpd.pas")};
};

}  // namespace

TEST_F(PasswordFileTest, CheckUserAcceptsOnlyTheRightPassword) {
  int read = 5, write = 2;
  ASSERT_EQ(file.AddUser("bob", "secret", HPath("c:\\ftp\\bob"), read, write), 1);

  HPath home;
  int readMask = -1, writeMask = -1;
  EXPECT_EQ(file.CheckUser("bob", "secret", home, readMask, writeMask), 1);
  EXPECT_EQ(home, "c:\\ftp\\bob");
  EXPECT_EQ(readMask, 5);
  EXPECT_EQ(writeMask, 2);

  HPath untouched("unchanged");
  EXPECT_EQ(file.CheckUser("bob", "Secret", untouched, readMask, writeMask), 0);
  EXPECT_EQ(file.CheckUser("bob", "", untouched, readMask, writeMask), 0);
  EXPECT_EQ(file.CheckUser("Bob", "secret", untouched, readMask, writeMask), 0);
  EXPECT_EQ(file.CheckUser("nobody", "secret", untouched, readMask, writeMask), 0);
  EXPECT_EQ(untouched, "unchanged");
}

TEST_F(PasswordFileTest, LookupsOnAHandEditedFile) {
  Write("bob|ABx|c:\\b|3|4\nBob|CDx|c:\\B|1|1\r\n\r\nann|EFx|d:\\a| 7|-1\nbob|GHx|c:\\old|0|0\ncarl|IJx|c:\\c|0|0");
  EXPECT_EQ(file.UserExists("bob"), 1);
  EXPECT_EQ(file.UserExists("carl"), 1);
  EXPECT_EQ(file.UserExists("BOB"), 0);

  HString hash;
  HPath home;
  int read = 0, write = 0;
  ASSERT_EQ(file.GetUser("ann", hash, home, read, write), 1);
  EXPECT_EQ(hash, "EFx");
  EXPECT_EQ(home, "d:\\a");
  EXPECT_EQ(read, 7);
  EXPECT_EQ(write, -1);
  ASSERT_EQ(file.GetUser("bob", hash, home, read, write), 1);
  EXPECT_EQ(home, "c:\\b") << "the first record wins";

  StringList users;
  ASSERT_EQ(file.ListUsers(users), 1);
  std::string names;
  for (users.Rewind(); users.More(); users.Next()) names += std::string(users.Current()) + ",";
  EXPECT_EQ(names, "bob,Bob,,ann,carl,");
}

TEST_F(PasswordFileTest, AMissingFileIsEmptyForLookupsAndCreatedByTheFirstAdd) {
  EXPECT_EQ(file.UserExists("bob"), 0);
  StringList users;
  EXPECT_EQ(file.ListUsers(users), 0);
  EXPECT_EQ(file.RemoveUser("bob"), 0);
  EXPECT_FALSE(fs::exists(drives.Host('C', "ftpd/Ftpd.pas")));

  int read = 0, write = 0;
  ASSERT_EQ(file.AddUser("bob", "pw", HPath("c:\\b"), read, write), 1);
  EXPECT_EQ(Bytes().substr(0, 4), "bob|");
  EXPECT_EQ(Bytes().substr(Bytes().size() - 11), "|c:\\b|0|0\r\n");
}

TEST_F(PasswordFileTest, RewritesKeepTheFilesMode) {
  Write("ann|AAx|c:\\a|0|0\r\nbob|BBx|c:\\b|0|0\r\n");
  fs::permissions(drives.Host('C', "ftpd/Ftpd.pas"), fs::perms(0640));
  ASSERT_EQ(file.RemoveUser("bob"), 1);
  EXPECT_EQ(fs::status(drives.Host('C', "ftpd/Ftpd.pas")).permissions(), fs::perms(0640));
  EXPECT_EQ(Bytes(), "ann|AAx|c:\\a|0|0\r\n");
}

TEST_F(PasswordFileTest, RewritesKeepTheFilesAttributes) {
  Write("ann|AAx|c:\\a|0|0\r\nbob|BBx|c:\\b|0|0\r\n");
  std::string host = drives.Host('C', "ftpd/Ftpd.pas");
  ASSERT_TRUE(testing_support::SetAttribute(host, "user..SUBJECT", "FTP users"));
  ASSERT_TRUE(testing_support::GrantUser(host, 65534));
  auto before = testing_support::CarriedAttributes(host);
  ASSERT_EQ(file.RemoveUser("bob"), 1);
  EXPECT_EQ(testing_support::CarriedAttributes(host), before);
  EXPECT_EQ(Bytes(), "ann|AAx|c:\\a|0|0\r\n");
}

TEST_F(PasswordFileTest, RemovalUsesTheNextFreeTemporaryName) {
  Write("bob|BBx|c:\\b|0|0\r\n");
  Touch("aaaaaaaa.aaa");
  ASSERT_EQ(file.RemoveUser("bob"), 1);
  EXPECT_EQ(Bytes(), "");
  EXPECT_TRUE(fs::exists(drives.Host('C', "ftpd/aaaaaaaa.aaa")));
  EXPECT_FALSE(fs::exists(drives.Host('C', "ftpd/baaaaaaa.aaa")));
}

TEST_F(PasswordFileTest, TemporaryNamesRunLikeAnOdometerThatNeverResets) {
  struct Case {
    int taken;  // names already in the directory, in order
    const char* next;
  } cases[] = {{0, "aaaaaaaa.aaa"}, {1, "baaaaaaa.aaa"}, {25, "zaaaaaaa.aaa"}, {26, "zbaaaaaa.aaa"},
               {50, "zzaaaaaa.aaa"}, {51, "zzbaaaaa.aaa"}, {200, "zzzzzzzz.aaa"}, {201, "zzzzzzzz.baa"},
               {275, "zzzzzzzz.zzz"}, {276, ""}};
  std::vector<std::string> names = TemporaryNames();
  int made = 0;
  for (const Case& c : cases) {
    while (made < c.taken) Touch(names[made++]);
    std::unique_ptr<HPath> next(UniqueTempPath(HPath("C:\\ftpd")));
    EXPECT_EQ(std::string(*next), *c.next ? std::string("C:\\ftpd\\") + c.next : "") << c.taken;
  }
}

// What a stale temporary file is recognised by.
TEST_F(PasswordFileTest, OnlyTheOdometersNamesAreTemporaryNames) {
  for (const std::string& name : TemporaryNames()) EXPECT_TRUE(IsTemporaryName(name)) << name;
  for (const char* name : {"azaaaaaa.aaa", "aaaaaaaa.aab", "abcdefgh.ijk", "zzbbaaaa.aaa", "Aaaaaaaa.aaa",
                           "aaaaaaaaa.aa", "aaaaaaaa.aa", "aaaaaaaa.aaaa", "aaaaaaaa_aaa", "zzzzzzzz.zz{", ""})
    EXPECT_FALSE(IsTemporaryName(name)) << name;
}

TEST_F(PasswordFileTest, WhenNoTemporaryNameIsFreeTheFileIsLeftAsItWas) {
  for (const std::string& name : TemporaryNames()) Touch(name);
  Write("ann|AAx|c:\\a|0|0\r\nbob|ABS5SGh1EL6bk|c:\\b|0|0\r\n");
  int read = 1, write = 1;
  EXPECT_EQ(file.RemoveUser("bob"), 0);
  EXPECT_EQ(file.ReplaceUser("bob", "secret", HPath("c:\\b"), read, write), 0);
  EXPECT_EQ(file.AddUser("carl", "pw", HPath("c:\\c"), read, write), 0);
  EXPECT_EQ(Bytes(), "ann|AAx|c:\\a|0|0\r\nbob|ABS5SGh1EL6bk|c:\\b|0|0\r\n");
}

TEST(StringList, HoldsDistinctValuesAndGrows) {
  StringList list;
  EXPECT_EQ(list.Add("a"), 1);
  EXPECT_EQ(list.Add("a"), 0);
  for (int i = 0; i < 300; ++i) list.Add(HString("n").d2hs(i));
  EXPECT_EQ(list.Count(), 301);
  EXPECT_EQ(list.Contains("n299"), 1);
  EXPECT_EQ(list.Remove("a"), 1);
  EXPECT_EQ(list.Remove("a"), 0);
  EXPECT_EQ(list.Count(), 300);
  list.Rewind();
  EXPECT_EQ(list.Current(), "n0");
  int seen = 0;
  for (; list.More(); list.Next()) ++seen;
  EXPECT_EQ(seen, 300);
}

// Larger than the blocks the file is read in, with a line longer than a
// block, and more lines to put CR LF after than one writev takes.
TEST_F(PasswordFileTest, ARemovalFromALargeHandEditedFileKeepsEveryOtherLine) {
  std::string original, expected;
  auto line = [&](const std::string& text, const char* end, bool kept) {
    original += text + end;
    if (kept) expected += text + "\r\n";
  };
  for (int i = 0; i < 3000; ++i) line("lf" + std::to_string(i) + "|AAx|c:\\lf|0|0", "\n", true);
  line("bob|BBx|c:\\b|0|0", "\n", false);
  line("long|" + std::string(600 * 1024, 'x'), "\r\n", true);
  for (int i = 0; i < 20000; ++i) line("crlf" + std::to_string(i) + "|CCx|c:\\crlf|0|0", "\r\n", true);
  line("bob|DDx|c:\\b2|0|0", "\r\n", false);
  line("bobby|EEx|c:\\bobby|0|0", "\r\n", true);
  line("last|FFx|c:\\last|0|0", "", true);
  Write(original);

  EXPECT_EQ(file.UserExists("last"), 1);
  EXPECT_EQ(file.RemoveUser("bob"), 1);
  EXPECT_EQ(Bytes(), expected);
}
