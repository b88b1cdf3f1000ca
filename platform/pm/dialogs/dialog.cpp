// Dialogs: frames made from templates, their modal loop and their default
// procedure; items reached by id.
#include "dialogs.h"
#include "resources.h"

#include "../controls/controls.h"
#include "windowmanager.h"

#include <cstring>

namespace pm {

namespace {

// Presentation parameters of a template as the PRESPARAMS bytes
// WinCreateWindow takes.
std::vector<BYTE> PresParamBytes(const DLGPRESPARAM* params) {
  std::vector<BYTE> out(sizeof(ULONG), 0);
  constexpr size_t header = offsetof(PARAM, ab);
  for (const DLGPRESPARAM* p = params; p && p->id; ++p) {
    ULONG rgb = p->rgb;
    const BYTE* value = p->pszValue ? reinterpret_cast<const BYTE*>(p->pszValue) : reinterpret_cast<const BYTE*>(&rgb);
    ULONG cb = p->pszValue ? static_cast<ULONG>(std::strlen(p->pszValue) + 1) : 4;
    PARAM param{p->id, cb, {0}};
    size_t at = out.size();
    out.resize(at + header + cb);
    std::memcpy(out.data() + at, &param, header);
    std::memcpy(out.data() + at + header, value, cb);
  }
  ULONG cb = static_cast<ULONG>(out.size() - sizeof(ULONG));
  std::memcpy(out.data(), &cb, sizeof cb);
  return out;
}

PVOID PresParamsOrNull(std::vector<BYTE>& bytes) { return bytes.size() > sizeof(ULONG) ? bytes.data() : nullptr; }

void MeasureDialogFont(HWND dlg, FrameData& d) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HPS hps = WinGetPS(dlg);
  LONG width = GpiQueryTextWidth(hps, 52, kAlphabet);
  d.cxChar = std::max<LONG>(1, (width + 26) / 52);
  d.cyChar = std::max<LONG>(1, GpiQueryFontHeight(hps, nullptr, nullptr));
  WinReleasePS(hps);
}

LONG ToPixelsX(const FrameData& d, LONG units) { return units * d.cxChar / 4; }
LONG ToPixelsY(const FrameData& d, LONG units) { return units * d.cyChar / 8; }

}  // namespace

HWND FirstTabStop(HWND dlg) {
  for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (IsTabStop(h)) return h;
  return NULLHANDLE;
}

std::vector<HWND> DialogChildren(HWND dlg) {
  std::vector<HWND> out;
  for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) out.push_back(h);
  return out;
}

bool IsTabStop(HWND hwnd) {
  // The dialog itself may still be hidden: the control's own style counts.
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

}  // namespace pm

using namespace pm;

extern "C" {

HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE* t, PVOID pCreateParams) {
  if (!t || !pfnDlgProc) return NULLHANDLE;
  FRAMECDATA data{sizeof(FRAMECDATA), t->flCreateFlags, NULLHANDLE, t->id};
  std::vector<BYTE> frameParams = PresParamBytes(t->aPresParams);
  HWND dlg = WinCreateWindow(hwndParent, WC_FRAME, t->pszTitle, t->flStyle & ~WS_VISIBLE, 0, 0, 0, 0, hwndOwner,
                             HWND_TOP, t->id, &data, PresParamsOrNull(frameParams));
  FrameData* d = FrameDataOf(dlg);
  if (!d) return NULLHANDLE;
  d->dialog = true;
  MeasureDialogFont(dlg, *d);
  // The template's size is the area inside the border and the frame
  // controls above it; the controls' positions count from its corner.
  LONG border = FrameBorderWidth(d->flags);
  LONG above = 0;
  if (d->flags & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON)) above += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  if (d->flags & FCF_MENU) above += WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  WinSetWindowPos(dlg, NULLHANDLE, ToPixelsX(*d, t->x), ToPixelsY(*d, t->y), ToPixelsX(*d, t->cx) + 2 * border,
                  ToPixelsY(*d, t->cy) + 2 * border + above, SWP_MOVE | SWP_SIZE);
  FormatFrame(dlg);
  WinSubclassWindow(dlg, pfnDlgProc);
  for (ULONG i = 0; i < t->cItems; ++i) {
    const DLGITEM& item = t->aItems[i];
    std::vector<BYTE> params = PresParamBytes(item.aPresParams);
    // Controls keep the template's order, first on top, so that Tab follows it.
    WinCreateWindow(dlg, item.pszClass, item.pszText, item.flStyle, border + ToPixelsX(*d, item.x), border + ToPixelsY(*d, item.y),
                    ToPixelsX(*d, item.cx), ToPixelsY(*d, item.cy), dlg, HWND_BOTTOM, item.id, item.pCtlData,
                    PresParamsOrNull(params));
  }
  HWND first = FirstTabStop(dlg);
  if (!WinSendMsg(dlg, WM_INITDLG, MPFROMLONG(first), pCreateParams) && WinIsWindow(NULLHANDLE, dlg) && first)
    WinSetFocus(HWND_DESKTOP, first);
  if ((t->flStyle & WS_VISIBLE) && WinIsWindow(NULLHANDLE, dlg))
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  return WinIsWindow(NULLHANDLE, dlg) ? dlg : NULLHANDLE;
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
  const auto* t = FindResource<DLGTEMPLATE>(hmod, RT_DIALOG, idDlg);
  return t ? WinCreateDlg(hwndParent, hwndOwner, pfnDlgProc, t, pCreateParams) : NULLHANDLE;
}

ULONG WinProcessDlg(HWND hwndDlg) {
  FrameData* d = FrameDataOf(hwndDlg);
  HAB hab = WinQueryAnchorBlock(hwndDlg);
  if (!d || !d->dialog) return DID_ERROR;
  HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
  bool disableOwner = owner && WinIsWindowEnabled(owner);
  if (disableOwner) WinEnableWindow(owner, FALSE);
  if (!d->dismissed) WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  ULONG result = DID_ERROR;
  QMSG m;
  for (;;) {
    d = FrameDataOf(hwndDlg);
    if (!d) break;  // destroyed meanwhile
    if (d->dismissed) {
      result = d->result;
      d->dismissed = false;
      break;
    }
    // A dialog destroyed while the loop waits (by a message sent to it, or
    // with its owner on another thread) ends the loop at once.
    ModalMessage got = GetModalMessage(hab, m, hwndDlg);
    if (got == ModalMessage::WindowGone) break;
    if (got == ModalMessage::Quit) {
      // WM_QUIT ends the dialog and goes on to the loop around it.
      WinPostMsg(NULLHANDLE, WM_QUIT, m.mp1, m.mp2);
      if (WinIsWindow(hab, hwndDlg)) WinShowWindow(hwndDlg, FALSE);
      break;
    }
    WinDispatchMsg(hab, &m);
  }
  if (disableOwner && WinIsWindow(hab, owner)) {
    WinEnableWindow(owner, TRUE);
    // The window the owner lives in (a client's frame) takes the keyboard
    // back.
    HWND top = owner;
    for (HWND up; (up = WinQueryWindow(top, QW_PARENT)) && up != HWND_DESKTOP;) top = up;
    if (WinQueryWindow(top, QW_PARENT) == HWND_DESKTOP)
      WinSetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  }
  return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
  HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  FrameData* d = FrameDataOf(hwndDlg);
  if (!d || !d->dialog) return FALSE;
  d->result = usResult;
  d->dismissed = true;
  WinShowWindow(hwndDlg, FALSE);
  // Wakes the modal loop should it be waiting for a message.
  WinPostMsg(hwndDlg, WM_NULL, nullptr, nullptr);
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, static_cast<USHORT>(SHORT1FROMMP(mp1)));
      return nullptr;
    case WM_CLOSE:
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMLONG(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    case WM_CHAR: return MRFROMLONG(DialogKey(hwndDlg, mp1, mp2) ? TRUE : FALSE);
    case WM_HELP: return nullptr;
    default: return FrameWindowProc(hwndDlg, msg, mp1, mp2);
  }
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  FrameData* d = FrameDataOf(hwndDlg);
  if (!d || !d->dialog || (!prgwptl && cwpt)) return FALSE;
  for (ULONG i = 0; i < cwpt; ++i) {
    POINTL& p = prgwptl[i];
    p = fCalcWindowCoords ? POINTL{ToPixelsX(*d, p.x), ToPixelsY(*d, p.y)}
                          : POINTL{p.x * 4 / d->cxChar, p.y * 8 / d->cyChar};
  }
  return TRUE;
}

}  // extern "C"
