#include "debugconsole.h"

#include <quorvane/editor.h>
#include <quorvane/log.h>
#include <quorvane/presparam.h>

#include <cstdio>

namespace quorvane {

namespace {

constexpr PCSZ ConsoleClass = "DebugConsole";
constexpr ULONG ConsoleFrameId = 99999;
constexpr int ConsoleEditorId = 99998;
constexpr LONG InitialTextLength = 30;  // covers the new editor's "Loading message..."

C_LOG* LogOf(HWND client) { return static_cast<C_LOG*>(WinQueryWindowPtr(client, 0)); }

void Attach(HWND client, C_LOG* log) {
  WinSetWindowPtr(client, 0, log);
  auto* editor = new C_EDITOR(client, ConsoleEditorId);
  log->consoleEditor = editor;
  std::printf("DB_CREATE:MLE=%ld\n", reinterpret_cast<long>(editor));
  editor->Delete(0, InitialTextLength);
  SetWindowFColor(editor->Window(), "255,255,255");
  SetWindowBColor(editor->Window(), "000,000,000");
  SetFont(editor->Window(), "8.Helv");
  // Once, when bound, rather than on every resize, which would flood the
  // program's output.
  std::printf("pxtWnd=%ld\n", reinterpret_cast<long>(log));
  WinSendMsg(client, WM_SIZE, nullptr, nullptr);
}

void FillClient(HWND client) {
  C_LOG* log = LogOf(client);
  if (!log || !log->consoleEditor) return;
  RECTL area;
  WinQueryWindowRect(client, &area);
  log->consoleEditor->Display(0, 0, area.xRight, area.yTop);
}

void Paint(HWND client) {
  RECTL update;
  HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
  WinFillRect(hps, &update, SYSCLR_WINDOW);
  WinEndPaint(hps);
}

MRESULT ConsoleWindowProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(client, 0, nullptr);
      return nullptr;
    case DC_ATTACH:
      Attach(client, static_cast<C_LOG*>(mp1));
      return nullptr;
    case DC_TEXT:
      if (C_LOG* log = LogOf(client); log && log->consoleEditor) log->consoleEditor->Insert(static_cast<PCSZ>(mp1));
      return nullptr;
    case WM_SIZE:
      FillClient(client);
      return nullptr;
    case WM_PAINT:
      Paint(client);
      return nullptr;
    case WM_DESTROY:
      if (C_LOG* log = LogOf(client)) {
        delete log->consoleEditor;
        log->consoleEditor = nullptr;
      }
      return nullptr;
    default:
      return WinDefWindowProc(client, msg, mp1, mp2);
  }
}

}  // namespace

HWND OpenDebugConsole(C_LOG* log) {
  WinRegisterClass(log->anchorBlock, ConsoleClass, ConsoleWindowProc, CS_SIZEREDRAW, 16);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SHELLPOSITION |
                FCF_TASKLIST;
  HWND client = NULLHANDLE;
  WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, ConsoleClass, "Quorvane Debugger", 0, NULLHANDLE,
                     ConsoleFrameId, &client);
  if (client) WinSendMsg(client, DC_ATTACH, MPFROMP(log), nullptr);
  return client;
}

}  // namespace quorvane
