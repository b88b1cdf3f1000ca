// The CONFIG.SYS question at the end of a run: the LIBPATH edit and its
// backup, the answer No, and a CONFIG.SYS that cannot be changed.
#include "session.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace e2e {
namespace {

using ConfigSys = InstallerSession;

constexpr const char* kNotChanged = "You will need to add C:\\Quorvane to the LIBPATH in CONFIG.SYS";

TEST_F(ConfigSys, LibpathLinesAreEditedAndTheOldFileKept) {
  struct Case {
    const char* name;
    const char* before;
    const char* answer;
    const char* after;  // null: unchanged, and no backup
  } cases[] = {
      {"LF line ends", "LIBPATH=.;C:\\OS2\\DLL\nSET X=1\n", "Yes", "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\nSET X=1\r\n"},
      {"two LIBPATH lines", "LIBPATH=.;C:\\OS2\\DLL;\r\nREM x\r\nlibpath=D:\\DLL\r\n", "Yes",
       "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\nREM x\r\nlibpath=D:\\DLL;C:\\Quorvane;\r\n"},
      {"directory present", "libpath=.;C:\\Quorvane\r\n", "Yes", "libpath=.;C:\\Quorvane;\r\n"},
      {"LIBPATHSTRICT", "LIBPATHSTRICT=T\r\nLIBPATH=.;\r\n", "Yes",
       "LIBPATHSTRICT=T;C:\\Quorvane;\r\nLIBPATH=.;C:\\Quorvane;\r\n"},
      {"answer No", "LIBPATH=.;C:\\OS2\\DLL\r\n", "No", nullptr},
  };
  StartOnMedium();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::ofstream(c / "CONFIG.SYS", std::ios::binary) << k.before;
    fs::remove(c / "config.or");
    std::vector<std::string> boxes = Install({{"Would you like your CONFIG.SYS", k.answer},
                                              {"Changes have been made", "OK"},
                                              {"You will need to add", "OK"}});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Would you like your CONFIG.SYS File modified automatically?");
    if (k.after) {
      EXPECT_EQ(boxes[1], "Changes have been made to your CONFIG.SYS File. You will need to restart OS/2 before "
                          "these changes will take effect.");
      EXPECT_EQ(Bytes(c / "CONFIG.SYS"), k.after);
      EXPECT_EQ(Bytes(c / "config.or"), k.before);
      EXPECT_TRUE(Status().ends_with("Updating CONFIG.SYS\r\nCONFIG.SYS modified, original in CONFIG.OR\r\n"
                                     "***** Installation Complete *****\r\n"))
          << Status();
    } else {
      EXPECT_EQ(boxes[1], kNotChanged);
      EXPECT_EQ(Bytes(c / "CONFIG.SYS"), k.before);
      EXPECT_FALSE(fs::exists(c / "config.or"));
      EXPECT_TRUE(Status().ends_with("Build WPS Objects\r\n***** Installation Complete *****\r\n")) << Status();
    }
    EXPECT_FALSE(fs::exists(c / "config.tmp")) << "no work file left";
  }
}

// When CONFIG.SYS cannot be read or the work file cannot be made, the
// person is told, and neither CONFIG.SYS nor the backup changes.
TEST_F(ConfigSys, AConfigSysThatCannotBeChangedIsReportedAndLeftAlone) {
  StartOnMedium();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string box;
  } cases[] = {
      {"missing", [] {}, "Your CONFIG.SYS File could not be read, so it was not changed."},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo((c / "CONFIG.SYS").c_str(), 0600), 0); },
       "Your CONFIG.SYS File could not be read, so it was not changed."},
      {"a directory", [&] { fs::create_directory(c / "CONFIG.SYS"); },
       "Your CONFIG.SYS File could not be read, so it was not changed."},
      {"no work file",
       [&] {
         std::ofstream(c / "CONFIG.SYS", std::ios::binary) << "LIBPATH=.;\r\n";
         fs::create_directory(c / "config.tmp");
       },
       "The work file C:\\config.tmp could not be written, so your CONFIG.SYS File was not changed."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fs::remove_all(c / "CONFIG.SYS");
    fs::remove_all(c / "config.tmp");
    k.arrange();
    auto before = fs::status(c / "CONFIG.SYS").type();
    std::string bytes = fs::is_regular_file(c / "CONFIG.SYS") ? Bytes(c / "CONFIG.SYS") : "";
    std::vector<std::string> boxes = Install({{"Would you like your CONFIG.SYS", "Yes"}, {k.box, "OK"}});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], k.box + "  " + kNotChanged);
    EXPECT_TRUE(Status().ends_with("Updating CONFIG.SYS\r\nCONFIG.SYS not modified\r\n"
                                   "***** Installation Complete *****\r\n"))
        << Status();
    EXPECT_EQ(fs::status(c / "CONFIG.SYS").type(), before);
    if (fs::is_regular_file(c / "CONFIG.SYS")) {
      EXPECT_EQ(Bytes(c / "CONFIG.SYS"), bytes);
    }
    EXPECT_FALSE(fs::exists(c / "config.or")) << "no backup either";
  }
}

// The edited text is written whole to the work file, which then takes
// CONFIG.SYS's place: killed while the work file is being written, the
// installer leaves the old CONFIG.SYS, and the next run finishes the job.
TEST_F(ConfigSys, AKillDuringTheRewriteLeavesTheOldFile) {
  std::string old;
  for (int i = 0; old.size() < (48u << 20); ++i) old += "SET VARIABLE" + std::to_string(i) + "=SOME VALUE\r\n";
  old += "LIBPATH=.;C:\\OS2\\DLL\r\n";
  MakeMedium();
  fs::create_directories(c);
  std::ofstream(c / "CONFIG.SYS", std::ios::binary) << old;
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    Start();
    Press(Hwnd(114));
    Json boxes;
    ASSERT_TRUE(Eventually([&] { return !(boxes = MessageBoxes()).empty(); }));
    ASSERT_EQ(boxes[0]["text"], "Would you like your CONFIG.SYS File modified automatically?");
    Call("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), "button=Yes"});
    // As soon as the work file is there, the process is killed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(c / "config.tmp") && std::chrono::steady_clock::now() < deadline) {
    }
    kill(installer, SIGKILL);
    WaitForExit();
    caught = fs::exists(c / "config.tmp");  // killed before it took CONFIG.SYS's place
    if (caught) {
      EXPECT_EQ(Bytes(c / "CONFIG.SYS"), old);
    }
  }
  ASSERT_TRUE(caught) << "the kill never came during the rewrite";
  Start();
  Install(kChangeConfigSys);
  std::string edited = Bytes(c / "CONFIG.SYS");
  EXPECT_TRUE(edited.ends_with("\r\nLIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\n"));
  EXPECT_EQ(edited.size(), old.size() + std::string(";C:\\Quorvane;").size());
  EXPECT_FALSE(fs::exists(c / "config.tmp"));
}

}  // namespace
}  // namespace e2e
