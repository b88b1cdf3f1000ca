// The preregistered window classes.
#include "controls.h"
#include "windowmanager.h"

namespace pm {

void AddSystemClasses(std::deque<WindowClass>& classes) {
  const struct {
    PCSZ name;
    PFNWP proc;
    ULONG style;
    ULONG cbWindowData;
  } kClasses[] = {
      {WC_FRAME, FrameWindowProc, 0, kFrameWindowWords},
      {WC_TITLEBAR, TitleBarWindowProc, CS_SIZEREDRAW, 8},
      {kMinMaxClass, MinMaxWindowProc, CS_SIZEREDRAW, 8},
      {WC_MENU, MenuWindowProc, CS_SIZEREDRAW, 16},
      {WC_STATIC, StaticWindowProc, CS_SIZEREDRAW, 16},
      {WC_BUTTON, ButtonWindowProc, CS_SIZEREDRAW, 16},
  };
  for (const auto& c : kClasses) classes.push_back({ClassKey(c.name), c.proc, c.style, c.cbWindowData});
}

}  // namespace pm
