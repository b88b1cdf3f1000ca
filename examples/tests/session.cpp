/*
 * Runs one example as a child process and talks to it through a socket in the test's temporary
 * directory. Start has to come first: it sets the pid, waits for the program to be idle and stores
 * the client's handle that the tests use. The other requests go through Call and pass window
 * handles as decimal strings, with "0" for no window. End closes the program politely after a
 * success and kills it after a failure.
 */
#include "session.h"

#include <testing/pmctl.h>
#include <testing/process.h>

#include <signal.h>

namespace examples {

void ExampleSession::End() {
  // The pid is -1 until Start has run, so there is nothing to close.
  if (program <= 0) return;
  if (!HasFailure()) {
    // A program still running is closed as a person closes it; it must end
    // at once and cleanly (a sanitizer's report changes the exit code).
    Call("key", {"key=f4", R"(mods=["alt"])"});
    EXPECT_EQ(WaitForExit(), 0) << Errors();
  }
  // Reached with a live pid after a failure, when the polite close was skipped. SIGKILL cannot be
  // caught, so a hung program goes too.
  if (program > 0) {
    kill(program, SIGKILL);
    testing_support::WaitProgram(program);
  }
}

void ExampleSession::Start(const std::string& path, const std::string& clientClass,
                           const std::vector<std::string>& environment) {
  // The socket, drive C and the data, configuration and desktop paths all lie in the temporary
  // directory, which keeps a test apart from the user's own files and from other sessions.
  std::vector<std::string> env{"OS2_DISPLAY=headless",
                               "OS2_AUTOMATION=" + (dir.path() / "example.socket").string(),
                               "OS2_DRIVES=C=" + dir.path().string(),
                               "XDG_DATA_HOME=" + (dir.path() / "data").string(),
                               "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                               "OS2_DESKTOP=" + (dir.path() / "desktop").string()};
  env.insert(env.end(), environment.begin(), environment.end());
  program = testing_support::StartProgramWritingTo((dir.path() / "output").string(), (dir.path() / "errors").string(),
                                                   path, {}, env);
  ASSERT_GT(program, 0);
  // The client may not exist before the program is idle, so this comes before Find. It passes a
  // wait of "10" where other calls use "0", as the program is still starting.
  ASSERT_TRUE(Call("idle", {}, "10")["idle"]) << Errors();
  client = Find("class=" + clientClass);
}

Json ExampleSession::Call(const std::string& op, const std::vector<std::string>& fields, const std::string& wait) {
  // The socket path must match the one Start puts into OS2_AUTOMATION.
  return testing_support::PmctlCall(PMCTL, (dir.path() / "example.socket").string(), op, fields, wait);
}

void ExampleSession::Idle() { EXPECT_TRUE(Call("idle")["idle"]); }

std::string ExampleSession::Find(const std::string& field) {
  unsigned long hwnd = Call("find", {field}).value("hwnd", 0ul);
  // EXPECT records the failure but goes on, so the caller receives "0".
  EXPECT_NE(hwnd, 0ul) << "no window of " << field;
  return std::to_string(hwnd);
}

Json ExampleSession::Window(const std::string& hwnd) {
  return testing_support::WindowEntry(Call("windows")["windows"], std::stoul(hwnd));
}

std::string ExampleSession::Text(const std::string& hwnd) {
  // A reply without a text yields an empty string.
  return Call("content", {"hwnd=" + hwnd}).value("text", std::string());
}

void ExampleSession::Click(const std::string& hwnd, long x, long y) {
  Call("click", {"hwnd=" + hwnd, "x=" + std::to_string(x), "y=" + std::to_string(y)});
  Idle();
}

std::string ExampleSession::OpenMenu(long barX) {
  Call("click", {"hwnd=" + Find("id=" + std::to_string(kFrameMenuId)), "x=" + std::to_string(barX), "y=10"});
  // Watched for rather than waited for: a program need not be idle to open it.
  std::string pullDown;
  // Asks for the window list again and again until a visible menu window turns up; if several
  // match, the last one listed is taken.
  EXPECT_TRUE(testing_support::Eventually([&] {
    const Json windows = Call("windows")["windows"];
    for (const Json& w : windows)
      if (w["class"] == "WC_MENU" && w["visible"] == true) pullDown = std::to_string(w["hwnd"].get<unsigned long>());
    return !pullDown.empty();
  })) << "no pull-down opened";
  return pullDown.empty() ? "0" : pullDown;
}

void ExampleSession::ChooseFromMenu(long barX, long fromTop) {
  const std::string pullDown = OpenMenu(barX);
  // Window coordinates count from the bottom edge, so the distance from the top is subtracted from
  // the height: 12 below the top of a pull-down 60 high is y = 48.
  Click(pullDown, 20, Window(pullDown)["cy"].get<long>() - fromTop);
}

display::Image ExampleSession::Screenshot(const std::string& hwnd) {
  // Each shot overwrites the one before; the image is loaded into memory before returning, so
  // earlier results stay valid.
  const std::string path = (dir.path() / "screenshot.png").string();
  display::Image image;
  Call("screenshot", {"hwnd=" + hwnd, "path=" + path});
  EXPECT_TRUE(display::LoadPng(path, image)) << path;
  return image;
}

int ExampleSession::WaitForExit() { return testing_support::WaitProgramEnd(program); }

std::string ExampleSession::Output() const { return testing_support::FileBytes(dir.path() / "output"); }
std::string ExampleSession::Errors() const { return testing_support::FileBytes(dir.path() / "errors"); }

}  // namespace examples
