// Accelerator keys: a frame's own table first, then the system's keys (F1
// for help, F10 for the menu, Alt+F4 to close, Alt+Space for the system
// menu), turned into commands for the frame before the key is dispatched;
// and the handles of tables loaded from the program's resources.
#include "../dialogs/resources.h"
#include "controls.h"
#include "handletable.h"
#include "windowmanager.h"

#include <cctype>
#include <optional>

namespace pm {

namespace {

constexpr USHORT kModifiers = KC_SHIFT | KC_CTRL | KC_ALT;

USHORT ModifiersOf(USHORT accelFlags) {
  return ((accelFlags & AF_SHIFT) ? KC_SHIFT : 0) | ((accelFlags & AF_CONTROL) ? KC_CTRL : 0) |
         ((accelFlags & AF_ALT) ? KC_ALT : 0);
}

bool Matches(const ACCEL& a, USHORT flags, USHORT character, USHORT vk) {
  if (ModifiersOf(a.fs) != (flags & kModifiers)) return false;
  if (a.fs & AF_VIRTUALKEY) return (flags & KC_VIRTUALKEY) && vk == a.key;
  // FIXME: the keyboard gives no scan codes yet, so a scan code matches no key.
  if (a.fs & AF_SCANCODE) return false;
  return (flags & KC_CHAR) && std::tolower(character) == std::tolower(a.key);
}

// A loaded table is its resource: resources live as long as the program.
struct LoadedTable {
  const ACCELTABLE* table;
};

SharedHandleTable<LoadedTable>& Loaded() {
  static auto* tables = new SharedHandleTable<LoadedTable>;
  return *tables;
}

const ACCELTABLE* TableOf(HACCEL haccel) {
  return Loaded().With(haccel, [](const LoadedTable* found) { return found ? found->table : nullptr; });
}

void Rewrite(QMSG& m, HWND frame, ULONG msg, USHORT command) {
  m.hwnd = frame;
  m.msg = msg;
  m.mp1 = MPFROMLONG(command);
  m.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
}

struct Key {
  USHORT flags;
  USHORT character;
  USHORT vk;
};

std::optional<Key> KeyDown(const QMSG& m) {
  USHORT flags = static_cast<USHORT>(SHORT1FROMMP(m.mp1));
  if (m.msg != WM_CHAR || (flags & KC_KEYUP)) return std::nullopt;
  USHORT vk = (flags & KC_VIRTUALKEY) ? static_cast<USHORT>(SHORT2FROMMP(m.mp2)) : 0;
  return Key{flags, static_cast<USHORT>(SHORT1FROMMP(m.mp2)), vk};
}

// The table's first entry for the key, as the command it stands for.
bool TranslateWith(const ACCELTABLE& table, const Key& key, QMSG& m, HWND target) {
  for (ULONG i = 0; i < table.cAccel; ++i) {
    const ACCEL& a = table.aaccel[i];
    if (!Matches(a, key.flags, key.character, key.vk)) continue;
    Rewrite(m, target, (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND, a.cmd);
    return true;
  }
  return false;
}

}  // namespace

bool TranslateAccelerator(QMSG& m) {
  std::optional<Key> key = KeyDown(m);
  if (!key) return false;
  HWND frame = m.hwnd;
  while (frame && frame != HWND_DESKTOP && !IsFrame(frame)) frame = WinQueryWindow(frame, QW_PARENT);
  FrameData* d = frame && frame != HWND_DESKTOP ? FrameDataOf(frame) : nullptr;
  if (!d) return false;
  if (d->accelerators && TranslateWith(*d->accelerators, *key, m, frame)) return true;
  USHORT modifiers = key->flags & kModifiers;
  USHORT vk = key->vk;
  if (vk == VK_F1 && !modifiers) Rewrite(m, frame, WM_HELP, 0);
  else if (vk == VK_F10 && !modifiers) Rewrite(m, frame, WM_SYSCOMMAND, SC_APPMENU);
  else if (vk == VK_F4 && modifiers == KC_ALT) Rewrite(m, frame, WM_SYSCOMMAND, SC_CLOSE);
  else if (vk == VK_SPACE && modifiers == KC_ALT) Rewrite(m, frame, WM_SYSCOMMAND, SC_SYSMENU);
  else return false;
  return true;
}

}  // namespace pm

using namespace pm;

extern "C" {

HACCEL WinLoadAccelTable(HAB, HMODULE hmod, ULONG idAccelTable) {
  const auto* table = FindResource<ACCELTABLE>(hmod, RT_ACCELTABLE, idAccelTable);
  if (!table) return NULLHANDLE;
  return Loaded().Add(std::make_unique<LoadedTable>(LoadedTable{table}));
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
  FrameData* d = IsFrame(hwndFrame) ? FrameDataOf(hwndFrame) : nullptr;
  if (!d) return FALSE;
  const ACCELTABLE* table = nullptr;
  if (haccel) {
    table = TableOf(haccel);
    if (!table) return FALSE;
  }
  d->accelerators = table;
  d->acceleratorHandle = haccel;
  return TRUE;
}

HACCEL WinQueryAccelTable(HAB, HWND hwndFrame) {
  FrameData* d = IsFrame(hwndFrame) ? FrameDataOf(hwndFrame) : nullptr;
  if (!d || !d->accelerators) return NULLHANDLE;
  // The table its resources gave it has a handle once a program asks.
  if (!d->acceleratorHandle) d->acceleratorHandle = Loaded().Add(std::make_unique<LoadedTable>(LoadedTable{d->accelerators}));
  return d->acceleratorHandle;
}

BOOL WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  const ACCELTABLE* table = TableOf(haccel);
  std::optional<Key> key = pqmsg ? KeyDown(*pqmsg) : std::nullopt;
  if (!table || !key || !WinIsWindow(NULLHANDLE, hwnd)) return FALSE;
  return TranslateWith(*table, *key, *pqmsg, hwnd) ? TRUE : FALSE;
}

BOOL WinDestroyAccelTable(HACCEL haccel) { return Loaded().Remove(haccel) ? TRUE : FALSE; }

}  // extern "C"
