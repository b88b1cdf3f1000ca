// Help instances: a hidden window of the creating thread that answers
// HM_DISPLAY_HELP, and the windows tied to it.
#include "helplibrary.h"
#include "helpwindow.h"

#include "../prf/atomicfile.h"

#include <platform/pm.h>

#include <map>
#include <mutex>
#include <sstream>

namespace pm::help {

namespace {

constexpr PCSZ kInstanceClass = "HelpManagerInstance";

// Made in WinCreateHelpInstance and owned by the instance window, whose QWL_USER word points to it
// until WM_DESTROY deletes it.
struct HelpInstance {
  std::string windowTitle;
  std::vector<std::string> libraries;
  bool showPanelId = false;
  HWND window = NULLHANDLE;  // the help window's frame, while it is open
};

HelpInstance* InstanceOf(HWND hwnd) {
  char name[32];
  // The class is checked first because the same window word of another class may hold anything,
  // and the cast would then follow a pointer that is not one of ours.
  if (!WinQueryClassName(hwnd, sizeof name, name) || std::string(name) != kInstanceClass) return nullptr;
  return static_cast<HelpInstance*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

struct Associations {
  std::mutex lock;
  std::map<HWND, HWND> instanceOf;  // application window, instance
};

Associations& AllAssociations() {
  static Associations associations;
  return associations;
}

void Forget(HWND instance) {
  Associations& all = AllAssociations();
  std::lock_guard<std::mutex> guard(all.lock);
  // One instance can serve several windows, so every entry that leads to it goes.
  std::erase_if(all.instanceOf, [&](const auto& entry) { return entry.second == instance; });
}

void Complain(const HelpInstance& instance, const std::string& text) {
  PCSZ title = instance.windowTitle.empty() ? "Help" : instance.windowTitle.c_str();
  // The box is modal: DisplayPanel returns its error code only after the user has answered.
  WinMessageBox(HWND_DESKTOP, WinQueryActiveWindow(HWND_DESKTOP), text.c_str(), title, 0, MB_OK | MB_ERROR);
}

std::string LibraryNames(const HelpInstance& instance) {
  std::string names;
  for (const std::string& name : instance.libraries) names += (names.empty() ? "" : " ") + name;
  return names;
}

// Looks for the panel in each library in turn (without an id, the first
// library's first panel); a library that cannot be found or read is
// reported by name.
ULONG DisplayPanel(HelpInstance& instance, std::optional<unsigned> wanted) {
  if (instance.libraries.empty()) {
    Complain(instance, "No help library was named for this program.");
    return HMERR_LOAD_LIBRARY;
  }
  // A library that cannot be used ends the search at once, even if a later one has the panel.
  for (const std::string& name : instance.libraries) {
    std::optional<std::string> path = FindHelpLibrary(name);
    if (!path) {
      Complain(instance, "The help library " + name + " was not found.");
      return HMERR_LOAD_LIBRARY;
    }
    // The library is read and parsed again for each request, so a changed file shows its new text
    // the next time help is asked for.
    std::optional<std::string> text = prf::ReadWholeFile(*path);
    int badLine = 0;
    std::optional<HelpLibrary> library = text ? ParseHelpLibrary(*text, &badLine) : std::nullopt;
    if (!library) {
      std::string why = text ? " is not a help library (line " + std::to_string(badLine) + ")." : " cannot be read.";
      Complain(instance, "The help library " + name + why);
      return HMERR_LOAD_LIBRARY;
    }
    // The map is ordered by id, so without a wanted id this is the panel with the lowest number:
    // 100 comes before 200 even if the file has them the other way round.
    auto panel = wanted ? library->find(*wanted) : library->begin();
    if (panel == library->end()) {
      // Without an id only the first library counts, and leaving the loop leads to the message
      // that it has no panels. With an id the next library gets its turn.
      if (!wanted) break;
      continue;
    }
    std::string title = panel->second.title;
    if (instance.showPanelId) title = std::to_string(panel->first) + " " + title;
    // The frame of an earlier request is passed in so that it can be used again. The result is
    // kept for the next request and for WM_DESTROY.
    instance.window = ShowHelpWindow(instance.window, title, panel->second);
    return instance.window ? 0 : HMERR_INVALID_QUERY;
  }
  if (!wanted) {
    Complain(instance, "The help library " + instance.libraries.front() + " has no panels.");
    return HMERR_PANEL_NOT_FOUND;
  }
  Complain(instance, "Help panel " + std::to_string(*wanted) + " is not in the help library " +
                         LibraryNames(instance) + ".");
  return HMERR_PANEL_NOT_FOUND;
}

MRESULT HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpInstance* instance = static_cast<HelpInstance*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case HM_DISPLAY_HELP:
      // The pointer is null while the window is being created and after it has been torn down, so
      // each request checks it.
      if (!instance || LONGFROMMP(mp2) != HM_RESOURCEID) return MRFROMLONG(HMERR_INVALID_QUERY);
      return MRFROMLONG(DisplayPanel(*instance, static_cast<USHORT>(SHORT1FROMMP(mp1))));
    case HM_HELP_CONTENTS:
      if (!instance) return MRFROMLONG(HMERR_INVALID_QUERY);
      return MRFROMLONG(DisplayPanel(*instance, std::nullopt));
    case WM_DESTROY:
      if (instance) {
        // The user may have closed the help window already, which leaves an old handle here.
        if (WinIsWindow(NULLHANDLE, instance->window)) WinDestroyWindow(instance->window);
        delete instance;
        // Messages that still arrive after this one must find null, not the deleted instance.
        WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      }
      // Without this WinQueryHelpInstance would go on handing out the handle of a window that is
      // gone.
      Forget(hwnd);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

std::vector<std::string> SplitNames(PCSZ names) {
  std::vector<std::string> out;
  // Names are separated by any white space, so a path with a blank in it becomes two names. A null
  // pointer gives an empty list.
  std::istringstream words(names ? names : "");
  for (std::string word; words >> word;) out.push_back(word);
  return out;
}

}  // namespace

}  // namespace pm::help

using namespace pm::help;

HWND WinCreateHelpInstance(HAB, PHELPINIT phinit) {
  if (!phinit) return NULLHANDLE;
  // A structure that is too short is reported through its return code field. With a null pointer
  // there is nowhere to report to.
  if (phinit->cb < sizeof(HELPINIT)) {
    phinit->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  // The help table is not read: panels are only shown on request, and a
  // table the program does not carry is no error.
  WinRegisterClass(NULLHANDLE, kInstanceClass, HelpInstanceProc, 0, sizeof(void*));
  // The window has no size and is not shown, as it exists to receive messages. Its procedure
  // already runs during this call, before there is an instance behind it.
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0, nullptr,
                              nullptr);
  if (!hwnd) {
    phinit->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  auto* instance = new HelpInstance;
  instance->windowTitle = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "";
  // An empty list is no error yet. DisplayPanel complains when help is first asked for.
  instance->libraries = SplitNames(phinit->pszHelpLibraryName);
  instance->showPanelId = phinit->fShowPanelId == CMIC_SHOW_PANEL_ID;
  WinSetWindowPtr(hwnd, QWL_USER, instance);
  phinit->ulReturnCode = 0;
  return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  // Only the window is destroyed here. Its WM_DESTROY closes the help window, frees the instance
  // and drops the associations.
  if (!InstanceOf(hwndHelpInstance)) return FALSE;
  return WinDestroyWindow(hwndHelpInstance);
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (!WinIsWindow(NULLHANDLE, hwndApp) || (hwndHelpInstance && !InstanceOf(hwndHelpInstance))) return FALSE;
  Associations& all = AllAssociations();
  std::lock_guard<std::mutex> guard(all.lock);
  // A second call for the same window replaces its instance, and a null instance ends the tie.
  if (hwndHelpInstance)
    all.instanceOf[hwndApp] = hwndHelpInstance;
  else
    all.instanceOf.erase(hwndApp);
  return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) {
  // Parents first, then owners; the bound ends owners that lead in a circle.
  HWND hwnd = hwndApp;
  for (int step = 0; step < 256 && hwnd && hwnd != HWND_DESKTOP; ++step) {
    {
      // The lock covers just the lookup and is released before the window queries that follow.
      Associations& all = AllAssociations();
      std::lock_guard<std::mutex> guard(all.lock);
      auto found = all.instanceOf.find(hwnd);
      if (found != all.instanceOf.end()) return found->second;
    }
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    // A button leads to its dialog. The dialog's parent is the desktop, so the way goes on to its
    // owner, the program's main window.
    hwnd = parent && parent != HWND_DESKTOP ? parent : WinQueryWindow(hwnd, QW_OWNER);
  }
  return NULLHANDLE;
}
