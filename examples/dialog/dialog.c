/* dialog: a frame with a menu that takes an order in a dialog.
 *
 * File, Order... (or Ctrl+O) runs the dialog of the resource script with
 * WinDlgBox. WM_INITDLG fills the list of drinks from the string table and
 * sets every control from the order taken last; OK without a name says so and
 * keeps the dialog open. A taken order is shown in the window and printed on
 * standard output; Cancel changes nothing. File, Exit (or F3) ends. */
#define INCL_WIN
#include <os2.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dialog.h"

/* One ORDER serves the whole run: WM_CREATE allocates it, the client's window words hold its
   pointer, and WM_DESTROY frees it. Order hands that pointer to the dialog, which keeps it in its
   own window words, so TakeOrder writes straight into the client's copy. The client's window text
   is the second piece of shared state: WM_CREATE and Order set it, and WM_PAINT draws whatever it
   holds. */
#define CLIENT_CLASS "DialogClient"
/* Characters, without the terminating zero. The entry field is held to this length and both name
   buffers have one byte more, so the strcpy in TakeOrder fits. */
#define NAME_LIMIT 32

typedef struct _ORDER {
  CHAR szName[NAME_LIMIT + 1];
  ULONG idSize; /* DID_SMALL, DID_MEDIUM or DID_LARGE */
  /* Zero-based place in the list, which is also the offset from STR_DRINK: 1 stands for string 21. */
  LONG iDrink;
  BOOL fMilk;
} ORDER, *PORDER;

static void InitOrderDialog(HWND hwndDlg, const ORDER *pOrder) {
  HAB hab = WinQueryAnchorBlock(hwndDlg);
  LONG i;
  WinSendDlgItemMsg(hwndDlg, DID_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(NAME_LIMIT), MPVOID);
  WinSetDlgItemText(hwndDlg, DID_NAME, pOrder->szName);
  WinCheckButton(hwndDlg, pOrder->idSize, TRUE);
  for (i = 0; i < DRINK_COUNT; i++) {
    CHAR szDrink[32];
    /* Appending in string order keeps list index i equal to string STR_DRINK + i, which
       DescribeOrder relies on to turn the selection back into a name. */
    WinLoadString(hab, NULLHANDLE, STR_DRINK + i, sizeof szDrink, szDrink);
    WinSendDlgItemMsg(hwndDlg, DID_DRINKS, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(szDrink));
  }
  /* Has to follow the loop, since an item must be in the list before it can be selected. */
  WinSendDlgItemMsg(hwndDlg, DID_DRINKS, LM_SELECTITEM, MPFROMSHORT(pOrder->iDrink), MPFROMSHORT(TRUE));
  WinCheckButton(hwndDlg, DID_MILK, pOrder->fMilk);
}

/* The dialog's choices into the order; FALSE, changing nothing, without a
 * name. */
static BOOL TakeOrder(HWND hwndDlg, PORDER pOrder) {
  CHAR szName[NAME_LIMIT + 1];
  ULONG id;
  WinQueryDlgItemText(hwndDlg, DID_NAME, sizeof szName, szName);
  /* strspn gives the index of the first character that is not a blank. For three blanks that is 3,
     the terminator, so the name counts as missing; for " Anna" it is 1, an 'A', and the name is
     kept with its blank. */
  if (szName[strspn(szName, " ")] == '\0') {
    CHAR szText[80], szTitle[32];
    WinLoadString(WinQueryAnchorBlock(hwndDlg), NULLHANDLE, STR_NONAME, sizeof szText, szText);
    WinQueryWindowText(hwndDlg, sizeof szTitle, szTitle);
    WinMessageBox(HWND_DESKTOP, hwndDlg, szText, szTitle, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, DID_NAME));
    return FALSE;
  }
  strcpy(pOrder->szName, szName);
  /* Relies on the three size ids being consecutive, 102 to 104. */
  for (id = DID_SMALL; id <= DID_LARGE; id++)
    if (SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID))) pOrder->idSize = id;
  pOrder->iDrink = (SHORT)SHORT1FROMMR(
      WinSendDlgItemMsg(hwndDlg, DID_DRINKS, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  pOrder->fMilk = SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, DID_MILK, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
  return TRUE;
}

static MRESULT EXPENTRY OrderDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      /* mp2 carries the last argument of WinDlgBox. It is stored because WM_COMMAND arrives later
         without it. */
      WinSetWindowPtr(hwndDlg, QWL_USER, PVOIDFROMMP(mp2));
      InitOrderDialog(hwndDlg, (PORDER)PVOIDFROMMP(mp2));
      /* FALSE says the focus was not moved here, so the system gives it to the dialog's default
         control. */
      return (MRESULT)FALSE;
    case WM_COMMAND:
      /* Returning 0 keeps OK away from WinDefDlgProc, which would dismiss the dialog. An accepted
         OK, or Cancel, does reach it, and the command id becomes the result of WinDlgBox. */
      if (COMMANDMSG(&msg)->cmd == DID_OK &&
          !TakeOrder(hwndDlg, (PORDER)WinQueryWindowPtr(hwndDlg, QWL_USER)))
        return 0;
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

/* "Anna: large Cappuccino with milk" */
static void DescribeOrder(HAB hab, const ORDER *pOrder, PSZ pszText, ULONG cchText) {
  CHAR szSize[16], szDrink[32], szMilk[16] = "";
  /* The button's offset picks the string: DID_LARGE gives 10 + 104 - 102 = 12. */
  WinLoadString(hab, NULLHANDLE, STR_SMALL + pOrder->idSize - DID_SMALL, sizeof szSize, szSize);
  WinLoadString(hab, NULLHANDLE, STR_DRINK + pOrder->iDrink, sizeof szDrink, szDrink);
  if (pOrder->fMilk) WinLoadString(hab, NULLHANDLE, STR_WITHMILK, sizeof szMilk, szMilk);
  /* No blank stands before the last %s, so the milk string has to bring its own; without milk it
     is empty and adds nothing. */
  snprintf(pszText, cchText, "%s: %s %s%s", pOrder->szName, szSize, szDrink, szMilk);
}

static void Order(HWND hwnd, PORDER pOrder) {
  if (WinDlgBox(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT), OrderDlgProc, NULLHANDLE, DLG_ORDER, pOrder) ==
      DID_OK) {
    /* Large enough for the longest description: 32 for the name, 2, 15 for the size, 1, 31 for the
       drink and 15 for the milk make 96 characters. */
    CHAR szText[128];
    DescribeOrder(WinQueryAnchorBlock(hwnd), pOrder, szText, sizeof szText);
    WinSetWindowText(hwnd, szText);
    WinInvalidateRect(hwnd, NULL, FALSE);
    printf("%s\n", szText);
    /* Standard output is buffered when it goes to a file or pipe; the flush makes the order
       readable there at once. */
    fflush(stdout);
  }
}

static MRESULT EXPENTRY DialogWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      CHAR szText[80];
      PORDER pOrder = calloc(1, sizeof(ORDER));
      /* TRUE from WM_CREATE stops the creation of the window. */
      if (!pOrder) return (MRESULT)TRUE;
      /* The zeros of calloc already mean no name, the first drink and no milk, but 0 is no
         button's id, so the size needs a real one. */
      pOrder->idSize = DID_MEDIUM;
      WinSetWindowPtr(hwnd, QWL_USER, pOrder);
      WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, STR_NOORDER, sizeof szText, szText);
      WinSetWindowText(hwnd, szText);
      return (MRESULT)FALSE;
    }
    case WM_COMMAND:
      switch (COMMANDMSG(&msg)->cmd) {
        case IDM_ORDER: Order(hwnd, (PORDER)WinQueryWindowPtr(hwnd, QWL_USER)); break;
        /* The default handling of WM_CLOSE posts WM_QUIT, which ends the loop in main. */
        case IDM_EXIT: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
      }
      return 0;
    case WM_PAINT: {
      RECTL rcl;
      CHAR szText[128];
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
      WinQueryWindowRect(hwnd, &rcl);
      WinQueryWindowText(hwnd, sizeof szText, szText);
      WinDrawText(hps, -1, szText, &rcl, CLR_NEUTRAL, SYSCLR_WINDOW, DT_CENTER | DT_VCENTER | DT_ERASERECT);
      WinEndPaint(hps);
      return 0;
    }
    case WM_DESTROY:
      free(WinQueryWindowPtr(hwnd, QWL_USER));
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main(void) {
  /* FCF_STANDARD would also load an icon under the frame's id, and ID_DIALOG stands only for a
     menu and accelerators. */
  ULONG flFrame = FCF_STANDARD & ~FCF_ICON;
  CHAR szTitle[32];
  HWND hwndFrame, hwndClient;
  QMSG qmsg;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  /* The extra window words make room for the pointer kept at QWL_USER. */
  WinRegisterClass(hab, CLIENT_CLASS, DialogWndProc, CS_SIZEREDRAW, sizeof(PVOID));
  WinLoadString(hab, NULLHANDLE, STR_TITLE, sizeof szTitle, szTitle);
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flFrame, CLIENT_CLASS, szTitle, 0, NULLHANDLE,
                                 ID_DIALOG, &hwndClient);
  if (hwndFrame) {
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    /* Destroys the client as well, whose WM_DESTROY frees the order, so it comes before the
       message queue goes. */
    WinDestroyWindow(hwndFrame);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return hwndFrame ? 0 : 1;
}
