#pragma once
// A display backend shows the framebuffer and feeds input. The window manager
// knows only this interface; `headless` keeps the framebuffer to itself and
// takes its input from the test driver.
#include "framebuffer.h"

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

class Display {
 public:
  virtual ~Display() = default;
  virtual const char* Name() const = 0;
  // The framebuffer changed inside area.
  virtual void Present(const Framebuffer& screen, const Area& area) = 0;
};

// The backend OS2_DISPLAY names ("headless" when unset). An unknown name
// gives a message on standard error and the headless backend.
std::unique_ptr<Display> CreateDisplay(const char* requested);

}  // namespace display
