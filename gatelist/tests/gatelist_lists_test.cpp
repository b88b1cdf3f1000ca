// The home directory's read list as Gatelist keeps it: every listed user
// stays listed, and a grant that cannot be written is no success.
#include <sys/resource.h>
#include <sys/xattr.h>

#include <csignal>

#include "gatelistfixture.h"

using namespace gatelist_test;
using testing_support::ProgramResult;
namespace fs = std::filesystem;

namespace {

const std::string ReadList = "TORVELD.FTPDC.READ";

// The list's value as the FTP server reads it, built here on its own.
std::string ListValue(const std::vector<std::string>& names) {
  auto word = [](size_t w) { return std::string{char(w & 0xFF), char(w >> 8)}; };
  std::string value = word(0xFFDE) + word(0) + word(names.size());
  for (const std::string& name : names) value += word(0xFFFD) + word(name.size()) + name;
  return value;
}

// Fills a directory's read list with as many names as the file system takes
// in its attributes (and the value's 16-bit length allows), longest names
// first, so that not even a one-letter name more fits. The names, in order.
std::vector<std::string> FillReadList(const fs::path& directory) {
  std::vector<std::string> names;
  for (size_t length : {250, 60, 12, 1}) {
    for (;;) {
      names.push_back(std::string(length, char('a' + names.size() % 26)));
      std::string value = ListValue(names);
      if (value.size() > 0xFFFF ||
          setxattr(directory.c_str(), ("user." + ReadList).c_str(), value.data(), value.size(), 0) != 0) {
        names.pop_back();
        break;
      }
    }
  }
  std::string value = ListValue(names);
  setxattr(directory.c_str(), ("user." + ReadList).c_str(), value.data(), value.size(), 0);
  return names;
}

}  // namespace

TEST_F(Gatelist, EveryListedUserStaysListed) {
  // An empty case twin of the home beside it, and a drive's root as home.
  fs::create_directories(root / "c" / "ftp" / "Bob");
  for (const char* home : {"c:\\ftp\\bob", "c:\\"}) {
    for (const char* user : {"bob", "carol", "dave"})
      ASSERT_EQ(Run({"-a", user, "-p", "pw", "-h", home, "-q"}).exitCode, 0) << home;
    fs::path host = std::string(home) == "c:\\" ? root / "c" : root / "c" / "ftp" / "bob";
    EXPECT_EQ(XattrHex(host, ReadList), Hex(ListValue({"bob", "carol", "dave"}))) << home;
  }
  EXPECT_EQ(XattrHex(root / "c" / "ftp" / "Bob", ReadList), "missing");
}

TEST_F(Gatelist, AReadListThatCannotTakeTheUserIsAnError) {
  fs::path shared = root / "c" / "ftp" / "shared";
  fs::create_directories(shared);
  std::vector<std::string> names = FillReadList(shared);
  ASSERT_GT(names.size(), 1u);
  std::string full = XattrHex(shared, ReadList);

  ProgramResult r = Run({"-a", "carol", "-p", "pw", "-h", "c:\\ftp\\shared"});
  EXPECT_EQ(r.exitCode, 5) << r.output;
  EXPECT_EQ(r.output,
            Banner +
                "Adding information, please wait ...\n"
                "Adding read privilege to these drives: \n"
                "Adding write privilege to these drives: \n"
                "Error, cannot add carol to the read list of c:\\ftp\\shared.\n"
                "User carol added successfully.\n");
  EXPECT_NE(PasswordFile().find("carol|"), std::string::npos);
  EXPECT_EQ(XattrHex(shared, ReadList), full);

  r = Run({"-a", "dave", "-p", "pw", "-h", "c:\\ftp\\shared", "-q"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(r.output, "");

  // Already listed: nothing to write, nothing wrong.
  r = Run({"-a", names[0], "-p", "pw", "-h", "c:\\ftp\\shared", "-q"});
  EXPECT_EQ(r.exitCode, 0);
  // A home that does not exist is only warned about.
  r = Run({"-a", "erin", "-p", "pw", "-h", "c:\\ftp\\erin", "-q"});
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(Gatelist, AFailedAddGrantsNothing) {
  // No record can be written where the password file is a directory.
  fs::create_directory(root / "c" / "ftpd" / "Ftpd.pas");
  ProgramResult r = Run({"-a", "ghost", "-p", "pw", "-h", "c:\\ftp\\bob"});
  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_NE(r.output.find("Error adding user ghost.\n"), std::string::npos) << r.output;
  EXPECT_EQ(XattrHex(root / "c" / "ftp" / "bob", ReadList), "missing");
}

TEST_F(Gatelist, RemovalTakesTheUserOutOfTheHomesReadListOnly) {
  fs::path shared = root / "c" / "ftp" / "shared";
  fs::create_directories(shared);
  for (const char* user : {"ann", "bob", "carl"})
    ASSERT_EQ(Run({"-a", user, "-p", "pw", "-h", "c:\\ftp\\shared", "-q"}).exitCode, 0);
  // Another home that names bob too is not bob's to clean up.
  ASSERT_EQ(Run({"-a", "dave", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
  std::string other = ListValue({"dave", "bob"});
  ASSERT_EQ(setxattr((root / "c" / "ftp" / "bob").c_str(), ("user." + ReadList).c_str(), other.data(), other.size(), 0),
            0);

  ProgramResult r = Run({"-r", "bob"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, Banner + "User bob successfully removed.\n");
  EXPECT_EQ(XattrHex(shared, ReadList), Hex(ListValue({"ann", "carl"})));
  EXPECT_EQ(XattrHex(root / "c" / "ftp" / "bob", ReadList), Hex(other));

  // A home that is gone is no reason to keep the record.
  ASSERT_EQ(Run({"-a", "erin", "-p", "pw", "-h", "c:\\ftp\\erin", "-q"}).exitCode, 0);
  EXPECT_EQ(Run({"-r", "erin", "-q"}).exitCode, 0);
  EXPECT_EQ(PasswordFile().find("erin|"), std::string::npos);
}

TEST_F(Gatelist, AChangeThatMovesTheHomeTakesTheUserOutOfTheOldHomesReadList) {
  fs::path old = root / "c" / "ftp" / "old", moved = root / "c" / "ftp" / "new";
  fs::create_directories(old);
  fs::create_directories(moved);
  for (const char* user : {"ann", "bob"})
    ASSERT_EQ(Run({"-a", user, "-p", "pw", "-h", "c:\\ftp\\old", "-q"}).exitCode, 0);

  ProgramResult r = Run({"-a", "bob", "-p", "pw2", "-h", "c:\\ftp\\new"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(XattrHex(old, ReadList), Hex(ListValue({"ann"})));
  EXPECT_EQ(XattrHex(moved, ReadList), Hex(ListValue({"bob"})));

  // Another spelling of the same home is no move: the list stays as it was.
  ASSERT_EQ(Run({"-a", "carl", "-p", "pw", "-h", "c:\\ftp\\new", "-q"}).exitCode, 0);
  EXPECT_EQ(Run({"-a", "bob", "-p", "pw3", "-h", "C:\\FTP\\NEW\\", "-q"}).exitCode, 0);
  EXPECT_EQ(XattrHex(moved, ReadList), Hex(ListValue({"bob", "carl"})));

  // An old home that is gone is no error for the change.
  fs::create_directories(root / "c" / "ftp" / "gone");
  ASSERT_EQ(Run({"-a", "dave", "-p", "pw", "-h", "c:\\ftp\\gone", "-q"}).exitCode, 0);
  fs::remove_all(root / "c" / "ftp" / "gone");
  r = Run({"-a", "dave", "-p", "pw", "-h", "c:\\ftp\\new"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(XattrHex(moved, ReadList), Hex(ListValue({"bob", "carl", "dave"})));
}

TEST_F(Gatelist, AMoveWhoseRecordCannotBeWrittenKeepsTheOldGrant) {
  fs::path old = root / "c" / "ftp" / "old";
  fs::create_directories(old);
  fs::create_directories(root / "c" / "ftp" / "new");
  std::string listed = ListValue({"ann", "bob"});
  ASSERT_EQ(setxattr(old.c_str(), ("user." + ReadList).c_str(), listed.data(), listed.size(), 0), 0);
  // The records that stay fill the file up to the size limit exactly, so
  // that only the changed record, written last, cannot be.
  std::string kept = "ann|AAx|c:\\ftp\\old|0|0|";
  kept += std::string(1022 - kept.size(), 'x') + "\r\n";
  const std::string before = "bob|ABx|c:\\ftp\\old|0|0\r\n" + kept;
  WritePasswordFile(before);

  rlimit previous{}, limit{};
  getrlimit(RLIMIT_FSIZE, &previous);
  limit = previous;
  limit.rlim_cur = kept.size();
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the child gets EFBIG instead
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ProgramResult r = Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\new"});
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_EQ(PasswordFile(), before);
  EXPECT_EQ(XattrHex(old, ReadList), Hex(listed));
  EXPECT_EQ(XattrHex(root / "c" / "ftp" / "new", ReadList), "missing");
}
