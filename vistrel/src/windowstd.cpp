#include <vistrel/windowstd.h>

C_WINDOW_STD::C_WINDOW_STD() : frameFlags(FCF_SHELLPOSITION) {}

C_WINDOW_STD::C_WINDOW_STD(T_MSG_TABLE* table) : C_WINDOW(table), frameFlags(0) {}

void C_WINDOW_STD::Create(int id, const char* title) {
  HWND client = NULLHANDLE;
  // Frame style 0: the frame starts hidden until Show or SetSizePosition.
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &frameFlags, className, title, 0, NULLHANDLE,
                                  static_cast<ULONG>(id), &client);
  C_WINDOW::Create(frame, client);
}

void C_WINDOW_STD::SetSizePosition(int x, int y, int cx, int cy) {
  WinSetWindowPos(WinQueryWindow(window, QW_PARENT), HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
}

void C_WINDOW_STD::SetPosition(int x, int y) {
  WinSetWindowPos(WinQueryWindow(window, QW_PARENT), HWND_TOP, x, y, 0, 0, SWP_MOVE);
}

void C_WINDOW_STD::SetSize(int cx, int cy) {
  WinSetWindowPos(WinQueryWindow(window, QW_PARENT), HWND_TOP, 0, 0, cx, cy, SWP_SIZE);
}

void C_WINDOW_STD::WCF_Standard() { frameFlags |= FCF_STANDARD; }
void C_WINDOW_STD::WCF_Icon() { frameFlags |= FCF_ICON; }
void C_WINDOW_STD::WCF_SysMenu() { frameFlags |= FCF_SYSMENU; }
void C_WINDOW_STD::WCF_Menu() { frameFlags |= FCF_MENU | FCF_ACCELTABLE; }
void C_WINDOW_STD::WCF_MinButton() { frameFlags |= FCF_MINBUTTON; }
void C_WINDOW_STD::WCF_MaxButton() { frameFlags |= FCF_MAXBUTTON; }
void C_WINDOW_STD::WCF_TitleBar() { frameFlags |= FCF_TITLEBAR; }
void C_WINDOW_STD::WCF_Border() { frameFlags |= FCF_BORDER; }
void C_WINDOW_STD::WCF_DialogBorder() { frameFlags |= FCF_DLGBORDER; }
void C_WINDOW_STD::WCF_SizingBorder() { frameFlags |= FCF_SIZEBORDER; }
void C_WINDOW_STD::WCF_TaskList() { frameFlags |= FCF_TASKLIST; }
void C_WINDOW_STD::WCF_ShellPosition() { frameFlags |= FCF_SHELLPOSITION; }

MRESULT C_WINDOW_STD::MsgPaint(void*, void*) {
  RECTL rectangle;
  HPS hps = WinBeginPaint(window, NULLHANDLE, &rectangle);
  WinFillRect(hps, &rectangle, SYSCLR_APPWORKSPACE);
  WinEndPaint(hps);
  return nullptr;
}
