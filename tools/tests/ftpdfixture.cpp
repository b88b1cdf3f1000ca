#include "ftpdfixture.h"

#include <testing/process.h>

#include <crypt.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::RunProgram;

void ServedUsers::SetUp() {
  root = fs::temp_directory_path() /
         ("ftpd-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root);
  fs::create_directories(root / "c" / "ftpd");
  fs::create_directories(root / "c" / "ftp");
  fs::create_directories(root / "sem");
  // Sessions run as an unprivileged account that must reach the homes.
  for (const fs::path& dir : {root, root / "c", root / "c" / "ftp"})
    fs::permissions(dir, fs::perms(0755));
}

void ServedUsers::TearDown() { fs::remove_all(root); }

std::vector<std::string> ServedUsers::Environment() const {
  return {"OS2_DRIVES=C=" + (root / "c").string(), "OS2_SEMDIR=" + (root / "sem").string(), "ORFTPD=C:\\ftpd",
          "FTPD_AUTH_ACCOUNT=nobody"};
}

fs::path ServedUsers::Host(const std::string& below) const { return root / "c" / below; }

void ServedUsers::AddUser(const std::string& user, const std::string& password, const std::string& home,
                          const std::vector<std::string>& maps) {
  std::vector<std::string> args = {"-a", user, "-p", password, "-h", home, "-q"};
  args.insert(args.end(), maps.begin(), maps.end());
  ProgramResult r = RunProgram(GATELIST, args, Environment());
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

void ServedUsers::RemoveUser(const std::string& user) {
  ProgramResult r = RunProgram(GATELIST, {"-r", user, "-q"}, Environment());
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

void ServedUsers::AppendRecord(const std::string& user, const std::string& password, const std::string& home,
                               int readMask) {
  std::ofstream(Host("ftpd/Ftpd.pas"), std::ios::binary | std::ios::app)
      << user << "|" << crypt(password.c_str(), "AB") << "|" << home << "|" << readMask << "|0\r\n";
}

void ServedUsers::ClearReadList(const std::string& below) {
  ASSERT_EQ(removexattr(Host(below).c_str(), "user.TORVELD.FTPDC.READ"), 0) << below;
}
