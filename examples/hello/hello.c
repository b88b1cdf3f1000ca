/* hello: lines of text in a window with a vertical scroll bar.
 *
 * WM_PAINT draws the lines in view with GpiCharStringAt, each in a colour
 * of the default colour table. The frame's scroll bar (FCF_VERTSCROLL) moves
 * them a line, a page, or as far as its slider is dragged; the window keeps
 * the slider where the lines are. */
#define INCL_WIN
#define INCL_GPI
#include <os2.h>

#include <stdio.h>
#include <stdlib.h>

#include "hello.h"

#define CLIENT_CLASS "HelloClient"
#define LINE_COUNT 50
#define MARGIN 8

static const LONG alLineColors[] = {CLR_BLUE, CLR_RED, CLR_DARKGREEN, CLR_DARKPINK};

/* What a hello window keeps, in its window words. */
typedef struct _HELLO {
  HWND hwndScroll;
  LONG cyLine;
  LONG cyDescender;
  LONG cLinesShown; /* the lines the window has room for */
  LONG iTop;        /* the line at the top of the window */
  CHAR szGreeting[64];
} HELLO, *PHELLO;

static LONG LastTop(const HELLO *pHello) {
  return pHello->cLinesShown < LINE_COUNT ? LINE_COUNT - pHello->cLinesShown : 0;
}

static void SetScrollBar(PHELLO pHello) {
  if (pHello->iTop > LastTop(pHello)) pHello->iTop = LastTop(pHello);
  WinSendMsg(pHello->hwndScroll, SBM_SETSCROLLBAR, MPFROMSHORT(pHello->iTop),
             MPFROM2SHORT(0, LastTop(pHello)));
  WinSendMsg(pHello->hwndScroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(pHello->cLinesShown, LINE_COUNT), MPVOID);
}

static void Scroll(HWND hwnd, PHELLO pHello, USHORT usCommand, SHORT sSlider) {
  LONG iTop = pHello->iTop;
  switch (usCommand) {
    case SB_LINEUP: iTop -= 1; break;
    case SB_LINEDOWN: iTop += 1; break;
    case SB_PAGEUP: iTop -= pHello->cLinesShown; break;
    case SB_PAGEDOWN: iTop += pHello->cLinesShown; break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: iTop = sSlider; break;
    default: return;
  }
  if (iTop < 0) iTop = 0;
  if (iTop > LastTop(pHello)) iTop = LastTop(pHello);
  /* While the slider is dragged it is where the pointer has it. */
  if (usCommand != SB_SLIDERTRACK)
    WinSendMsg(pHello->hwndScroll, SBM_SETPOS, MPFROMSHORT(iTop), MPVOID);
  if (iTop != pHello->iTop) {
    pHello->iTop = iTop;
    WinInvalidateRect(hwnd, NULL, FALSE);
  }
}

static void Paint(HWND hwnd, const HELLO *pHello) {
  RECTL rclUpdate, rclWindow;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclUpdate);
  LONG i;
  WinFillRect(hps, &rclUpdate, SYSCLR_WINDOW);
  WinQueryWindowRect(hwnd, &rclWindow);
  for (i = pHello->iTop; i < LINE_COUNT && i <= pHello->iTop + pHello->cLinesShown; i++) {
    CHAR szLine[80];
    POINTL ptl;
    int cch = snprintf(szLine, sizeof szLine, "%2ld  %s", (long)(i + 1), pHello->szGreeting);
    ptl.x = MARGIN;
    ptl.y = rclWindow.yTop - (i - pHello->iTop + 1) * pHello->cyLine + pHello->cyDescender;
    GpiSetColor(hps, alLineColors[i % (LONG)(sizeof alLineColors / sizeof alLineColors[0])]);
    GpiCharStringAt(hps, &ptl, cch, szLine);
  }
  WinEndPaint(hps);
}

static MRESULT EXPENTRY HelloWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PHELLO pHello = (PHELLO)WinQueryWindowPtr(hwnd, QWL_USER);
  switch (msg) {
    case WM_CREATE: {
      HPS hps;
      LONG cyAscender;
      pHello = calloc(1, sizeof(HELLO));
      if (!pHello) return (MRESULT)TRUE; /* no window */
      WinSetWindowPtr(hwnd, QWL_USER, pHello);
      pHello->hwndScroll = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_VERTSCROLL);
      WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, STR_GREETING, sizeof pHello->szGreeting,
                    pHello->szGreeting);
      hps = WinGetPS(hwnd);
      pHello->cyLine = GpiQueryFontHeight(hps, &cyAscender, &pHello->cyDescender) + 2;
      WinReleasePS(hps);
      return (MRESULT)FALSE;
    }
    case WM_SIZE:
      pHello->cLinesShown = SHORT2FROMMP(mp2) / pHello->cyLine;
      SetScrollBar(pHello);
      return 0;
    case WM_VSCROLL:
      Scroll(hwnd, pHello, SHORT2FROMMP(mp2), (SHORT)SHORT1FROMMP(mp2));
      return 0;
    case WM_PAINT:
      Paint(hwnd, pHello);
      return 0;
    case WM_DESTROY:
      free(pHello);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main(void) {
  ULONG flFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL |
                  FCF_SHELLPOSITION | FCF_TASKLIST;
  CHAR szTitle[32];
  HWND hwndFrame, hwndClient;
  QMSG qmsg;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  WinRegisterClass(hab, CLIENT_CLASS, HelloWndProc, CS_SIZEREDRAW, sizeof(PVOID));
  WinLoadString(hab, NULLHANDLE, STR_TITLE, sizeof szTitle, szTitle);
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flFrame, CLIENT_CLASS, szTitle, 0, NULLHANDLE,
                                 ID_HELLO, &hwndClient);
  if (hwndFrame) {
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(hwndFrame);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return hwndFrame ? 0 : 1;
}
