// The preregistered window classes.
#include "container.h"
#include "controls.h"
#include "controlstate.h"
#include "mle.h"
#include "windowmanager.h"

namespace pm {

namespace {

struct SystemClass {
  PCSZ name;
  const char* label;  // the name people know it by
  PFNWP proc;
  ULONG style;
  ULONG cbWindowData;
};

const SystemClass kClasses[] = {
    {WC_FRAME, "WC_FRAME", FrameWindowProc, 0, kFrameWindowWords},
    {WC_TITLEBAR, "WC_TITLEBAR", TitleBarWindowProc, CS_SIZEREDRAW, 8},
    {kMinMaxClass, "WC_MINMAX", MinMaxWindowProc, CS_SIZEREDRAW, 8},
    {WC_MENU, "WC_MENU", MenuWindowProc, CS_SIZEREDRAW, 16},
    {WC_STATIC, "WC_STATIC", StaticWindowProc, CS_SIZEREDRAW, 16},
    {WC_BUTTON, "WC_BUTTON", ButtonWindowProc, CS_SIZEREDRAW, 16},
    {WC_ENTRYFIELD, "WC_ENTRYFIELD", EntryFieldProc, 0, kControlWords},
    {WC_LISTBOX, "WC_LISTBOX", ListBoxProc, 0, kControlWords},
    {WC_SCROLLBAR, "WC_SCROLLBAR", ScrollBarProc, 0, kControlWords},
    {WC_SLIDER, "WC_SLIDER", SliderProc, 0, kControlWords},
    {WC_CONTAINER, "WC_CONTAINER", ContainerWindowProc, CS_SIZEREDRAW, kControlWords},
    {WC_MLE, "WC_MLE", MleWindowProc, CS_SIZEREDRAW, kControlWords},
};

}  // namespace

void AddSystemClasses(std::deque<WindowClass>& classes) {
  for (const auto& c : kClasses) classes.push_back({ClassKey(c.name), c.proc, c.style, c.cbWindowData});
}

std::string ClassLabel(const std::string& key) {
  for (const auto& c : kClasses)
    if (ClassKey(c.name) == key) return c.label;
  return key;
}

std::string ClassKeyOfLabel(const std::string& label) {
  for (const auto& c : kClasses)
    if (label == c.label) return ClassKey(c.name);
  return label;
}

}  // namespace pm
