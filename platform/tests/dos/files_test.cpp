// Copying, moving and deleting files; directories; file facts.
#include "hostfiles.h"

#include <platform/dos.h>
#include <testing/tempdrives.h>

#include <sys/xattr.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

class Files : public ::testing::Test {
 protected:
  std::string C(std::string_view below) const { return drives.Host('C', below); }

  // Names in a host directory, to see that nothing was left behind.
  static std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
    return names;
  }

  testing_support::TempDrives drives;
};

TEST_F(Files, CopyCopiesDataModeAndAttributes) {
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  WriteHostFile(C("Source.bin"), data);
  chmod(C("Source.bin").c_str(), 0640);
  ASSERT_EQ(setxattr(C("Source.bin").c_str(), "user.NOTE", "\x01\x00z", 3, 0), 0);

  ASSERT_EQ(DosCopy("source.BIN", "D:\\copy.bin", 0), NO_ERROR);
  std::string target = drives.Host('D', "copy.bin");
  EXPECT_EQ(ReadHostFile(target), data);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  char value[8];
  ASSERT_EQ(getxattr(target.c_str(), "user.NOTE", value, sizeof value), 3);
  EXPECT_EQ(std::string(value, 3), std::string("\x01\x00z", 3));
  EXPECT_EQ(Listing(drives.Root('D')), std::set<std::string>{"copy.bin"});
}

TEST_F(Files, CopyReplacesOnlyWhenAsked) {
  WriteHostFile(C("new.txt"), "new");
  WriteHostFile(C("old.txt"), "old");
  ASSERT_EQ(setxattr(C("old.txt").c_str(), "user.OLD", "x", 1, 0), 0);
  EXPECT_EQ(DosCopy("new.txt", "OLD.TXT", 0), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadHostFile(C("old.txt")), "old");
  EXPECT_EQ(DosCopy("new.txt", "OLD.TXT", DCPY_EXISTING), NO_ERROR);
  EXPECT_EQ(ReadHostFile(C("old.txt")), "new");
  EXPECT_EQ(getxattr(C("old.txt").c_str(), "user.OLD", nullptr, 0), -1) << "a copy has its source's attributes only";
  EXPECT_EQ(Listing(drives.Root('C')), (std::set<std::string>{"new.txt", "old.txt"}));
}

TEST_F(Files, CopyErrorsChangeNothing) {
  WriteHostFile(C("a.txt"), "a");
  std::filesystem::create_directory(C("dir"));
  EXPECT_EQ(DosCopy("missing.txt", "b.txt", 0), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosCopy("nodir\\x.txt", "b.txt", 0), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosCopy("a.txt", "nodir\\b.txt", 0), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosCopy("a.txt", "A.TXT", DCPY_EXISTING), ERROR_ACCESS_DENIED);  // onto itself
  EXPECT_EQ(DosCopy("a.txt", "dir", DCPY_EXISTING), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy("dir", "dir2", 0), ERROR_ACCESS_DENIED);
  ASSERT_EQ(mkfifo(C("fifo").c_str(), 0600), 0);
  EXPECT_EQ(DosCopy("a.txt", "fifo", DCPY_EXISTING), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadHostFile(C("a.txt")), "a");
  EXPECT_EQ(Listing(drives.Root('C')), (std::set<std::string>{"a.txt", "dir", "fifo"}));
}

TEST_F(Files, CopyOfAnotherUsersSetIdFileDropsTheSetIdBits) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  WriteHostFile(C("theirs"), "#!/bin/sh\n");
  ASSERT_EQ(chown(C("theirs").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(C("theirs").c_str(), 06755), 0);
  WriteHostFile(C("mine"), "#!/bin/sh\n");
  ASSERT_EQ(chmod(C("mine").c_str(), 06755), 0);
  WriteHostFile(C("over"), "old");
  struct Case {
    const char* from;
    const char* to;
    mode_t mode;
  } cases[] = {{"theirs", "copy", 0755}, {"theirs", "over", 0755}, {"mine", "mycopy", 06755}};
  for (const Case& c : cases) {
    ASSERT_EQ(DosCopy(c.from, c.to, DCPY_EXISTING), NO_ERROR) << c.to;
    struct stat st;
    ASSERT_EQ(stat(C(c.to).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.to;
    EXPECT_EQ(st.st_uid, 0u) << c.to;
  }
}

TEST_F(Files, MoveRenamesWithinADrive) {
  WriteHostFile(C("a.txt"), "a");
  WriteHostFile(C("b.txt"), "b");
  std::filesystem::create_directory(C("Dir"));
  EXPECT_EQ(DosMove("a.txt", "dir\\moved.txt"), NO_ERROR);
  EXPECT_EQ(ReadHostFile(C("Dir/moved.txt")), "a");
  EXPECT_EQ(DosMove("b.txt", "DIR\\MOVED.TXT"), ERROR_FILE_EXISTS);
  EXPECT_EQ(DosMove("b.txt", "D:\\b.txt"), ERROR_NOT_SAME_DEVICE);
  EXPECT_EQ(DosMove("gone.txt", "c.txt"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosMove("b.txt", "nodir\\b.txt"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ReadHostFile(C("b.txt")), "b");
  // A change of case only renames the file.
  EXPECT_EQ(DosMove("b.txt", "B.Txt"), NO_ERROR);
  EXPECT_EQ(Listing(drives.Root('C')), (std::set<std::string>{"B.Txt", "Dir"}));
  EXPECT_EQ(DosMove("Dir", "Folder"), NO_ERROR);
  EXPECT_EQ(ReadHostFile(C("Folder/moved.txt")), "a");
}

TEST_F(Files, DeleteRemovesFilesOnly) {
  WriteHostFile(C("a.txt"), "a");
  WriteHostFile(C("b.txt"), "b");
  WriteHostFile(C("locked.txt"), "l");
  chmod(C("locked.txt").c_str(), 0444);
  std::filesystem::create_directory(C("dir"));
  EXPECT_EQ(DosDelete("A.TXT"), NO_ERROR);
  EXPECT_EQ(DosForceDelete("C:\\b.txt"), NO_ERROR);
  EXPECT_EQ(DosDelete("dir"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosForceDelete("locked.txt"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosDelete("a.txt"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosDelete("nodir\\a.txt"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Listing(drives.Root('C')), (std::set<std::string>{"dir", "locked.txt"}));
}

TEST_F(Files, SymbolicLinksAreNeverFollowedByADelete) {
  std::filesystem::create_directory(C("real"));
  WriteHostFile(C("real/keep.txt"), "k");
  std::filesystem::create_symlink(C("real/keep.txt"), C("file-link"));
  std::filesystem::create_directory_symlink(C("real"), C("dir-link"));
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("dir-link", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile & FILE_DIRECTORY, 0u);  // a link, not the directory
  EXPECT_EQ(DosDeleteDir("dir-link"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosForceDelete("file-link"), NO_ERROR);
  EXPECT_EQ(DosDelete("dir-link"), NO_ERROR);
  EXPECT_EQ(ReadHostFile(C("real/keep.txt")), "k");
  EXPECT_EQ(Listing(drives.Root('C')), std::set<std::string>{"real"});
}

TEST_F(Files, CreateAndDeleteDirectories) {
  EXPECT_EQ(DosCreateDir("C:\\Tools", nullptr), NO_ERROR);
  EXPECT_TRUE(std::filesystem::is_directory(C("Tools")));
  EXPECT_EQ(DosCreateDir("tools", nullptr), ERROR_FILE_EXISTS);
  EXPECT_EQ(DosCreateDir("no\\such", nullptr), ERROR_PATH_NOT_FOUND);
  WriteHostFile(C("Tools/x.txt"), "x");
  EXPECT_EQ(DosDeleteDir("TOOLS"), ERROR_DIR_NOT_EMPTY);
  ASSERT_EQ(DosSetCurrentDir("tools"), NO_ERROR);
  std::filesystem::remove(C("Tools/x.txt"));
  EXPECT_EQ(DosDeleteDir("C:\\tools"), ERROR_ACCESS_DENIED);  // the current directory
  ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
  EXPECT_EQ(DosDeleteDir("C:\\tools"), NO_ERROR);
  EXPECT_EQ(DosDeleteDir("C:\\tools"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosDeleteDir("C:\\"), ERROR_ACCESS_DENIED);
}

TEST_F(Files, CreateDirWithAttributes) {
  alignas(4) char buffer[64] = {};
  auto* list = reinterpret_cast<FEA2LIST*>(buffer);
  list->list[0].cbName = 3;
  list->list[0].cbValue = 2;
  std::memcpy(list->list[0].szName, "KEY\0ab", 6);
  list->cbList = 4 + 8 + 4 + 2;
  EAOP2 eaop{nullptr, list, 0};
  ASSERT_EQ(DosCreateDir("withea", &eaop), NO_ERROR);
  char value[4];
  ASSERT_EQ(getxattr(C("withea").c_str(), "user.KEY", value, sizeof value), 2);
  EXPECT_EQ(std::string(value, 2), "ab");
}

TEST_F(Files, StandardInformation) {
  WriteHostFile(C("f.txt"), "12345");
  std::filesystem::create_directory(C("dir"));
  std::tm when{};
  when.tm_year = 2025 - 1900;
  when.tm_mon = 6;
  when.tm_mday = 13;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_sec = 58;
  when.tm_isdst = -1;
  utimbuf times{std::mktime(&when), std::mktime(&when)};
  utime(C("f.txt").c_str(), &times);

  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("F.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbFile, 5u);
  EXPECT_EQ(status.attrFile, FILE_ARCHIVED);
  EXPECT_EQ(status.fdateLastWrite.year, 2025 - 1980);
  EXPECT_EQ(status.fdateLastWrite.month, 7);
  EXPECT_EQ(status.fdateLastWrite.day, 13);
  EXPECT_EQ(status.ftimeLastWrite.hours, 14);
  EXPECT_EQ(status.ftimeLastWrite.minutes, 5);
  EXPECT_EQ(status.ftimeLastWrite.twosecs, 29);
  ASSERT_EQ(DosQueryPathInfo("dir", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, FILE_DIRECTORY);

  EXPECT_EQ(DosQueryPathInfo("gone", FIL_STANDARD, &status, sizeof status), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosQueryPathInfo("f.txt", FIL_STANDARD, &status, 23), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryPathInfo("f.txt", 9, &status, sizeof status), ERROR_INVALID_LEVEL);
}

TEST_F(Files, SetStandardInformation) {
  WriteHostFile(C("f.txt"), "x");
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("f.txt", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  status.attrFile |= FILE_READONLY;
  status.fdateLastWrite = FDATE{24, 12, 1999 - 1980};
  status.ftimeLastWrite = FTIME{0, 30, 18};
  ASSERT_EQ(DosSetPathInfo("f.txt", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
  EXPECT_EQ(std::filesystem::status(C("f.txt")).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  FILESTATUS3 after;
  ASSERT_EQ(DosQueryPathInfo("f.txt", FIL_STANDARD, &after, sizeof after), NO_ERROR);
  EXPECT_EQ(after.attrFile, FILE_ARCHIVED | FILE_READONLY);
  EXPECT_EQ(after.fdateLastWrite.year, 1999 - 1980);
  EXPECT_EQ(after.ftimeLastWrite.hours, 18);
  EXPECT_EQ(after.ftimeLastWrite.minutes, 30);
  after.attrFile = FILE_NORMAL;
  ASSERT_EQ(DosSetPathInfo("f.txt", FIL_STANDARD, &after, sizeof after, 0), NO_ERROR);
  EXPECT_NE(std::filesystem::status(C("f.txt")).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
}

}  // namespace
