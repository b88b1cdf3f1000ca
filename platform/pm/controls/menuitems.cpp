// The calls that check, enable and rename a menu's items by id, over the
// menu's MM_ messages; each reaches into the pull-downs as well.
#include <platform/pm.h>

namespace {

// The id goes in the low 16 bits and TRUE in the high 16, the flag that asks for a search of
// submenus.
MPARAM ItemInMenuOrPullDowns(ULONG idItem) { return MPFROM2SHORT(idItem, TRUE); }

// The attribute goes out twice, as the mask of bits to touch and as their new value: checking
// sends MIA_CHECKED with MIA_CHECKED, unchecking sends it with 0. Other attributes stay as they
// are.
BOOL SetAttribute(HWND hwndMenu, ULONG idItem, USHORT attribute, bool on) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, ItemInMenuOrPullDowns(idItem),
                               MPFROM2SHORT(attribute, on ? attribute : 0)))
             ? TRUE
             : FALSE;
}

bool HasAttribute(HWND hwndMenu, ULONG idItem, USHORT attribute) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, ItemInMenuOrPullDowns(idItem), MPFROMSHORT(attribute))) != 0;
}

}  // namespace

extern "C" {

BOOL WinCheckMenuItem(HWND hwndMenu, ULONG idItem, BOOL fCheck) {
  return SetAttribute(hwndMenu, idItem, MIA_CHECKED, fCheck);
}

BOOL WinEnableMenuItem(HWND hwndMenu, ULONG idItem, BOOL fEnable) {
  // The menu keeps the opposite state, so enabling an item clears MIA_DISABLED.
  return SetAttribute(hwndMenu, idItem, MIA_DISABLED, !fEnable);
}

BOOL WinIsMenuItemChecked(HWND hwndMenu, ULONG idItem) { return HasAttribute(hwndMenu, idItem, MIA_CHECKED); }

BOOL WinIsMenuItemValid(HWND hwndMenu, ULONG idItem) {
  // Only a place for the answer; whether the query succeeds is all that counts.
  MENUITEM item{};
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEM, ItemInMenuOrPullDowns(idItem), &item)) ? TRUE : FALSE;
}

BOOL WinIsMenuItemEnabled(HWND hwndMenu, ULONG idItem) {
  // Validity comes first, so an id the menu lacks is not taken as enabled for want of a disabled
  // bit.
  return WinIsMenuItemValid(hwndMenu, idItem) && !HasAttribute(hwndMenu, idItem, MIA_DISABLED);
}

BOOL WinSetMenuItemText(HWND hwndMenu, ULONG idItem, PCSZ pszText) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(idItem), const_cast<char*>(pszText))) ? TRUE
                                                                                                             : FALSE;
}

}  // extern "C"
