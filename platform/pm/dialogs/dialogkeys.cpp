// The keys a dialog handles for its controls when they leave them: moving
// the focus, pressing buttons, cancelling.
#include "dialogs.h"

#include "../controls/controls.h"

#include <algorithm>
#include <cctype>

namespace pm {

namespace {

// The dialog's child that holds the focus or has it among its descendants.
HWND FocusChild(HWND dlg) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  while (focus && WinQueryWindow(focus, QW_PARENT) != dlg) focus = WinQueryWindow(focus, QW_PARENT);
  return focus;
}

// Moving onto an automatic radio button with the arrows chooses it.
void FocusAndChoose(HWND hwnd) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (IsRadioButton(hwnd) && (WinQueryWindowULong(hwnd, QWL_STYLE) & 0xFF) == BS_AUTORADIOBUTTON)
    WinSendMsg(hwnd, BM_CLICK, nullptr, nullptr);
}

// The focus enters a group of radio buttons at its checked button, else at
// its first, and chooses nothing; any other tab stop takes it itself.
void EnterTabStop(HWND stop) {
  HWND to = stop;
  if (IsRadioButton(stop)) {
    std::vector<HWND> group = RadioGroup(stop);
    std::erase_if(group, [](HWND h) { return !WinIsWindowVisible(h) || !WinIsWindowEnabled(h); });
    auto checked = std::find_if(group.begin(), group.end(),
                                [](HWND h) { return WinSendMsg(h, BM_QUERYCHECK, nullptr, nullptr) != nullptr; });
    if (checked != group.end()) to = *checked;
    else if (!group.empty()) to = group.front();
  }
  WinSetFocus(HWND_DESKTOP, to);
}

// Tab and Shift+Tab go round the tab stops in template order; the radio
// buttons of a group count as one.
void MoveTab(HWND dlg, bool back) {
  std::vector<HWND> all = DialogChildren(dlg);
  if (all.empty()) return;
  HWND current = FocusChild(dlg);
  std::vector<HWND> here = IsRadioButton(current) ? RadioGroup(current) : std::vector<HWND>{current};
  size_t n = all.size();
  auto at = std::find(all.begin(), all.end(), current);
  size_t from = at == all.end() ? (back ? 0 : n - 1) : size_t(at - all.begin());
  for (size_t k = 1; k <= n; ++k) {
    HWND h = all[(from + (back ? n - k : k)) % n];
    if (IsTabStop(h) && std::find(here.begin(), here.end(), h) == here.end()) {
      EnterTabStop(h);
      return;
    }
  }
}

// Arrows go round the controls of the focus's group.
void MoveInGroup(HWND dlg, bool back) {
  std::vector<HWND> all = DialogChildren(dlg);
  HWND current = FocusChild(dlg);
  auto at = std::find(all.begin(), all.end(), current);
  if (at == all.end()) return;
  size_t index = at - all.begin(), start = index, end = index + 1;
  auto group = [&](size_t i) { return (WinQueryWindowULong(all[i], QWL_STYLE) & WS_GROUP) != 0; };
  while (start > 0 && !group(start)) --start;
  while (end < all.size() && !group(end)) ++end;
  size_t count = end - start;
  for (size_t k = 1; k < count; ++k) {
    size_t i = start + (index - start + (back ? count - k : k)) % count;
    if (WinIsWindowVisible(all[i]) && WinIsWindowEnabled(all[i]) && !HasClass(all[i], WC_STATIC)) {
      FocusAndChoose(all[i]);
      return;
    }
  }
}

bool IsPushButton(HWND hwnd) {
  return HasClass(hwnd, WC_BUTTON) && (WinQueryWindowULong(hwnd, QWL_STYLE) & 0xFF) == BS_PUSHBUTTON;
}

bool PressDefault(HWND dlg) {
  for (HWND h : DialogChildren(dlg))
    if (IsPushButton(h) && (WinQueryWindowULong(h, QWL_STYLE) & BS_DEFAULT) && WinIsWindowEnabled(h)) {
      WinSendMsg(h, BM_CLICK, nullptr, nullptr);
      return true;
    }
  return false;
}

// A mnemonic presses its button, or moves to the control after its label.
bool Mnemonic(HWND dlg, char c) {
  std::vector<HWND> all = DialogChildren(dlg);
  for (size_t i = 0; i < all.size(); ++i) {
    if (!WinIsWindowVisible(all[i]) || MnemonicOf(WindowText(all[i])) != c) continue;
    if (HasClass(all[i], WC_BUTTON)) {
      if (!WinIsWindowEnabled(all[i])) return false;
      WinSetFocus(HWND_DESKTOP, all[i]);
      WinSendMsg(all[i], BM_CLICK, nullptr, nullptr);
      return true;
    }
    for (size_t j = i + 1; j < all.size(); ++j)
      if (IsTabStop(all[j])) {
        EnterTabStop(all[j]);
        return true;
      }
  }
  return false;
}

}  // namespace

bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
  USHORT flags = static_cast<USHORT>(SHORT1FROMMP(mp1));
  if (flags & KC_KEYUP) return false;
  USHORT vk = (flags & KC_VIRTUALKEY) ? static_cast<USHORT>(SHORT2FROMMP(mp2)) : 0;
  bool shift = flags & KC_SHIFT;
  switch (vk) {
    case VK_TAB: MoveTab(dlg, shift); return true;
    case VK_BACKTAB: MoveTab(dlg, true); return true;
    case VK_LEFT:
    case VK_UP: MoveInGroup(dlg, true); return true;
    case VK_RIGHT:
    case VK_DOWN: MoveInGroup(dlg, false); return true;
    case VK_ENTER:
    case VK_NEWLINE: {
      HWND focus = FocusChild(dlg);
      if (focus && IsPushButton(focus)) {
        WinSendMsg(focus, BM_CLICK, nullptr, nullptr);
        return true;
      }
      return PressDefault(dlg);
    }
    case VK_ESC:
      WinPostMsg(dlg, WM_COMMAND, MPFROMLONG(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return true;
    default: break;
  }
  if ((flags & KC_CHAR) && !(flags & KC_CTRL)) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(SHORT1FROMMP(mp2))));
    if (c > ' ') return Mnemonic(dlg, c);
  }
  return false;
}

}  // namespace pm
