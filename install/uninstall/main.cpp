// orbitane-uninstall: takes the suite out of a target directory again, as
// the target's manifest records it was installed.
#include "uninstalldialog.h"
#include "uninstallation.h"

#include <platform/dos.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// kDone also covers a dry run and a No at the question; kRefused is returned before anything is
// removed.
constexpr int kDone = 0, kNotAllRemoved = 1, kRefused = 2;

constexpr const char* kUsage =
    "usage: orbitane-uninstall [--dry-run] [--yes] TARGET\n"
    "       orbitane-uninstall --dialog TARGET\n"
    "  TARGET     the directory the suite was installed in, as the installer was given it (C:\\Quorvane)\n"
    "  --dry-run  only list what would be removed and what would be kept\n"
    "  --yes      do not ask before removing\n"
    "  --dialog   show what will be removed in a dialog, with Remove and Cancel\n"
    "  --help     show this text\n";

// Returns the exit code, so that main can report and leave in one statement.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "orbitane-uninstall: %s\n", why.c_str());
  return kRefused;
}

// One line a step; in a dry run what would happen.
void Print(const std::vector<UninstallStep>& steps, bool dryRun) {
  for (const UninstallStep& step : steps)
    std::fprintf(step.outcome == UninstallStep::kFailed ? stderr : stdout, "%s\n", StepLine(step, dryRun).c_str());
}

// The desktop's menu names the target as a host path.
std::string Os2Target(const char* target) {
  char os2[4096];
  // Only an argument that begins with a slash is converted. One that cannot be is passed on as
  // given, and Load decides about it.
  if (target[0] == '/' && PlatOs2Path(target, os2, sizeof os2) == NO_ERROR) return os2;
  return target;
}

// A step that kept something is no failure; only kFailed changes the exit code.
bool Failed(const std::vector<UninstallStep>& steps) {
  for (const UninstallStep& step : steps)
    if (step.outcome == UninstallStep::kFailed) return true;
  return false;
}

// Once, on the terminal: Yes only for an answer that begins with y.
bool Confirmed() {
  std::fputs("Remove the suite as listed above? [y/N] ", stdout);
  std::fflush(stdout);
  char answer[16] = {};
  // End of input and an empty line both count as No. Only the first character is looked at, so a
  // space before the y is a No too.
  return std::fgets(answer, sizeof answer, stdin) && (answer[0] == 'y' || answer[0] == 'Y');
}

}  // namespace

int main(int argc, char** argv) {
  bool dryRun = false, yes = false, dialog = false;
  const char* target = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return kDone;
    }
    if (arg == "--dry-run")
      dryRun = true;
    else if (arg == "--yes")
      yes = true;
    else if (arg == "--dialog")
      dialog = true;
    else if (arg.starts_with("-") || target)
      return Refuse((arg.starts_with("-") ? "unknown option " + arg : "one target only: " + arg) + "\n" + kUsage);
    else
      target = argv[i];
  }
  if (!target) return Refuse(std::string("no target given\n") + kUsage);
  Uninstallation uninstallation;
  std::string why;
  // The dialog has its own Remove button, so --yes and --dry-run would contradict it.
  if (dialog && (dryRun || yes)) return Refuse(std::string("--dialog asks for itself\n") + kUsage);
  std::string os2Target = Os2Target(target);
  // Nothing is listed or removed unless the target could be loaded.
  if (!uninstallation.Load(os2Target.c_str(), why)) return Refuse(why);
  if (dialog) return RunUninstallDialog(uninstallation);

  if (!dryRun && !yes) {
    // An answer from a pipe or a file is not accepted as consent: without a terminal, --yes has to
    // say it.
    if (!isatty(STDIN_FILENO)) return Refuse("not asked on a terminal; give --yes to remove without asking");
    // This run only lists. After a Yes, Run is called again and finds its steps anew, so the
    // second list tells what really happened.
    Print(uninstallation.Run(true), true);
    if (!Confirmed()) {
      std::puts("Nothing was removed.");
      return kDone;
    }
  }
  std::vector<UninstallStep> steps = uninstallation.Run(dryRun);
  Print(steps, dryRun);
  return Failed(steps) ? kNotAllRemoved : kDone;
}
