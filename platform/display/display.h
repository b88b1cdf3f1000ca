#pragma once
// A display backend shows the framebuffer and feeds input. The window manager
// knows only this interface; `headless` keeps the framebuffer to itself and
// takes its input from the test driver.
#include "framebuffer.h"

#include <cstdint>
#include <functional>
#include <memory>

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
  enum Kind { PointerMove, Button1Down, Button1Up, Key } kind;
  int column = 0;
  int row = 0;
  uint16_t flags = 0;  // the window system's key flags (KC_SHIFT and KC_CTRL with buttons)
  uint16_t character = 0;
  uint16_t virtualKey = 0;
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
};

// The backend OS2_DISPLAY names ("headless" when unset). An unknown name
// gives a message on standard error and the headless backend.
std::unique_ptr<Display> CreateDisplay(const char* requested);

}  // namespace display
