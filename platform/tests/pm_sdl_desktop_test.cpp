// The desktop window under a real X server (Xvfb): a PM program with the
// sdl backend gets real X input from xdotool, shares the clipboard with X
// clients, follows the window's size, shows exactly its framebuffer and
// bears the title of the active window.
#include "pngfile.h"

#include <testing/process.h>
#include <testing/tempdir.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ProgramResult;
using testing_support::PtySession;

// The screen the probe gets, and where its windows are on it (PM
// coordinates, origin bottom left): the main window at 20,20, the button
// 40,340 and the entry field 40,260 inside it.
constexpr int kWidth = 640, kHeight = 480;

std::string Which(const std::string& name) {
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');)
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

// An X server of our own on a display number nobody uses, for this test.
class XServer {
 public:
  XServer() {
    std::string xvfb = Which("Xvfb");
    if (xvfb.empty()) {
      error_ = "Xvfb is not installed";
      return;
    }
    for (int number = 90 + getpid() % 100; number < 400 && display_.empty(); number += 7) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      pid_ = testing_support::StartProgram(
          xvfb, {":" + std::to_string(number), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
      if (pid_ < 0) break;
      // Up when its socket is there; gone at once when another took the number.
      for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (fs::exists(socket)) {
          display_ = ":" + std::to_string(number);
          break;
        }
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        std::this_thread::sleep_for(20ms);
      }
      if (display_.empty() && pid_ > 0) Stop();
    }
    if (display_.empty()) error_ = "Xvfb did not start on any free display";
  }
  ~XServer() { Stop(); }

  const std::string& Display() const { return display_; }
  const std::string& Error() const { return error_; }

  // A tool with this server as its display, stopped after ten seconds.
  ProgramResult Run(const std::string& tool, const std::vector<std::string>& args) const {
    std::vector<std::string> command{"10", Which(tool)};
    command.insert(command.end(), args.begin(), args.end());
    return testing_support::RunProgram(Which("timeout"), command, {"DISPLAY=" + display_});
  }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    testing_support::WaitProgram(pid_);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Puts the keysyms on spare keys of the server's keyboard. xdotool would
// otherwise remap one spare key for each character in turn, quicker than a
// client reads its key events.
bool AddKeys(const std::string& display, const std::vector<KeySym>& keysyms) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  int first, last, perKey;
  XDisplayKeycodes(x, &first, &last);
  KeySym* map = XGetKeyboardMapping(x, KeyCode(first), last - first + 1, &perKey);
  size_t next = 0;
  for (int code = last; code >= first && next < keysyms.size(); --code) {
    bool spare = true;
    for (int i = 0; i < perKey; ++i) spare = spare && map[(code - first) * perKey + i] == NoSymbol;
    if (!spare) continue;
    KeySym pair[2] = {keysyms[next], keysyms[next]};
    XChangeKeyboardMapping(x, code, 2, pair, 1);
    ++next;
  }
  XFree(map);
  XSync(x, False);
  XCloseDisplay(x);
  return next == keysyms.size();
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xdotool", "import", "xclip"})
      ASSERT_FALSE(Which(tool).empty()) << tool << " is not installed (scripts/setup installs it)";
    x_ = std::make_unique<XServer>();
    if (x_->Display().empty()) GTEST_SKIP() << "no X server for the desktop window test: " << x_->Error();
    ASSERT_TRUE(AddKeys(x_->Display(), {XK_udiaeresis, XK_ssharp}));
    probe_ = std::make_unique<PtySession>(
        PM_SDL_PROBE, std::vector<std::string>{},
        std::vector<std::string>{"DISPLAY=" + x_->Display(), "OS2_DISPLAY=sdl",
                                 "OS2_SCREEN=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    ASSERT_TRUE(probe_->WaitFor("ready\r\n")) << probe_->Screen();
    // The window is found by its title, the active window's: the probe's.
    // A search fails when a window it walks goes away meanwhile, as SDL's
    // short-lived helper windows do; it is tried again.
    ProgramResult found;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         window_.empty() && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
      found = x_->Run("xdotool", {"search", "--onlyvisible", "--name", "^Sdl probe$"});
      if (found.exitCode == 0) window_ = Trimmed(found.output);
    }
    ASSERT_FALSE(window_.empty()) << found.output << probe_->Screen();
  }

  void TearDown() override {
    if (probe_) probe_->Type("\x04");  // end of input: the probe closes and ends
  }

  // xdotool with the pointer in the window's own pixels (row 0 at the top).
  void Xdotool(const std::vector<std::string>& args) {
    ProgramResult r = x_->Run("xdotool", args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  void ClickAt(int column, int row, const char* button = "1") {
    Xdotool({"mousemove", "--window", window_, std::to_string(column), std::to_string(row), "click", button});
  }

  // Clicks into the entry field until it has the focus: a window that has
  // just appeared may not be taking X input yet.
  bool FocusEntryField() {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      ClickAt(100, kHeight - 1 - 294);
      if (probe_->WaitFor("entry focused\r\n", 1s)) return true;
    }
    return false;
  }

  // The window's title as the desktop's window manager reads it (UTF-8);
  // empty, to be asked again, while the server cannot answer for the window.
  std::string Title() {
    std::string title;
    ::Display* x = XOpenDisplay(x_->Display().c_str());
    if (!x) return title;
    // Xlib's own handler would end the test at the first BadWindow.
    XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(x, std::stoul(window_), XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(x, "UTF8_STRING", False), &type, &format, &count, &after, &value) == Success &&
        value) {
      title.assign(reinterpret_cast<char*>(value), count);
      XFree(value);
    }
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return title;
  }
  bool TitleBecomes(const std::string& expected) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
      if (Title() == expected) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Asks the probe until its answer contains what is expected.
  bool AskUntil(const std::string& command, const std::string& answer) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
      probe_->Type(command + "\n");
      if (probe_->WaitFor(answer, 500ms)) return true;
    }
    return false;
  }

  std::unique_ptr<XServer> x_;
  std::unique_ptr<PtySession> probe_;
  std::string window_;
};

TEST_F(DesktopWindow, RealClicksAndTypingReachTheButtonAndTheEntryField) {
  // The button: a window that has just appeared may not be taking X input yet
  // (and a push button needs both the press and the release), so the click
  // is repeated until one registers, as a person would.
  bool clicked = false;
  for (auto until = std::chrono::steady_clock::now() + 10s; !clicked && std::chrono::steady_clock::now() < until;) {
    ClickAt(100, kHeight - 1 - 380);
    clicked = probe_->WaitFor("click\r\n", 1s);
  }
  EXPECT_TRUE(clicked) << probe_->Screen();

  ASSERT_TRUE(FocusEntryField()) << probe_->Screen();
  // Typed text comes through SDL's text input and arrives in code page 850.
  Xdotool({"type", "--delay", "40", "Grüße 1"});
  EXPECT_TRUE(probe_->WaitFor("entry 47 72 81 e1 65 20 31\r\n")) << probe_->Screen();

  // The right button is button 2; the window gets its own coordinates.
  ClickAt(300, kHeight - 1 - 100, "3");
  EXPECT_TRUE(probe_->WaitFor("button2 280 80\r\n")) << probe_->Screen();
  ClickAt(300, kHeight - 1 - 100, "4");
  EXPECT_TRUE(probe_->WaitFor("scroll up\r\n")) << probe_->Screen();
  ClickAt(300, kHeight - 1 - 100, "5");
  EXPECT_TRUE(probe_->WaitFor("scroll down\r\n")) << probe_->Screen();
}

TEST_F(DesktopWindow, TheWindowShowsExactlyTheFramebuffer) {
  testing_support::TemporaryDirectory dir;
  ASSERT_TRUE(FocusEntryField()) << probe_->Screen();
  Xdotool({"type", "--delay", "20", "shown"});
  ASSERT_TRUE(probe_->WaitFor("entry 73 68 6f 77 6e\r\n")) << probe_->Screen();
  fs::path framebuffer = dir.path() / "framebuffer.png";
  fs::path window = dir.path() / "window.png";
  probe_->Type("save " + framebuffer.string() + "\n");
  ASSERT_TRUE(probe_->WaitFor("saved\r\n")) << probe_->Screen();
  display::Image expected, shown;
  ASSERT_TRUE(display::LoadPng(framebuffer, expected));
  ASSERT_EQ(expected.width, kWidth);
  // The window catches up with the framebuffer within a frame or so.
  bool same = false;
  for (auto until = std::chrono::steady_clock::now() + 5s; !same && std::chrono::steady_clock::now() < until;) {
    ProgramResult r = x_->Run("import", {"-window", window_, window.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(display::LoadPng(window, shown));
    same = shown.width == expected.width && shown.height == expected.height && shown.pixels == expected.pixels;
  }
  EXPECT_TRUE(same) << "the X screenshot " << shown.width << "x" << shown.height << " differs from the framebuffer";
  if (const char* keep = std::getenv("PM_SDL_KEEP")) {
    fs::copy_file(framebuffer, fs::path(keep) / "framebuffer.png", fs::copy_options::overwrite_existing);
    fs::copy_file(window, fs::path(keep) / "window.png", fs::copy_options::overwrite_existing);
  }
}

TEST_F(DesktopWindow, TheClipboardIsSharedWithTheDesktop) {
  // From the window system to X: code page 850 becomes UTF-8.
  probe_->Type("copy Gr\x94\xe1" "e\n");
  ASSERT_TRUE(probe_->WaitFor("copied\r\n")) << probe_->Screen();
  std::string pasted;
  for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
    pasted = x_->Run("xclip", {"-selection", "clipboard", "-o"}).output;
    if (pasted == "Größe") break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(pasted, "Größe");

  // From another X client to the window system.
  testing_support::TemporaryDirectory dir;
  fs::path text = dir.path() / "text";
  std::ofstream(text) << "Straße\nzwei";
  pid_t owner = testing_support::StartProgram(Which("xclip"), {"-selection", "clipboard", "-i", text.string()},
                                              {"DISPLAY=" + x_->Display()});
  ASSERT_GT(owner, 0);
  testing_support::WaitProgram(owner);  // its copy stays behind, owning the text
  // Its lines end in CR LF here.
  EXPECT_TRUE(AskUntil("paste", "pasted 53 74 72 61 e1 65 0d 0a 7a 77 65 69\r\n")) << probe_->Screen();
}

TEST_F(DesktopWindow, TheDesktopFollowsTheWindowsSize) {
  // While the window system keeps presenting, as a program that draws
  // makes it do: the window it presents to must not take its old size back.
  probe_->Type("repaint\n");
  ASSERT_TRUE(probe_->WaitFor("repainting\r\n")) << probe_->Screen();
  Xdotool({"windowsize", window_, "800", "600"});
  EXPECT_TRUE(AskUntil("size", "size 800 600\r\n")) << probe_->Screen();
  // Windows keep their place from the bottom left: the button is now lower
  // in the window's rows, and a click there still reaches it.
  ClickAt(100, 600 - 1 - 380);
  EXPECT_TRUE(probe_->WaitFor("click\r\n")) << probe_->Screen();
}

TEST_F(DesktopWindow, ThePointerTakesTheShapeTheWindowsSet) {
  struct Shape {
    int width, height, xHotspot, yHotspot;
    bool operator==(const Shape&) const = default;
  };
  auto shown = [this] {
    Shape shape{};
    if (::Display* x = XOpenDisplay(x_->Display().c_str())) {
      if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
        shape = {image->width, image->height, image->xhot, image->yhot};
        XFree(image);
      }
      XCloseDisplay(x);
    }
    return shape;
  };
  auto becomes = [&](const Shape& expected) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
      if (shown() == expected) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  };
  // The entry field sets the text pointer, the plain window the arrow:
  // the system's own images, hot spots counted from the top.
  Xdotool({"mousemove", "--window", window_, "100", std::to_string(kHeight - 1 - 294)});
  EXPECT_TRUE(becomes({7, 15, 3, 7}));
  Xdotool({"mousemove", "--window", window_, "300", std::to_string(kHeight - 1 - 100)});
  EXPECT_TRUE(becomes({11, 17, 0, 0}));
}

TEST_F(DesktopWindow, TheTitleFollowsTheActiveWindowElseItIsTheProgramsName) {
  EXPECT_EQ(Title(), "Sdl probe");
  // The title in code page 850 shows in UTF-8.
  probe_->Type("title Gr\x81\xe1" "e\n");
  ASSERT_TRUE(probe_->WaitFor("titled\r\n")) << probe_->Screen();
  EXPECT_TRUE(TitleBecomes("Grüße")) << Title();
  probe_->Type("frame Second window\n");
  ASSERT_TRUE(probe_->WaitFor("framed\r\n")) << probe_->Screen();
  EXPECT_TRUE(TitleBecomes("Second window")) << Title();
  probe_->Type("title Renamed while inactive\n");
  ASSERT_TRUE(probe_->WaitFor("titled\r\n")) << probe_->Screen();
  probe_->Type("unframe\n");
  ASSERT_TRUE(probe_->WaitFor("unframed\r\n")) << probe_->Screen();
  EXPECT_TRUE(TitleBecomes(fs::path(PM_SDL_PROBE).filename().string())) << Title();
}

TEST_F(DesktopWindow, ClosingTheWindowClosesTheProgram) {
  // What a window manager sends when a person closes the window.
  ::Display* x = XOpenDisplay(x_->Display().c_str());
  ASSERT_NE(x, nullptr);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = std::stoul(window_);
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, close.xclient.window, False, NoEventMask, &close);
  XCloseDisplay(x);
  EXPECT_TRUE(probe_->WaitFor("close\r\n")) << probe_->Screen();
  EXPECT_EQ(probe_->Wait(), 0) << probe_->Screen();
  probe_.reset();
}

}  // namespace
