#pragma once
// The installer as its users meet it: build/bin/install copied onto a
// medium that tools/mkmedium made, started there as a process of its own in
// a temporary drive map (C: the boot drive, D: the medium's drive), and
// driven only through the automation channel (pmctl).
#include <testing/tempdir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The clock every log line shows: 14:05:09.37, so each prefix is 05:09:37->.
constexpr const char* kClock = "1996-05-01 14:05:09.37";
constexpr const char* kPrefix = "05:09:37->";

struct MediumOptions {
  std::string below;                      // the medium's directory below D:\ ("" for the root)
  std::vector<std::string> mkmediumArgs;  // --without-marker 2, ...
};

// How a message box that a run shows is answered: the first rule whose text
// begins the box's text gives the button.
struct Answer {
  std::string textStart;
  std::string button;
};

// The answers of a run that leaves CONFIG.SYS as it is.
extern const std::vector<Answer> kLeaveConfigSys;
// The answers of a run that lets the installer change CONFIG.SYS.
extern const std::vector<Answer> kChangeConfigSys;

class InstallerSession : public testing::Test {
 protected:
  void TearDown() override;

  // Makes the medium and starts the installer in its directory.
  void MakeMedium(const MediumOptions& options = {});
  void Start(const std::vector<std::string>& environment = {});
  void StartOnMedium(const MediumOptions& options = {}) {
    MakeMedium(options);
    Start();
  }

  // One request; a reply that is not ok fails the test.
  Json Call(const std::string& op, const std::vector<std::string>& fields = {}, const std::string& wait = "0");
  void Idle();
  std::string Hwnd(unsigned long id);
  std::string Text(unsigned long id);  // what the control shows (entry field, MLE, static)
  Json Window(unsigned long id);       // the control's entry in the window tree
  Json Records();                      // the product container's records
  std::string Status() { return Text(115); }
  // Clicks and waits until the program is idle.
  void Click(const std::string& hwnd, const std::vector<std::string>& at = {});
  // Clicks a button in its middle and goes on at once: for a program that
  // is not idle while a run is under way.
  void Press(const std::string& hwnd);
  void Select(const std::vector<std::string>& applications);
  // Types the target directory in place of what the entry field shows.
  void SetTarget(const std::string& target);
  Json MessageBoxes() { return Call("msgboxes")["msgboxes"]; }
  // Waits up to 20 s for the condition, asking again every few milliseconds.
  bool Eventually(const std::function<bool()>& condition);

  // Presses Install and answers the run's message boxes until the Install
  // button is enabled again; the boxes' texts in the order they came.
  std::vector<std::string> Install(const std::vector<Answer>& answers = kLeaveConfigSys);
  // Presses Close; the program's exit code.
  int Close();
  // Waits for the program to end; its exit code.
  int WaitForExit();

  std::string C(const std::string& below) const { return (c / below).string(); }
  std::string Bytes(const fs::path& path) const;
  std::string Log() const { return Bytes(medium / "install.log"); }
  // The files below a directory, as relative paths, sorted.
  std::vector<std::string> Tree(const fs::path& directory) const;

  testing_support::TemporaryDirectory dir;
  fs::path c = dir.path() / "c";  // C:, the boot drive
  fs::path d = dir.path() / "d";  // D:, the medium's drive
  fs::path medium;
  fs::path desktop = dir.path() / "desktop";
  fs::path dataHome = dir.path() / "data";
  std::string socket = (dir.path() / "install.socket").string();
  pid_t installer = -1;
};

}  // namespace e2e
