#include <vistrel/application.h>

C_APPLICATION::C_APPLICATION() {
  anchorBlock = WinInitialize(0);
  messageQueue = WinCreateMsgQueue(anchorBlock, 0);
}

C_APPLICATION::~C_APPLICATION() {
  WinDestroyMsgQueue(messageQueue);
  WinTerminate(anchorBlock);
}

int C_APPLICATION::Run() {
  QMSG message;
  while (WinGetMsg(anchorBlock, &message, NULLHANDLE, 0, 0)) WinDispatchMsg(anchorBlock, &message);
  return FALSE;
}

HAB C_APPLICATION::AnchorBlock() { return anchorBlock; }

LONG C_APPLICATION::DesktopHeight() {
  RECTL desktop{};
  WinQueryWindowRect(HWND_DESKTOP, &desktop);
  return desktop.yTop;
}

LONG C_APPLICATION::DesktopWidth() {
  RECTL desktop{};
  WinQueryWindowRect(HWND_DESKTOP, &desktop);
  return desktop.xRight;
}

LONG C_APPLICATION::MenuHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYMENU); }

LONG C_APPLICATION::TitleBarHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR); }

LONG C_APPLICATION::DialogBorderHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME); }
