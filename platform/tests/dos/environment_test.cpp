// Environment, clock and bell.
#include <platform/dos.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Environment, ScanEnvFindsVariables) {
  setenv("ORFTPD", "C:\\ftp", 1);
  PCSZ value = nullptr;
  ASSERT_EQ(DosScanEnv("ORFTPD", &value), NO_ERROR);
  EXPECT_STREQ(value, "C:\\ftp");
  setenv("ORFTPD", "", 1);
  EXPECT_EQ(DosScanEnv("ORFTPD", &value), ERROR_ENVVAR_NOT_FOUND);
  unsetenv("ORFTPD");
  EXPECT_EQ(DosScanEnv("ORFTPD", &value), ERROR_ENVVAR_NOT_FOUND);
}

TEST(Environment, FixedClock) {
  testing_support::TempDrives drives("C", "2026-03-07 14:05:59.99");
  DATETIME dt{};
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.year, 2026);
  EXPECT_EQ(dt.month, 3);
  EXPECT_EQ(dt.day, 7);
  EXPECT_EQ(dt.hours, 14);
  EXPECT_EQ(dt.minutes, 5);
  EXPECT_EQ(dt.seconds, 59);
  EXPECT_EQ(dt.hundredths, 99);
  EXPECT_EQ(dt.weekday, 6);  // a Saturday
}

TEST(Environment, RealClockAgreesWithTheHost) {
  testing_support::TempDrives drives("C");
  DATETIME dt{};
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  std::tm tm{};
  tm.tm_year = dt.year - 1900;
  tm.tm_mon = dt.month - 1;
  tm.tm_mday = dt.day;
  tm.tm_hour = dt.hours;
  tm.tm_min = dt.minutes;
  tm.tm_sec = dt.seconds;
  tm.tm_isdst = -1;
  std::time_t reported = std::mktime(&tm);
  EXPECT_GE(reported, before);
  EXPECT_LE(reported, before + 2);
  EXPECT_LT(dt.hundredths, 100);
  EXPECT_EQ(dt.weekday, tm.tm_wday);
}

TEST(Environment, SleepsForAsLongAsAsked) {
  // Waits without end, and the longest ones, never come back; the threads
  // are left asleep.
  std::vector<std::shared_ptr<std::atomic<bool>>> woken;
  for (ULONG ms : {ULONG{SEM_INDEFINITE_WAIT}, ULONG{SEM_INDEFINITE_WAIT - 1}}) {
    woken.push_back(std::make_shared<std::atomic<bool>>(false));
    std::thread([ms, flag = woken.back()] {
      DosSleep(ms);
      *flag = true;
    }).detach();
  }
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosSleep(200), NO_ERROR);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  for (const auto& flag : woken) EXPECT_FALSE(*flag);
  EXPECT_EQ(DosSleep(0), NO_ERROR);
}

TEST(Environment, BeepsAreRecorded) {
  testing_support::TempDrives drives("C");
  EXPECT_EQ(DosBeep(100, 1), NO_ERROR);
  EXPECT_EQ(DosBeep(20, 1), ERROR_INVALID_FREQUENCY);
  EXPECT_EQ(DosBeep(880, 2), NO_ERROR);
  EXPECT_EQ(drives.Beeps(), "100 1\n880 2\n");
}

}  // namespace

namespace {

// The fixture every module's tests stand on leaves nothing behind.
TEST(TempDrivesFixture, RestoresTheEnvironmentAndRemovesItsDrives) {
  setenv("OS2_DRIVES", "C=/nonexistent/c", 1);
  std::string root, cwd = std::filesystem::current_path();
  {
    testing_support::TempDrives drives("CE", "2001-02-03 04:05:06.07");
    root = drives.Root('E');
    EXPECT_TRUE(std::filesystem::is_directory(root));
    ULONG drive = 0, map = 0;
    DosQueryCurrentDisk(&drive, &map);
    EXPECT_EQ(map, (1ul << 2) | (1ul << 4));
    std::filesystem::create_directories(root + "/deep/er");
    std::filesystem::permissions(root + "/deep", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_STREQ(std::getenv("OS2_DRIVES"), "C=/nonexistent/c");
  EXPECT_EQ(std::getenv("OS2_CLOCK"), nullptr);
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  unsetenv("OS2_DRIVES");
}

}  // namespace
