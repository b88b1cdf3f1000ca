#include <quorvane/editor.h>
#include <quorvane/log.h>
#include <quorvane/presparam.h>

#include <platform/dos.h>
#include <platform/pm.h>
#include <platform/pmtest.h>

#include "windowfixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using testing_support::FileBytes;

namespace {

// A drive with a fixed clock, and the log file on it.
struct LogFile {
  std::string Bytes() { return FileBytes(drives.Host('C', "install.log")); }
  void Plant(const std::string& bytes) { std::ofstream(drives.Host('C', "install.log"), std::ios::binary) << bytes; }

  testing_support::TempDrives drives{"C", "2032-03-07 14:05:09.37"};
};

class LogTest : public testing::Test, protected LogFile {};

// While it lives, files may grow no larger than the limit, as on a full
// disk: a write beyond it fails (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit previous_{};
  void (*handler_)(int);
};

TEST_F(LogTest, FileHoldsPrefixedLinesFromOpenToClose) {
  Plant("left over from the last run\r\n");
  C_LOG log("install.log", 1, 0);
  EXPECT_EQ(log.Open(), 0u);
  log.Write("Copying %s to %s", "base.zip", "C:\\Orbitane");
  log.Write("%d%% done", 50);
  log.Write("%s", "");
  EXPECT_EQ(log.Close(), 0u);
  EXPECT_EQ(Bytes(),
            "05:09:37->Log Open\r\n"
            "05:09:37->Copying base.zip to C:\\Orbitane\r\n"
            "05:09:37->50% done\r\n"
            "05:09:37->\r\n"
            "05:09:37->Log Closed\r\n");
}

TEST_F(LogTest, PrefixIsMinutesSecondsAndHundredths) {
  drives.SetEnv("OS2_CLOCK", "2032-03-07 09:00:05.07");
  C_LOG log("install.log", 1, 0);
  log.Open();
  log.Close();
  EXPECT_EQ(Bytes(), "00:05:07->Log Open\r\n00:05:07->Log Closed\r\n");
}

TEST_F(LogTest, EveryLineIsOnDiskAsSoonAsItIsWritten) {
  C_LOG log("install.log", 1, 0);
  log.Open();
  log.Write("step one");
  EXPECT_EQ(Bytes(), "05:09:37->Log Open\r\n05:09:37->step one\r\n");
  log.Close();
}

TEST_F(LogTest, ALineEndInsideAMessageIsCrLfToo) {
  C_LOG log("install.log", 1, 0);
  log.Open();
  log.Write("two\nlines");
  log.Close();
  EXPECT_EQ(Bytes(), "05:09:37->Log Open\r\n05:09:37->two\r\nlines\r\n05:09:37->Log Closed\r\n");
}

TEST_F(LogTest, LongMessageIsCutAt4095Characters) {
  std::string longText(5000, 'x');
  C_LOG log("install.log", 1, 0);
  log.Open();
  log.Write("%s", longText.c_str());
  log.Close();
  EXPECT_EQ(Bytes(), "05:09:37->Log Open\r\n05:09:37->" + std::string(4095, 'x') + "\r\n05:09:37->Log Closed\r\n");
}

TEST_F(LogTest, ModeOffDeletesTheOldFileAndWritesNothing) {
  Plant("old\r\n");
  C_LOG log("install.log", 0, 0);
  EXPECT_EQ(log.Open(), 0u);  // the result of deleting the old file
  log.Write("never seen");
  log.Close();
  EXPECT_FALSE(fs::exists(drives.Host('C', "install.log")));

  C_LOG again("install.log", 0, 0);
  EXPECT_NE(again.Open(), 0u);  // nothing left to delete
  again.Close();
  EXPECT_FALSE(fs::exists(drives.Host('C', "install.log")));
}

TEST_F(LogTest, WriteOutsideOpenAndCloseIsHarmless) {
  C_LOG log("install.log", 1, 0);
  EXPECT_EQ(log.Write("before %s", "Open"), 0u);
  EXPECT_FALSE(fs::exists(drives.Host('C', "install.log")));
  log.Open();
  log.Close();
  log.Write("after Close");
  EXPECT_EQ(log.Close(), ERROR_INVALID_HANDLE);  // a second Close has no lock left
  EXPECT_EQ(Bytes(), "05:09:37->Log Open\r\n05:09:37->Log Closed\r\n");
}

TEST_F(LogTest, LogThatCannotBeCreatedFailsOpenButNoWriter) {
  fs::create_directory(drives.Host('C', "install.log"));  // a directory where the file should be
  C_LOG inDirectory("install.log", 1, 0);
  EXPECT_NE(inDirectory.Open(), 0u);
  EXPECT_EQ(inDirectory.Write("dropped"), 0u);
  EXPECT_EQ(inDirectory.Close(), 0u);
  EXPECT_TRUE(fs::is_directory(drives.Host('C', "install.log")));

  C_LOG missingDirectory("C:\\no\\such\\dir\\install.log", 1, 0);
  EXPECT_EQ(missingDirectory.Open(), ERROR_PATH_NOT_FOUND);
  missingDirectory.Write("dropped");
  missingDirectory.Close();
}

TEST_F(LogTest, ANameTheDeleteHadToLeaveIsNeverWrittenThrough) {
  Plant("someone's file\r\n");
  chmod(drives.Host('C', "install.log").c_str(), 0444);
  C_LOG log("install.log", 1, 0);
  EXPECT_EQ(log.Open(), ERROR_FILE_EXISTS);
  log.Write("dropped");
  log.Close();
  EXPECT_EQ(Bytes(), "someone's file\r\n");
}

TEST_F(LogTest, ALogDestroyedWithoutCloseEndsItsFile) {
  auto* log = new C_LOG("install.log", 1, 0);
  log->Open();
  log->Write("last words");
  delete log;
  EXPECT_EQ(Bytes(), "05:09:37->Log Open\r\n05:09:37->last words\r\n05:09:37->Log Closed\r\n");
}

TEST_F(LogTest, AWriteTheFileDoesNotTakeIsAnError) {
  C_LOG log("install.log", 1, 0);
  ASSERT_EQ(log.Open(), 0u);
  unsigned long full;
  {
    FileSizeLimit diskFull(64);
    full = log.Write("%s", std::string(200, 'x').c_str());
  }
  EXPECT_EQ(full, ERROR_DISK_FULL);
  log.Close();
}

// Writers on several threads while the owner closes the log: whole lines,
// "Log Closed" last, and the lines after it go nowhere.
using CrossThreadLog = LogTest;
TEST_F(CrossThreadLog, CloseWhileOthersWriteEndsTheFileCleanly) {
  constexpr int Threads = 4;
  C_LOG log("install.log", 1, 0);
  log.Open();
  std::atomic<int> started = 0;
  std::vector<std::thread> writers;
  for (int t = 0; t < Threads; ++t)
    writers.emplace_back([&log, &started, t] {
      ++started;
      for (int i = 0; i < 2000; ++i) log.Write("writer %d line %04d", t, i);
    });
  while (started < Threads) std::this_thread::yield();
  EXPECT_EQ(log.Close(), 0u);
  for (auto& w : writers) w.join();

  std::istringstream text(Bytes());
  std::string line, last;
  int count = 0;
  while (std::getline(text, line)) {
    last = line;
    if (++count == 1 || line == "05:09:37->Log Closed\r") continue;
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "05:09:37->writer %d line %d", &t, &i), 2) << line;
  }
  EXPECT_EQ(last, "05:09:37->Log Closed\r");
}

TEST_F(LogTest, ConcurrentWritersNeverShareALine) {
  constexpr int Threads = 8, Lines = 10000;
  C_LOG log("install.log", 1, 0);
  log.Open();
  std::vector<std::thread> writers;
  for (int t = 0; t < Threads; ++t)
    writers.emplace_back([&log, t] {
      for (int i = 0; i < Lines; ++i) log.Write("writer %d line %05d of a test that runs", t, i);
    });
  for (auto& w : writers) w.join();
  log.Close();

  std::istringstream text(Bytes());
  std::set<std::pair<int, int>> seen;
  std::string line;
  int count = 0;
  while (std::getline(text, line)) {
    if (++count == 1 || count == Threads * Lines + 2) continue;  // Log Open, Log Closed
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "05:09:37->writer %d line %d", &t, &i), 2) << line;
    char expected[64];
    std::snprintf(expected, sizeof expected, "05:09:37->writer %d line %05d of a test that runs\r", t, i);
    ASSERT_EQ(line, expected);
    EXPECT_TRUE(seen.insert({t, i}).second) << line;
  }
  EXPECT_EQ(count, Threads * Lines + 2);
  EXPECT_EQ(seen.size(), static_cast<size_t>(Threads * Lines));
}

// The console window of mode 2, on the test's own queue.
class LogConsoleTest : public WindowTest, protected LogFile {};

TEST_F(LogConsoleTest, ConsoleShowsExactlyTheFilesLines) {
  C_LOG log("install.log", 2, hab);
  testing::internal::CaptureStdout();
  log.Open();
  std::string diagnostics = testing::internal::GetCapturedStdout();
  ASSERT_NE(log.console, NULLHANDLE);
  ASSERT_NE(log.consoleEditor, nullptr);
  HWND frame = WinQueryWindow(log.console, QW_PARENT);
  char text[64] = "";
  WinQueryClassName(log.console, sizeof text, text);
  EXPECT_STREQ(text, "DebugConsole");
  WinQueryWindowText(frame, sizeof text, text);
  EXPECT_STREQ(text, "Quorvane Debugger");
  EXPECT_EQ(WinQueryWindowULong(frame, QWS_ID), USHORT(99999)) << "ids are 16 bits";
  EXPECT_TRUE(WinIsWindowVisible(frame));
  bool listed = false;
  for (const auto& entry : pmtest::TaskList()) listed |= entry.frame == frame;
  EXPECT_TRUE(listed);
  // Its two diagnostic lines: the editor when it is made, the log whenever the client is sized.
  EXPECT_NE(diagnostics.find("DB_CREATE:MLE=" + std::to_string(reinterpret_cast<long>(log.consoleEditor)) + "\n"),
            std::string::npos)
      << diagnostics;
  EXPECT_NE(diagnostics.find("pxtWnd=" + std::to_string(reinterpret_cast<long>(&log)) + "\n"), std::string::npos)
      << diagnostics;

  log.Write("Source %s", "A:\\");
  log.Write("Target %s", "C:\\Orbitane");
  log.Write("%d files", 12);
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND mle = log.consoleEditor->Window();
  EXPECT_EQ(WinQueryWindowULong(mle, QWS_ID), USHORT(99998));
  EXPECT_EQ(WindowText(mle), Bytes());  // the editor exports CR LF line ends, as the file has them

  char colour[12] = "", font[256] = "";
  ChangePresParam(mle, PP_FOREGROUNDCOLOR, nullptr, colour, nullptr);
  EXPECT_STREQ(colour, "255,255,255");
  ChangePresParam(mle, PP_BACKGROUNDCOLOR, colour, nullptr, nullptr);
  EXPECT_STREQ(colour, "000,000,000");
  ChangePresParam(mle, PP_FONTNAMESIZE, nullptr, nullptr, font);
  EXPECT_STREQ(font, "8.Helv");

  // The editor fills the client, also after the frame is resized.
  RECTL client, editor;
  WinSetWindowPos(frame, NULLHANDLE, 20, 20, 520, 260, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(pmtest::WaitIdle());
  WinQueryWindowRect(log.console, &client);
  WinQueryWindowRect(mle, &editor);
  EXPECT_EQ(editor.xRight, client.xRight);
  EXPECT_EQ(editor.yTop, client.yTop);
  EXPECT_EQ(pmtest::WindowPixel(mle, editor.xRight / 2, editor.yTop / 2), 0x000000u);  // black below the text
  EXPECT_TRUE(pmtest::SaveWindowPng(frame, QUORVANE_TEST_OUTPUT "/log_console.png"));

  log.Close();
  EXPECT_FALSE(WinIsWindow(hab, frame));
  EXPECT_EQ(log.consoleEditor, nullptr);  // released with the window
  EXPECT_EQ(log.console, NULLHANDLE);
}

TEST_F(LogConsoleTest, LinesFromAnotherThreadReachTheConsoleInOrder) {
  C_LOG log("install.log", 2, hab);
  testing::internal::CaptureStdout();
  log.Open();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    HAB workerHab = WinInitialize(0);
    HMQ workerHmq = WinCreateMsgQueue(workerHab, 0);
    for (int i = 0; i < 50; ++i) log.Write("worker line %d", i);
    WinDestroyMsgQueue(workerHmq);
    WinTerminate(workerHab);
    done = true;
    WinPostQueueMsg(hmq, WM_NULL, nullptr, nullptr);
  });
  QMSG msg;
  while (!done && WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);
  worker.join();
  ASSERT_TRUE(pmtest::WaitIdle());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(WindowText(log.consoleEditor->Window()), Bytes());
  log.Close();
}

// The installer's way: its dialog thread, which owns the console, writes
// while the installation thread is in the middle of a line, waiting for the
// console to take it.
TEST_F(LogConsoleTest, TheConsolesThreadWritesWhileAnotherWaitsForTheConsole) {
  C_LOG log("install.log", 2, hab);
  testing::internal::CaptureStdout();
  log.Open();
  std::atomic<bool> workerReady = false, done = false;
  // Two writers that wait for each other for good cannot be let go: the
  // test ends there, saying so.
  std::thread watchdog([&] {
    for (int waited = 0; !done; ++waited) {
      if (waited == 1000) {
        std::fprintf(stderr, "the two writers wait for each other for good\n");
        std::_Exit(1);
      }
      DosSleep(10);
    }
  });
  std::thread worker([&] {
    HAB workerHab = WinInitialize(0);
    HMQ workerHmq = WinCreateMsgQueue(workerHab, 0);
    workerReady = true;
    log.Write("installation thread");
    WinDestroyMsgQueue(workerHmq);
    WinTerminate(workerHab);
  });
  while (!workerReady) DosSleep(1);
  // The worker holds the lock now, its line sent to the console of this
  // thread, which has not taken it yet.
  ASSERT_TRUE(pmtest::WaitOtherThreadsIdle(5000));
  log.Write("dialog thread");
  worker.join();
  done = true;
  watchdog.join();
  ASSERT_TRUE(pmtest::WaitIdle());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Bytes(), "05:09:37->Log Open\r\n05:09:37->installation thread\r\n05:09:37->dialog thread\r\n");
  EXPECT_EQ(WindowText(log.consoleEditor->Window()), Bytes());
  log.Close();
}

TEST_F(LogConsoleTest, ALogDestroyedWithoutCloseTakesItsConsoleAlong) {
  auto* log = new C_LOG("install.log", 2, hab);
  testing::internal::CaptureStdout();
  log->Open();
  HWND frame = WinQueryWindow(log->console, QW_PARENT);
  ASSERT_TRUE(WinIsWindow(hab, frame));
  delete log;
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(WinIsWindow(hab, frame));
  ASSERT_TRUE(pmtest::WaitIdle());
}

TEST_F(LogConsoleTest, TheConsoleSaysOnceThatTheFileTakesNoMore) {
  C_LOG log("install.log", 2, hab);
  testing::internal::CaptureStdout();
  ASSERT_EQ(log.Open(), 0u);
  // Resizing the console says nothing on the program's output.
  HWND frame = WinQueryWindow(log.console, QW_PARENT);
  WinSetWindowPos(frame, NULLHANDLE, 20, 20, 520, 260, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::string output = testing::internal::GetCapturedStdout();
  size_t bound = output.find("pxtWnd=");
  EXPECT_NE(bound, std::string::npos) << "said once, when the console was bound";
  EXPECT_EQ(output.find("pxtWnd=", bound + 1), std::string::npos) << output;

  {
    FileSizeLimit diskFull(64);
    EXPECT_EQ(log.Write("%s", std::string(200, 'x').c_str()), ERROR_DISK_FULL);
    EXPECT_EQ(log.Write("%s", std::string(200, 'y').c_str()), ERROR_DISK_FULL);
  }
  ASSERT_TRUE(pmtest::WaitIdle());
  std::string shown = WindowText(log.consoleEditor->Window());
  size_t first = shown.find("Cannot write the log file install.log");
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find("Cannot write", first + 1), std::string::npos) << "once: " << shown;
  EXPECT_NE(shown.find(std::string(200, 'y')), std::string::npos) << "the lines are still shown";
  log.Close();
}

TEST_F(LogConsoleTest, ConsoleShowsTheLinesOfALogThatCannotBeCreated) {
  fs::create_directory(drives.Host('C', "install.log"));
  C_LOG log("install.log", 2, hab);
  testing::internal::CaptureStdout();
  EXPECT_NE(log.Open(), 0u);
  testing::internal::GetCapturedStdout();
  log.Write("still shown");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WindowText(log.consoleEditor->Window()), "05:09:37->Log Open\r\n05:09:37->still shown\r\n");
  log.Close();
}

}  // namespace
