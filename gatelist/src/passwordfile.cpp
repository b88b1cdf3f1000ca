#include "passwordfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "hostfilename.h"
#include "linereader.h"
#include "passwordhash.h"
#include "record.h"
#include "spanwriter.h"
#include "tempfile.h"
#include "trustedlink.h"

#include <platform/filereplacement.h>

namespace {

// The rewrite reads and writes in blocks this large: one that stays in the
// processor's cache costs less than one the kernel must first map in.
constexpr size_t ReadBlock = 256 * 1024;
constexpr std::string_view LineEnd = "\r\n";

// The record for the user with the hash NewPasswordHash makes for the
// password. "" when no record can be made.
std::string NewRecord(const HString& user, const HString& password, const HPath& home, int readMask, int writeMask,
                      const std::string& stored, std::optional<HashMethod> chosen) {
  std::string hash = NewPasswordHash(password, stored, chosen);
  if (hash.empty()) return "";
  return ComposeRecord(static_cast<char*>(user), hash, static_cast<char*>(home), readMask, writeMask);
}

// Gives out the lines, each with CR LF after it, but for the records of the
// dropped user (none when the name is empty), the first of which is kept in
// found when found is still empty. Lines that already end in CR LF go out
// as they are, straight from where they were read, in runs.
bool CopyLines(std::string_view lines, std::string_view droppedName, SpanWriter& out, std::string& found) {
  const char* const end = lines.data() + lines.size();
  const char* run = lines.data();  // where the lines to go out as they are begin
  for (const char* at = run; at < end;) {
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    const char* next = lf ? lf + 1 : end;
    const char* textEnd = lf ? lf : end;
    bool crlf = textEnd > at && textEnd[-1] == '\r';
    std::string_view text(at, size_t(textEnd - at) - crlf);
    at = next;
    // Only a line that starts with the name can be the user's; its first
    // letter rules out almost every other line at once.
    bool dropped = !droppedName.empty() && !text.empty() && text[0] == droppedName[0] &&
                   text.starts_with(droppedName) && RecordUser(text) == droppedName;
    if (!dropped && crlf && lf) continue;
    if (!out.Add(std::string_view(run, size_t(text.data() - run)))) return false;
    run = next;
    if (!dropped) {
      if (!out.Add(text) || !out.Add(LineEnd)) return false;
    } else if (found.empty()) {
      found = text;  // a record is never empty: its user name is not
    }
  }
  return out.Add(std::string_view(run, size_t(end - run)));
}

}  // namespace

PasswordFile::PasswordFile(const HPath& path) : path(path) {}

// Only a regular file is read. It is opened without waiting, so that a FIFO
// there cannot block the caller (who may hold the mutex), and checked once
// open; the stream then reads that very file through its descriptor, so
// nothing can be put in its place in between.
bool PasswordFile::OpenForReading(const std::string& host, int noFollow) {
  int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    open("/proc/self/fd/" + std::to_string(fd), std::ios::in | std::ios::binary);
  ::close(fd);
  return is_open();
}

int PasswordFile::FindRecord(const HString& user, std::string& line) {
  if (!OpenForReading(HostFileName(path))) return -1;
  LineReader lines(*rdbuf());
  std::string_view next;
  int found = 0;
  // An empty name names no record: a blank line is none.
  const std::string_view wanted = static_cast<char*>(user);
  while (!found && !wanted.empty() && lines.Next(next)) found = RecordUser(next) == wanted;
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
  std::string record = NewRecord(user, password, home, readMask, writeMask, "", newPasswordMethod);
  return Rewrite(nullptr, [&](const std::string&, std::string& appended) {
           appended = record;
           return !record.empty();
         }) >= 0;
}

int PasswordFile::ReplaceUser(const HString& user, const HString& password, const HPath& home, int& readMask,
                              int& writeMask) {
  return Rewrite(&user, [&](const std::string& found, std::string& appended) {
           if (found.empty()) return false;
           appended = NewRecord(user, password, home, readMask, writeMask, std::string(ParseRecord(found).hash),
                                 newPasswordMethod);
           return !appended.empty();
         }) == 1;
}

int PasswordFile::SetUser(const HString& user, const HString& password, const HPath& home, int& readMask,
                          int& writeMask, const std::function<void(std::string_view home)>& replacing) {
  return Rewrite(&user, [&](const std::string& found, std::string& appended) {
           appended = NewRecord(user, password, home, readMask, writeMask, std::string(ParseRecord(found).hash),
                                 newPasswordMethod);
           if (appended.empty()) return false;
           if (!found.empty() && replacing) replacing(ParseRecord(found).home);
           return true;
         }) >= 0;
}

int PasswordFile::RemoveUser(const HString& user, const std::function<void(std::string_view home)>& unlisting) {
  return Rewrite(&user, [&](const std::string& found, std::string&) {
           if (found.empty()) return false;
           if (unlisting) unlisting(ParseRecord(found).home);
           return true;
         }) == 1;
}

// Every change goes through a complete new file renamed over the old one, so
// that a reader (the FTP server) never sees the file missing or half-written
// and a writer killed half-way leaves the old file as it was.
int PasswordFile::Rewrite(const HString* dropped, const Finish& finish) {
  // A link is followed to the file it names, which is rewritten, and kept;
  // from here on that file is read and written by its own name, so that a
  // link put in the place of the first one meanwhile changes nothing.
  std::string host = TrustedTarget(HostFileName(path));
  if (host.empty()) return -1;
  struct stat current;
  bool exists = lstat(host.c_str(), &current) == 0;
  platform::ReplaceOptions options;
  options.temporaryName = TemporaryName;
  options.newFileMode = 0600;  // it holds password hashes
  TemporaryFileGuard guard;
  platform::FileReplacement replacement(host, options);
  if (!replacement.IsOpen()) return -1;
  guard.Watch(replacement.TemporaryPath());

  std::string found;
  const std::string_view droppedName = dropped ? std::string_view(static_cast<char*>(*dropped)) : std::string_view();
  bool ok = true;
  SpanWriter out(replacement.Descriptor());
  if (exists) {
    ok = OpenForReading(host, O_NOFOLLOW);
    if (ok) {
      LineReader reader(*rdbuf(), ReadBlock);
      size_t synced = 0;
      std::string_view lines;
      while (ok && reader.NextLines(lines)) {
        ok = CopyLines(lines, droppedName, out, found) && out.Flush();
        // The disk starts on each block as soon as it is written, while the
        // rest is still being read, so that the final flush has little left
        // to wait for.
        size_t written = out.BytesWritten();
        if (ok) sync_file_range(replacement.Descriptor(), off_t(synced), off_t(written - synced), SYNC_FILE_RANGE_WRITE);
        synced = written;
      }
      // A short read would silently drop the records after it.
      ok = ok && reader.BytesRead() == size_t(current.st_size);
      close();
    }
  }
  std::string appended;
  if (!ok || !finish(found, appended)) return -1;
  if (!appended.empty()) appended.append(LineEnd);
  if (replacement.Write(appended) && replacement.Commit()) return !found.empty();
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
  std::string hash = CryptHash(password, stored);
  if (hash.empty() || stored != hash.c_str()) return 0;
  home = storedHome;
  readMask = storedRead;
  writeMask = storedWrite;
  return 1;
}

int PasswordFile::ListUsers(StringList& list) {
  if (!OpenForReading(HostFileName(path))) return 0;
  LineReader lines(*rdbuf());
  std::string_view line;
  while (lines.Next(line)) list.Add(std::string(RecordUser(line)).c_str());
  close();
  return 1;
}

int PasswordFile::VisitUsers(const std::function<bool(const PasswordRecord&)>& visit) {
  std::string host = HostFileName(path);
  struct stat info;
  if (!host.empty() && stat(host.c_str(), &info) != 0 && errno == ENOENT) return 1;
  if (!OpenForReading(host)) return -1;
  LineReader lines(*rdbuf());
  std::string_view line;
  bool more = true;
  while (more && lines.Next(line)) {
    PasswordRecord record = ParseRecord(line);
    if (!record.user.empty()) more = visit(record);
  }
  close();
  return 1;
}
