// Directory access lists on real directories, read and written by hand with
// the host's own attribute calls beside the class.
#include <testing/tempdrives.h>

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>
#include <vector>

#include "directoryaccess.h"

namespace fs = std::filesystem;
using testing_support::TempDrives;

namespace {

// The prefix belongs to the host's name of the attribute: Linux lets an ordinary user set
// attributes of his own only in the user. namespace.
const char ReadXattr[] = "user.TORVELD.FTPDC.READ";
const char WriteXattr[] = "user.TORVELD.FTPDC.WRITE";

class DirectoryAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(drives.Host('D', "pub")); }
  // AnonymousAccess is a global, so a test that sets it to 1 would change the answers of the tests
  // after it if it were not reset here.
  void TearDown() override { AnonymousAccess = 0; }

  std::string Dir() const { return drives.Host('D', "pub"); }

  // A failed call counts as absent whatever the reason, a value longer than 4096 bytes included.
  // The value is built with its length because the lists contain zero bytes.
  std::string Get(const char* name) const {
    char value[4096];
    ssize_t n = getxattr(Dir().c_str(), name, value, sizeof value);
    return n < 0 ? "absent" : std::string(value, size_t(n));
  }
  // Flags of 0 create the attribute or replace it. A failed ASSERT leaves just this function, and
  // the calling test runs on.
  void Set(const char* name, const std::string& value) const {
    ASSERT_EQ(setxattr(Dir().c_str(), name, value.data(), value.size(), 0), 0);
  }

  // The names of a list as ReadList or WriteList hands it out.
  static std::vector<std::string> Names(HString* (DirectoryAccess::*list)(int&), DirectoryAccess& access) {
    int count = 0;
    // The call fills in count, so it must come before the range is built from it.
    HString* names = (access.*list)(count);
    return std::vector<std::string>(names, names + count);
  }

  TempDrives drives{"CD"};
};

// Entry("bob") gives FD FF 03 00 62 6F 62: two type bytes, the length with its low byte first,
// then the name without a terminator. The high length byte is fixed at 0, so a name may have at
// most 255 characters.
std::string Entry(const std::string& name) { return std::string("\xFD\xFF", 2) + char(name.size()) + '\0' + name; }

// List({"bob"}) gives DE FF 00 00 01 00 and then the entry, 13 bytes in all. The explicit length 4
// is needed, as the literal would otherwise end at its first zero byte.
std::string List(std::initializer_list<std::string> names) {
  std::string value = std::string("\xDE\xFF\0\0", 4) + char(names.size()) + '\0';
  for (const std::string& n : names) value += Entry(n);
  return value;
}

}  // namespace

TEST_F(DirectoryAccessTest, GrantingWritesTheListAttribute) {
  DirectoryAccess access(HPath("d:\\pub"), "bob", 0, 0);
  EXPECT_EQ(access.MayRead(), 0);
  EXPECT_EQ(access.GrantRead(), 1);
  EXPECT_EQ(Get(ReadXattr), List({"bob"}));
  EXPECT_EQ(access.MayRead(), 1);
  EXPECT_EQ(Get(WriteXattr), "absent");

  // A second object, given the path in capitals, finds bob in the same directory's attribute and
  // puts ann behind him.
  EXPECT_EQ(DirectoryAccess(HPath("D:\\PUB"), "ann", 0, 0).GrantRead(), 1);
  EXPECT_EQ(Get(ReadXattr), List({"bob", "ann"}));
  EXPECT_EQ(DirectoryAccess(HPath("d:\\pub"), "ann", 0, 0).GrantWrite(), 1);
  EXPECT_EQ(Get(WriteXattr), List({"ann"}));
}

TEST_F(DirectoryAccessTest, GrantingAListedUserWritesNothing) {
  Set(ReadXattr, List({"bob"}));
  DirectoryAccess access(HPath("d:\\pub"), "bob", 0, 0);
  // The attribute is exchanged after the object has read it. Had GrantRead written its own list
  // back, bob would stand here again.
  Set(ReadXattr, List({"someone else"}));
  EXPECT_EQ(access.GrantRead(), 1);
  EXPECT_EQ(Get(ReadXattr), List({"someone else"}));
}

TEST_F(DirectoryAccessTest, ListsWrittenByAnotherProgramAreReadInOrder) {
  // Only the first entry's type word is looked at.
  Set(ReadXattr, std::string("\xDE\xFF\x52\x03\x03\0", 6) + Entry("zed") + std::string("\0\0\1\0a", 5) + Entry("mo"));
  Set(WriteXattr, List({"mo"}));
  DirectoryAccess access(HPath("d:\\pub"), "mo", 0, 0);
  EXPECT_EQ(Names(&DirectoryAccess::ReadList, access), (std::vector<std::string>{"zed", "a", "mo"}));
  EXPECT_EQ(Names(&DirectoryAccess::WriteList, access), (std::vector<std::string>{"mo"}));
  EXPECT_EQ(access.MayRead(), 1);
  EXPECT_EQ(access.MayWrite(), 1);
}

// The first value starts with the wrong type bytes, the second announces one entry and has none,
// the third announces two and breaks off inside the second. There bob's entry is complete, yet the
// whole list is dropped.
TEST_F(DirectoryAccessTest, MalformedOrMissingListsAreEmpty) {
  for (const std::string& bad : {std::string("\xFD\xFF\0\0\1\0", 6) + Entry("bob"), std::string("\xDE\xFF\0\0\1\0", 6),
                                 std::string("\xDE\xFF\0\0\2\0", 6) + Entry("bob") + "\xFD"}) {
    Set(ReadXattr, bad);
    DirectoryAccess access(HPath("d:\\pub"), "bob", 0, 0);
    int count = -1;
    access.ReadList(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(access.MayRead(), 0);
  }
  DirectoryAccess missing(HPath("d:\\nothere"), "bob", 0, 0);
  // Starting at -1 shows that ReadList sets the count itself, even when there is nothing to read.
  int count = -1;
  missing.ReadList(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(missing.GrantRead(), 0) << "writing to a missing directory fails";
  EXPECT_EQ(missing.MayRead(), 1) << "the change is already in memory";
}

TEST_F(DirectoryAccessTest, RevokingRemovesEveryOccurrenceAndAnEmptyListRemovesTheAttribute) {
  Set(WriteXattr, List({"bob", "ann", "bob"}));
  DirectoryAccess access(HPath("d:\\pub"), "bob", 0, 0);
  EXPECT_EQ(access.RevokeWrite(), 1);
  EXPECT_EQ(Get(WriteXattr), List({"ann"}));
  EXPECT_EQ(Names(&DirectoryAccess::WriteList, access), (std::vector<std::string>{"ann"}));
  EXPECT_EQ(access.RevokeWrite(), 1) << "no longer listed";

  DirectoryAccess ann(HPath("d:\\pub"), "ann", 0, 0);
  EXPECT_EQ(ann.RevokeWrite(), 1);
  // The last name out removes the attribute itself: a list of no entries would still be read as
  // six bytes.
  EXPECT_EQ(Get(WriteXattr), "absent");
  EXPECT_EQ(DirectoryAccess(HPath("d:\\pub"), "carl", 0, 0).RevokeRead(), 1);
}

// Bit 0 of a mask is drive A, so C is 4 and D is 8. No lists exist here, which leaves the masks to
// decide: 4 gives nothing on D, and a path without a drive letter gets nothing even from -1, which
// has every bit set.
TEST_F(DirectoryAccessTest, DriveMasksGiveWholeDrives) {
  struct Case {
    const char* directory;
    int readMask;
    int writeMask;
    int mayRead;
    int mayWrite;
  } cases[] = {
      {"d:\\pub", 0, 8, 0, 1}, {"d:\\pub", 0, 4, 0, 0}, {"D:\\pub", 8, 0, 1, 0},
      {"c:\\", 4, 0, 1, 0},     {"\\pub", -1, -1, 0, 0}, {"pub", -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    DirectoryAccess access(HPath(c.directory), "bob", c.readMask, c.writeMask);
    EXPECT_EQ(access.MayRead() != 0, c.mayRead != 0) << c.directory << " " << c.readMask;
    EXPECT_EQ(access.MayWrite() != 0, c.mayWrite != 0) << c.directory << " " << c.writeMask;
  }
}

TEST_F(DirectoryAccessTest, AnonymousCountsOnlyWhenSwitchedOn) {
  Set(ReadXattr, List({"anonymous"}));
  EXPECT_EQ(DirectoryAccess(HPath("d:\\pub"), "bob", 0, 0).MayRead(), 0);
  AnonymousAccess = 1;
  EXPECT_EQ(DirectoryAccess(HPath("d:\\pub"), "bob", 0, 0).MayRead(), 1);
  // The name is in the read list alone, so the switch does not open the directory for writing.
  EXPECT_EQ(DirectoryAccess(HPath("d:\\pub"), "bob", 0, 0).MayWrite(), 0);
}

TEST_F(DirectoryAccessTest, AssignmentCopiesTheListsDeep) {
  Set(ReadXattr, List({"bob", "ann"}));
  DirectoryAccess copy(HPath("c:\\"), "x", 0, 0);
  {
    DirectoryAccess original(HPath("d:\\pub"), "bob", 0, 0);
    // The original is destroyed right after this, so a copy sharing its lists would be left with
    // freed names. The directory and the user come along too: the copy, made for x on c:\, later
    // takes bob out of the list of d:\pub.
    copy = original;
  }
  EXPECT_EQ(Names(&DirectoryAccess::ReadList, copy), (std::vector<std::string>{"bob", "ann"}));
  EXPECT_EQ(copy.MayRead(), 1);
  EXPECT_EQ(copy.RevokeRead(), 1);
  EXPECT_EQ(Get(ReadXattr), List({"ann"}));
}
