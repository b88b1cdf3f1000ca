#pragma once
// Gatelist as an administrator runs it: the real program in a temporary drive
// map (C: with C:\ftpd and C:\ftp\bob), its output, exit codes, password file
// bytes and access-list attributes.
#include <testing/process.h>

#include <crypt.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "salt.h"

namespace gatelist_test {

inline const std::string Banner = "Quorvane FTPD Password Utility\nGatelist.exe  Version 1.0  7.13.95\n\n";

class Gatelist : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("gatelist-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c" / "ftpd");
    std::filesystem::create_directories(root / "c" / "ftp" / "bob");
    std::filesystem::create_directories(root / "sem");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::vector<std::string> Environment(const std::string& orftpd = "C:\\ftpd") const {
    std::vector<std::string> env = {"OS2_DRIVES=C=" + (root / "c").string(), "OS2_SEMDIR=" + (root / "sem").string(),
                                    "OS2_CLOCK=" + clock};
    if (!orftpd.empty()) env.push_back("ORFTPD=" + orftpd);
    return env;
  }

  testing_support::ProgramResult Run(const std::vector<std::string>& args, const std::string& input = "") const {
    return testing_support::RunProgram(GATELIST, args, Environment(), input);
  }

  std::string PasswordFile() const {
    std::ifstream in(root / "c" / "ftpd" / "Ftpd.pas", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void WritePasswordFile(const std::string& bytes) const {
    std::ofstream(root / "c" / "ftpd" / "Ftpd.pas", std::ios::binary) << bytes;
  }

  // The stored hash of a user, taken from the file's bytes.
  std::string HashOf(const std::string& user) const {
    std::string file = PasswordFile();
    size_t at = file.find(user + "|");
    if (at == std::string::npos) return "";
    at += user.size() + 1;
    return file.substr(at, file.find('|', at) - at);
  }

  std::filesystem::path root;
  std::string clock = "2026-12-21 10:11:12.34";
};

inline std::string Crypt(const std::string& password, const std::string& setting) {
  return crypt(password.c_str(), setting.c_str());
}

// Read with a tool of its own, not through the platform layer.
inline std::string XattrHex(const std::filesystem::path& path, const std::string& name) {
  return testing_support::XattrHex(path.string(), "user." + name);
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

}  // namespace gatelist_test
