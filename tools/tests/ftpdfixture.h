#pragma once
// Users written by the real Gatelist into a temporary drive map (C: only),
// for the programs that serve them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class ServedUsers : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The drive map, ORFTPD (C:\ftpd) and the session account (nobody).
  std::vector<std::string> Environment() const;
  // Host path of a name below the root of drive C.
  std::filesystem::path Host(const std::string& below) const;
  // Adds a user with Gatelist; the home directory is a path on C:.
  void AddUser(const std::string& user, const std::string& password, const std::string& home,
               const std::vector<std::string>& maps = {});
  void RemoveUser(const std::string& user);
  // Appends a record as a hand edit would, hashing the password with salt "AB".
  void AppendRecord(const std::string& user, const std::string& password, const std::string& home,
                    int readMask);
  // Drops a directory's read list, so that only the drive masks count.
  void ClearReadList(const std::string& below);

  std::filesystem::path root;
};
