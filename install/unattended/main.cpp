// orbitane-install-unattended: installs from a medium without a person at
// the keyboard. It starts the medium's installer without a display and
// works its dialog through the automation channel as a person would, so
// that what is installed is what the dialog installs.
#include "dialogdriver.h"
#include "dialogids.h"
#include "installerprocess.h"
#include "mediumdrive.h"
#include "options.h"
#include "unattendedrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fstream>

namespace {

// The exit codes: kRefused is for a run given up before anything is installed, kIncomplete for one
// that got as far as the installation step but did not complete.
constexpr int kComplete = 0, kIncomplete = 1, kRefused = 2;
constexpr int kStartSeconds = 20, kEndSeconds = 30;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "orbitane-install-unattended: %s\n", why.c_str());
  return kRefused;
}

// Why the medium cannot be installed from, or nothing when it can; the
// installer's file name on it in program.
std::optional<std::string> UnreadableMedium(const UnattendedOptions& options, std::string& program) {
  for (const auto& [label, directory] : options.disks)
    if (std::optional<std::string> why = UnreadableDisk(directory)) return "disk " + label + ": " + *why;
  // EntryOf also matches without regard to case, so a medium may hold INSTALL. The name as found
  // goes into program, because Start needs the real one.
  std::optional<fs::path> installer = EntryOf(options.source, "install");
  std::error_code ec;
  if (!installer || !fs::is_regular_file(*installer, ec) || access(installer->c_str(), X_OK) != 0)
    return options.source + " is no installation medium: it holds no installer (install)";
  std::optional<fs::path> catalogue = EntryOf(options.source, "install.app");
  if (!catalogue || !fs::is_regular_file(*catalogue, ec) || access(catalogue->c_str(), R_OK) != 0)
    return options.source + " is no installation medium: it holds no readable catalogue (install.app)";
  program = installer->filename().string();
  return std::nullopt;
}

// Just counts, as little else may be done in a signal handler. main looks at the count later: from
// the second request on it no longer waits for a normal end.
void StopRequested(int) { stopRequests = stopRequests + 1; }

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined.empty() ? "none" : joined;
}

// Why the log cannot be put into the file, or nothing when it can; the
// file is not touched, so that a run refused later leaves it as it was.
std::optional<std::string> UnwritableLog(const std::string& name) {
  std::error_code ec;
  fs::path path(name);
  fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) return "the log " + name + " is not a regular file";
    if (access(name.c_str(), W_OK) != 0) return "the log " + name + " cannot be written: " + std::strerror(errno);
    return std::nullopt;
  }
  // A bare name such as run.log has an empty parent path and would be created in the current
  // directory. Creating a file takes both write and search permission there.
  fs::path directory = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (access(directory.c_str(), W_OK | X_OK) != 0)
    return "the log " + name + " cannot be written: " + std::strerror(errno);
  return std::nullopt;
}

// The installer's log into the file the options name, once it is closed.
void PutLog(const MediumDrive& drive, const std::string& name) {
  std::ifstream written(drive.Written("install.log"), std::ios::binary);
  if (!written) {
    std::fprintf(stderr, "orbitane-install-unattended: the installer wrote no log\n");
    return;
  }
  std::ofstream log(name, std::ios::binary | std::ios::trunc);
  log << written.rdbuf();
  // Closing writes out what is still buffered, so the check below also sees an error that comes up
  // only then.
  log.close();
  if (!log) std::fprintf(stderr, "orbitane-install-unattended: the log could not be written to %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<UnattendedOptions> parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "orbitane-install-unattended: %s\n%s", error.c_str(), kUsage);
    return kRefused;
  }
  const UnattendedOptions& options = *parsed;
  if (options.help) {
    std::printf("%s", kUsage);
    return kComplete;
  }
  std::string program;
  if (std::optional<std::string> why = UnreadableMedium(options, program)) return Refuse(*why);
  // Checked before the installer starts, so that a bad log name does not come to light after a
  // long installation.
  if (options.log)
    if (std::optional<std::string> why = UnwritableLog(*options.log)) return Refuse(*why);

  std::optional<MediumDrive> drive = MediumDrive::Make(error);
  if (!drive || !drive->Insert(options.source, error)) return Refuse(error);
  char letter = 0;
  std::optional<std::string> driveMap = DriveMapWithMedium(*drive, letter, error);
  if (!driveMap) return Refuse(error);

  struct sigaction stop {};
  stop.sa_handler = StopRequested;
  // With the default action these signals would end the program on the spot, without the
  // destructors that kill the installer and remove the temporary directory.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &stop, nullptr);
  // Writes the status lines out one by one even when the output is a pipe or a file, where it
  // would otherwise be held back in blocks.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  // Declared after drive and so destroyed before it: on an early return the installer is killed
  // first, and then the directory it runs in is removed.
  InstallerProcess installer;
  DialogDriver dialog;
  if (!installer.Start(*drive, program, *driveMap, error)) return Refuse(error);
  if (!dialog.Open(drive->Socket(), kStartSeconds)) {
    // A wait of 0 seconds just looks whether the installer has already ended; how it ended says
    // more than the connection's error.
    std::optional<int> end = installer.WaitForEnd(0);
    return Refuse("the medium's installer did not come up (" + (end ? DescribeEnd(*end) : dialog.Error()) + ")");
  }
  if (options.target) {
    dialog.TypeInto(ID_TARGET, *options.target);
    // The text is read back because a field with a length limit may hold less than was typed, and
    // the installation would then go to another directory.
    if (!dialog.Failed() && dialog.Text(ID_TARGET) != *options.target)
      return Refuse("the target field does not take \"" + *options.target + "\" (it holds at most 256 characters)");
  }
  std::vector<std::string> missing;
  // Names in missing mean a wrong request, which is refused here. A failure to work the dialog
  // leaves missing empty and is reported further down.
  if (!dialog.Select(options.select, options.all, missing) && !missing.empty()) {
    std::vector<std::string> offered;
    for (const DialogDriver::Json& record : dialog.Records()) offered.push_back(record["texts"][0]);
    return Refuse("the medium's catalogue offers no " + Joined(missing) + " (it offers " + Joined(offered) + ")");
  }
  std::vector<std::string> selected;
  // What the dialog shows as selected is read back, so the run is given the names the installer
  // will work on.
  for (const DialogDriver::Json& record : dialog.Records())
    if (record.value("selected", false)) selected.push_back(record["texts"][0]);
  std::printf("Installing from %s (drive %c:) into %s: %s\n", options.source.c_str(), letter,
              dialog.Text(ID_TARGET).c_str(), Joined(selected).c_str());

  RunOutcome outcome;
  if (!dialog.Failed()) outcome = UnattendedRun(dialog, *drive, options, stdout).Run(selected);
  if (dialog.Failed()) {
    // A lost connection often means that the program is ending; one second gives it time, so that
    // its exit code can be told.
    std::optional<int> ended = installer.WaitForEnd(1);
    std::printf("The installer could not be driven: %s%s\n", dialog.Error().c_str(),
                ended ? (" (it ended with " + DescribeEnd(*ended) + ")").c_str() : "");
  }
  // Close ends the program, which closes its log.
  if (stopRequests < 2) dialog.Call("click", {{"hwnd", dialog.Hwnd(ID_CLOSE)}});
  // The long wait is for an installer that was asked to close in the normal way. After a failure
  // or a second stop request one second must do.
  if (!installer.WaitForEnd(dialog.Failed() || stopRequests > 1 ? 1 : kEndSeconds)) {
    if (stopRequests > 1)
      std::printf("The run is left at once: the installer is killed\n");
    else if (!dialog.Failed())
      std::printf("The installer did not end after Close: it is killed\n");
    // Does nothing if the end was already collected above; WaitForEnd gives nothing in that case
    // too, which leads here.
    installer.Kill();
  }
  // Comes after the installer's end, when nothing more is added to its log, and before drive
  // removes the directory.
  if (options.log) PutLog(*drive, *options.log);
  if (outcome.complete) {
    std::printf("Result: installation complete\n");
    return kComplete;
  }
  std::printf("Result: installation incomplete%s\n",
              outcome.notInstalled.empty() ? "" : (" (not installed: " + Joined(outcome.notInstalled) + ")").c_str());
  return kIncomplete;
}
