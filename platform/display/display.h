#pragma once
// A display backend shows the framebuffer and feeds input. The window manager
// knows only this interface; `headless` keeps the framebuffer to itself and
// takes its input from the test driver.
#include "framebuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace display {

// A screen area in framebuffer rows and columns, right and bottom excluded.
struct Area {
  int left;
  int top;
  int right;
  int bottom;
};

// A person's input as a backend reports it, at a framebuffer column and row.
struct InputEvent {
  enum Kind {
    PointerMove,
    Button1Down,
    Button1Up,
    Key,
    Button2Down,
    Button2Up,
    Button3Down,
    Button3Up,
    Wheel,          // at column and row; wheelLines > 0 away from the user
    ScreenResized,  // the screen is now column wide and row high
    Close,          // the person closed the display's window
  } kind;
  int column = 0;
  int row = 0;
  uint16_t flags = 0;  // the window system's key flags (KC_SHIFT and KC_CTRL with buttons)
  uint16_t character = 0;
  uint16_t virtualKey = 0;
  int wheelLines = 0;
};
using InputSink = std::function<void(const InputEvent&)>;

class Display {
 public:
  virtual ~Display() = default;
  virtual const char* Name() const = 0;
  // The framebuffer changed inside area.
  virtual void Present(const Framebuffer& screen, const Area& area) = 0;
  // Where a backend with input devices delivers their events, from any
  // thread. Backends without input (headless) keep none.
  virtual void SetInputSink(InputSink) {}

  // The mouse pointer's shape: 0xAARRGGBB pixels, top row first, the hot
  // spot from the top left. An empty image shows the backend's own arrow.
  virtual void SetPointerShape(int /*width*/, int /*height*/, int /*xHotspot*/, int /*yHotspot*/,
                               const uint32_t* /*argb*/) {}
  // The title of the display's window, in the system code page.
  virtual void ShowTitle(const std::string& /*title*/) {}
  // The window system's clipboard took this text (system code page); a
  // backend with a desktop clipboard hands it on.
  virtual void PublishClipboard(const std::string& /*text*/) {}
  // True with the desktop clipboard's text when it holds a text that did
  // not come from PublishClipboard.
  virtual bool FetchClipboard(std::string& /*text*/) { return false; }
  // Calls the person's attention (WinAlarm): a backend with a desktop
  // window flashes it; the headless one counts the alarms for the tests.
  virtual void Alarm() {}
  virtual int AlarmsSounded() const { return 0; }
};

// The backend OS2_DISPLAY names; when it is unset, "sdl" if the desktop has
// a display (DISPLAY or WAYLAND_DISPLAY) and this build has it, else
// "headless". An unknown name, or a backend that cannot start, gives a
// message on standard error and the headless backend.
std::unique_ptr<Display> CreateDisplay(const char* requested);

// Which backend CreateDisplay tries.
enum class Backend { Headless, Sdl };
struct BackendChoice {
  Backend backend;
  std::string message;  // for standard error, or empty
};
BackendChoice ChooseBackend(const char* requested, bool desktopDisplay, bool sdlBuilt);

std::unique_ptr<Display> CreateHeadlessDisplay();
// Null, with the reason in error, when the desktop's display cannot be opened.
std::unique_ptr<Display> CreateSdlDisplay(std::string& error);

}  // namespace display
