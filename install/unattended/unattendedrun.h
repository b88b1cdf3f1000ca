#pragma once
// One installation run watched from the moment Install is pressed to its
// end: each status line printed as it appears, each message box answered
// as the options say and reported.
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class DialogDriver;
class MediumDrive;
struct UnattendedOptions;

// Counts the signals that ask us to end: at the first the run is stopped
// as Close stops it, between two steps; at the second it is left at once.
extern volatile std::sig_atomic_t stopRequests;

struct RunOutcome {
  // The installer reported the installation complete and each selected
  // application installed: an application left out for a disk that was
  // not there counts as missing, though the installer calls that complete.
  bool complete = false;
  std::vector<std::string> notInstalled;  // the selected applications without "<name>:Installation completed"
};

class UnattendedRun {
 public:
  UnattendedRun(DialogDriver& dialog, MediumDrive& drive, const UnattendedOptions& options, std::FILE* out)
      : dialog_(dialog), drive_(drive), options_(options), out_(out) {}

  // Presses Install and watches until the Install button is enabled again
  // with no message box open.
  RunOutcome Run(const std::vector<std::string>& selected);

 private:
  void PrintNewStatusLines(bool toTheEnd);
  // Answers the box and says so.
  void AnswerBox(unsigned long hwnd, const std::string& text, const std::vector<std::string>& buttons);
  std::string AnswerDiskPrompt(const std::string& text);

  DialogDriver& dialog_;
  MediumDrive& drive_;
  const UnattendedOptions& options_;
  std::FILE* out_;
  size_t printed_ = 0;                 // status characters printed so far
  std::string status_;                 // the status field as last read
  std::string inDrive_ = "1";          // the disk in the drive
  std::vector<unsigned long> answered_;  // boxes may stay listed a moment after their answer
  bool closeAsked_ = false;
};
