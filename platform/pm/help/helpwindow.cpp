#include "helpwindow.h"

#include <string>
#include <vector>

namespace pm::help {

namespace {

constexpr PCSZ kClientClass = "HelpManagerWindow";
constexpr ULONG kTextId = 1;
// What the MLE keeps of its width for its border, margins and vertical
// scroll bar, and a little room so that a line never quite touches it.
constexpr LONG kTextInset = 2 * 3 + 16 + 4;

// The client's window word: the panel's paragraphs, wrapped again whenever
// the window changes size, and the window that was active when help was
// asked for, which gets the activation back when the help window closes.
struct HelpText {
  std::vector<std::string> paragraphs;
  HWND returnTo = NULLHANDLE;
};

HelpText* TextOf(HWND client) { return static_cast<HelpText*>(WinQueryWindowPtr(client, QWL_USER)); }

// Breaks each paragraph into lines that fit the width in the MLE's font,
// a blank line between paragraphs.
std::string Wrap(HWND mle, const std::vector<std::string>& paragraphs, LONG width) {
  HPS hps = WinGetPS(mle);
  std::string text;
  for (const std::string& paragraph : paragraphs) {
    if (!text.empty()) text += "\n\n";
    std::string line;
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t end = paragraph.find(' ', at);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(at, end - at);
      at = end + 1;
      if (word.empty()) continue;
      std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && GpiQueryTextWidth(hps, static_cast<LONG>(longer.size()), longer.c_str()) > width) {
        text += line + "\n";
        line = word;
      } else {
        line = longer;
      }
    }
    text += line;
  }
  WinReleasePS(hps);
  return text;
}

void Layout(HWND client, LONG cx, LONG cy) {
  HWND mle = WinWindowFromID(client, kTextId);
  HelpText* help = TextOf(client);
  if (!mle || !help) return;
  WinSetWindowPos(mle, NULLHANDLE, 0, 0, cx, cy, SWP_MOVE | SWP_SIZE);
  WinSetWindowText(mle, Wrap(mle, help->paragraphs, cx - kTextInset).c_str());
}

MRESULT HelpClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(hwnd, QWL_USER, new HelpText);
      WinCreateWindow(hwnd, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_VSCROLL | MLS_BORDER, 0, 0, 0, 0, hwnd,
                      HWND_TOP, kTextId, nullptr, nullptr);
      return nullptr;
    case WM_SIZE:
      Layout(hwnd, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      return nullptr;
    case WM_CLOSE: {
      HWND returnTo = TextOf(hwnd) ? TextOf(hwnd)->returnTo : NULLHANDLE;
      WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
      if (WinIsWindow(NULLHANDLE, returnTo))
        WinSetWindowPos(returnTo, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
      return nullptr;
    }
    case WM_DESTROY:
      delete TextOf(hwnd);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

HWND ShowHelpWindow(HWND frame, const std::string& title, const HelpPanel& panel) {
  WinRegisterClass(NULLHANDLE, kClientClass, HelpClientProc, CS_SIZEREDRAW, sizeof(void*));
  HWND client = frame ? WinWindowFromID(frame, FID_CLIENT) : NULLHANDLE;
  if (!frame || !WinIsWindow(NULLHANDLE, frame) || !client) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_SHELLPOSITION | FCF_TASKLIST;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, title.c_str(), 0, NULLHANDLE, 0, &client);
    if (!frame) return NULLHANDLE;
  }
  WinSetWindowText(frame, title.c_str());
  HelpText* help = TextOf(client);
  help->paragraphs = panel.paragraphs;
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (active && active != frame) help->returnTo = active;
  RECTL area;
  WinQueryWindowRect(client, &area);
  Layout(client, area.xRight, area.yTop);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  return frame;
}

}  // namespace pm::help
