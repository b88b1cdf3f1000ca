// The log: its file's lines with the clock fixed, its modes, and the debug
// console that mode 2 shows.
#include "fixture.h"

#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <filesystem>
#include <fstream>

namespace {

class Log : public VistrelTest {
 protected:
  std::string Read(const std::string& name) { return testing_support::FileBytes(drives.Host('C', name)); }
  bool Exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::symlink_status(drives.Host('C', name), error).type() != std::filesystem::file_type::not_found;
  }
  static std::string Text(HWND hwnd) {
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
    return text;
  }
  static HWND Console() { return pmtest::FindWindowByText(HWND_DESKTOP, "VISTREL Debugging Window"); }

  testing_support::TempDrives drives{"CD", "2026-05-04 10:42:07.53"};
};

TEST_F(Log, EachLineIsTheTimePrefixAndTheMessageWithCrLf) {
  C_LOG log("C:\\test.log", 1);
  log.Open();
  log.Write("Loaded %d files", 3);
  log.Write("%s", "");
  log.Write("%s", std::string(5000, 'm').c_str());
  drives.SetEnv("OS2_CLOCK", "2026-05-04 09:00:05.07");
  log.Write("later");
  log.Close();
  EXPECT_EQ(Read("test.log"), "42:07:53->Log Open\r\n"
                              "42:07:53->Loaded 3 files\r\n"
                              "42:07:53->\r\n"
                              "42:07:53->" + std::string(4094, 'm') + "\r\n"
                              "00:05:07->later\r\n"
                              "00:05:07->Log Closed\r\n");
}

TEST_F(Log, OpenStartsAFreshFileAndWritesOutsideOpenAndCloseDoNothing) {
  std::ofstream(drives.Host('C', "again.log")) << "from the last run\r\n";
  C_LOG log("C:\\again.log", 1);
  log.Write("before");
  EXPECT_EQ(Read("again.log"), "from the last run\r\n");
  log.Open();
  log.Close();
  log.Write("after");
  log.Close();
  EXPECT_EQ(Read("again.log"), "42:07:53->Log Open\r\n42:07:53->Log Closed\r\n");
}

TEST_F(Log, ModeZeroOnlyDeletesTheFile) {
  std::ofstream(drives.Host('C', "quiet.log")) << "old";
  C_LOG log("C:\\quiet.log", 0);
  log.Open();
  EXPECT_FALSE(Exists("quiet.log"));
  log.Write("nothing");
  log.Close();
  EXPECT_FALSE(Exists("quiet.log"));
}

TEST_F(Log, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  std::ofstream(drives.Host('C', "victim.txt")) << "precious";
  std::filesystem::create_symlink(drives.Host('C', "victim.txt"), drives.Host('C', "planted.log"));
  C_LOG log("C:\\planted.log", 1);
  log.Open();
  log.Close();
  EXPECT_EQ(Read("victim.txt"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(drives.Host('C', "planted.log")));
  EXPECT_EQ(Read("planted.log"), "42:07:53->Log Open\r\n42:07:53->Log Closed\r\n");
}

TEST_F(Log, ModeOneMakesNoWindow) {
  C_LOG log("C:\\file.log", 1);
  log.Open();
  log.Write("line");
  EXPECT_EQ(Console(), NULLHANDLE);
  EXPECT_EQ(pmtest::FindWindowByClass(HWND_DESKTOP, "DebugConsole"), NULLHANDLE);
  log.Close();
}

TEST_F(Log, ModeTwoShowsEveryLineInTheConsoleWhichCloseOnlyHides) {
  auto* log = new C_LOG("C:\\console.log", 2);
  EXPECT_EQ(Console(), NULLHANDLE) << "no window before Open";
  log->Open();
  HWND frame = Console();
  ASSERT_NE(frame, NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX}) EXPECT_NE(WinWindowFromID(frame, id), NULLHANDLE) << id;
  EXPECT_EQ(WinWindowFromID(frame, FID_MENU), NULLHANDLE);
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  HWND mle = WinWindowFromID(client, 99998);
  ASSERT_NE(mle, NULLHANDLE);
  SWP clientPos{}, mlePos{};
  WinQueryWindowPos(client, &clientPos);
  WinQueryWindowPos(mle, &mlePos);
  EXPECT_GT(clientPos.cx, 90);
  EXPECT_EQ((std::vector<LONG>{mlePos.x, mlePos.y, mlePos.cx, mlePos.cy}), (std::vector<LONG>{0, 0, clientPos.cx, clientPos.cy}))
      << "the editor fills the client as soon as the console shows";

  log->Write("Loaded %d files", 3);
  EXPECT_EQ(Text(mle), "42:07:53->Log Open\r\n42:07:53->Loaded 3 files\r\n") << "in the console when Write returns";
  EXPECT_EQ(Read("console.log"), "42:07:53->Log Open\r\n42:07:53->Loaded 3 files\r\n");

  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 500, 300, SWP_SIZE);
  WinQueryWindowPos(client, &clientPos);
  WinQueryWindowPos(mle, &mlePos);
  EXPECT_EQ((std::vector<LONG>{mlePos.cx, mlePos.cy}), (std::vector<LONG>{clientPos.cx, clientPos.cy})) << "and keeps filling it";

  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(mle, mlePos.cx / 2, mlePos.cy / 2), 0x000000u) << "black behind the text";
  char font[32] = "";
  WinQueryPresParam(mle, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0);
  EXPECT_STREQ(font, "8.Helv");
  ULONG white = 0;
  WinQueryPresParam(mle, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof white, &white, 0);
  EXPECT_EQ(white & 0xFFFFFF, 0xFFFFFFu);

  log->Close();
  EXPECT_TRUE(WinIsWindow(app->AnchorBlock(), frame));
  EXPECT_FALSE(WinIsWindowVisible(frame));
  EXPECT_EQ(Text(mle), "42:07:53->Log Open\r\n42:07:53->Loaded 3 files\r\n42:07:53->Log Closed\r\n");
  log->Write("after Close");
  EXPECT_EQ(Text(mle), "42:07:53->Log Open\r\n42:07:53->Loaded 3 files\r\n42:07:53->Log Closed\r\n");

  delete log;
  EXPECT_FALSE(WinIsWindow(app->AnchorBlock(), frame));
  EXPECT_FALSE(WinIsWindow(app->AnchorBlock(), mle));
}

TEST_F(Log, WithoutAFileTheConsoleStillGetsTheLines) {
  C_LOG log("C:\\no such directory\\console.log", 2);
  log.Open();
  log.Write("only here");
  HWND mle = WinWindowFromID(WinWindowFromID(Console(), FID_CLIENT), 99998);
  EXPECT_EQ(Text(mle), "42:07:53->Log Open\r\n42:07:53->only here\r\n");
  log.Close();
}

}  // namespace
