/*
 * Presses Install in the installer's dialog and then polls it: each round prints the status lines
 * that are new, answers one open message box if there is one, and otherwise looks whether the
 * Install button is enabled again. What has been printed, which boxes were answered and which disk
 * is in the drive are kept between the rounds. The outcome is read from the status text added
 * since the button was pressed.
 */
#include "unattendedrun.h"

#include "dialogdriver.h"
#include "dialogids.h"
#include "mediumdrive.h"
#include "options.h"

#include <algorithm>
#include <chrono>
#include <thread>

// A signal handler may write an object of this type, and volatile makes the polling loop read it
// anew in each round.
volatile std::sig_atomic_t stopRequests = 0;

namespace {

constexpr const char* kCompleteLine = "***** Installation Complete *****";
constexpr const char* kDiskPrompt = "Please insert Installation disk #";

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::erase(text, '\r');
  return text;
}

}  // namespace

void UnattendedRun::PrintNewStatusLines(bool toTheEnd) {
  // Read into a local first, so that a failed read does not overwrite status_, from which Run
  // judges the outcome.
  std::string text = dialog_.Text(ID_STATUS);
  // A program that is gone keeps what it showed last.
  if (dialog_.Failed()) return;
  status_ = std::move(text);
  for (;;) {
    size_t end = status_.find('\n', printed_);
    if (end == std::string::npos) {
      // A line without its newline may still be growing, so it waits until toTheEnd. With
      // "ab\ncd", "ab" is printed and printed_ becomes 3; at the end "cd" follows and printed_
      // stops at the size, 5. Counting by position relies on the field only being added to.
      if (!toTheEnd || printed_ >= status_.size()) break;
      end = status_.size();
    }
    std::string line = status_.substr(printed_, end - printed_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::fprintf(out_, "%s\n", line.c_str());
    printed_ = std::min(end + 1, status_.size());
  }
  std::fflush(out_);
}

std::string UnattendedRun::AnswerDiskPrompt(const std::string& text) {
  // The label is what lies between the number sign and the next space: "2" in "Please insert
  // Installation disk #2 into A:".
  std::string label = text.substr(std::string(kDiskPrompt).size());
  label = label.substr(0, label.find(' '));
  auto disk = options_.disks.find(label);
  if (disk == options_.disks.end()) {
    std::fprintf(out_, "No --disk %s was given: the installer is told Cancel\n", label.c_str());
    return "Cancel";
  }
  // Asked again for the disk just put in: it is not the disk asked for.
  if (label == inDrive_) {
    std::fprintf(out_, "%s holds no %s.dsk, so it is not disk %s: the installer is told Cancel\n",
                 disk->second.c_str(), label.c_str(), label.c_str());
    return "Cancel";
  }
  std::string error;
  if (!drive_.Insert(disk->second, error)) {
    std::fprintf(out_, "%s: the installer is told Cancel\n", error.c_str());
    return "Cancel";
  }
  // Set only after Insert succeeded, because a second prompt for this label is taken as proof that
  // the disk is the wrong one.
  inDrive_ = label;
  std::fprintf(out_, "Disk %s (%s) is in the drive\n", label.c_str(), disk->second.c_str());
  return "OK";
}

void UnattendedRun::AnswerBox(unsigned long hwnd, const std::string& text, const std::vector<std::string>& buttons) {
  auto has = [&](const char* button) { return std::find(buttons.begin(), buttons.end(), button) != buttons.end(); };
  std::fprintf(out_, "Message: %s\n", OneLine(text).c_str());
  std::string button;
  // The known questions are tested before the general rule, which would say No to them whatever
  // the options are.
  if (StartsWith(text, kDiskPrompt))
    button = AnswerDiskPrompt(text);
  else if (StartsWith(text, "Would you like your CONFIG.SYS"))
    button = options_.changeConfigSys ? "Yes" : "No";
  else if (StartsWith(text, "An installation is under way"))
    button = stopRequests ? "Yes" : "No";
  else if (has("No"))  // a question we do not know changes nothing
    button = "No";
  else if (has("Cancel"))
    button = "Cancel";
  else
    button = buttons.empty() ? "OK" : buttons.front();
  std::fprintf(out_, "Answered: %s\n", button.c_str());
  std::fflush(out_);
  // Run skips the boxes noted here; otherwise one that is still listed in the next round would be
  // answered twice.
  answered_.push_back(hwnd);
  dialog_.Call("answer", {{"hwnd", hwnd}, {"button", button}});
}

RunOutcome UnattendedRun::Run(const std::vector<std::string>& selected) {
  PrintNewStatusLines(false);
  // The text from before the press is set apart, so that lines of an earlier installation are not
  // counted for this one.
  const std::string before = status_;
  // While a run is under way its thread does not wait for messages, so the
  // program is not idle: the run is watched, not waited for.
  dialog_.Call("click", {{"hwnd", dialog_.Hwnd(ID_INSTALL)}});
  bool started = false;
  while (!dialog_.Failed() && stopRequests < 2) {
    // closeAsked_ keeps this to a single click. The question it raises is answered by AnswerBox in
    // a later round.
    if (stopRequests && !closeAsked_) {
      // As a person stops a run: Close, and Yes to the question.
      closeAsked_ = true;
      dialog_.Call("click", {{"hwnd", dialog_.Hwnd(ID_CLOSE)}});
    }
    PrintNewStatusLines(false);
    DialogDriver::Json boxes = dialog_.Call("msgboxes").value("msgboxes", DialogDriver::Json::array());
    auto open = std::find_if(boxes.begin(), boxes.end(), [&](const DialogDriver::Json& box) {
      return std::find(answered_.begin(), answered_.end(), box.value("hwnd", 0UL)) == answered_.end();
    });
    if (open != boxes.end()) {
      started = true;
      AnswerBox(open->value("hwnd", 0UL), open->value("text", std::string()),
                open->value("buttons", std::vector<std::string>()));
      continue;
    }
    bool enabled = dialog_.Enabled(ID_INSTALL);
    // Just after the click the button may still be enabled because nothing has begun. A box, a
    // disabled button or new status text proves the start, and started then stays true for runs
    // that end between two looks.
    started = started || !enabled || status_ != before;
    if (started && enabled && boxes.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  PrintNewStatusLines(true);
  RunOutcome outcome;
  // The newline in front lets the first line match whole as well, so that a name is not found as
  // the tail of a longer one.
  std::string lines = "\n" + status_.substr(std::min(before.size(), status_.size()));
  std::erase(lines, '\r');
  for (const std::string& name : selected)
    if (lines.find("\n" + name + ":Installation completed\n") == std::string::npos) outcome.notInstalled.push_back(name);
  outcome.complete = !dialog_.Failed() && outcome.notInstalled.empty() &&
                     lines.find(std::string("\n") + kCompleteLine + "\n") != std::string::npos;
  return outcome;
}
