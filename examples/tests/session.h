#pragma once
// An example program as its users meet it: started on its own, headless, in a
// temporary directory, with the automation channel, and driven only through
// pmctl. What it prints goes to files, read when it has ended.
#include <testing/pmctl.h>
#include <testing/tempdir.h>

#include <pngfile.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace examples {

using Json = nlohmann::json;

// Frame controls' ids, as the window tree shows them.
constexpr unsigned long kFrameMenuId = 0x8005, kVertScrollId = 0x8006;

class ExampleSession : public testing::Test {
 protected:
  void TearDown() override { End(); }
  // Closes a program still running with Alt+F4 and expects it to end with
  // exit code 0; kills it after a failure.
  void End();

  // Starts the program, waits until it is idle and finds its frame's client,
  // of the class given.
  void Start(const std::string& program, const std::string& clientClass,
             const std::vector<std::string>& environment = {});
  // One request; a reply that is not ok fails the test.
  Json Call(const std::string& op, const std::vector<std::string>& fields = {}, const std::string& wait = "0");
  void Idle();
  // The window of id=..., class=... or text=..., as a number for other requests.
  std::string Find(const std::string& field);
  // The window's entry in the window tree: class, text, x, y, cx, cy, ...
  Json Window(const std::string& hwnd);
  // What the window shows as text (a client's or a control's).
  std::string Text(const std::string& hwnd);
  // A click at a point of the window, and waiting until the program is idle.
  void Click(const std::string& hwnd, long x, long y);
  // Opens the pull-down of the menu bar's item at barX: the pull-down.
  std::string OpenMenu(long barX);
  // Opens it and clicks its item fromTop pixels below its top edge.
  void ChooseFromMenu(long barX, long fromTop);
  // The window as the screen shows it.
  display::Image Screenshot(const std::string& hwnd);
  // Waits for the program to end: its exit code, -1 when it did not end.
  int WaitForExit();
  // What the program wrote to standard output, and to standard error.
  std::string Output() const;
  std::string Errors() const;

  testing_support::TemporaryDirectory dir;
  pid_t program = -1;
  std::string client;
};

}  // namespace examples
