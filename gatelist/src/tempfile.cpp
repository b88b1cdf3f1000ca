#include "tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <platform/dos.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <memory>

#include "hostfilename.h"
#include "trustedlink.h"

namespace {

constexpr int NameLength = 12;
constexpr int DotPosition = 8;

}  // namespace

std::string TemporaryName(int attempt) {
  constexpr int Letters = NameLength - 1;
  constexpr int Steps = 25;  // b to z at each letter
  if (attempt < 0 || attempt > Letters * Steps) return "";
  std::string name = "aaaaaaaa.aaa";
  if (attempt == 0) return name;
  // Like an odometer that never resets: each letter runs a to z once, then
  // the next letter starts moving, the ones before it left at z.
  int moving = (attempt - 1) / Steps;
  char letter = char('b' + (attempt - 1) % Steps);
  for (int i = 0, letterIndex = 0; i < NameLength; ++i) {
    if (i == DotPosition) continue;
    if (letterIndex < moving)
      name[i] = 'z';
    else if (letterIndex == moving)
      name[i] = letter;
    ++letterIndex;
  }
  return name;
}

HPath* UniqueTempPath(const HPath& directory) {
  for (int attempt = 0;; ++attempt) {
    std::string name = TemporaryName(attempt);
    if (name.empty()) return new HPath();
    HPath* candidate = new HPath(directory);
    candidate->AddComp(name.c_str());
    FILESTATUS3 status;
    if (DosQueryPathInfo(*candidate, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return candidate;
    delete candidate;
  }
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != size_t(NameLength) || name[DotPosition] != '.') return false;
  // The odometer's names: letters at z, the moving letter, letters still at a.
  std::string letters = std::string(name.substr(0, DotPosition)) + std::string(name.substr(DotPosition + 1));
  size_t i = letters.find_first_not_of('z');
  if (i == std::string::npos) return true;
  if (letters[i] < 'a' || letters[i] > 'z') return false;
  return letters.find_first_not_of('a', i + 1) == std::string::npos;
}

// One look at the directory rather than one at each of the 276 names.
void RemoveStaleTemporaries(const char* passwordFile) {
  std::string file = TrustedTarget(HostFileName(passwordFile));
  if (file.empty()) return;
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(file.substr(0, file.rfind('/')).c_str()), closedir);
  if (!directory) return;
  uid_t self = geteuid();
  while (const dirent* entry = readdir(directory.get())) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat info;
    if (fstatat(dirfd(directory.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == self)
      unlinkat(dirfd(directory.get()), entry->d_name, 0);
  }
}

namespace {

constexpr int GuardedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(GuardedSignals)];
// Written before the handlers are in place, only read by them.
char guardedPath[PATH_MAX];

void RemoveAndEnd(int signal) {
  if (guardedPath[0] != '\0') unlink(guardedPath);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered as the handler returns, with the default action
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard() {
  guardedPath[0] = '\0';
  sigemptyset(&blocked);
  for (int signal : GuardedSignals) sigaddset(&blocked, signal);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  struct sigaction remover {};
  remover.sa_handler = RemoveAndEnd;
  remover.sa_mask = blocked;
  // A signal the process ignores (nohup) stays ignored.
  for (size_t i = 0; i < std::size(GuardedSignals); ++i)
    if (sigaction(GuardedSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN)
      sigaction(GuardedSignals[i], &remover, nullptr);
}

void TemporaryFileGuard::Watch(const std::string& hostPath) {
  std::snprintf(guardedPath, sizeof guardedPath, "%s", hostPath.c_str());
  Unblock();
}

void TemporaryFileGuard::Unblock() {
  if (waiting) sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  waiting = false;
}

TemporaryFileGuard::~TemporaryFileGuard() {
  Unblock();
  for (size_t i = 0; i < std::size(GuardedSignals); ++i)
    if (previous[i].sa_handler != SIG_IGN) sigaction(GuardedSignals[i], &previous[i], nullptr);
}
