/* worker: work done on a thread of its own while the window stays responsive.
 *
 * The worker thread (_beginthread) makes its own message queue and an object
 * window (parent HWND_OBJECT), which takes the work the main window posts to
 * it on Work, Start. It posts its progress back a step at a time; the main
 * window shows it and a bar. The two threads only post to each other: the
 * main thread waits for the worker at start and at the end, when it must not
 * wait for an answer from it. On exit, a stop semaphore ends the work between
 * two steps, WM_QUIT ends the worker's loop, and the main thread waits until
 * the worker has ended. */
#define INCL_WIN
#define INCL_DOSSEMAPHORES
#define INCL_DOSERRORS
#include <os2.h>
#include <process.h>

#include <stdio.h>

#include "worker.h"

#define CLIENT_CLASS "WorkerClient"
#define OBJECT_CLASS "WorkerObject"
#define STEP_COUNT 20
#define STEP_MS 50
#define STACK_SIZE 32768

typedef struct _WORKER {
  HWND hwndClient; /* where progress goes */
  HWND hwndObject; /* the worker's object window, once it is ready */
  HEV hevReady;    /* posted by the worker once hwndObject is there */
  HEV hevStop;     /* posted by the main thread: stop working */
  HEV hevEnded;    /* posted by the worker as it ends */
} WORKER, *PWORKER;

static WORKER worker;

/* A post that a full queue refuses is made again, until the work stops. */
static void Tell(const WORKER *pWorker, ULONG msg, ULONG ulDone, ULONG ulAll) {
  while (!WinPostMsg(pWorker->hwndClient, msg, MPFROMLONG(ulDone), MPFROMLONG(ulAll)) &&
         DosWaitEventSem(pWorker->hevStop, 10) == ERROR_TIMEOUT)
    ;
}

static void Work(const WORKER *pWorker, ULONG cSteps) {
  ULONG i;
  for (i = 1; i <= cSteps; i++) {
    /* A step of work: here, a wait that a stop cuts short. */
    if (DosWaitEventSem(pWorker->hevStop, STEP_MS) != ERROR_TIMEOUT) return;
    Tell(pWorker, WMU_PROGRESS, i, cSteps);
  }
}

static MRESULT EXPENTRY ObjectWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp1));
      return (MRESULT)FALSE;
    case WMU_WORK:
      Work((PWORKER)WinQueryWindowPtr(hwnd, QWL_USER), LONGFROMMP(mp1));
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

static void WorkerThread(void *pArg) {
  PWORKER pWorker = (PWORKER)pArg;
  QMSG qmsg;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, OBJECT_CLASS, ObjectWndProc, 0, sizeof(PVOID));
  pWorker->hwndObject = WinCreateWindow(HWND_OBJECT, OBJECT_CLASS, NULL, 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0,
                                        pWorker, NULL);
  DosPostEventSem(pWorker->hevReady);
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(pWorker->hwndObject);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  DosPostEventSem(pWorker->hevEnded);
  _endthread();
}

static BOOL StartWorker(PWORKER pWorker, HWND hwndClient) {
  pWorker->hwndClient = hwndClient;
  DosCreateEventSem(NULL, &pWorker->hevReady, 0, FALSE);
  DosCreateEventSem(NULL, &pWorker->hevStop, 0, FALSE);
  DosCreateEventSem(NULL, &pWorker->hevEnded, 0, FALSE);
  if (_beginthread(WorkerThread, NULL, STACK_SIZE, pWorker) == -1) return FALSE;
  DosWaitEventSem(pWorker->hevReady, SEM_INDEFINITE_WAIT);
  return pWorker->hwndObject != NULLHANDLE;
}

static void StopWorker(PWORKER pWorker) {
  DosPostEventSem(pWorker->hevStop);
  WinPostMsg(pWorker->hwndObject, WM_QUIT, MPVOID, MPVOID);
  DosWaitEventSem(pWorker->hevEnded, SEM_INDEFINITE_WAIT);
  DosCloseEventSem(pWorker->hevReady);
  DosCloseEventSem(pWorker->hevStop);
  DosCloseEventSem(pWorker->hevEnded);
}

static void EnableStart(HWND hwnd, BOOL fEnable) {
  WinSendMsg(WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU), MM_SETITEMATTR,
             MPFROM2SHORT(IDM_START, TRUE), MPFROM2SHORT(MIA_DISABLED, fEnable ? 0 : MIA_DISABLED));
}

static void ShowText(HWND hwnd, ULONG idText) {
  CHAR szText[80];
  WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, idText, sizeof szText, szText);
  WinSetWindowText(hwnd, szText);
  WinInvalidateRect(hwnd, NULL, FALSE);
}

/* "Working: 3 of 20 steps", and the bar that far. */
static void ShowProgress(HWND hwnd, ULONG ulDone, ULONG ulAll) {
  CHAR szState[16], szText[80];
  WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, ulDone < ulAll ? STR_WORKING : STR_DONE, sizeof szState,
                szState);
  snprintf(szText, sizeof szText, "%s: %lu of %lu steps", szState, (unsigned long)ulDone, (unsigned long)ulAll);
  WinSetWindowULong(hwnd, QWL_USER, ulAll ? ulDone * 100 / ulAll : 0);
  WinSetWindowText(hwnd, szText);
  WinInvalidateRect(hwnd, NULL, FALSE);
}

static void Paint(HWND hwnd) {
  RECTL rcl, rclBar, rclDone;
  CHAR szText[80];
  ULONG ulPercent = WinQueryWindowULong(hwnd, QWL_USER);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  WinQueryWindowRect(hwnd, &rcl);
  WinFillRect(hps, &rcl, SYSCLR_WINDOW);
  WinQueryWindowText(hwnd, sizeof szText, szText);
  rcl.yBottom = rcl.yTop / 2;
  WinDrawText(hps, -1, szText, &rcl, CLR_NEUTRAL, SYSCLR_WINDOW, DT_CENTER | DT_VCENTER);
  WinSetRect(WinQueryAnchorBlock(hwnd), &rclBar, 20, rcl.yBottom - 40, rcl.xRight - 20, rcl.yBottom - 16);
  rclDone = rclBar;
  rclDone.xRight = rclBar.xLeft + (rclBar.xRight - rclBar.xLeft) * (LONG)ulPercent / 100;
  WinFillRect(hps, &rclBar, CLR_PALEGRAY);
  WinFillRect(hps, &rclDone, CLR_DARKGREEN);
  WinEndPaint(hps);
}

static MRESULT EXPENTRY WorkerWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      switch (COMMANDMSG(&msg)->cmd) {
        case IDM_START:
          EnableStart(hwnd, FALSE);
          ShowProgress(hwnd, 0, STEP_COUNT);
          WinPostMsg(worker.hwndObject, WMU_WORK, MPFROMLONG(STEP_COUNT), MPVOID);
          break;
        case IDM_EXIT: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
      }
      return 0;
    case WMU_PROGRESS:
      ShowProgress(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2));
      if (LONGFROMMP(mp1) == LONGFROMMP(mp2)) EnableStart(hwnd, TRUE);
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main(void) {
  ULONG flFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_SHELLPOSITION |
                  FCF_TASKLIST;
  CHAR szTitle[32];
  HWND hwndFrame, hwndClient;
  QMSG qmsg;
  BOOL fWorker;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  WinRegisterClass(hab, CLIENT_CLASS, WorkerWndProc, CS_SIZEREDRAW, sizeof(ULONG));
  WinLoadString(hab, NULLHANDLE, STR_TITLE, sizeof szTitle, szTitle);
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flFrame, CLIENT_CLASS, szTitle, 0, NULLHANDLE,
                                 ID_WORKER, &hwndClient);
  if (!hwndFrame) return 1;
  fWorker = StartWorker(&worker, hwndClient);
  ShowText(hwndClient, fWorker ? STR_READY : STR_NOTHREAD);
  EnableStart(hwndClient, fWorker);

  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  if (fWorker) StopWorker(&worker);
  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
