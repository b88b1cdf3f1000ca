/* clock: the time of day, shown again every second.
 *
 * A timer (WinStartTimer) brings WM_TIMER each second; the client keeps the
 * time it shows as its window text and repaints when that changes. The
 * frame's menu is made at run time: a menu window of WC_MENU with a pull-down,
 * filled with MM_INSERTITEM, made the frame's FID_MENU with WinSetParent and
 * taken up with WM_UPDATEFRAME. Its pull-down chooses 12-hour or 24-hour
 * display, and Exit. */
#define INCL_WIN
#define INCL_GPI
#define INCL_DOSDATETIME
#include <os2.h>

#include <stdio.h>
#include <string.h>

#include "clock.h"

#define CLIENT_CLASS "ClockClient"
#define CLOCK_FONT "24.Helv"

static BOOL f24Hour = TRUE;

static void ShowTime(HWND hwnd) {
  DATETIME dt;
  CHAR szTime[16], szShown[16];
  DosGetDateTime(&dt);
  if (f24Hour) {
    snprintf(szTime, sizeof szTime, "%02u:%02u:%02u", dt.hours, dt.minutes, dt.seconds);
  } else {
    CHAR szHalf[4];
    WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, dt.hours < 12 ? STR_AM : STR_PM, sizeof szHalf, szHalf);
    snprintf(szTime, sizeof szTime, "%u:%02u:%02u %s", (dt.hours + 11) % 12 + 1, dt.minutes, dt.seconds, szHalf);
  }
  WinQueryWindowText(hwnd, sizeof szShown, szShown);
  if (strcmp(szTime, szShown) != 0) {
    WinSetWindowText(hwnd, szTime);
    WinInvalidateRect(hwnd, NULL, FALSE);
  }
}

static void Paint(HWND hwnd) {
  RECTL rcl;
  POINTL ptl;
  CHAR szTime[16];
  LONG cch, cyDescender;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  WinQueryWindowRect(hwnd, &rcl);
  WinFillRect(hps, &rcl, SYSCLR_WINDOW);
  cch = WinQueryWindowText(hwnd, sizeof szTime, szTime);
  ptl.x = (rcl.xRight - GpiQueryTextWidth(hps, cch, szTime)) / 2;
  ptl.y = (rcl.yTop - GpiQueryFontHeight(hps, NULL, &cyDescender)) / 2 + cyDescender;
  GpiSetColor(hps, CLR_DARKBLUE);
  GpiCharStringAt(hps, &ptl, cch, szTime);
  WinEndPaint(hps);
}

static void CheckDisplayItems(HWND hwnd) {
  HWND hwndMenu = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
  WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_12HOUR, TRUE),
             MPFROM2SHORT(MIA_CHECKED, f24Hour ? 0 : MIA_CHECKED));
  WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_24HOUR, TRUE),
             MPFROM2SHORT(MIA_CHECKED, f24Hour ? MIA_CHECKED : 0));
}

static MRESULT EXPENTRY ClockWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetPresParam(hwnd, PP_FONTNAMESIZE, sizeof CLOCK_FONT, CLOCK_FONT);
      ShowTime(hwnd);
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_TIMER, 1000);
      return (MRESULT)FALSE;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == ID_TIMER) ShowTime(hwnd);
      return 0;
    case WM_COMMAND:
      switch (COMMANDMSG(&msg)->cmd) {
        case IDM_12HOUR:
        case IDM_24HOUR:
          f24Hour = COMMANDMSG(&msg)->cmd == IDM_24HOUR;
          CheckDisplayItems(hwnd);
          ShowTime(hwnd);
          break;
        case IDM_EXIT: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
      }
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_DESTROY:
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_TIMER);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

static void InsertItem(HWND hwndMenu, USHORT id, USHORT afStyle, HWND hwndSubMenu, ULONG idText) {
  MENUITEM mi;
  CHAR szText[32] = "";
  if (idText) WinLoadString(WinQueryAnchorBlock(hwndMenu), NULLHANDLE, idText, sizeof szText, szText);
  mi.iPosition = MIT_END;
  mi.afStyle = afStyle;
  mi.afAttribute = 0;
  mi.id = id;
  mi.hwndSubMenu = hwndSubMenu;
  mi.hItem = 0;
  WinSendMsg(hwndMenu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(szText));
}

/* The action bar with its pull-down, made here rather than loaded. */
static void AddMenu(HWND hwndFrame) {
  HWND hwndBar = WinCreateWindow(HWND_OBJECT, WC_MENU, NULL, MS_ACTIONBAR, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                                 FID_MENU, NULL, NULL);
  HWND hwndPullDown = WinCreateWindow(HWND_OBJECT, WC_MENU, NULL, 0, 0, 0, 0, 0, hwndBar, HWND_TOP, IDM_CLOCK,
                                      NULL, NULL);
  InsertItem(hwndPullDown, IDM_12HOUR, MIS_TEXT, NULLHANDLE, STR_12HOUR);
  InsertItem(hwndPullDown, IDM_24HOUR, MIS_TEXT, NULLHANDLE, STR_24HOUR);
  InsertItem(hwndPullDown, 0, MIS_SEPARATOR, NULLHANDLE, 0);
  InsertItem(hwndPullDown, IDM_EXIT, MIS_TEXT, NULLHANDLE, STR_EXIT);
  InsertItem(hwndBar, IDM_CLOCK, MIS_TEXT | MIS_SUBMENU, hwndPullDown, STR_CLOCK);
  WinSetParent(hwndBar, hwndFrame, FALSE);
  WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), MPVOID);
}

int main(void) {
  ULONG flFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_ICON | FCF_TASKLIST;
  CHAR szTitle[32];
  HWND hwndFrame, hwndClient;
  QMSG qmsg;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  WinRegisterClass(hab, CLIENT_CLASS, ClockWndProc, CS_SIZEREDRAW, 0);
  WinLoadString(hab, NULLHANDLE, STR_TITLE, sizeof szTitle, szTitle);
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, CLIENT_CLASS, szTitle, 0, NULLHANDLE, ID_CLOCK,
                                 &hwndClient);
  if (!hwndFrame) return 1;
  AddMenu(hwndFrame);
  CheckDisplayItems(hwndClient);
  WinSetWindowPos(hwndFrame, HWND_TOP, 100, 400, 320, 160, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);

  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
