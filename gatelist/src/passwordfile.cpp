#include "passwordfile.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostfilename.h"
#include "linereader.h"
#include "record.h"
#include "salt.h"
#include "tempfile.h"

#include <platform/filereplacement.h>

namespace {

constexpr size_t WriteBlock = 64 * 1024;

// crypt(3) with the salt at the start of setting; "" when the library refuses
// the salt (it answers with a string starting with "*").
std::string Hash(const HString& password, const char* setting) {
  const char* hash = crypt(password, setting);
  if (hash == nullptr || hash[0] == '*') return "";
  return hash;
}

}  // namespace

PasswordFile::PasswordFile(const HPath& path) : path(path) {}

// Only a regular file is read. It is opened without waiting, so that a FIFO
// there cannot block the caller (who may hold the mutex), and checked once
// open; the stream then reads that very file through its descriptor, so
// nothing can be put in its place in between.
bool PasswordFile::OpenForReading() {
  std::string host = HostFileName(path);
  int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    open("/proc/self/fd/" + std::to_string(fd), std::ios::in | std::ios::binary);
  ::close(fd);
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
  std::string host = HostFileName(path);
  if (host.empty()) return -1;
  struct stat current;
  bool exists = stat(host.c_str(), &current) == 0;
  if (!exists && dropped != nullptr) return -1;
  platform::ReplaceOptions options;
  options.temporaryName = TemporaryName;
  // A link is followed: the file it names is rewritten and the link kept.
  options.throughLinks = true;
  options.newFileMode = 0600;  // it holds password hashes
  TemporaryFileGuard guard;
  platform::FileReplacement replacement(host, options);
  if (!replacement.IsOpen()) return -1;
  guard.Watch(replacement.TemporaryPath());

  int found = 0;
  bool ok = true;
  std::string pending;  // written out in large blocks
  if (exists) {
    ok = OpenForReading();
    if (ok) {
      LineReader lines(*rdbuf());
      std::string_view line;
      while (ok && lines.Next(line)) {
        if (dropped != nullptr && RecordUser(line) == static_cast<char*>(*dropped)) {
          found = 1;
          continue;
        }
        pending.append(line).append("\r\n");
        if (pending.size() >= WriteBlock) {
          ok = replacement.Write(pending);
          pending.clear();
        }
      }
      // A short read would silently drop the records after it.
      ok = ok && lines.BytesRead() == size_t(current.st_size);
      close();
    }
  }
  if (!appended.empty()) pending.append(appended).append("\r\n");
  if (ok && replacement.Write(pending) && replacement.Commit()) return found;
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
