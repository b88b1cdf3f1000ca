#pragma once
// What the multi-line entry field's tests share: creating one and talking
// to it in points and lines.
#include "pm_fixture.h"

#include <string>

class MleTest : public PmTest {
 protected:
  HWND CreateMle(PCSZ text, ULONG style = WS_VISIBLE | MLS_BORDER, HWND owner = NULLHANDLE, ULONG id = 42,
                 HWND parent = HWND_DESKTOP, LONG cx = 200, LONG cy = 100) {
    return WinCreateWindow(parent, WC_MLE, text, style, 10, 10, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
  }
  static LONG Send(HWND mle, ULONG msg, LONG mp1 = 0, LONG mp2 = 0) {
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(mle, msg, MPFROMLONG(static_cast<ULONG>(mp1)),
                                                   MPFROMLONG(static_cast<ULONG>(mp2)))));
  }
  static LONG Insert(HWND mle, PCSZ text) {
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(mle, MLM_INSERT, MPFROMP(text), nullptr)));
  }
  // The whole text as exported in the current format.
  static std::string Text(HWND mle) {
    LONG length = WinQueryWindowTextLength(mle);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(mle, length + 1, text.data())));
    return text;
  }
  static std::pair<LONG, LONG> Selection(HWND mle) {
    return {Send(mle, MLM_QUERYSEL, MLFQS_ANCHORSEL), Send(mle, MLM_QUERYSEL, MLFQS_CURSORSEL)};
  }
};
