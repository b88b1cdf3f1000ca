// <os2.h> as C and C++ programs see it: the same layouts in both languages,
// and the message macros reading a window procedure's parameters.
#define INCL_PM
#define INCL_BASE
#include <os2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts.h"

namespace {

TEST(Os2Header, CAndCxxLayTheTypesOutAlike) {
  struct Layout {
    const char* name;
    size_t size;
  };
#define CXX_LAYOUT(type) {#type, sizeof(type)},
  const std::vector<Layout> cxx = {PLATFORM_LAYOUTS(CXX_LAYOUT)};
#undef CXX_LAYOUT
  for (size_t i = 0; i < cxx.size(); ++i) EXPECT_EQ(cLayoutSizes[i], cxx[i].size) << cxx[i].name;
}

struct MessageCase {
  const char* what;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  USHORT low;  // what the probe answers
  USHORT high;
};

// WM_CHAR: flags, repeat and scan code in mp1; character and key in mp2.
// Mouse: x and y (signed) in mp1; hit-test code and flags in mp2.
// WM_COMMAND: the command in mp1; source and mouse flag in mp2.
const MessageCase kMessages[] = {
    {"character and flags", WM_CHAR, 0x2A01'0011, 0x0016'0061, 0x0061, 0x0011},
    {"key, repeat and scan code", WM_CHAR + 1, 0x2A03'0011, 0x0016'0061, 0x0016, 0x2A03},
    {"pointer position, left of and below the window", WM_BUTTON1DOWN, 0xFFFE'FFFB, 0, 0xFFFB, 0xFFFE},
    {"hit test and keys", WM_BUTTON1DOWN + 1, 0, 0x0008'0000, 0x0000, 0x0008},
    {"command and source", WM_COMMAND, 0x0000'8004, 0x0001'0002, 0x8004, 0x0002},
    {"command from the mouse", WM_COMMAND + 1, 0x0000'0101, 0x0001'0002, 0x0001, 0x0000},
};

TEST(Os2Header, CMessageMacrosReadTheWindowProceduresParameters) {
  for (const MessageCase& c : kMessages) {
    MRESULT r = CMessageProbe(NULLHANDLE, c.msg, MPFROMLONG(c.mp1), MPFROMLONG(c.mp2));
    EXPECT_EQ(SHORT1FROMMR(r), c.low) << c.what;
    EXPECT_EQ(SHORT2FROMMR(r), c.high) << c.what;
  }
}

TEST(Os2Header, CxxMessageMacrosReadTheSameFields) {
  // As a window procedure uses them: one field a message.
  auto probe = [](ULONG msg, MPARAM mp1, MPARAM mp2) -> LONG {
    switch (msg) {
      case WM_BUTTON1DOWN: return MOUSEMSG(&msg)->x * 100 + MOUSEMSG(&msg)->y;
      case WM_CHAR: return CHARMSG(&msg)->scancode * 100 + CHARMSG(&msg)->chr;
      case WM_COMMAND: return COMMANDMSG(&msg)->source * 100 + COMMANDMSG(&msg)->cmd;
    }
    return -1;
  };
  EXPECT_EQ(probe(WM_BUTTON1DOWN, MPFROMLONG(0xFFFE'FFFB), nullptr), -502);
  EXPECT_EQ(probe(WM_CHAR, MPFROMLONG(0x0302'0011), MPFROMLONG(0x0016'0061)), 3 * 100 + 0x61);
  EXPECT_EQ(probe(WM_COMMAND, MPFROMLONG(0x0011), MPFROM2SHORT(CMDSRC_MENU, FALSE)), 2 * 100 + 0x11);
}

TEST(Os2Header, ParameterMacrosKeepSixteenBitHalvesUnsigned) {
  // As on the original system, the halves come back unsigned: a program
  // casts to SHORT where it wants a signed value.
  MPARAM mp = MPFROM2SHORT(-1, 0x8004);
  EXPECT_EQ(SHORT1FROMMP(mp), 0xFFFF);
  EXPECT_EQ(SHORT2FROMMP(mp), 0x8004);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(mp)), -1);
  EXPECT_EQ(LONGFROMMP(MPFROMSHORT(-1)), 0xFFFFu);
  EXPECT_EQ(CHAR4FROMMP(MPFROMSH2CH(7, 0x12, 0x34)), 0x34);
  EXPECT_EQ(MAKEULONG(0x1234, 0xABCD), 0xABCD1234u);
  EXPECT_EQ(HIUSHORT(0xABCD1234u), 0xABCD);
  EXPECT_EQ(LOUCHAR(0x1234), 0x34);
}

}  // namespace

namespace {

TEST(Os2Header, CProgramsCallTheWindowCalls) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  EXPECT_EQ(CRectangleCalls(), 7u);

  const MENUITEMDATA items[] = {{"~Run", 7, MIS_TEXT, 0, nullptr}};
  const MENUDATA data{1, items};
  HWND menu = WinCreateMenu(HWND_DESKTOP, const_cast<MENUDATA*>(&data));
  HWND dlg = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  HWND check = WinCreateWindow(dlg, WC_BUTTON, "Logs", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 50, 10, dlg,
                               HWND_TOP, 5, nullptr, nullptr);
  WinCreateWindow(dlg, WC_STATIC, "Label", WS_VISIBLE | SS_TEXT, 0, 20, 50, 10, dlg, HWND_BOTTOM, 6, nullptr, nullptr);
  WinSendMsg(check, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  EXPECT_EQ(CMenuAndDialogCalls(menu, 7, dlg, 5), 31u);
  char text[8] = "";
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(7, sizeof text), text);
  EXPECT_STREQ(text, "~Done");
  EXPECT_EQ(CEnumerationAndInputCalls(hab, dlg), (2u << 8) | 15u);

  WinDestroyWindow(dlg);
  WinDestroyWindow(menu);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
