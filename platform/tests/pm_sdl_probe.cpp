// A small PM program for the desktop window's tests: a button, an entry
// field and a plain window that report on standard output what reached
// them, driven further by commands on standard input (one per line):
//   save PATH    the screen as PNG, once painted       -> "saved"
//   copy TEXT    TEXT onto the clipboard               -> "copied"
//   paste        the clipboard's text, in hex bytes    -> "pasted HEX"
//   size         the screen's size                     -> "size W H"
//   repaint      the main window paints again and again -> "repainting"
//                (the window system keeps presenting, as while a program
//                draws)
//   title TEXT   the main window's title becomes TEXT   -> "titled"
//   frame TEXT   a frame titled TEXT opens and is active -> "framed"
//   unframe      that frame closes, leaving none active  -> "unframed"
// It reports "ready" once its windows are up, "click" for the button,
// "entry HEX" for each change of the entry field, "button2 X Y" and
// "scroll up|down" for the other mouse buttons and the wheel, "close" when
// it is asked to close.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr ULONG kEntryId = 10;
constexpr ULONG kButtonId = 20;
constexpr ULONG WM_PROBE_COMMAND = WM_USER + 1;  // mp1: a std::string* the window deletes

std::mutex outputLock;

void Report(const std::string& line) {
  std::lock_guard<std::mutex> guard(outputLock);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, out.empty() ? "%02x" : " %02x", c);
    out += b;
  }
  return out;
}

HAB hab;
bool repainting = false;
HWND frame = NULLHANDLE;

void Fill(HWND hwnd, LONG color) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, color);
  WinEndPaint(hps);
}

void RunCommand(const std::string& command) {
  std::string verb = command.substr(0, command.find(' '));
  std::string rest = command.size() > verb.size() ? command.substr(verb.size() + 1) : "";
  if (verb == "save") {
    // The screen as it settles: what was typed last may not be painted yet.
    pmtest::WaitIdle();
    Report(pmtest::SaveScreenPng(rest) ? "saved" : "not saved");
  } else if (verb == "copy") {
    bool done = WinOpenClipbrd(hab) && WinEmptyClipbrd(hab) &&
                WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(rest.c_str()), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    Report(done ? "copied" : "not copied");
  } else if (verb == "paste") {
    std::string text;
    if (WinOpenClipbrd(hab)) {
      if (ULONGPTR data = WinQueryClipbrdData(hab, CF_TEXT)) text = reinterpret_cast<const char*>(data);
      WinCloseClipbrd(hab);
    }
    Report("pasted " + Hex(text));
  } else if (verb == "repaint") {
    repainting = true;
    WinInvalidateRect(WinWindowFromID(HWND_DESKTOP, 1), nullptr, FALSE);
    Report("repainting");
  } else if (verb == "title") {
    WinSetWindowText(WinWindowFromID(HWND_DESKTOP, 1), rest.c_str());
    Report("titled");
  } else if (verb == "frame") {
    ULONG flags = FCF_TITLEBAR | FCF_BORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, rest.c_str(), 0, NULLHANDLE, 2, nullptr);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    Report("framed");
  } else if (verb == "unframe") {
    WinDestroyWindow(frame);
    Report("unframed");
  } else if (verb == "size") {
    Report("size " + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + " " +
           std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)));
  }
}

MRESULT MainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      Fill(hwnd, 0xE0E4E8);
      if (repainting) WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kEntryId && SHORT2FROMMP(mp1) == EN_SETFOCUS) Report("entry focused");
      if (SHORT1FROMMP(mp1) == kEntryId && SHORT2FROMMP(mp1) == EN_CHANGE) {
        char text[256];
        WinQueryWindowText(WinWindowFromID(hwnd, kEntryId), sizeof text, text);
        Report("entry " + Hex(text));
      }
      return nullptr;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kButtonId) Report("click");
      return nullptr;
    case WM_BUTTON2DOWN:
      Report("button2 " + std::to_string(SHORT1FROMMP(mp1)) + " " + std::to_string(SHORT2FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case WM_CLOSE: Report("close"); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_VSCROLL: Report(SHORT2FROMMP(mp2) == SB_LINEUP ? "scroll up" : "scroll down"); return nullptr;
    case WM_PROBE_COMMAND: {
      auto* command = static_cast<std::string*>(mp1);
      RunCommand(*command);
      delete command;
      return nullptr;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int main() {
  // The entry field's cursor must not blink between a saved framebuffer
  // and the screenshot it is compared with.
  pmtest::UseTestClock();
  hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  pmtest::UseTestFonts();
  WinRegisterClass(hab, "SdlProbe", MainProc, 0, 0);
  HWND main = WinCreateWindow(HWND_DESKTOP, "SdlProbe", "Sdl probe", WS_VISIBLE, 20, 20, 600, 440, NULLHANDLE,
                              HWND_TOP, 1, nullptr, nullptr);
  WinCreateWindow(main, WC_BUTTON, "Press", WS_VISIBLE | BS_PUSHBUTTON, 40, 340, 160, 40, main, HWND_TOP, kButtonId,
                  nullptr, nullptr);
  WinCreateWindow(main, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 40, 260, 400, 28, main, HWND_TOP,
                  kEntryId, nullptr, nullptr);
  // Made active, as a program's main frame is, so that the desktop window
  // bears its title.
  WinSetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
  std::thread([main] {
    for (std::string line; std::getline(std::cin, line);) WinPostMsg(main, WM_PROBE_COMMAND, new std::string(line), nullptr);
    WinPostMsg(main, WM_CLOSE, nullptr, nullptr);
  }).detach();
  Report("ready");
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(main);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
