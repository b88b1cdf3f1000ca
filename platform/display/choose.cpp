// Which display backend a process gets.
#include "display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace display {

BackendChoice ChooseBackend(const char* requested, bool desktopDisplay, bool sdlBuilt) {
  if (!requested || !*requested)
    return {desktopDisplay && sdlBuilt ? Backend::Sdl : Backend::Headless, ""};
  if (std::strcmp(requested, "headless") == 0) return {Backend::Headless, ""};
  if (std::strcmp(requested, "sdl") == 0 && sdlBuilt) return {Backend::Sdl, ""};
  return {Backend::Headless,
          std::string("OS2_DISPLAY=") + requested + ": no such display backend in this build, using headless"};
}

std::unique_ptr<Display> CreateDisplay(const char* requested) {
  auto present = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
#ifdef ORB_HAVE_SDL
  constexpr bool sdlBuilt = true;
#else
  constexpr bool sdlBuilt = false;
#endif
  BackendChoice choice = ChooseBackend(requested, present("DISPLAY") || present("WAYLAND_DISPLAY"), sdlBuilt);
  if (!choice.message.empty()) std::fprintf(stderr, "%s\n", choice.message.c_str());
#ifdef ORB_HAVE_SDL
  if (choice.backend == Backend::Sdl) {
    std::string error;
    if (auto sdl = CreateSdlDisplay(error)) return sdl;
    std::fprintf(stderr, "OS2_DISPLAY=sdl: %s, using headless\n", error.c_str());
  }
#endif
  return CreateHeadlessDisplay();
}

}  // namespace display
