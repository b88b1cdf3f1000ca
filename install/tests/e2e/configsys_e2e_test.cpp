// The CONFIG.SYS question at the end of a run: the LIBPATH edit and its
// backup, the answer No, and a CONFIG.SYS that cannot be changed.
#include "session.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace e2e {
namespace {

using ConfigSys = InstallerSession;
using namespace std::string_literals;

constexpr const char* kNotChanged = "You will need to add C:\\Quorvane to the LIBPATH in CONFIG.SYS";

TEST_F(ConfigSys, LibpathLinesAreEditedAndTheOldFileKept) {
  struct Case {
    const char* name;
    std::string before;
    const char* answer;
    std::optional<std::string> after;  // none: unchanged, and no backup
  } cases[] = {
      {"LF line ends", "LIBPATH=.;C:\\OS2\\DLL\nSET X=1\n", "Yes", "LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane;\r\nSET X=1\r\n"},
      {"two LIBPATH lines", "LIBPATH=.;C:\\OS2\\DLL;\r\nREM x\r\nlibpath=D:\\DLL\r\n", "Yes",
       "LIBPATH=.;C:\\OS2\\DLL;\r\nREM x\r\nlibpath=D:\\DLL;C:\\Quorvane;\r\n"},
      {"directory present", "libpath=.;C:\\Quorvane\r\n", "Yes", "libpath=.;C:\\Quorvane;\r\n"},
      {"LIBPATHSTRICT", "LIBPATHSTRICT=T\r\nLIBPATH=.;\r\n", "Yes",
       "LIBPATHSTRICT=T\r\nLIBPATH=.;C:\\Quorvane;\r\n"},
      {"lone CR and NUL", "SET PROMPT=$p\r$g\nDEVICE=C:\\X.SYS\0 /P\nLIBPATH=.;\n"s, "Yes",
       "SET PROMPT=$p\r$g\r\nDEVICE=C:\\X.SYS\0 /P\r\nLIBPATH=.;C:\\Quorvane;\r\n"s},
      {"answer No", "LIBPATH=.;C:\\OS2\\DLL\r\n", "No", std::nullopt},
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
      EXPECT_EQ(Bytes(c / "CONFIG.SYS"), *k.after);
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
      {"read-only",
       [&] {
         std::ofstream(c / "CONFIG.SYS", std::ios::binary) << "LIBPATH=.;\r\n";
         fs::permissions(c / "CONFIG.SYS", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "Your CONFIG.SYS File is read-only, so it was not changed."},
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

// With no LIBPATH statement to add to, or the directory listed in it
// already, CONFIG.SYS stays as it is byte for byte and the person is told.
TEST_F(ConfigSys, NothingIsChangedWithoutAStatementOrWhenTheDirectoryIsListed) {
  struct Case {
    const char* name;
    const char* text;
    std::string box;
    const char* status;
  } cases[] = {
      {"CR line ends", "REM a\rLIBPATH=.;C:\\OS2\\DLL\rSET X=1\r",
       "Your CONFIG.SYS File has no LIBPATH statement, so it was not changed.  "s + kNotChanged,
       "CONFIG.SYS not modified: it has no LIBPATH statement\r\n"},
      {"LIBPATHSTRICT only", "LIBPATHSTRICT=T\n",
       "Your CONFIG.SYS File has no LIBPATH statement, so it was not changed.  "s + kNotChanged,
       "CONFIG.SYS not modified: it has no LIBPATH statement\r\n"},
      {"listed in another case", "LIBPATH=.;c:\\QUORVANE\\;D:\\DLL;\n",
       "The LIBPATH in your CONFIG.SYS File lists C:\\Quorvane already, so it was not changed.",
       "CONFIG.SYS not modified: its LIBPATH lists C:\\Quorvane already\r\n"},
  };
  StartOnMedium();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::ofstream(c / "CONFIG.SYS", std::ios::binary) << k.text;
    std::vector<std::string> boxes = Install({{"Would you like your CONFIG.SYS", "Yes"}, {k.box, "OK"}});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], k.box);
    EXPECT_TRUE(Status().ends_with("Updating CONFIG.SYS\r\n"s + k.status + "***** Installation Complete *****\r\n"))
        << Status();
    EXPECT_EQ(Bytes(c / "CONFIG.SYS"), k.text);
    EXPECT_FALSE(fs::exists(c / "config.or"));
  }
}

// The backup is a plain file of its own: a read-only one that an earlier
// run left is replaced, and a link planted in its place is not written
// through.
TEST_F(ConfigSys, TheBackupIsAPlainFileTheNextRunCanReplace) {
  StartOnMedium();
  std::ofstream(c / "CONFIG.SYS", std::ios::binary) << "LIBPATH=.;\r\n";
  std::ofstream(c / "config.or", std::ios::binary) << "older";
  fs::permissions(c / "config.or", fs::perms::owner_read);
  Install(kChangeConfigSys);
  EXPECT_EQ(Bytes(c / "config.or"), "LIBPATH=.;\r\n");
  EXPECT_NE(fs::status(c / "config.or").permissions() & fs::perms::owner_write, fs::perms::none);

  fs::path elsewhere = dir.path() / "elsewhere";
  std::ofstream(elsewhere) << "not the backup";
  fs::remove(c / "config.or");
  fs::create_symlink(elsewhere, c / "config.or");
  std::ofstream(c / "CONFIG.SYS", std::ios::binary) << "LIBPATH=.;D:\\DLL;\r\n";
  Install(kChangeConfigSys);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c / "config.or")));
  EXPECT_EQ(Bytes(c / "config.or"), "LIBPATH=.;D:\\DLL;\r\n");
  EXPECT_EQ(Bytes(elsewhere), "not the backup");
  EXPECT_EQ(Bytes(c / "CONFIG.SYS"), "LIBPATH=.;D:\\DLL;C:\\Quorvane;\r\n");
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
