// ftpd-auth as pure-authd runs it: the client's account and password in the
// environment, the reply on standard output.
#include <testing/process.h>

#include <pwd.h>
#include <sys/stat.h>

#include "ftpdfixture.h"

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::RunProgram;

namespace {

const std::string NotFound = "auth_ok:0\nend\n";
const std::string Refused = "auth_ok:-1\nend\n";

class FtpdAuth : public ServedUsers {
 protected:
  ProgramResult Login(const std::string& account, const std::string& password,
                      const std::vector<std::string>& settings = {}) const {
    std::vector<std::string> env = {"AUTHD_ACCOUNT=" + account, "AUTHD_PASSWORD=" + password};
    env.insert(env.end(), settings.begin(), settings.end());
    // A setting given here replaces the fixture's.
    for (const std::string& entry : Environment()) {
      std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& s : settings) replaced = replaced || s.starts_with(name);
      if (!replaced) env.push_back(entry);
    }
    return RunProgram(FTPD_AUTH, {}, env);
  }

  static std::string Accepted(const fs::path& home) {
    const passwd* nobody = getpwnam("nobody");
    return "auth_ok:1\nuid:" + std::to_string(nobody->pw_uid) + "\ngid:" + std::to_string(nobody->pw_gid) +
           "\ndir:" + home.string() + "/./\nend\n";
  }
};

}  // namespace

TEST_F(FtpdAuth, DecidesEachLoginFromPasswordMasksAndReadList) {
  for (const char* dir : {"ftp/bob", "ftp/shared", "ftp/x\rauth_ok:1"}) fs::create_directories(Host(dir));
  AddUser("bob", "secret", "c:\\ftp\\bob");
  AddUser("carol", "pw", "c:\\ftp\\shared");
  AddUser("dave", "pw", "c:\\ftp\\shared", {"-readmap", "c"});
  AddUser("erin", "pw", "c:\\ftp\\shared", {"-writemap", "c"});
  AddUser("frank", "pw", "c:\\ftp\\gone", {"-readmap", "c"});
  // Gatelist put all three into the read list; from now on only masks count.
  ClearReadList("ftp/shared");
  AppendRecord("gina", "pw", "c:ftp\\bob", 4);
  AppendRecord("harry", "pw", "c:\\ftp\\x\rauth_ok:1", 4);

  struct Case {
    std::string account, password, reply;
  } cases[] = {
      {"bob", "secret", Accepted(Host("ftp/bob"))},    // read by the home's list
      {"dave", "pw", Accepted(Host("ftp/shared"))},    // read by the mask of drive C
      {"bob", "Secret", Refused},                      // wrong password
      {"bob", "", Refused},
      {"carol", "pw", Refused},                        // neither list nor mask
      {"erin", "pw", Refused},                         // only the write mask
      {"frank", "pw", Refused},                        // home does not exist
      {"gina", "pw", Refused},                         // home relative to a current directory
      {"harry", "pw", Refused},                        // home that would end the reply line
      {"mallory", "secret", NotFound},
      {"Bob", "secret", NotFound},
      {"", "", NotFound},
      {"bob\nuid:1", "secret", NotFound},
      {"bob|secret", "secret", NotFound},
  };
  for (const Case& c : cases) {
    ProgramResult r = Login(c.account, c.password);
    EXPECT_EQ(r.exitCode, 0) << c.account;
    EXPECT_EQ(r.output, c.reply) << c.account;
  }
}

TEST_F(FtpdAuth, MissingOrUnsafeSettingsRefuseEveryLogin) {
  fs::create_directories(Host("ftp/bob"));
  AddUser("bob", "secret", "c:\\ftp\\bob");
  const std::vector<std::string> settings[] = {
      {"FTPD_AUTH_ACCOUNT="},
      {"FTPD_AUTH_ACCOUNT=root"},
      {"FTPD_AUTH_ACCOUNT=no-such-account"},
      {"ORFTPD="},
      {"ORFTPD=ftpd"},
  };
  for (const std::vector<std::string>& s : settings) {
    ProgramResult r = Login("bob", "secret", s);
    EXPECT_EQ(r.exitCode, 1) << s[0];
    EXPECT_EQ(r.output.rfind("ftpd-auth: ", 0), 0u) << s[0] << ": " << r.output;
    EXPECT_TRUE(r.output.ends_with("\n" + Refused)) << s[0] << ": " << r.output;
  }
}

TEST_F(FtpdAuth, APasswordFileThatIsNotAFileFindsNobody) {
  fs::path file = Host("ftpd/Ftpd.pas");
  for (bool fifo : {false, true}) {
    if (fifo)
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else
      fs::create_directory(file);
    // A FIFO would block the open; the limit turns a hang into exit code 124.
    std::vector<std::string> env = {"AUTHD_ACCOUNT=bob", "AUTHD_PASSWORD=secret"};
    for (const std::string& entry : Environment()) env.push_back(entry);
    ProgramResult r = RunProgram("/usr/bin/timeout", {"20", FTPD_AUTH}, env);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, NotFound) << (fifo ? "FIFO" : "directory");
    fs::remove(file);
  }
}

TEST_F(FtpdAuth, AHomeThatIsOrLeadsThroughALinkAtLoginIsRefused) {
  for (const char* dir : {"ftp/bob", "ftp/team/carol", "ftp/dave", "outside/team/carol"})
    fs::create_directories(Host(dir));
  AddUser("bob", "secret", "c:\\ftp\\bob");
  AddUser("carol", "pw", "c:\\ftp\\team\\carol", {"-readmap", "c"});  // readable wherever the home is
  AddUser("dave", "pw", "c:\\ftp\\dave");
  // Swapped after the add: bob's home for a link to the root, and carol's
  // parent for a link to a directory elsewhere that has a carol too.
  fs::remove(Host("ftp/bob"));
  fs::create_directory_symlink("/", Host("ftp/bob"));
  fs::remove_all(Host("ftp/team"));
  fs::create_directory_symlink(Host("outside/team"), Host("ftp/team"));
  struct Case {
    std::string account, password, reason;
  } cases[] = {
      {"bob", "secret", "the home directory c:\\ftp\\bob of bob is a symbolic link"},
      {"carol", "pw", "the home directory c:\\ftp\\team\\carol of carol leads through a symbolic link to " +
                          Host("outside/team/carol").string()},
  };
  for (const Case& c : cases) {
    ProgramResult r = Login(c.account, c.password);
    EXPECT_EQ(r.exitCode, 0) << c.account;
    EXPECT_EQ(r.output, "ftpd-auth: " + c.reason + "; login refused\n" + Refused) << c.account;
  }
  // The drive's own directory may be reached through a link.
  fs::path linkedDrive = root / "linked-c";
  fs::create_directory_symlink(Host(""), linkedDrive);
  ProgramResult r = Login("dave", "pw", {"OS2_DRIVES=C=" + linkedDrive.string()});
  EXPECT_EQ(r.output.rfind("auth_ok:1\n", 0), 0u) << r.output;
}

TEST_F(FtpdAuth, ChecksPasswordsOfEveryHashMethodGatelistStores) {
  fs::create_directories(Host("ftp/bob"));
  const char* const methods[] = {"des", "sha512", "yescrypt"};
  for (const char* method : methods) AddUser(method, "long passphrase", "c:\\ftp\\bob", {"-hash", method});
  for (const char* method : methods) {
    EXPECT_EQ(Login(method, "long passphrase").output, Accepted(Host("ftp/bob"))) << method;
    EXPECT_EQ(Login(method, "Long passphrase").output, Refused) << method;
    // DES counts only the first 8 characters; the others all of them.
    bool des = std::string(method) == "des";
    EXPECT_EQ(Login(method, "long pas").output, des ? Accepted(Host("ftp/bob")) : Refused) << method;
  }
}
