// Taking an installation away again with orbitane-uninstall: what the
// installer put on the drive, the desktop, the menu and CONFIG.SYS goes,
// what a person changed or put there stays.
#include "session.h"

#include <testing/pmctl.h>
#include <testing/process.h>

#include <signal.h>

#include <fstream>
#include <map>

namespace e2e {
namespace {

// Every file, link and directory below a directory with what it holds
// ("dir/" for a directory, "-> target" for a link), by relative path.
std::map<std::string, std::string> Snapshot(const fs::path& top) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(top, ec); it != fs::recursive_directory_iterator(); ++it) {
    std::string below = fs::relative(it->path(), top).string();
    if (it->is_symlink())
      entries[below] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      entries[below] = "dir/";
    else
      entries[below] = testing_support::FileBytes(it->path());
  }
  return entries;
}

constexpr const char* kConfigSys = "REM the machine's own\r\nLIBPATH=.;C:\\OS2\\DLL\r\nSET X=1\r\n";

class Uninstall : public InstallerSession {
 protected:
  // C: with a CONFIG.SYS, and the installer started on a medium.
  void SetUp() override {
    fs::create_directories(c);
    std::ofstream(c / "config.sys", std::ios::binary) << kConfigSys;
    StartOnMedium();
  }

  // Everything an installation may touch, as it is now.
  std::map<std::string, std::string> Machine() const {
    std::map<std::string, std::string> all;
    for (const auto& [name, top] : {std::pair{"c", c}, {"desktop", desktop}, {"data", dataHome},
                                    {"config", dir.path() / "config"}})
      for (const auto& [below, content] : Snapshot(top)) all[std::string(name) + "/" + below] = content;
    return all;
  }

  testing_support::ProgramResult Uninstaller(const std::vector<std::string>& args) const {
    return OnThisMachine(UNINSTALLER, args);
  }
  // A program with the drives, desktop and menus of this machine.
  testing_support::ProgramResult OnThisMachine(const std::string& program, const std::vector<std::string>& args,
                                               const std::string& input = "") const {
    return testing_support::RunProgram(program, args,
                                       {"OS2_DRIVES=C=" + c.string() + ";D=" + d.string(), "OS2_BOOTDRIVE=C",
                                        "OS2_DESKTOP=" + desktop.string(), "XDG_DATA_HOME=" + dataHome.string(),
                                        "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                                        "OS2_SEMDIR=" + (dir.path() / "sem").string()},
                                       input);
  }

  // The menu directories are made by the desktop's first object and stay,
  // as they would for any program's entries; only what lies in them counts.
  static std::map<std::string, std::string> WithoutEmptyMenuDirectories(std::map<std::string, std::string> all) {
    std::erase_if(all, [](const auto& entry) {
      return entry.second == "dir/" && !entry.first.starts_with("c/");
    });
    return all;
  }
};

TEST_F(Uninstall, LeavesTheMachineAsBeforeTheInstallation) {
  auto before = WithoutEmptyMenuDirectories(Machine());
  Select({"Orbinews", "Orbiftp"});
  Install(kChangeConfigSys);
  const std::string installed = Bytes(c / "config.sys");
  ASSERT_NE(installed, kConfigSys);
  ASSERT_TRUE(fs::exists(desktop / "OR_Orbinews.object"));
  ASSERT_TRUE(fs::exists(dataHome / "applications/orbitane-OR_Orbinews.desktop"));
  EXPECT_EQ(Close(), 0);

  auto dry = Uninstaller({"--dry-run", "C:\\Quorvane"});
  EXPECT_EQ(dry.exitCode, 0) << dry.output;
  EXPECT_NE(dry.output.find("would remove C:\\Quorvane\\Orbinews\\Orbinews.exe\n"), std::string::npos) << dry.output;
  EXPECT_NE(dry.output.find("would remove the desktop object <OR_MAIN>\n"), std::string::npos) << dry.output;
  EXPECT_TRUE(fs::exists(c / "Quorvane/Orbinews/Orbinews.exe")) << "a dry run changes nothing";

  auto run = Uninstaller({"--yes", "C:\\Quorvane"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  auto after = WithoutEmptyMenuDirectories(Machine());
  // The CONFIG.SYS edit keeps its backup, as the installer's does.
  EXPECT_EQ(after["c/config.or"], installed);
  after.erase("c/config.or");
  EXPECT_EQ(after, before);
  EXPECT_EQ(Bytes(c / "config.sys"), kConfigSys) << "byte for byte";

  auto again = Uninstaller({"--yes", "C:\\Quorvane"});
  EXPECT_EQ(again.exitCode, 2) << "no record left: " << again.output;
  EXPECT_NE(again.output.find("there is no record of an installation in C:\\Quorvane"), std::string::npos);
}

TEST_F(Uninstall, ChangedFilesAndWhatAPersonAddedAreKept) {
  Select({"Orbinews"});
  Install();
  EXPECT_EQ(Close(), 0);
  std::ofstream(c / "Quorvane/Orbinews/Orbinews.svr", std::ios::app) << "Server=news.example\n";
  std::ofstream(c / "Quorvane/read.me", std::ios::trunc) << "my notes\n";
  std::ofstream(c / "Quorvane/tools/mine.txt") << "mine\n";
  auto run = Uninstaller({"--yes", "C:\\Quorvane"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("kept C:\\Quorvane\\Orbinews\\Orbinews.svr: it has changed since it was installed\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("kept C:\\Quorvane\\read.me: it has changed"), std::string::npos) << run.output;
  EXPECT_EQ(Tree(c / "Quorvane"), (std::vector<std::string>{"Orbinews/Orbinews.svr", "read.me", "tools/mine.txt"}));
  EXPECT_EQ(Bytes(c / "Quorvane/read.me"), "my notes\n");
  EXPECT_EQ(Tree(desktop), std::vector<std::string>{});
}

// A link planted in the target, where a directory or a file was installed,
// is left as it is with what it leads to.
TEST_F(Uninstall, ALinkInTheTargetIsNotFollowed) {
  Install();
  EXPECT_EQ(Close(), 0);
  fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  fs::copy_file(c / "Quorvane/tools/ping.exe", outside / "ping.exe");
  fs::copy_file(c / "Quorvane/read.me", outside / "read.me");
  fs::remove_all(c / "Quorvane/tools");
  fs::create_directory_symlink(outside, c / "Quorvane/tools");
  fs::remove(c / "Quorvane/read.me");
  fs::create_symlink(outside / "read.me", c / "Quorvane/read.me");
  auto run = Uninstaller({"--yes", "C:\\Quorvane"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("kept C:\\Quorvane\\tools\\ping.exe: a symbolic link stands where a directory goes: "
                            "tools; it is not followed\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(Tree(outside), (std::vector<std::string>{"ping.exe", "read.me"}));
  EXPECT_TRUE(fs::is_symlink(c / "Quorvane/tools"));
  EXPECT_TRUE(fs::is_symlink(c / "Quorvane/read.me"));
}

// A manifest that names anything outside the target is refused whole.
TEST_F(Uninstall, AManifestNamingPathsOutsideTheTargetIsRefused) {
  Install();
  EXPECT_EQ(Close(), 0);
  std::ofstream(c / "x") << "not the suite's\n";
  const std::string manifest = Bytes(c / "Quorvane/install.manifest");
  const std::string hash(64, '0');
  for (const std::string& line : std::vector<std::string>{"file " + hash + " 16 ..\\..\\x", "file " + hash + " 16 ..\\x",
                                  "file " + hash + " 16 C:\\x", "file " + hash + " 16 \\x",
                                  "file " + hash + " 16 tools\\..\\..\\x", "directory ..", "directory /tmp",
                                  "remove everything"}) {
    std::ofstream(c / "Quorvane/install.manifest", std::ios::binary | std::ios::trunc) << manifest << line << "\n";
    auto before = Machine();
    auto run = Uninstaller({"--yes", "C:\\Quorvane"});
    EXPECT_EQ(run.exitCode, 2) << line << "\n" << run.output;
    EXPECT_NE(run.output.find(line), std::string::npos) << "the line is named: " << run.output;
    EXPECT_EQ(Machine(), before) << line;
  }
}

TEST_F(Uninstall, TwoInstallationsInTwoTargetsAreRemovedIndependently) {
  Select({"Orbinews"});
  Install(kChangeConfigSys);
  SetTarget("C:\\Second");
  Install(kChangeConfigSys);
  EXPECT_EQ(Close(), 0);
  const auto secondTree = Snapshot(c / "Second");
  const std::string ping = Bytes(desktop / "OR_PING.object");
  ASSERT_NE(ping.find("Second"), std::string::npos) << "the second installation has the suite's objects: " << ping;

  auto first = Uninstaller({"--yes", "C:\\Quorvane"});
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_FALSE(fs::exists(c / "Quorvane"));
  EXPECT_EQ(Snapshot(c / "Second"), secondTree);
  EXPECT_EQ(Bytes(desktop / "OR_PING.object"), ping);
  EXPECT_TRUE(fs::exists(dataHome / "applications/orbitane-OR_Orbinews.desktop"));
  EXPECT_NE(first.output.find("kept the desktop object <OR_PING>: it belongs to another installation"),
            std::string::npos)
      << first.output;
  EXPECT_NE(Bytes(c / "config.sys").find("LIBPATH=.;C:\\OS2\\DLL;C:\\Second;\r\n"), std::string::npos)
      << Bytes(c / "config.sys");

  auto second = Uninstaller({"--yes", "C:\\Second"});
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_FALSE(fs::exists(c / "Second"));
  EXPECT_EQ(Tree(desktop), std::vector<std::string>{});
  // The statement is no longer what either installation left, so the entry
  // alone goes; the ";" the first one added stays.
  EXPECT_NE(Bytes(c / "config.sys").find("LIBPATH=.;C:\\OS2\\DLL;\r\n"), std::string::npos)
      << Bytes(c / "config.sys");
}

// Stopped part of the way (the objects gone and some of the files), the
// next run finishes the work.
TEST_F(Uninstall, ASecondRunFinishesWhatAnInterruptedOneLeft) {
  Select({"Orbinews"});
  Install();
  EXPECT_EQ(Close(), 0);
  // One object gone with its menu entry, one stopped between the two.
  fs::remove(desktop / "OR_Orbinews.object");
  fs::remove(dataHome / "applications/orbitane-OR_Orbinews.desktop");
  fs::remove(dataHome / "applications/orbitane-OR_PING.desktop");
  fs::remove(c / "Quorvane/INSTALL.ICO");
  fs::remove_all(c / "Quorvane/Orbinews");
  auto run = Uninstaller({"--yes", "C:\\Quorvane"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(c / "Quorvane"));
  EXPECT_EQ(Tree(desktop), std::vector<std::string>{});
  EXPECT_EQ(Tree(dataHome / "applications"), std::vector<std::string>{});
}

// The suite's folder holds an Uninstall object whose menu entry starts the
// uninstaller's dialog for the target: it lists what goes and what stays,
// and Remove takes the suite away, the status field saying what was done.
TEST_F(Uninstall, TheDesktopsUninstallObjectOpensADialogThatRemovesTheSuite) {
  Install();
  EXPECT_EQ(Close(), 0);
  std::ofstream(c / "Quorvane/read.me", std::ios::trunc) << "my notes\n";
  const std::string target = (c / "Quorvane").string();
  std::string entry = Bytes(dataHome / "applications/orbitane-OR_UNINSTALL.desktop");
  EXPECT_NE(entry.find("\nExec=" + std::string(UNINSTALLER) + " --dialog " + target + "\n"), std::string::npos)
      << entry;

  // As the menu entry starts it.
  const std::string channel = (dir.path() / "uninstall.socket").string();
  auto call = [&](const std::string& op, const std::vector<std::string>& fields = {}, const std::string& wait = "0") {
    return testing_support::PmctlCall(PMCTL, channel, op, fields, wait);
  };
  auto hwnd = [&](int id) { return std::to_string(call("find", {"id=" + std::to_string(id)})["hwnd"].get<unsigned long>()); };
  pid_t dialog = testing_support::StartProgram(
      UNINSTALLER, {"--dialog", target},
      {"OS2_DRIVES=C=" + c.string() + ";D=" + d.string(), "OS2_BOOTDRIVE=C", "OS2_DESKTOP=" + desktop.string(),
       "XDG_DATA_HOME=" + dataHome.string(), "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
       "OS2_DISPLAY=headless", "OS2_AUTOMATION=" + channel});
  ASSERT_GT(dialog, 0);
  ASSERT_TRUE(call("idle", {}, "10")["idle"]);
  std::vector<std::string> listed;
  const Json list = call("content", {"hwnd=" + hwnd(302)});
  for (const Json& item : list["items"]) listed.push_back(item["text"]);
  // What stays comes first, where it is seen without scrolling.
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ(listed[0], "would keep C:\\Quorvane\\read.me: it has changed since it was installed");
  EXPECT_EQ(listed[1], "would keep C:\\Quorvane: it holds what was not installed");
  EXPECT_EQ(listed[2], "would remove the desktop object <OR_UNINSTALL>");
  EXPECT_TRUE(fs::exists(c / "Quorvane/tools/ping.exe")) << "nothing goes before Remove";

  call("click", {"hwnd=" + hwnd(303)});
  call("idle");
  std::string status = call("content", {"hwnd=" + hwnd(305)})["text"];
  EXPECT_NE(status.find("removed C:\\Quorvane\\tools\\ping.exe\r\n"), std::string::npos) << status;
  EXPECT_TRUE(status.ends_with("***** The suite is removed *****\r\n")) << status;
  EXPECT_EQ(Tree(c / "Quorvane"), std::vector<std::string>{"read.me"});
  EXPECT_EQ(Tree(desktop), std::vector<std::string>{});
  EXPECT_EQ(call("find", {"text=Close"})["hwnd"], std::stoul(hwnd(2))) << "Cancel became Close";
  call("click", {"hwnd=" + hwnd(2)});
  int code = testing_support::WaitProgramEnd(dialog);
  if (dialog > 0) kill(dialog, SIGKILL);
  EXPECT_EQ(code, 0);
}

// Without --yes the list is shown and the question asked once on the
// terminal: No removes nothing, Yes removes the suite.
TEST_F(Uninstall, OnATerminalItAsksOnce) {
  Install();
  EXPECT_EQ(Close(), 0);
  const std::string command = std::string(UNINSTALLER) + " 'C:\\Quorvane'";
  auto no = OnThisMachine("/usr/bin/script", {"-qec", command, "/dev/null"}, "n\n");
  EXPECT_EQ(no.exitCode, 0) << no.output;
  EXPECT_NE(no.output.find("would remove C:\\Quorvane\\read.me"), std::string::npos) << no.output;
  EXPECT_NE(no.output.find("Remove the suite as listed above? [y/N] "), std::string::npos) << no.output;
  EXPECT_NE(no.output.find("Nothing was removed."), std::string::npos) << no.output;
  EXPECT_TRUE(fs::exists(c / "Quorvane/read.me"));
  auto yes = OnThisMachine("/usr/bin/script", {"-qec", command, "/dev/null"}, "y\n");
  EXPECT_EQ(yes.exitCode, 0) << yes.output;
  EXPECT_FALSE(fs::exists(c / "Quorvane"));
}

TEST_F(Uninstall, BadArgumentsAndAMissingRecordEndWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no target given"},
      {{"--force", "C:\\Quorvane"}, "unknown option --force"},
      {{"C:\\Quorvane", "C:\\Other"}, "one target only: C:\\Other"},
      {{"--yes", "C:\\Nothing"}, "there is no record of an installation in C:\\Nothing"},
      // Asked without a terminal, nothing is removed.
      {{"C:\\Quorvane"}, "not asked on a terminal"},
  };
  Install();
  EXPECT_EQ(Close(), 0);
  for (const Case& test : cases) {
    auto run = Uninstaller(test.args);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(test.message), std::string::npos) << run.output;
  }
  EXPECT_TRUE(fs::exists(c / "Quorvane/install.manifest"));
}

}  // namespace
}  // namespace e2e
