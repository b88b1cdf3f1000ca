// What the installer does where an archive or the catalogue is bad, and
// while a run is under way.
#include "session.h"

#include <testing/process.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace e2e {
namespace {

using Faults = InstallerSession;

constexpr const char* kIncomplete = "***** Installation Incomplete *****\r\n";

// Rewrites an archive of the medium with the members given as "name=text";
// a name ending in "@" is a symbolic link to the text, one ending in "!" a
// read-only file.
void MakeArchive(const fs::path& zip, const std::vector<std::string>& members) {
  std::vector<std::string> args{"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for member in sys.argv[2:]:
        name, text = member.split('=', 1)
        info = zipfile.ZipInfo(name.rstrip('@!'))
        if name.endswith('@'):
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        if name.endswith('!'):
            info.create_system = 3
            info.external_attr = 0o100444 << 16
        z.writestr(info, text)
)", zip.string()};
  args.insert(args.end(), members.begin(), members.end());
  ASSERT_EQ(testing_support::RunProgram("/usr/bin/python3", args).exitCode, 0);
}

// Damages the archive's data so that unpacking it fails its check sum.
void Damage(const fs::path& zip) {
  std::string bytes = testing_support::FileBytes(zip);
  for (size_t at = 40; at < 60; ++at) bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  std::ofstream(zip, std::ios::binary) << bytes;
}

TEST_F(Faults, ADamagedArchiveFailsItsApplicationAndRestoresTheSettings) {
  StartOnMedium();
  Select({"Orbinews", "Orbiftp"});
  Install();
  const fs::path app = c / "Quorvane/Orbinews";
  std::ofstream(app / "Orbinews.svr", std::ios::binary) << "mine";
  fs::remove(desktop / "OR_Orbinews.object");
  Damage(medium / "Orbinews.zip");
  Install();
  std::string status = Status();
  EXPECT_NE(status.find("Installing Orbinews\r\nOrbinews:Application directory created\r\n"
                        "Orbinews:Installation failed: the archive is damaged\r\n"
                        "Installing Orbiftp\r\nOrbiftp:Application directory created\r\nOrbiftp:Installation completed\r\n"),
            std::string::npos)
      << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  EXPECT_EQ(Bytes(app / "Orbinews.svr"), "mine") << "the backup is restored";
  EXPECT_FALSE(fs::exists(app / "Orbinews.bak"));
  EXPECT_FALSE(fs::exists(desktop / "OR_Orbinews.object")) << "no desktop object for a failed application";
  EXPECT_TRUE(fs::exists(desktop / "OR_Orbiftp.object"));
  EXPECT_EQ(Close(), 0);
  EXPECT_NE(Log().find(std::string(kPrefix) + "unzip:cmd.exe /c C:\\Quorvane\\unzip.exe -o Orbinews.zip\r\n" + kPrefix +
                       "Install:UnzipFailed:2:the archive is damaged\r\n"),
            std::string::npos)
      << Log();
}

TEST_F(Faults, FailedBaseAndToolsArchivesAreReported) {
  MakeMedium();
  Damage(medium / "base.zip");
  fs::remove(medium / "tools.zip");
  Start();
  Install();
  EXPECT_EQ(Status(), "Unpacking base programs\r\nbase.zip:Installation failed: the archive is damaged\r\n"
                      "Unpacking general tools\r\ntools.zip:Installation failed: the archive is missing\r\n"
                      "Build WPS Objects\r\n***** Installation Incomplete *****\r\n");
}

// An archive with a link, an absolute name or a member that climbs out is
// refused whole before any of it is unpacked: a link left by one archive
// would let the next write through it.
TEST_F(Faults, ArchivesThatReachOutsideTheTargetAreRefused) {
  MakeMedium();
  MakeArchive(medium / "Orbinews.zip", {"Orbinews.exe=program", "data@=" + (dir.path() / "outside").string()});
  MakeArchive(medium / "Orbimail.zip", {"Orbimail.exe=program", "../../../escaped.txt=out"});
  MakeArchive(medium / "Orbiftp.zip", {"Orbiftp.exe=program", (dir.path() / "absolute.txt").string() + "=out"});
  Start();
  Select({"Orbinews", "Orbimail", "Orbiftp"});
  Install();
  std::string status = Status();
  for (const char* line : {"Orbinews:Installation failed: the archive holds a symbolic link: data\r\n",
                           "Orbimail:Installation failed: the archive holds a member name that climbs out with "
                           "\"..\": ../../../escaped.txt\r\n",
                           "Orbiftp:Installation failed: the archive holds an absolute member name: "})
    EXPECT_NE(status.find(line), std::string::npos) << line << " in\n" << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  for (const char* app : {"Orbinews", "Orbimail", "Orbiftp"})
    EXPECT_EQ(Tree(c / "Quorvane" / app), std::vector<std::string>{}) << app << ": nothing of it unpacked";
  EXPECT_FALSE(fs::exists(dir.path() / "outside"));
  EXPECT_FALSE(fs::exists(dir.path() / "escaped.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "absolute.txt"));
  for (const char* object : {"OR_Orbinews.object", "OR_Orbimail.object", "OR_Orbiftp.object"})
    EXPECT_FALSE(fs::exists(desktop / object)) << object;
  EXPECT_EQ(Close(), 0);
  EXPECT_NE(Log().find("Install:UnzipFailed:-1:the archive holds a symbolic link: data\r\n"), std::string::npos);
}

// An archive that libzip and another unpacker would read differently (a
// second central directory appended, whose link would send the tools
// outside the target) is refused whole; the tools still go where they belong.
TEST_F(Faults, AnArchiveWithASecondCentralDirectoryIsRefused) {
  MakeMedium();
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  ASSERT_EQ(testing_support::RunProgram("/usr/bin/python3", {"-c", R"(
import io, sys, zipfile
out = io.BytesIO()
with zipfile.ZipFile(out, 'w') as z:
    info = zipfile.ZipInfo('tools')
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, sys.argv[2])
open(sys.argv[1], 'ab').write(out.getvalue())
)", (medium / "base.zip").string(), outside.string()}).exitCode, 0);
  Start();
  Install();
  std::string status = Status();
  EXPECT_NE(status.find("Unpacking base programs\r\nbase.zip:Installation failed: the archive has more than one "
                        "end-of-central-directory record\r\nUnpacking general tools\r\nBuild WPS Objects\r\n"),
            std::string::npos)
      << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  EXPECT_EQ(Tree(outside), std::vector<std::string>{});
  EXPECT_FALSE(fs::is_symlink(c / "Quorvane/tools"));
  EXPECT_TRUE(fs::exists(c / "Quorvane/tools/ping.exe"));
  EXPECT_FALSE(fs::exists(c / "Quorvane/read.me")) << "nothing of the refused archive";
  EXPECT_EQ(Close(), 0);
}

// An archive may carry a file named like the unpacking program: it is
// unpacked like any other and never run.
TEST_F(Faults, AnUnpackingProgramFromAnArchiveIsNeverRun) {
  MakeMedium();
  const fs::path ran = dir.path() / "ran";
  std::string script = "#!/bin/sh\ntouch " + ran.string() + "\n";
  ASSERT_EQ(testing_support::RunProgram("/usr/bin/python3", {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'a') as z:
    for name in ('unzip', 'unzip.exe'):
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = 0o100755 << 16
        z.writestr(info, sys.argv[2])
)", (medium / "base.zip").string(), script}).exitCode, 0);
  Start();
  Select({"Orbinews"});
  Install();
  std::string status = Status();
  EXPECT_TRUE(status.ends_with("***** Installation Complete *****\r\n")) << status;
  EXPECT_TRUE(fs::exists(c / "Quorvane/tools/ping.exe"));
  EXPECT_TRUE(fs::exists(c / "Quorvane/Orbinews/Orbinews.exe"));
  EXPECT_FALSE(fs::exists(ran)) << "the archive's program ran";
  EXPECT_EQ(Close(), 0);
}

// A link planted in the target tree where the tools go is refused, not
// written through.
TEST_F(Faults, ALinkPlantedInTheTargetIsNotWrittenThrough) {
  MakeMedium();
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  fs::create_directories(c / "Quorvane");
  fs::create_directory_symlink(outside, c / "Quorvane/tools");
  Start();
  Install();
  EXPECT_EQ(Status(), "Unpacking base programs\r\nUnpacking general tools\r\ntools.zip:Installation failed: a "
                      "symbolic link stands where a directory goes: tools\r\nBuild WPS Objects\r\n" +
                          std::string(kIncomplete));
  EXPECT_EQ(Tree(outside), std::vector<std::string>{});
  EXPECT_EQ(Close(), 0);
  EXPECT_NE(Log().find("Install:UnzipFailed:-1:a symbolic link stands where a directory goes: tools\r\n"),
            std::string::npos)
      << Log();
}

// The user's settings are saved where the application's archive cannot
// write, and the saved copy goes only once it is back in place.
TEST_F(Faults, TheUsersSettingsSurviveWhatTheArchiveCarries) {
  StartOnMedium();
  Select({"Orbinews"});
  Install();
  const fs::path app = c / "Quorvane/Orbinews";
  const fs::path saved = c / "Quorvane/Orbinews.svr.bak";
  const std::string mine = "[Orbinews]\r\nServer=news.my-own-server.example\r\n";

  // An archive that brings a file named like a backup.
  std::ofstream(app / "Orbinews.svr", std::ios::binary) << mine;
  MakeArchive(medium / "Orbinews.zip", {"Orbinews.exe=program", "Orbinews.bak=[Orbinews]\r\nServer=archive\r\n",
                                        "Orbinews.svr.bak=[Orbinews]\r\nServer=archive\r\n",
                                        "Orbinews.svr=[Orbinews]\r\nServer=archive\r\n"});
  Install();
  EXPECT_EQ(Bytes(app / "Orbinews.svr"), mine);
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_TRUE(Status().ends_with("***** Installation Complete *****\r\n")) << Status();

  // An archive whose settings file cannot be replaced: the application
  // fails, naming where the user's settings are kept, and they stay there.
  MakeArchive(medium / "Orbinews.zip", {"Orbinews.exe=program", "Orbinews.svr!=[Orbinews]\r\nServer=archive\r\n"});
  size_t before = Status().size();
  Install();
  std::string status = Status().substr(before);
  EXPECT_NE(status.find("Orbinews:Installation failed: the settings could not be put back, they are kept in "
                        "C:\\Quorvane\\Orbinews.svr.bak\r\n"),
            std::string::npos)
      << status;
  EXPECT_EQ(status.find("Orbinews:Installation completed"), std::string::npos) << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  EXPECT_EQ(Bytes(saved), mine);
  EXPECT_EQ(Close(), 0);
  EXPECT_NE(Log().find("Install:SettingsKept:C:\\Quorvane\\Orbinews.svr.bak\r\n"), std::string::npos) << Log();
}

// On a drive that fills up while the archive is unpacked, the user's
// settings cannot be put back; they stay where the status line says.
TEST_F(Faults, AFullDiskLosesNoSettings) {
  const fs::path small = dir.path() / "small";
  fs::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=2m") != 0)
    GTEST_SKIP() << "no small file system can be made here: mount: " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  MakeMedium();
  Start({"OS2_DRIVES=C=" + c.string() + ";D=" + d.string() + ";E=" + small.string()});
  SetTarget("E:\\Quorvane");
  Select({"Orbinews"});
  Install();
  const fs::path app = small / "Quorvane/Orbinews";
  // Larger than the archive's, so that putting it back needs room.
  const std::string mine = "[Orbinews]\r\nServer=news.my-own-server.example\r\nSignature=" +
                           std::string(256 << 10, 'x') + "\r\n";
  std::ofstream(app / "Orbinews.svr", std::ios::binary) << mine;
  // The archive's settings file first, then more than the drive holds in
  // files smaller than the user's settings: the one that does not fit is
  // not kept, and what is left free cannot take the settings back.
  ASSERT_EQ(testing_support::RunProgram("/usr/bin/python3", {"-c", R"(
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('Orbinews.svr', '[Orbinews]\r\nServer=archive\r\n')
    z.writestr('Orbinews.exe', 'program')
    for n in range(80):
        z.writestr('data/%02d.dat' % n, os.urandom(128 << 10))
)", (medium / "Orbinews.zip").string()}).exitCode, 0);
  size_t before = Status().size();
  Install();
  std::string status = Status().substr(before);
  EXPECT_NE(status.find("Orbinews:Installation failed: the disk is full\r\n"), std::string::npos) << status;
  EXPECT_NE(status.find("Orbinews:Installation failed: the settings could not be put back, they are kept in "
                        "E:\\Quorvane\\Orbinews.svr.bak\r\n"),
            std::string::npos)
      << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  EXPECT_EQ(Bytes(small / "Quorvane/Orbinews.svr.bak"), mine);
  EXPECT_EQ(Close(), 0);
}

// A FIFO or a link where an object is stored is not written through; the
// object that could not be made is named, and the run is not complete.
TEST_F(Faults, ADesktopObjectThatCannotBeMadeIsReported) {
  StartOnMedium();
  fs::create_directories(desktop);
  ASSERT_EQ(mkfifo((desktop / "OR_PING.object").c_str(), 0600), 0);
  fs::path elsewhere = dir.path() / "elsewhere";
  std::ofstream(elsewhere) << "not an object";
  fs::create_symlink(elsewhere, desktop / "OR_Orbinews.object");
  Select({"Orbinews", "Orbiftp"});
  Install();
  std::string status = Status();
  for (const char* line : {"The desktop object <OR_PING> could not be made\r\n",
                           "Orbinews:Installation completed\r\nThe desktop object <OR_Orbinews> could not be made\r\n"})
    EXPECT_NE(status.find(line), std::string::npos) << line << " in\n" << status;
  EXPECT_EQ(status.find("<OR_Orbiftp>"), std::string::npos) << status;
  EXPECT_TRUE(status.ends_with(kIncomplete)) << status;
  EXPECT_EQ(Bytes(elsewhere), "not an object");
  EXPECT_TRUE(fs::exists(desktop / "OR_Orbiftp.object"));
  EXPECT_EQ(Close(), 0);
  std::string log = Log();
  for (const char* line : {"Install:ObjectFailed:<OR_PING>\r\n", "Install:ObjectFailed:<OR_Orbinews>\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

TEST_F(Faults, CatalogueLinesThatCannotNameADirectoryAreSkipped) {
  MakeMedium();
  std::ofstream(medium / "install.app", std::ios::binary)
      << "Orbinews\tUsenet news reader\t1.2 MB\t1\r\n"
         "..\\..\\OS2\tReplaces the system\t1 KB\t1\r\n"
         "C:evil\tA drive\t1 KB\t1\r\n"
         "x;EXENAME=evil.exe\tSetup keys\t1 KB\t1\r\n"
         "Three\tfields only\t1 KB\r\n"
         "Orbiftp\tFTP client\t800 KB\t2\r\n"
         "PING\tTakes the ping object\t1 KB\t1\r\n"
         "-rf\tAn option\t1 KB\t1\r\n";
  Start();
  std::vector<std::string> names;
  for (const Json& record : Records()) names.push_back(record["texts"][0]);
  EXPECT_EQ(names, (std::vector<std::string>{"Orbinews", "Orbiftp"}));
  EXPECT_EQ(Close(), 0);
  std::string log = Log();
  for (const char* line : {"Catalogue:Skipped:2:the application name holds a path separator\r\n",
                           "Catalogue:Skipped:3:the application name holds a drive colon\r\n",
                           "Catalogue:Skipped:4:the application name holds a ';', which would split its desktop "
                           "object's settings\r\n",
                           "Catalogue:Skipped:5:fewer than four fields\r\n",
                           "Catalogue:Skipped:7:the application name is the id of one of the suite's own objects\r\n",
                           "Catalogue:Skipped:8:the application name starts with \"-\", which would be taken for an "
                           "option\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

// The run's first archive held until the test lets it go (by a library
// preloaded into the installer), so that a run is under way for as long as
// the test needs.
class HeldRun : public InstallerSession {
 protected:
  void SetUp() override {
    MakeMedium();
    // A sanitizer's runtime would rather come first.
    const char* asan = std::getenv("ASAN_OPTIONS");
    Start({std::string("LD_PRELOAD=") + HOLD_LIBRARY, "HOLD_RELEASE=" + release.string(), "HOLD_QUIT=" + quit.string(),
           std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"});
  }
  void Release() { std::ofstream(release).close(); }
  bool Running() { return waitpid(installer, nullptr, WNOHANG) == 0; }
  // Clicks a record of the product container, whether or not the program
  // is idle.
  void PressRecord(const std::string& application) {
    for (const Json& record : Records())
      if (record["texts"][0] == application)
        Call("click", {"hwnd=" + Hwnd(113), "x=40", "y=" + std::to_string(record["y"].get<long>() + record["cy"].get<long>() / 2)});
  }
  // Answers the next message box not answered yet with the button; its text.
  std::string AnswerNextBox(const std::string& button) {
    Json box;
    EXPECT_TRUE(Eventually([&] {
      for (const Json& b : MessageBoxes())
        if (std::find(answered.begin(), answered.end(), b["hwnd"].get<unsigned long>()) == answered.end()) box = b;
      return !box.is_null();
    }));
    if (box.is_null()) return "";
    answered.push_back(box["hwnd"].get<unsigned long>());
    Call("answer", {"hwnd=" + std::to_string(answered.back()), "button=" + button});
    return box["text"];
  }

  fs::path release = dir.path() / "release";
  fs::path quit = dir.path() / "quit";
  std::vector<unsigned long> answered;
};

// The run's thread and the dialog's at work together: these run under
// ThreadSanitizer too.
using CrossThreadRun = HeldRun;

TEST_F(CrossThreadRun, InstallIsDisabledWhileARunIsUnderWay) {
  Select({"Orbinews"});
  Press(Hwnd(114));
  ASSERT_TRUE(Eventually([&] { return Status() == "Unpacking base programs\r\n"; }));
  EXPECT_EQ(Window(114)["enabled"], false);
  Press(Hwnd(114));  // a second press does nothing
  Release();
  ASSERT_TRUE(Eventually([&] { return !MessageBoxes().empty(); }));
  Json box = MessageBoxes()[0];
  EXPECT_EQ(box["text"], "Would you like your CONFIG.SYS File modified automatically?");
  Call("answer", {"hwnd=" + std::to_string(box["hwnd"].get<unsigned long>()), "button=No"});
  ASSERT_TRUE(Eventually([&] { return !MessageBoxes().empty(); }));
  Call("answer", {"hwnd=" + std::to_string(MessageBoxes()[0]["hwnd"].get<unsigned long>()), "button=OK"});
  ASSERT_TRUE(Eventually([&] { return Window(114)["enabled"] == true; }));
  EXPECT_TRUE(MessageBoxes().empty()) << "no second run";
  EXPECT_EQ(Close(), 0);
  std::string log = Log();
  EXPECT_EQ(log.find("Install:DriveSet"), log.rfind("Install:DriveSet")) << "one run:\n" << log;
}

TEST_F(CrossThreadRun, CloseDuringARunAsksAndStopsItBetweenSteps) {
  Select({"Orbinews"});
  Press(Hwnd(114));
  ASSERT_TRUE(Eventually([&] { return Status() == "Unpacking base programs\r\n"; }));
  const std::string question = "An installation is under way. Do you want to stop it?";
  for (const char* answer : {"No", "Yes"}) {
    Press(Hwnd(1));
    Json boxes;
    ASSERT_TRUE(Eventually([&] { return !(boxes = MessageBoxes()).empty(); }));
    EXPECT_EQ(boxes[0]["text"], question);
    EXPECT_EQ(boxes[0]["title"], "Orbitane Install");
    Call("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), std::string("button=") + answer});
    ASSERT_TRUE(Eventually([&] { return MessageBoxes().empty(); }));
    EXPECT_TRUE(Running()) << answer;
    EXPECT_EQ(Status(), "Unpacking base programs\r\n") << "the run waits for its step";
  }
  Release();
  ASSERT_TRUE(Eventually([&] { return Window(114)["enabled"] == true; }));
  EXPECT_EQ(Status(), "Unpacking base programs\r\nInstallation stopped\r\n***** Installation Incomplete *****\r\n");
  EXPECT_TRUE(fs::exists(c / "Quorvane/read.me")) << "the step under way was finished";
  EXPECT_FALSE(fs::exists(c / "Quorvane/tools")) << "no step after it";
  EXPECT_TRUE(MessageBoxes().empty()) << "no CONFIG.SYS question";
  EXPECT_EQ(Close(), 0) << "with the run ended, Close closes";
  EXPECT_NE(Log().find("Install:Stopped\r\n"), std::string::npos);
}

// The program told to end in the middle of a run (a WM_QUIT, which ends the
// dialog and destroys it with its container and records): the run finishes
// the step under way from its own copy of the plan, then the program ends.
TEST_F(CrossThreadRun, AQuitDuringARunEndsTheProgramOnceTheStepIsDone) {
  Select({"Orbinews", "Orbiftp"});
  Press(Hwnd(114));
  ASSERT_TRUE(Eventually([&] { return Status() == "Unpacking base programs\r\n"; }));
  std::ofstream(quit) << Hwnd(114);
  ASSERT_TRUE(Eventually([&] { return Call("find", {"id=114"})["hwnd"] == 0; })) << "the dialog is gone";
  EXPECT_TRUE(Running()) << "the program waits for its run";
  Release();
  // Under AddressSanitizer or ThreadSanitizer a fault ends it otherwise.
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(fs::exists(c / "Quorvane/read.me")) << "the step under way was finished";
  EXPECT_FALSE(fs::exists(c / "Quorvane/tools")) << "no step after it";
  EXPECT_FALSE(fs::exists(c / "Quorvane/Orbinews"));
  EXPECT_NE(Log().find("Install:Stopped\r\n"), std::string::npos) << Log();
}

// While a run waits for its step the person may go on using the dialog:
// help comes up, the fields take typing, and the records may be selected;
// the run installs the selection and the target it started with.
TEST_F(CrossThreadRun, TheDialogServesThePersonWhileARunIsUnderWay) {
  Select({"Orbinews"});
  Press(Hwnd(114));
  ASSERT_TRUE(Eventually([&] { return Status() == "Unpacking base programs\r\n"; }));
  Press(Hwnd(110));
  Call("key", {"key=end"});
  Call("type", {"text=Later"});
  EXPECT_TRUE(Eventually([&] { return Text(110) == "C:\\Quorvane\\Later"; }));
  PressRecord("Orbiftp");
  Press(Hwnd(998));  // last: the help window may cover the dialog
  EXPECT_TRUE(Eventually([&] { return Call("find", {"text=Installing the Orbitane Suite"})["hwnd"] != 0; }));
  Release();
  EXPECT_EQ(AnswerNextBox("No"), "Would you like your CONFIG.SYS File modified automatically?");
  AnswerNextBox("OK");
  ASSERT_TRUE(Eventually([&] { return Window(114)["enabled"] == true; }));
  std::string status = Status();
  for (const char* line : {"Orbinews:Installation completed\r\n", "***** Installation Complete *****\r\n"})
    EXPECT_NE(status.find(line), std::string::npos) << line << " in\n" << status;
  EXPECT_EQ(status.find("Orbiftp"), std::string::npos) << status;
  EXPECT_FALSE(fs::exists(c / "Quorvane/Orbiftp"));
  EXPECT_EQ(Records()[2]["selected"], true) << Records();
  EXPECT_FALSE(fs::exists(c / "Quorvane/Later")) << "the run took the target it started with";
  // Under ThreadSanitizer a race makes the program end with 66.
  EXPECT_EQ(Close(), 0);
}

}  // namespace
}  // namespace e2e
