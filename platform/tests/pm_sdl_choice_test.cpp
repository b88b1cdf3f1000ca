// Which display backend a process gets, from OS2_DISPLAY and the desktop.
#include "display.h"

#include <gtest/gtest.h>

namespace {

TEST(BackendChoice, FollowsTheRequestThenTheDesktop) {
  using display::Backend;
  struct Case {
    const char* requested;
    bool desktopDisplay;
    bool sdlBuilt;
    Backend backend;
    const char* message;
  } const cases[] = {
      {nullptr, false, true, Backend::Headless, ""},
      {"", true, true, Backend::Sdl, ""},
      {nullptr, true, false, Backend::Headless, ""},
      {"headless", true, true, Backend::Headless, ""},
      {"sdl", false, true, Backend::Sdl, ""},
      {"sdl", true, false, Backend::Headless, "OS2_DISPLAY=sdl: no such display backend in this build, using headless"},
      {"vga", true, true, Backend::Headless, "OS2_DISPLAY=vga: no such display backend in this build, using headless"},
  };
  for (const Case& c : cases) {
    display::BackendChoice choice = display::ChooseBackend(c.requested, c.desktopDisplay, c.sdlBuilt);
    SCOPED_TRACE(std::string(c.requested ? c.requested : "(unset)") + (c.desktopDisplay ? " with" : " without") +
                 " a display, sdl " + (c.sdlBuilt ? "built" : "not built"));
    EXPECT_EQ(choice.backend, c.backend);
    EXPECT_EQ(choice.message, c.message);
  }
}

}  // namespace
