// Installation runs: the log, the installed tree, the settings files that
// survive, disk prompts, and a target that cannot be entered.
#include "session.h"

#include <testing/process.h>

#include <fstream>

namespace e2e {
namespace {

using InstallRun = InstallerSession;

// Each entry is wrapped in kPrefix and a CR LF, so Lines({"Log Open"}) is kPrefix, then "Log
// Open\r\n". The tests compare a whole log with the result or search for it, in which case several
// entries must stand directly after one another to match.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += kPrefix + line + "\r\n";
  return text;
}

TEST_F(InstallRun, TwoApplicationsInstalledLoggedAndReported) {
  StartOnMedium();
  Select({"Orbinews", "Orbiftp"});
  // The texts come back in the order the boxes appeared, and the vector comparison holds the run
  // to that order.
  std::vector<std::string> boxes = Install();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Would you like your CONFIG.SYS File modified automatically?",
                                             "You will need to add C:\\Quorvane to the LIBPATH in CONFIG.SYS"}));
  EXPECT_EQ(Status(),
            "Unpacking base programs\r\nUnpacking general tools\r\nBuild WPS Objects\r\n"
            "Installing Orbinews\r\nOrbinews:Application directory created\r\nOrbinews:Installation completed\r\n"
            "Installing Orbiftp\r\nOrbiftp:Application directory created\r\nOrbiftp:Installation completed\r\n"
            "***** Installation Complete *****\r\n");
  // Tree names files by their path below its argument, without entries for directories. The
  // comparison depends on order, so a new file goes in by byte order, capitals first:
  // "Quorvane/Orbinews/..." stands before "Quorvane/install.manifest". An unpacked archive or a
  // settings backup left behind would show up here as an extra name.
  EXPECT_EQ(Tree(c), (std::vector<std::string>{
                         "Quorvane/INSTALL.ICO", "Quorvane/Orbiftp/Orbiftp.ICO", "Quorvane/Orbiftp/Orbiftp.exe",
                         "Quorvane/Orbiftp/Orbiftp.svr", "Quorvane/Orbinews/Orbinews.ICO",
                         "Quorvane/Orbinews/Orbinews.exe", "Quorvane/Orbinews/Orbinews.svr", "Quorvane/install.manifest",
                         "Quorvane/orbitane.inf",
                         "Quorvane/read.me", "Quorvane/tools/ping.exe", "Quorvane/unzip.exe"}));
  // The host's unzip -p writes the member unchanged to its output, which gives a reference for the
  // bytes that does not depend on the installer's own unpacking.
  EXPECT_EQ(Bytes(c / "Quorvane/read.me"), testing_support::RunProgram("/usr/bin/unzip", {"-p", (medium / "base.zip").string(), "read.me"}).output);
  EXPECT_EQ(Window(114)["enabled"], true) << "Install is enabled again";
  // The log is read after closing because its last entry, "Log Closed", is expected too.
  EXPECT_EQ(Close(), 0);
  // The whole log is compared, so any additional entry, such as one for a failed object or a
  // missing menu entry, fails the test. The 0 after DirSet and CD is the success code; a target
  // that cannot be entered gives 3 in its place.
  EXPECT_EQ(Log(), Lines({"Log Open", "Log Started", "Default Source:D:\\", "Default Target:C:\\Quorvane\\",
                          "Install:DriveSet:0:C:\\Quorvane", "Install:DirSet:0", "Install:Source:D:\\unzip.exe",
                          "Install:UnzipCopy:0", "Install:unzip:cmd.exe /c C:\\Quorvane\\unzip.exe -o base.zip",
                          "Install CD:C:\\Quorvane\\tools",
                          "Install unzip tools:cmd.exe /c C:\\Quorvane\\unzip -o tools.zip",
                          "CD:0:C:\\Quorvane\\Orbinews", "unzip:cmd.exe /c C:\\Quorvane\\unzip.exe -o Orbinews.zip",
                          "CD:0:C:\\Quorvane\\Orbiftp", "unzip:cmd.exe /c C:\\Quorvane\\unzip.exe -o Orbiftp.zip",
                          "Log Closed"}));
}

TEST_F(InstallRun, NoSelectionInstallsTheBaseProgramsAndToolsOnly) {
  StartOnMedium();
  std::vector<std::string> boxes = Install();
  EXPECT_EQ(boxes.size(), 2u) << "the CONFIG.SYS change is still offered";
  EXPECT_EQ(Status(), "Unpacking base programs\r\nUnpacking general tools\r\nBuild WPS Objects\r\n"
                      "***** Installation Complete *****\r\n");
  EXPECT_EQ(Tree(c), (std::vector<std::string>{"Quorvane/INSTALL.ICO", "Quorvane/install.manifest",
                                               "Quorvane/orbitane.inf", "Quorvane/read.me", "Quorvane/tools/ping.exe",
                                               "Quorvane/unzip.exe"}));
  // These five objects are made whatever is selected. A selected application adds its own, named
  // after it, such as OR_Orbinews.object.
  EXPECT_EQ(Tree(desktop), (std::vector<std::string>{"OR_HELP.object", "OR_INFO.object", "OR_MAIN.object",
                                                     "OR_PING.object", "OR_UNINSTALL.object"}));
}

// A second installation keeps the user's settings file and replaces the
// rest; the first one keeps the archive's.
TEST_F(InstallRun, ReinstallingKeepsTheUsersSettingsFile) {
  StartOnMedium();
  Select({"Orbinews"});
  Install();
  const fs::path app = c / "Quorvane/Orbinews";
  // The first run finds no settings to keep, so the archive's file stays. Its FromArchive line is
  // what tells it apart from a user's file in the checks below.
  EXPECT_EQ(Bytes(app / "Orbinews.svr"), "[Orbinews]\r\nServer=localhost\r\nFromArchive=yes\r\n");
  // Taken before the file is overwritten, so that the second run can be shown to bring the
  // archive's program back.
  const std::string program = Bytes(app / "Orbinews.exe");
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before Install starts.
  std::ofstream(app / "Orbinews.svr", std::ios::binary) << "[Orbinews]\r\nServer=news.example.org\r\n";
  std::ofstream(app / "Orbinews.exe", std::ios::binary) << "changed";
  Install();
  EXPECT_EQ(Bytes(app / "Orbinews.svr"), "[Orbinews]\r\nServer=news.example.org\r\n");
  EXPECT_EQ(Bytes(app / "Orbinews.exe"), program);
  EXPECT_EQ(Tree(app), (std::vector<std::string>{"Orbinews.ICO", "Orbinews.exe", "Orbinews.svr"}));

  // A run killed after unpacking left the user's file only in the backup:
  // the next run restores it rather than backing up the archive's.
  std::ofstream(c / "Quorvane/Orbinews.svr.bak", std::ios::binary) << "[Orbinews]\r\nServer=saved.example.org\r\n";
  // With the archive's file in place and the user's in the backup, a run that began by backing up
  // the present file would overwrite saved.example.org with localhost and lose the user's
  // settings.
  std::ofstream(app / "Orbinews.svr", std::ios::binary) << "[Orbinews]\r\nServer=localhost\r\nFromArchive=yes\r\n";
  Install();
  EXPECT_EQ(Bytes(app / "Orbinews.svr"), "[Orbinews]\r\nServer=saved.example.org\r\n");
  // The backup has to go once it is restored; left there, it would replace later edits of the
  // settings at the next run.
  EXPECT_FALSE(fs::exists(c / "Quorvane/Orbinews.svr.bak"));
}

TEST_F(InstallRun, ACancelledDiskPromptSkipsThatApplicationOnly) {
  // The medium lacks the marker of disk 2, the file 2.dsk, and this makes the run ask for that
  // disk when it comes to Orbiftp.
  StartOnMedium({"", {"--without-marker", "2"}});
  Select({"Orbinews", "Orbiftp"});
  // Each pair names a box by the beginning of its text and the button to press in it.
  std::vector<std::string> boxes = Install({{"Please insert Installation disk #2 into D:", "Cancel"},
                                            {"Would you like your CONFIG.SYS", "No"},
                                            {"You will need to add", "OK"}});
  EXPECT_EQ(boxes[0], "Please insert Installation disk #2 into D:");
  // One disk prompt and the two CONFIG.SYS boxes: Cancel is not asked again, and answering No to
  // the change still leads to the LIBPATH notice.
  EXPECT_EQ(boxes.size(), 3u);
  // The prompt comes before the application's directory is made, so Orbiftp has no "directory
  // created" line. A cancelled application does not make the run incomplete.
  EXPECT_EQ(Status(),
            "Unpacking base programs\r\nUnpacking general tools\r\nBuild WPS Objects\r\n"
            "Installing Orbinews\r\nOrbinews:Application directory created\r\nOrbinews:Installation completed\r\n"
            "Installing Orbiftp\r\nOrbiftp:Installation aborted by user\r\n"
            "***** Installation Complete *****\r\n");
  EXPECT_TRUE(fs::exists(c / "Quorvane/Orbinews/Orbinews.exe"));
  EXPECT_FALSE(fs::exists(c / "Quorvane/Orbiftp")) << "no directory for it";
  EXPECT_TRUE(fs::exists(desktop / "OR_Orbinews.object"));
  EXPECT_FALSE(fs::exists(desktop / "OR_Orbiftp.object")) << "no desktop object for it";
}

TEST_F(InstallRun, TheDiskPromptWaitsForTheMarker) {
  StartOnMedium({"", {"--without-marker", "2"}});
  Select({"Orbiftp"});
  // The button is pressed directly instead of through Install(), because the test has to act
  // between one box and the next.
  Press(Hwnd(114));
  Json boxes;
  // The condition stores the list it polls, so boxes holds the prompt once the wait succeeds. The
  // wait is an ASSERT because the lines after it index the first box.
  ASSERT_TRUE(Eventually([&] { return !(boxes = MessageBoxes()).empty(); }));
  EXPECT_EQ(boxes[0]["title"], "Orbitane Install");
  EXPECT_EQ(boxes[0]["buttons"], Json::parse(R"(["OK", "Cancel"])"));
  // OK without the disk asks again, in a new box; with it the run goes on.
  Json first = boxes[0]["hwnd"];
  Call("answer", {"hwnd=" + std::to_string(first.get<unsigned long>()), "button=OK"});
  // Both prompts carry the same text, so only a different window handle proves that the first was
  // closed and the question asked again.
  ASSERT_TRUE(Eventually([&] { return !(boxes = MessageBoxes()).empty() && boxes[0]["hwnd"] != first; }));
  EXPECT_EQ(boxes[0]["text"], "Please insert Installation disk #2 into D:");
  // An empty file is enough as the marker. It has to exist before the second OK, or the prompt
  // would come back once more.
  std::ofstream(medium / "2.dsk").close();
  Json second = boxes[0]["hwnd"];
  Call("answer", {"hwnd=" + std::to_string(second.get<unsigned long>()), "button=OK"});
  ASSERT_TRUE(Eventually([&] {
    Json now = MessageBoxes();
    return !now.empty() && now[0]["hwnd"] != second;
  }));
  // This box comes after the applications are unpacked, so once it is up Orbiftp.exe can be
  // checked without a further wait.
  EXPECT_EQ(MessageBoxes()[0]["text"], "Would you like your CONFIG.SYS File modified automatically?");
  EXPECT_TRUE(fs::exists(c / "Quorvane/Orbiftp/Orbiftp.exe"));
}

TEST_F(InstallRun, ATargetThatCannotBeEnteredEndsTheRunBeforeAnythingIsCopied) {
  StartOnMedium();
  std::ofstream(c / "file").close();
  // The parent is missing, the parent is an ordinary file, and the path has neither drive nor
  // root. All three go through one session, so a refused target must also leave the installer
  // ready for another try.
  for (const char* target : {"C:\\missing\\Quorvane", "C:\\file\\Quorvane", "Quorvane"}) {
    SetTarget(target);
    std::vector<std::string> boxes = Install({{"Target directory was not created.", "OK"}});
    EXPECT_EQ(boxes, std::vector<std::string>{"Target directory was not created.  If you are installing to a "
                                              "subdirectory, make sure the parent directory exists"});
  }
  EXPECT_EQ(Status(), "") << "no status line";
  EXPECT_EQ(Tree(c), std::vector<std::string>{"file"});
  EXPECT_EQ(Close(), 0);
  std::string log = Log();
  // Both entries must be adjacent, which ties the code 3 to the first target; the codes of the
  // other two are not checked.
  EXPECT_NE(log.find(Lines({"Install:DriveSet:0:C:\\missing\\Quorvane", "Install:DirSet:3"})), std::string::npos) << log;  // ERROR_PATH_NOT_FOUND
  // In a successful run this entry follows DirSet and precedes the copying of unzip.exe, so its
  // absence shows that none of the three runs got past entering the directory.
  EXPECT_EQ(log.find("Install:Source"), std::string::npos) << log;
}

// A target that the objects' settings cannot carry is refused before
// anything is made.
TEST_F(InstallRun, ATargetTheDesktopObjectsCannotCarryIsRefused) {
  StartOnMedium();
  SetTarget("C:\\My;Suite");
  std::vector<std::string> boxes = Install({{"The target directory", "OK"}});
  EXPECT_EQ(boxes, std::vector<std::string>{"The target directory C:\\My;Suite cannot be used: it holds a ';', which "
                                            "would split the desktop objects' settings."});
  EXPECT_EQ(Status(), "") << "no status line";
  // Not even the target's files were begun, and the desktop directory checked next does not exist
  // either, so the refusal comes before both unpacking and object making.
  EXPECT_EQ(Tree(c), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(desktop));
  EXPECT_EQ(Close(), 0);
  EXPECT_NE(Log().find("Install:TargetRefused:it holds a ';'"), std::string::npos) << Log();
}

// Blanks in the target reach the menu entries as parts of one word, and a
// drive with a path not from its root means that path from the root.
TEST_F(InstallRun, TargetsWithBlanksOrWithoutTheirRootWork) {
  StartOnMedium();
  SetTarget("C:\\My Suite");
  Select({"Orbinews"});
  Install();
  EXPECT_TRUE(Status().ends_with("***** Installation Complete *****\r\n")) << Status();
  EXPECT_TRUE(fs::exists(c / "My Suite/Orbinews/Orbinews.exe"));
  std::string info = Bytes(dataHome / "applications/orbitane-OR_INFO.desktop");
  // The pattern takes in the blank before the opening quote and the line end after the closing
  // one, so the path must be the last argument and a single word. Unquoted, it would break in two
  // after "My".
  EXPECT_NE(info.find(" \"" + (c / "My Suite/read.me").string() + "\"\n"), std::string::npos) << info;
  std::string news = Bytes(dataHome / "applications/orbitane-OR_Orbinews.desktop");
  // Path holds one plain value rather than a command line, so the blank stands there without
  // quotes.
  EXPECT_NE(news.find("Path=" + (c / "My Suite/Orbinews").string() + "\n"), std::string::npos) << news;

  // Orbinews stays selected from the first run, which is why its program is expected below the new
  // target as well. "C:Quorvane" has to end up as C:\Quorvane.
  SetTarget("C:Quorvane");
  Install();
  EXPECT_TRUE(Status().ends_with("***** Installation Complete *****\r\n")) << Status();
  for (const char* file : {"Quorvane/read.me", "Quorvane/tools/ping.exe", "Quorvane/Orbinews/Orbinews.exe"})
    EXPECT_TRUE(fs::exists(c / file)) << file;
  std::string ping = Bytes(dataHome / "applications/orbitane-OR_PING.desktop");
  // The entry has the same file name for both targets, so this also shows that the second run
  // rewrote it to point away from "My Suite".
  EXPECT_NE(ping.find("Path=" + (c / "Quorvane/tools").string() + "\n"), std::string::npos) << ping;
}

TEST_F(InstallRun, TwoRunsLeaveOneDesktopObjectPerIdAndValidMenuEntries) {
  StartOnMedium();
  Select({"Orbinews", "Orbimail"});
  Install();
  Install();
  EXPECT_EQ(Tree(desktop), (std::vector<std::string>{"OR_HELP.object", "OR_INFO.object", "OR_MAIN.object",
                                                     "OR_Orbimail.object", "OR_Orbinews.object", "OR_PING.object",
                                                     "OR_UNINSTALL.object"}));
  std::vector<std::string> entries = Tree(dataHome / "applications");
  // OR_MAIN is absent because it is a folder: its menu side is a .directory file in a neighbouring
  // directory.
  EXPECT_EQ(entries, (std::vector<std::string>{"orbitane-OR_HELP.desktop", "orbitane-OR_INFO.desktop",
                                               "orbitane-OR_Orbimail.desktop", "orbitane-OR_Orbinews.desktop",
                                               "orbitane-OR_PING.desktop", "orbitane-OR_UNINSTALL.desktop"}));
  // The path climbs out of "applications", so the loop can put the same directory in front of it
  // and validate the folder's file with the others.
  entries.push_back("../desktop-directories/orbitane-OR_MAIN.directory");
  for (const std::string& entry : entries) {
    testing_support::ProgramResult valid =
        testing_support::RunProgram("/usr/bin/desktop-file-validate", {(dataHome / "applications" / entry).string()});
    EXPECT_EQ(valid.exitCode, 0) << entry << ": " << valid.output;
  }
  std::string news = Bytes(desktop / "OR_Orbinews.object");
  EXPECT_NE(news.find("Quorvane Orbinews"), std::string::npos) << news;
  std::string folder = Bytes(dataHome / "desktop-directories/orbitane-OR_MAIN.directory");
  EXPECT_NE(folder.find("Quorvane Orbitane"), std::string::npos) << folder;
}

}  // namespace
}  // namespace e2e
