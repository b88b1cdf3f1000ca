// Helpers that reach a dialog's items by id: check boxes, enabling, text
// lengths, and items whose text is a number.
#include <platform/pm.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {

// The check state travels in the message: the button gets BM_SETCHECK and its reply, cut to 16
// bits, is the result. WinQueryButtonCheckstate reads the state back the same way with
// BM_QUERYCHECK.
USHORT WinCheckButton(HWND hwndDlg, ULONG idItem, USHORT usCheckState) {
  return static_cast<USHORT>(LONGFROMMR(WinSendDlgItemMsg(hwndDlg, idItem, BM_SETCHECK, MPFROMLONG(usCheckState), nullptr)));
}

USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG idItem) {
  return static_cast<USHORT>(LONGFROMMR(WinSendDlgItemMsg(hwndDlg, idItem, BM_QUERYCHECK, nullptr, nullptr)));
}

LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinQueryWindowTextLength(item) : 0;
}

// FALSE also stands for an id that names no child of the dialog.
BOOL WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinEnableWindow(item, fEnable) : FALSE;
}

// Spaces around the number are dropped, then each character is checked before anything is
// converted. On every FALSE return *pResult keeps its old value.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item || !pResult) return FALSE;
  char text[64];
  LONG length = WinQueryWindowText(item, sizeof text, text);
  std::string number(text, length);
  size_t first = number.find_first_not_of(' ');
  size_t last = number.find_last_not_of(' ');
  if (first == std::string::npos) return FALSE;
  number = number.substr(first, last - first + 1);
  // Digits only, behind a minus sign where the value may be negative.
  size_t digits = fSigned && number[0] == '-' ? 1 : 0;
  // An empty number or a lone minus sign fails here. Six digits at most keep strtol far from
  // overflow, and leading zeros count: "000042" passes, "0000042" does not.
  if (digits == number.size() || number.size() - digits > 6) return FALSE;
  for (size_t i = digits; i < number.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(number[i]))) return FALSE;
  long value = std::strtol(number.c_str(), nullptr, 10);
  // An unsigned value shares the SHORT's 16 bits, so 65535 is stored as -1 and the caller reads it
  // back as a USHORT.
  if (fSigned ? value < -32768 || value > 32767 : value > 65535) return FALSE;
  *pResult = static_cast<SHORT>(value);
  return TRUE;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  // The longest text, "-32768", takes seven bytes with its terminator.
  char text[8];
  std::snprintf(text, sizeof text, "%d", fSigned ? int(static_cast<SHORT>(usValue)) : int(usValue));
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

}  // extern "C"
