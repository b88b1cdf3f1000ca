// orbitane-install-unattended as an administrator runs it: on a medium that
// tools/mkmedium made, in a temporary drive map whose C: is the boot drive.
#include <testing/process.h>
#include <testing/tempdir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::ProgramResult;

// The tests compare the file byte for byte with this, so its CR LF line ends matter and it is
// written in binary mode. LIBPATH ends without a semicolon; the installer's change is expected to
// append one and its directory.
constexpr const char* kConfigSys = "REM the system\r\nLIBPATH=.;C:\\OS2\\DLL\r\nSET PATH=C:\\OS2\r\n";

// Each test gets a fresh directory tree of its own, and the drive, the media, the desktop and the
// temporary files of the program all lie in it, so no test sees what another one left.
class UnattendedInstall : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(c);
    fs::create_directories(tmp);
    std::ofstream(c / "CONFIG.SYS", std::ios::binary) << kConfigSys;
  }

  // The further options go after the fixed arguments of the script. A failed ASSERT leaves only
  // this function, which must return void for it, so the calling test goes on and fails again at
  // its own checks.
  void MakeMedium(const fs::path& where, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{MKMEDIUM, where.string(), "--install", INSTALLER};
    args.insert(args.end(), options.begin(), options.end());
    ProgramResult made = testing_support::RunProgram("/usr/bin/python3", args);
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }

  // Disk 1 in disk1, with the application of disk 2 and its marker in disk2.
  void MakeMediumInTwoDisks() {
    MakeMedium(disk1);
    fs::create_directories(disk2);
    // Moved, not copied: with the archive and the marker gone from disk1, Orbiftp can be installed
    // only after the drive has been changed to disk2. A missing file makes rename throw, which
    // fails the test.
    for (const char* name : {"Orbiftp.zip", "2.dsk"}) fs::rename(disk1 / name, disk2 / name);
  }

  // C: is the only drive given to the program, and TMPDIR points to a directory that nothing else
  // in the tests uses, so that a test can tell from its being empty that the program cleaned up.
  ProgramResult Run(const std::vector<std::string>& args) {
    return testing_support::RunProgram(UNATTENDED, args,
                                       {"OS2_DRIVES=C=" + c.string(), "OS2_BOOTDRIVE=C",
                                        "OS2_DESKTOP=" + (dir.path() / "desktop").string(),
                                        "OS2_SEMDIR=" + (dir.path() / "sem").string(),
                                        "XDG_DATA_HOME=" + (dir.path() / "data").string(),
                                        "XDG_CONFIG_HOME=" + (dir.path() / "config").string(), "TMPDIR=" + tmp.string()});
  }

  // The lines of the output in which each of the expected lines is, in
  // the order given; the first expected line missing otherwise.
  static std::string MissingInOrder(const std::string& output, const std::vector<std::string>& expected) {
    // Lines in between are allowed, but each expected line must match whole, which the newlines
    // around it see to; the one put before the output serves its first line. The search goes on at
    // the last character of the line found, so that the newline after it can open the next match:
    // in "\nA\nB\n", A is found at 0, at becomes 1, and B is found at 2. An empty result means
    // that none is missing.
    size_t at = 0;
    for (const std::string& line : expected) {
      size_t found = ("\n" + output).find("\n" + line + "\n", at);
      if (found == std::string::npos) return line;
      at = found + line.size();
    }
    return "";
  }

  // Has to stay the first member: the paths below are initialized from it in the order of
  // declaration.
  testing_support::TemporaryDirectory dir;
  fs::path c = dir.path() / "c";
  fs::path disk1 = dir.path() / "disk1";
  fs::path disk2 = dir.path() / "disk2";
  fs::path tmp = dir.path() / "tmp";
};

// Follows one run from its first line to its last, then looks at what it left on the drive, in the
// log, on the medium and in the temporary directory.
TEST_F(UnattendedInstall, ACompleteInstallationPrintsEachStatusLineOnceInOrder) {
  MakeMedium(disk1);
  fs::path log = dir.path() / "install.log";
  ProgramResult r = Run({"--source", disk1.string(), "--target", "C:\\Suite", "--select", "Orbinews,Orbimail", "--log",
                         log.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(MissingInOrder(r.output, {"Installing from " + disk1.string() + " (drive A:) into C:\\Suite: Orbinews, Orbimail",
                                      "Unpacking base programs", "Unpacking general tools", "Build WPS Objects",
                                      "Installing Orbinews", "Orbinews:Application directory created",
                                      "Orbinews:Installation completed", "Installing Orbimail",
                                      "Orbimail:Application directory created", "Orbimail:Installation completed",
                                      "Message: Would you like your CONFIG.SYS File modified automatically?", "Answered: No",
                                      "Message: You will need to add C:\\Suite to the LIBPATH in CONFIG.SYS", "Answered: OK",
                                      "***** Installation Complete *****", "Result: installation complete"}),
            "")
      << r.output;
  // The status field is read again and again during a run, so a mistake in counting what was
  // printed would show as a repeated line. The first and the last occurrence being the same proves
  // there is just one.
  EXPECT_EQ(r.output.find("Installing Orbinews"), r.output.rfind("Installing Orbinews")) << "printed once";
  EXPECT_TRUE(r.output.ends_with("Result: installation complete\n")) << r.output;
  EXPECT_TRUE(fs::exists(c / "Suite/Orbinews/Orbinews.exe"));
  EXPECT_TRUE(fs::exists(c / "Suite/Orbimail/Orbimail.exe"));
  EXPECT_FALSE(fs::exists(c / "Suite/Orbiftp")) << "not selected";
  EXPECT_EQ(FileBytes(c / "CONFIG.SYS"), kConfigSys) << "--config-sys no is the default";
  std::string written = FileBytes(log);
  // The first text shows that the installer took drive A: as its source, the second that the log
  // was fetched after the installer had finished writing it.
  EXPECT_NE(written.find("Default Source:A:\\"), std::string::npos) << written;
  EXPECT_NE(written.find("Log Closed"), std::string::npos) << "the whole log: " << written;
  EXPECT_FALSE(fs::exists(disk1 / "install.log")) << "the medium is only read";
  EXPECT_TRUE(fs::is_empty(tmp)) << "the drive's temporary directory is gone";
}

// Gives neither --target nor --select, so it also covers the installer's default directory and a
// run without applications, which is complete when the closing line alone appears.
TEST_F(UnattendedInstall, ConfigSysYesLetsTheInstallerChangeIt) {
  MakeMedium(disk1);
  ProgramResult r = Run({"--source", disk1.string(), "--config-sys", "yes"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(MissingInOrder(r.output, {"Message: Would you like your CONFIG.SYS File modified automatically?",
                                      "Answered: Yes", "CONFIG.SYS modified, original in CONFIG.OR",
                                      "Result: installation complete"}),
            "")
      << r.output;
  std::string config = FileBytes(c / "CONFIG.SYS");
  // The new directory must be appended to the LIBPATH that was there, and the copy must hold the
  // file as it was before the change.
  EXPECT_NE(config.find("LIBPATH=.;C:\\OS2\\DLL;C:\\Quorvane"), std::string::npos) << config;
  EXPECT_EQ(FileBytes(c / "config.or"), kConfigSys);
}

// Applications below the container's view are scrolled to and selected;
// those around them stay unselected.
TEST_F(UnattendedInstall, ApplicationsOutOfViewAreScrolledToAndSelected) {
  MakeMedium(disk1);
  std::string catalogue;
  // Thirty entries push the last one far down the list. They have no archive on the medium, so
  // selecting one of them makes its installation fail.
  for (int i = 0; i < 30; ++i) catalogue += "Filler" + std::to_string(i) + "\tNot on the medium\t1 KB\t1\r\n";
  std::ofstream(disk1 / "install.app", std::ios::binary | std::ios::app) << catalogue;
  std::ofstream(disk1 / "install.app", std::ios::binary | std::ios::app) << "Orbilast\tThe last one\t1 KB\t1\r\n";
  // Orbilast gets a copy of the Orbinews archive, which is why Orbinews.exe is looked for in its
  // directory below.
  fs::copy_file(disk1 / "Orbinews.zip", disk1 / "Orbilast.zip");
  ProgramResult r = Run({"--source", disk1.string(), "--select", "Orbilast,Filler20"});
  EXPECT_EQ(r.exitCode, 1) << "Filler20 has no archive: " << r.output;
  // The names come back in the order of the catalogue, not in that of --select. Orbilast is
  // installed although Filler20, before it, fails.
  EXPECT_EQ(MissingInOrder(r.output, {"Installing from " + disk1.string() + " (drive A:) into C:\\Quorvane\\: Filler20, Orbilast",
                                      "Orbilast:Installation completed",
                                      "Result: installation incomplete (not installed: Filler20)"}),
            "")
      << r.output;
  EXPECT_TRUE(fs::exists(c / "Quorvane/Orbilast/Orbinews.exe"));
  // Filler19 is the neighbour of a selected entry, so its absence shows that the selection did not
  // spill over. Having no archive, it would not be installed in any case, but a selected name is
  // also reported in the first line.
  EXPECT_FALSE(fs::exists(c / "Quorvane/Filler19"));
}

// Disk 2 is put into the drive when the installer asks for it; a disk that
// is not given, or is not the disk asked for, ends the application as
// Cancel does, and the installation incomplete.
TEST_F(UnattendedInstall, TheDisksOfAMediumInSeveralDisks) {
  struct Case {
    std::string disk2;  // the directory --disk 2 names, "" for none
    int exitCode;
    std::vector<std::string> lines;
  };
  const fs::path elsewhere = dir.path() / "not-disk2";
  // The three cases are the right disk, no disk and a wrong one. The wrong directory is readable,
  // so it goes into the drive and the first prompt is answered OK; only when the installer asks
  // for the same disk again is it told Cancel. That is why its lines begin with the OK and have
  // the prompt after it.
  const std::vector<Case> cases = {
      {disk2.string(), 0,
       {"Message: Please insert Installation disk #2 into A:", "Disk 2 (" + disk2.string() + ") is in the drive",
        "Answered: OK", "Orbiftp:Installation completed", "Result: installation complete"}},
      {"", 1,
       {"Message: Please insert Installation disk #2 into A:", "No --disk 2 was given: the installer is told Cancel",
        "Answered: Cancel", "Orbiftp:Installation aborted by user", "Result: installation incomplete (not installed: Orbiftp)"}},
      {elsewhere.string(), 1,
       {"Answered: OK", "Message: Please insert Installation disk #2 into A:",
        elsewhere.string() + " holds no 2.dsk, so it is not disk 2: the installer is told Cancel", "Answered: Cancel",
        "Orbiftp:Installation aborted by user", "Result: installation incomplete (not installed: Orbiftp)"}},
  };
  MakeMediumInTwoDisks();
  fs::create_directories(elsewhere);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.disk2);
    // The cases share one drive: without this, the Orbiftp of the first case would still be there
    // for the two that must not install it.
    fs::remove_all(c / "Quorvane");
    std::vector<std::string> args{"--source", disk1.string(), "--all"};
    if (!test.disk2.empty()) args.insert(args.end(), {"--disk", "2=" + test.disk2});
    ProgramResult r = Run(args);
    EXPECT_EQ(r.exitCode, test.exitCode) << r.output;
    EXPECT_EQ(MissingInOrder(r.output, test.lines), "") << r.output;
    // The program of disk 2 must be there exactly when the run counts as complete.
    EXPECT_EQ(fs::exists(c / "Quorvane/Orbiftp/Orbiftp.exe"), test.exitCode == 0);
    EXPECT_TRUE(fs::exists(c / "Quorvane/Orbinews/Orbinews.exe")) << "disk 1's applications either way";
  }
}

TEST_F(UnattendedInstall, BadArgumentsAndUnreadableMediaChangeNothing) {
  MakeMedium(disk1);
  fs::create_directories(dir.path() / "empty");
  fs::create_directories(dir.path() / "no-catalogue");
  // With the installer in place but no install.app beside it, this directory passes the first
  // check of a medium and is refused at the catalogue.
  fs::copy_file(disk1 / "install", dir.path() / "no-catalogue/install");
  const std::string medium = disk1.string();
  // Used by the last case, where the log can be written but the selection is wrong: the file must
  // not be emptied before all else is checked.
  const fs::path earlierLog = dir.path() / "earlier.log";
  std::ofstream(earlierLog) << "an earlier run's log\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "--source DIR is needed"},
      {{"--source"}, "--source needs a value"},
      {{"--source", medium, "--frobnicate"}, "unknown option --frobnicate"},
      {{"--source", medium, "stray"}, "unexpected argument \"stray\""},
      {{"--source", medium, "--config-sys", "maybe"}, "--config-sys takes yes or no, not \"maybe\""},
      {{"--source", medium, "--disk", "2"}, "--disk takes N=DIR, not \"2\""},
      {{"--source", medium, "--disk", "1=" + medium}, "disk 1 is the --source directory"},
      {{"--source", medium, "--select", "Orbinews", "--all"}, "--select and --all exclude each other"},
      {{"--source", medium, "--target", "C:\\A", "--target", "C:\\B"}, "--target is given twice"},
      {{"--source", (dir.path() / "missing").string()}, "is not a directory"},
      {{"--source", (dir.path() / "empty").string()}, "it holds no installer (install)"},
      {{"--source", (dir.path() / "no-catalogue").string()}, "it holds no readable catalogue (install.app)"},
      {{"--source", medium, "--disk", "2=" + (dir.path() / "missing").string()}, "disk 2: "},
      {{"--source", medium, "--log", (dir.path() / "missing/install.log").string()}, "cannot be written"},
      {{"--source", medium, "--select", "Orbinews,Orbinope", "--log", earlierLog.string()},
       "the medium's catalogue offers no Orbinope (it offers Orbinews, Orbimail, Orbiftp)"},
  };
  // The message is searched for as a part of the output, since some messages also hold a path that
  // differs from run to run. The checks of the drive are repeated after each case, so that a
  // change is blamed on the arguments that made it.
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    ProgramResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(c / "Quorvane")) << "nothing installed";
    EXPECT_EQ(FileBytes(c / "CONFIG.SYS"), kConfigSys);
  }
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_EQ(FileBytes(earlierLog), "an earlier run's log\n") << "a refused run leaves the log file alone";
}

}  // namespace
