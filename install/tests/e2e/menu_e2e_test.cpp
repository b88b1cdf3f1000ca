// The host desktop's menu after an installation: the documentation entry
// starts the suite's own viewer on the installed book, an object whose
// program the host lacks has no entry, and an entry that cannot be written
// is reported like any object that cannot be made.
#include "session.h"

#include <testing/pmctl.h>
#include <testing/process.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>

namespace e2e {
namespace {

constexpr const char* kComplete = "***** Installation Complete *****\r\n";
constexpr const char* kIncomplete = "***** Installation Incomplete *****\r\n";

class MenuEntries : public InstallerSession {
 protected:
  void TearDown() override {
    if (viewer > 0) {
      kill(viewer, SIGKILL);
      testing_support::WaitProgram(viewer);
    }
    InstallerSession::TearDown();
  }

  // The viewer as the menu entry starts it, on the same drives, headless.
  void StartViewer(const std::string& library) {
    viewer = testing_support::StartProgramWritingTo(
        (dir.path() / "view.out").string(), (dir.path() / "view.err").string(), VIEWER, {library},
        {"OS2_DRIVES=C=" + c.string() + ";D=" + d.string(), "OS2_DISPLAY=headless",
         "OS2_AUTOMATION=" + viewerSocket, "XDG_DATA_HOME=" + dataHome.string(),
         "XDG_CONFIG_HOME=" + (dir.path() / "config").string()});
    ASSERT_GT(viewer, 0);
    ASSERT_TRUE(ViewerCall("idle", {}, "10")["idle"]);
  }
  Json ViewerCall(const std::string& op, const std::vector<std::string>& fields = {}, const std::string& wait = "0") {
    return testing_support::PmctlCall(PMCTL, viewerSocket, op, fields, wait);
  }
  std::string ViewerErrors() const { return Bytes(dir.path() / "view.err"); }

  std::string viewerSocket = (dir.path() / "view.socket").string();
  pid_t viewer = -1;
};

TEST_F(MenuEntries, TheDocumentationEntryShowsTheInstalledBook) {
  MakeMedium();
  Start({"OS2_EXEMAP="});  // no editor for e.exe on this host
  Install();
  EXPECT_TRUE(Status().ends_with(kComplete)) << Status();
  const std::string book = (c / "Quorvane/orbitane.inf").string();
  std::string entry = Bytes(dataHome / "applications/orbitane-OR_HELP.desktop");
  EXPECT_NE(entry.find("\nExec=" + std::string(VIEWER) + " " + book + "\n"), std::string::npos) << entry;
  // The information object is made, but the menu has nothing to start it with.
  EXPECT_TRUE(fs::exists(desktop / "OR_INFO.object"));
  EXPECT_FALSE(fs::exists(dataHome / "applications/orbitane-OR_INFO.desktop"));
  EXPECT_EQ(Close(), 0);
  std::string log = Log();
  EXPECT_NE(log.find("Install:NoMenuEntry:<OR_INFO>:no host program for e.exe\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("NoMenuEntry:<OR_HELP>"), std::string::npos) << log;

  // The entry's command: the book opens at its first panel, and closing
  // its window ends the viewer.
  StartViewer(book);
  EXPECT_NE(ViewerCall("find", {"text=The Orbitane Suite"})["hwnd"], 0ul) << "the first panel's title";
  unsigned long text = ViewerCall("find", {"class=WC_MLE"})["hwnd"];
  ASSERT_NE(text, 0ul);
  std::string shown = ViewerCall("content", {"hwnd=" + std::to_string(text)})["text"];
  EXPECT_EQ(shown.rfind("The Orbitane Suite for OS/2 is a set of Internet", 0), 0u) << shown;
  ViewerCall("key", {"key=f4", R"(mods=["alt"])"});
  EXPECT_EQ(testing_support::WaitProgramEnd(viewer), 0) << ViewerErrors();
}

// What the viewer cannot show is named in a box and on standard error.
TEST_F(MenuEntries, TheViewerNamesWhatItCannotShow) {
  fs::create_directories(c);
  std::ofstream(c / "read.me") << "Not a help library.\n";
  const std::string outside = (dir.path() / "elsewhere.inf").string();
  struct Case {
    std::string library;
    std::string box;
    std::string error;
  } cases[] = {
      {"C:\\nothing.inf", "The help library C:\\nothing.inf was not found.", "C:\\nothing.inf was not found"},
      {(c / "read.me").string(), "The help library C:\\read.me is not a help library (line 1).",
       "C:\\read.me is not a help library"},
      {outside, outside + " is on no drive of this system, so it cannot be opened.", "is on no drive"},
  };
  for (const Case& test : cases) {
    StartViewer(test.library);
    Json boxes = ViewerCall("msgboxes")["msgboxes"];
    ASSERT_EQ(boxes.size(), 1u) << test.library;
    EXPECT_EQ(boxes[0]["text"], test.box);
    ViewerCall("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), "button=OK"});
    EXPECT_EQ(testing_support::WaitProgramEnd(viewer), 1) << test.library;
    EXPECT_NE(ViewerErrors().find(test.error), std::string::npos) << ViewerErrors();
  }
  testing_support::ProgramResult usage = testing_support::RunProgram(VIEWER, {});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.output.find("usage: orbitane-view LIBRARY"), std::string::npos) << usage.output;
}

// A FIFO where a menu entry goes is not written through: the object is
// named as not made and the run is incomplete; once the way is clear, the
// next run makes the entry.
TEST_F(MenuEntries, AMenuEntryThatCannotBeWrittenIsReported) {
  StartOnMedium();
  const fs::path entry = dataHome / "applications/orbitane-OR_PING.desktop";
  fs::create_directories(entry.parent_path());
  ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
  Install();
  std::string status = Status();
  EXPECT_NE(status.find("The desktop object <OR_PING> could not be made\r\n"), std::string::npos) << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  EXPECT_TRUE(fs::exists(desktop / "OR_PING.object")) << "the object itself is kept";

  fs::remove(entry);
  Install();
  EXPECT_TRUE(Status().ends_with(kComplete)) << Status();
  EXPECT_TRUE(fs::is_regular_file(entry));
  EXPECT_EQ(Close(), 0);
  EXPECT_NE(Log().find("Install:ObjectFailed:<OR_PING>\r\n"), std::string::npos) << Log();
}

}  // namespace
}  // namespace e2e
