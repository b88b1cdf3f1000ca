#include "passwordfile.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "hostpath.h"
#include "linereader.h"
#include "record.h"
#include "salt.h"
#include "tempfile.h"

namespace {

constexpr size_t WriteBlock = 64 * 1024;

// crypt(3) with the salt at the start of setting; "" when the library refuses
// the salt (it answers with a string starting with "*").
std::string Hash(const HString& password, const char* setting) {
  const char* hash = crypt(password, setting);
  if (hash == nullptr || hash[0] == '*') return "";
  return hash;
}

bool SyncFile(const std::string& hostPath, int flags) {
  int fd = open(hostPath.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

std::string HostDirectory(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// A new, empty temporary file in the password file's directory, created
// exclusively so that a name another writer holds is never taken over, with
// the mode and owner of the file it will replace when there is one. Returns
// its host path, or "" when no name is free or creation fails.
std::string CreateTempFile(const struct stat* like) {
  for (;;) {
    std::unique_ptr<HPath> temp(UniqueTempPath(PasswordDirectory()));
    if (*temp == "") return "";
    std::string host = HostPath(*temp);
    if (host.empty()) return "";
    // A new password file gets the mode a newly created file would have.
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, like ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    bool ok = true;
    if (like != nullptr) {
      ok = fchmod(fd, like->st_mode & 07777) == 0;
      // Only root can give a file away; an owner that is already right needs nothing.
      if (like->st_uid != geteuid() || like->st_gid != getegid())
        ok = ok && fchown(fd, like->st_uid, like->st_gid) == 0;
    }
    close(fd);
    if (ok) return host;
    unlink(host.c_str());
    return "";
  }
}

}  // namespace

PasswordFile::PasswordFile(const HPath& path) : path(path) {}

bool PasswordFile::OpenForReading() {
  open(HostPath(path), std::ios::in | std::ios::binary);
  return is_open();
}

int PasswordFile::FindRecord(const HString& user, std::string& line) {
  if (!OpenForReading()) return -1;
  LineReader lines(*rdbuf());
  std::string_view next;
  int found = 0;
  while (!found && lines.Next(next)) found = RecordUser(next) == static_cast<char*>(user);
  if (found) line = next;
  close();
  return found;
}

int PasswordFile::UserExists(const HString& user) {
  std::string line;
  return FindRecord(user, line) == 1;
}

int PasswordFile::AddUser(const HString& user, const HString& password, const HPath& home, int& readMask,
                          int& writeMask) {
  std::string hash = Hash(password, MakeSalt().c_str());
  std::string record = ComposeRecord(static_cast<char*>(user), hash, static_cast<char*>(home), readMask, writeMask);
  if (hash.empty() || record.empty()) return 0;
  return Rewrite(nullptr, record) >= 0;
}

int PasswordFile::ReplaceUser(const HString& user, const HString& password, const HPath& home, int& readMask,
                              int& writeMask) {
  std::string line;
  if (FindRecord(user, line) != 1) return 0;
  std::string stored(ParseRecord(line).hash);
  std::string hash = password == stored.c_str() ? stored : Hash(password, stored.c_str());
  // A locked or hand-made entry ("*", "!...", one character, nothing) has no
  // salt to keep: the new password gets a fresh one.
  if (hash.empty()) hash = Hash(password, MakeSalt().c_str());
  std::string record = ComposeRecord(static_cast<char*>(user), hash, static_cast<char*>(home), readMask, writeMask);
  if (hash.empty() || record.empty()) return 0;
  return Rewrite(&user, record) == 1;
}

int PasswordFile::RemoveUser(const HString& user) { return Rewrite(&user, "") == 1; }

// Every change goes through a complete new file renamed over the old one, so
// that a reader (the FTP server) never sees the file missing or half-written
// and a writer killed half-way leaves the old file as it was.
int PasswordFile::Rewrite(const HString* dropped, std::string_view appended) {
  std::string host = HostPath(path);
  if (host.empty()) return -1;
  struct stat current;
  bool exists = stat(host.c_str(), &current) == 0;
  if (!exists && dropped != nullptr) return -1;
  std::string temp = CreateTempFile(exists ? &current : nullptr);
  if (temp.empty()) return -1;

  int found = 0;
  std::ofstream out(temp, std::ios::out | std::ios::trunc | std::ios::binary);
  bool ok = out.is_open();
  std::string pending;  // written out in large blocks
  if (ok && exists) {
    ok = OpenForReading();
    if (ok) {
      LineReader lines(*rdbuf());
      std::string_view line;
      while (lines.Next(line)) {
        if (dropped != nullptr && RecordUser(line) == static_cast<char*>(*dropped)) {
          found = 1;
          continue;
        }
        pending.append(line).append("\r\n");
        if (pending.size() >= WriteBlock) {
          out.write(pending.data(), std::streamsize(pending.size()));
          pending.clear();
        }
      }
      // A short read would silently drop the records after it.
      ok = lines.BytesRead() == size_t(current.st_size);
      close();
    }
  }
  if (!appended.empty()) pending.append(appended).append("\r\n");
  out.write(pending.data(), std::streamsize(pending.size()));
  out.close();
  if (ok && !out.fail() && SyncFile(temp, O_RDONLY) && std::rename(temp.c_str(), host.c_str()) == 0) {
    SyncFile(HostDirectory(host), O_RDONLY | O_DIRECTORY);
    return found;
  }
  std::remove(temp.c_str());
  return -1;
}

int PasswordFile::GetUser(const HString& user, HString& hash, HPath& home, int& readMask, int& writeMask) {
  std::string line;
  if (FindRecord(user, line) != 1) return 0;
  PasswordRecord record = ParseRecord(line);
  hash = std::string(record.hash).c_str();
  home = std::string(record.home).c_str();
  readMask = record.readMask;
  writeMask = record.writeMask;
  return 1;
}

int PasswordFile::CheckUser(const HString& user, const HString& password, HPath& home, int& readMask,
                            int& writeMask) {
  HString stored;
  HPath storedHome;
  int storedRead = 0, storedWrite = 0;
  if (!GetUser(user, stored, storedHome, storedRead, storedWrite)) return 0;
  std::string hash = Hash(password, stored);
  if (hash.empty() || stored != hash.c_str()) return 0;
  home = storedHome;
  readMask = storedRead;
  writeMask = storedWrite;
  return 1;
}

int PasswordFile::ListUsers(StringList& list) {
  if (!OpenForReading()) return 0;
  LineReader lines(*rdbuf());
  std::string_view line;
  while (lines.Next(line)) list.Add(std::string(RecordUser(line)).c_str());
  close();
  return 1;
}
