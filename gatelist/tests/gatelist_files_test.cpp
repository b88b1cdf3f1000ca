// What Gatelist finds where the password file should be: no file yet, stale
// temporary files of killed writers, a directory, a FIFO, a symbolic link.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "gatelistfixture.h"
#include "tempfile.h"

using namespace gatelist_test;
using testing_support::ProgramResult;
namespace fs = std::filesystem;

namespace {

// The names in the password file's directory other than Ftpd.pas.
std::vector<std::string> Others(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename() != "Ftpd.pas") names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so only the sorted result can be compared with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  // stat follows a symbolic link, so a link yields the mode of the file it names. If the call
  // fails, the zeroed info gives 0, which equals none of the modes the tests expect.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Gatelist with a time limit: a program that blocks is ended after 20
// seconds (exit code 124) instead of hanging the test.
class GatelistFiles : public Gatelist {
 protected:
  ProgramResult RunLimited(const std::vector<std::string>& args) const {
    // The first argument is the limit in seconds, the second the program to run. Within the limit,
    // timeout passes on the program's own exit code, so callers can check it as they do after Run.
    std::vector<std::string> all = {"20", GATELIST};
    all.insert(all.end(), args.begin(), args.end());
    return testing_support::RunProgram("/usr/bin/timeout", all, Environment());
  }
  fs::path Ftpd() const { return root / "c" / "ftpd"; }
};

}  // namespace

TEST_F(GatelistFiles, ANewPasswordFileIsForItsOwnerOnly) {
  // The child inherits this mask. Under 022 a file created with the common mode 0666 would come
  // out as 0644, so 0600 has to be the program's own doing.
  mode_t saved = umask(022);
  ProgramResult r = Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"});
  umask(saved);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ModeOf(Ftpd() / "Ftpd.pas"), 0600u);

  // A file that exists keeps its mode.
  fs::permissions(Ftpd() / "Ftpd.pas", fs::perms(0640));
  // 0640 differs from the 0600 of a new file, so a rewrite that did not carry the old mode over
  // would show up here.
  ASSERT_EQ(Run({"-a", "ann", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
  EXPECT_EQ(ModeOf(Ftpd() / "Ftpd.pas"), 0640u);
}

TEST_F(GatelistFiles, StaleTemporaryFilesAreRemovedAndTheChangeGoesThrough) {
  WritePasswordFile("ann|AAx|c:\\a|1|0\r\n");
  // Every temporary name left behind by writers killed half-way.
  for (int attempt = 0; !TemporaryName(attempt).empty(); ++attempt)
    std::ofstream(Ftpd() / TemporaryName(attempt)) << "ann|AAx|c:\\a|1|0\r\nhalf a rec";
  // What is not a writer's temporary file stays: another pattern, a directory,
  // a link, and a file of another owner.
  std::ofstream(Ftpd() / "abcdefgh.ijk") << "kept\n";
  // A regular file under this name would stand in the way of the directory, so it goes first.
  fs::remove(Ftpd() / "zaaaaaaa.aaa");
  fs::create_directory(Ftpd() / "zaaaaaaa.aaa");
  fs::remove(Ftpd() / "zzaaaaaa.aaa");
  // The relative target is resolved beside the link, so this one points at the password file
  // itself and must be neither removed nor written through.
  fs::create_symlink("Ftpd.pas", Ftpd() / "zzaaaaaa.aaa");
  std::vector<std::string> kept = {"abcdefgh.ijk", "zaaaaaaa.aaa", "zzaaaaaa.aaa"};
  // Only root can give a file away. For anyone else zzzaaaaa.aaa remains an ordinary leftover and
  // has to vanish with the others, so it is not added to the kept names.
  if (geteuid() == 0) {
    ASSERT_EQ(chown((Ftpd() / "zzzaaaaa.aaa").c_str(), 65534, 65534), 0);
    kept.push_back("zzzaaaaa.aaa");
  }
  std::sort(kept.begin(), kept.end());

  ProgramResult r = Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // ann's record comes through byte for byte and bob's follows it; none of the "half a rec" text
  // from the leftovers gets in.
  EXPECT_EQ(PasswordFile(), "ann|AAx|c:\\a|1|0\r\nbob|" + HashOf("bob") + "|c:\\ftp\\bob|0|0\r\n");
  EXPECT_EQ(Others(Ftpd()), kept);

  // A second round puts leftovers under the first 40 names ahead of a removal, so that clearing is
  // checked for -r as well as for -a.
  for (int attempt = 0; attempt < 40; ++attempt) std::ofstream(Ftpd() / TemporaryName(attempt)) << "stale";
  r = Run({"-r", "ann", "-q"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(PasswordFile(), "bob|" + HashOf("bob") + "|c:\\ftp\\bob|0|0\r\n");
  EXPECT_EQ(Others(Ftpd()), kept);
}

TEST_F(GatelistFiles, AWriterEndedBySignalLeavesNoTemporaryFile) {
  // Large enough that the change is still being written when the signal comes.
  std::string file;
  // A line takes about 39 bytes, so the file grows to some 39 MB.
  for (int i = 0; i < 1000000; ++i) file += "user" + std::to_string(i) + "|AAxxxxxxxxxxx|c:\\ftp\\u|0|0\r\n";
  WritePasswordFile(file);
  // Both signals work on the same file, which is possible because an interrupted removal must
  // leave it unchanged.
  for (int signal : {SIGTERM, SIGINT}) {
    pid_t pid = testing_support::StartProgram(GATELIST, {"-r", "user5", "-q"}, Environment());
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Asked without reaping it, so that the wait below still finds it.
    auto running = [&] {
      // With WNOHANG, waitid also returns 0 when the child has not ended yet; si_pid then stays 0,
      // and that is what tells a running child from an ended one.
      siginfo_t info{};
      return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    // Polls without sleeping so that the signal follows closely on the temporary file's
    // appearance. The deadline and the check on the child keep the loop from spinning forever if
    // the file is never seen.
    while (!fs::exists(Ftpd() / "aaaaaaaa.aaa") && std::chrono::steady_clock::now() < deadline && running()) {
    }
    // Even if the child has already ended, it has not been reaped, so its pid cannot have passed
    // to another process.
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A normal exit means the removal was completed. user5 is then gone from the file, so the next
    // signal could no longer be checked against the original contents.
    if (WIFEXITED(status)) {
      ADD_FAILURE() << "the change ended before the signal came; make the file larger";
      break;
    }
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Others(Ftpd()), std::vector<std::string>{}) << signal;
    EXPECT_EQ(PasswordFile(), file) << signal;
  }
}

TEST_F(GatelistFiles, APasswordFileThatIsNotAFileIsReportedAndLeftAlone) {
  const std::string notAFile = "The password file C:\\ftpd\\Ftpd.pas is not a regular file.\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    // An add that fails ends with 4, a removal with 3. With -q the text disappears but the exit
    // code stays the same.
    std::string output;
  } cases[] = {
      {{"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob"}, 4,
       Banner +
           "Adding information, please wait ...\n"
           "Adding read privilege to these drives: \n"
           "Adding write privilege to these drives: \n" +
           notAFile + "Error adding user bob.\n"},
      {{"-r", "bob"}, 3, Banner + notAFile + "User bob not removed.\n"},
      {{"-r", "bob", "-q"}, 3, ""},
  };
  for (bool fifo : {false, true}) {
    fs::path path = Ftpd() / "Ftpd.pas";
    if (fifo)
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else
      fs::create_directory(path);
    for (const Case& c : cases) {
      // Opening a FIFO for reading normally blocks until a writer opens it, hence the time limit:
      // a blocked run would return 124 instead of the expected code.
      ProgramResult r = RunLimited(c.args);
      EXPECT_EQ(r.exitCode, c.exitCode) << (fifo ? "FIFO: " : "directory: ") << r.output;
      EXPECT_EQ(r.output, c.output);
      EXPECT_EQ(Others(Ftpd()), std::vector<std::string>{}) << fifo;
      EXPECT_EQ(fifo ? fs::is_fifo(path) : fs::is_directory(path), true);
    }
    // Clears the name for the FIFO of the second pass.
    fs::remove(path);
  }
}

TEST_F(GatelistFiles, ASymbolicLinkIsFollowedToTheFileItNames) {
  fs::create_directories(root / "c" / "etc");
  fs::path target = root / "c" / "etc" / "ftpd-users";
  std::ofstream(target, std::ios::binary) << "ann|AAx|c:\\a|1|0\r\n";
  fs::permissions(target, fs::perms(0640));
  // The target is relative to the link's directory, so it leads from c/ftpd to c/etc.
  fs::create_symlink("../etc/ftpd-users", Ftpd() / "Ftpd.pas");

  ASSERT_EQ(Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
  ASSERT_EQ(Run({"-r", "ann", "-q"}).exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(Ftpd() / "Ftpd.pas"));
  EXPECT_EQ(PasswordFile(), "bob|" + HashOf("bob") + "|c:\\ftp\\bob|0|0\r\n");  // read through the link
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Others(Ftpd()), std::vector<std::string>{});
  // The directory of the real file is checked as well as the link's, so a temporary file left in
  // either place is noticed.
  EXPECT_EQ(Others(root / "c" / "etc"), std::vector<std::string>{"ftpd-users"});
}

TEST_F(GatelistFiles, ALinkPlantedByAnotherUserIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
  constexpr uid_t Other = 65534;
  fs::create_directories(root / "c" / "etc");
  fs::path rootsFile = root / "c" / "etc" / "shadow";
  // ann has a record here so that the add and the removal naming her would both have something to
  // change if the link were followed.
  const std::string kept = "root:x:0:0\nann|AAx|c:\\a|1|0\n";
  std::ofstream(rootsFile, std::ios::binary) << kept;
  fs::path link = Ftpd() / "Ftpd.pas";
  fs::create_symlink(rootsFile, link);
  // lchown changes the owner of the link itself; chown would follow it and change the file
  // instead.
  ASSERT_EQ(lchown(link.c_str(), Other, Other), 0);

  const std::string planted = "The password file C:\\ftpd\\Ftpd.pas is a link that the owner of the file it names "
                              "does not own.\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"-a", "eve", "-p", "pw", "-h", "c:\\ftp\\bob"}, 4, planted + "Error adding user eve.\n"},
      {{"-a", "ann", "-p", "pw", "-h", "c:\\ftp\\bob"}, 4, planted + "Error adding user ann.\n"},
      {{"-r", "ann"}, 3, planted + "User ann not removed.\n"},
  };
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    std::ifstream in(rootsFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
    EXPECT_EQ(Others(root / "c" / "etc"), std::vector<std::string>{"shadow"});
    // A failed add must not leave a read grant on the home directory either.
    EXPECT_EQ(XattrHex(root / "c" / "ftp" / "bob", "TORVELD.FTPDC.READ"), "missing");
  }

  // The same link is followed once the file it names is its owner's.
  ASSERT_EQ(chown(rootsFile.c_str(), Other, Other), 0);
  ProgramResult r = Run({"-r", "ann", "-q"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream in(rootsFile, std::ios::binary);
  // The line that is no user record survives the removal, but the rewrite ends it in CR LF where
  // it had a bare line feed.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root:x:0:0\r\n");
}
