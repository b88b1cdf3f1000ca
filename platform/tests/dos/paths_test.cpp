// Path translation, current drive and directory, boot drive.
#include "hostfiles.h"

#include <platform/dos.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names mix upper and lower case on purpose: the tests ask in other spellings and expect
    // these back.
    std::filesystem::create_directories(drives.Host('C', "Alpha/Sub"));
    std::filesystem::create_directories(drives.Host('D', "data"));
    WriteHostFile(drives.Host('C', "Alpha/Beta.txt"), "b");
    WriteHostFile(drives.Host('C', "Alpha/Müller.txt"), "m");
  }

  // The host path the layer uses, or "error N".
  static std::string Translate(const char* os2Path) {
    char host[1024];
    APIRET rc = PlatHostPath(os2Path, host, sizeof host);
    return rc == NO_ERROR ? std::string(host) : "error " + std::to_string(rc);
  }

  // Drive 0 means the current one. The result has neither drive letter nor leading backslash, so a
  // root directory gives an empty string.
  static std::string CurrentDir(ULONG drive = 0) {
    char buf[512];
    ULONG cb = sizeof buf;
    APIRET rc = DosQueryCurrentDir(drive, buf, &cb);
    return rc == NO_ERROR ? std::string(buf) : "error " + std::to_string(rc);
  }

  testing_support::TempDrives drives;
};

TEST_F(Paths, TranslateToHostPaths) {
  // The relative rows start from this directory. D: is left alone, so its current directory stays
  // the root.
  ASSERT_EQ(DosSetCurrentDir("C:\\Alpha"), NO_ERROR);
  const std::string c = drives.Root('C'), d = drives.Root('D');
  // For "..\..\..\Alpha" the first step up leads from Alpha to the root, the next two stay there,
  // and Alpha is then entered again. In ".\Sub\..\beta.txt" Sub is entered and left before the
  // file name is matched without regard to case.
  struct Case {
    const char* os2;
    std::string host;
  } cases[] = {
      {"C:\\Alpha\\Beta.txt", c + "/Alpha/Beta.txt"},
      {"c:/alpha/BETA.TXT", c + "/Alpha/Beta.txt"},            // other separator and case
      {"C:\\ALPHA/sub\\", c + "/Alpha/Sub"},                   // mixed separators
      {"\\Alpha", c + "/Alpha"},                               // root of the current drive
      {"Beta.txt", c + "/Alpha/Beta.txt"},                     // current directory
      {".\\Sub\\..\\beta.txt", c + "/Alpha/Beta.txt"},
      {"..\\..\\..\\Alpha", c + "/Alpha"},                     // never above the root
      {"C:\\..\\x.txt", c + "/x.txt"},
      {"C:", c + "/Alpha"},                                    // the drive's current directory
      {"C:\\", c},
      {"D:DATA\\new.txt", d + "/data/new.txt"},                // D's current directory is its root
      {"C:\\alpha\\missing\\More", c + "/Alpha/missing/More"}, // missing names stay as given
      {"C:\\Alpha\\M\x81ller.txt", c + "/Alpha/Müller.txt"},   // code page 850 to UTF-8
      {"C:\\ALPHA\\M\x9aLLER.TXT", c + "/Alpha/Müller.txt"},   // and case-insensitive beyond ASCII
      {"Q:\\x", "error " + std::to_string(ERROR_INVALID_DRIVE)},
      {"C:\\a*b", "error " + std::to_string(ERROR_INVALID_NAME)},
      {"C:\\a:b", "error " + std::to_string(ERROR_INVALID_NAME)},
  };
  for (const auto& test : cases) EXPECT_EQ(Translate(test.os2), test.host) << test.os2;
}

TEST_F(Paths, HostPathRefusesASmallBuffer) {
  char small[4];
  EXPECT_EQ(PlatHostPath("C:\\Alpha", small, sizeof small), ERROR_BUFFER_OVERFLOW);
}

// Host paths back to OS/2 ones, for programs that are handed a host path.
TEST_F(Paths, HostPathsBackToOs2Paths) {
  const std::string c = drives.Root('C'), d = drives.Root('D');
  // The counterpart of Translate: it turns a failure into "error N" too, so one string comparison
  // covers both outcomes.
  auto os2 = [](const std::string& host) {
    char path[1024];
    APIRET rc = PlatOs2Path(host.c_str(), path, sizeof path);
    return rc == NO_ERROR ? std::string(path) : "error " + std::to_string(rc);
  };
  const std::string notFound = "error " + std::to_string(ERROR_PATH_NOT_FOUND);
  struct Case {
    // The row with the parent directory lies outside both mapped roots and so has no drive letter
    // to go by. The relative path is refused as an argument and not looked up.
    std::string host;
    std::string os2;
  } cases[] = {
      {c + "/Alpha/Müller.txt", "C:\\Alpha\\M\x81ller.txt"},
      {c, "C:\\"},
      {d + "/data/../data/new.txt", "D:\\data\\new.txt"},  // need not exist yet
      {c + "/Alpha/日本.txt", notFound},                    // not in code page 850
      {std::filesystem::path(c).parent_path().string() + "/elsewhere", notFound},
      {"Alpha/Beta.txt", "error " + std::to_string(ERROR_INVALID_PARAMETER)},
  };
  for (const auto& test : cases) EXPECT_EQ(os2(test.host), test.os2) << test.host;
  char small[4];
  // The result "C:\" takes three characters and a null, so a stated size of 3 is one short even
  // though the array has 4.
  EXPECT_EQ(PlatOs2Path(c.c_str(), small, 3), ERROR_BUFFER_OVERFLOW);
}

TEST_F(Paths, CurrentDirectoryFollowsTheHostAndTheDrives) {
  ULONG drive = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
  EXPECT_EQ(drive, 3u);
  // Bit 0 stands for A:, so C: and D: are bits 2 and 3 and the map is 12.
  EXPECT_EQ(map, (1ul << 2) | (1ul << 3));
  EXPECT_EQ(CurrentDir(), "");

  ASSERT_EQ(DosSetCurrentDir("alpha\\sub"), NO_ERROR);
  EXPECT_EQ(CurrentDir(), "Alpha\\Sub");  // the names as they are on disk
  EXPECT_EQ(std::filesystem::current_path(), drives.Host('C', "Alpha/Sub"));

  // Changing the drive also moves the host process, to the directory remembered for that drive;
  // for D: this is still the root.
  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  EXPECT_EQ(std::filesystem::current_path(), drives.Root('D'));
  // Another drive's directory changes without moving the host.
  ASSERT_EQ(DosSetCurrentDir("C:\\Alpha"), NO_ERROR);
  EXPECT_EQ(std::filesystem::current_path(), drives.Root('D'));
  EXPECT_EQ(CurrentDir(3), "Alpha");
  // Coming back to C: must pick up Alpha, which was set while D: was current, and not Alpha\Sub,
  // where the host stood before.
  ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
  EXPECT_EQ(std::filesystem::current_path(), drives.Host('C', "Alpha"));
  EXPECT_EQ(Translate("Beta.txt"), drives.Host('C', "Alpha/Beta.txt"));
}

TEST_F(Paths, CurrentDirectoryErrors) {
  EXPECT_EQ(DosSetCurrentDir("C:\\nothere"), ERROR_PATH_NOT_FOUND);
  // A file in place of a directory gives the same code as a name that does not exist.
  EXPECT_EQ(DosSetCurrentDir("C:\\Alpha\\Beta.txt"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetDefaultDisk(26), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(0), ERROR_INVALID_DRIVE);
  EXPECT_EQ(CurrentDir(26), "error " + std::to_string(ERROR_INVALID_DRIVE));
  ASSERT_EQ(DosSetCurrentDir("C:\\Alpha\\Sub"), NO_ERROR);
  char buf[4];
  // The count goes in as the buffer's size and comes back from the overflow as the size needed:
  // nine characters and the null, 10 in all.
  ULONG cb = sizeof buf;
  EXPECT_EQ(DosQueryCurrentDir(0, buf, &cb), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(cb, sizeof "Alpha\\Sub");
}

TEST_F(Paths, StartsInTheDriveHoldingTheHostDirectory) {
  // The host directory is changed without the layer's calls, so the layer has to be told to take
  // its starting drive and directory afresh.
  std::filesystem::current_path(drives.Host('C', "Alpha/Sub"));
  PlatReloadEnvironment();
  ULONG drive = 0, map = 0;
  DosQueryCurrentDisk(&drive, &map);
  EXPECT_EQ(drive, 3u);
  EXPECT_EQ(CurrentDir(), "Alpha\\Sub");
}

TEST_F(Paths, BootDriveComesFromTheEnvironment) {
  ULONG boot = 0;
  // The same index as first and last asks for a single value. The drive is given as a number, 3
  // for C:, and a lower-case letter in the variable works as well.
  ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot), NO_ERROR);
  EXPECT_EQ(boot, 3u);
  drives.SetEnv("OS2_BOOTDRIVE", "d");
  ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot), NO_ERROR);
  EXPECT_EQ(boot, 4u);
  EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, 2), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(1, 1, &boot, sizeof boot), ERROR_INVALID_PARAMETER);
}

TEST_F(Paths, OtherCodePages) {
  // In code page 437, 0x94 is the same o-umlaut that UTF-8 writes C3 B6.
  drives.SetEnv("OS2_CODEPAGE", "437");
  EXPECT_EQ(Translate("C:\\K\x94ln"), drives.Root('C') + "/K\xc3\xb6ln");
  char text[8];
  ASSERT_EQ(PlatHostText("K\x94ln", text, sizeof text), NO_ERROR);
  EXPECT_STREQ(text, "K\xc3\xb6ln");
  // The four characters become five bytes in UTF-8, because the umlaut takes two. With the null
  // that makes 6, so 5 is one too few.
  EXPECT_EQ(PlatHostText("K\x94ln", text, 5), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
