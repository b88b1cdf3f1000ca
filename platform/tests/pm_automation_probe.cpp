// A small PM program for the automation channel's tests and benchmark, to be
// driven only from outside: a frame that can be minimised, with an entry
// field, a push button that
// counts its clicks in a static text, a list box, a container of records in
// detail view, a message box on the menu command "Question" whose answer
// shows in another static text, and a pull-down "Edit" whose "Count" counts
// as the button does.
//
//   pm_automation_probe [--records N] [--screenshot PATH] [--child COMMAND] [--quit]
//
// --records: the container's records (3 by default); --screenshot: the
// screen as the program itself saves it once it is first idle; --child: a
// shell command the program runs once its windows are made; --quit: the
// program ends once it is first idle.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONG kFrameId = 1;
constexpr ULONG kEntryId = 10, kCountButtonId = 20, kCountTextId = 30, kListId = 40, kContainerId = 50,
                kAnswerTextId = 60;
constexpr USHORT kQuestionCommand = 100, kEditMenu = 101, kLockedCommand = 102, kWrapCommand = 103;

const MENUITEMDATA kEditItems[] = {{"~Count\tCtrl+K", kCountButtonId, MIS_TEXT, 0, nullptr},
                                   {"~Locked", kLockedCommand, MIS_TEXT, MIA_DISABLED, nullptr},
                                   {"", 0, MIS_SEPARATOR, 0, nullptr},
                                   {"~Wrap", kWrapCommand, MIS_TEXT, MIA_CHECKED, nullptr}};
const MENUDATA kEdit{4, kEditItems};
const MENUITEMDATA kBarItems[] = {{"~Question", kQuestionCommand, MIS_TEXT, 0, nullptr},
                                  {"~Edit", kEditMenu, MIS_TEXT | MIS_SUBMENU, 0, &kEdit}};
const MENUDATA kBar{2, kBarItems};

struct Entry {
  RECORDCORE core;
  PSZ name;
  ULONG size;
};

std::vector<std::string> names;  // the records' texts live as long as the program
int clicks = 0;

void SetItemText(HWND client, ULONG id, const std::string& text) { WinSetWindowText(WinWindowFromID(client, id), text.c_str()); }

void Ask(HWND client) {
  ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryWindow(client, QW_PARENT), "Save the changes?", "Probe question",
                               0, MB_OKCANCEL | MB_QUERY);
  SetItemText(client, kAnswerTextId, answer == MBID_OK ? "Answer: OK" : answer == MBID_CANCEL ? "Answer: Cancel" : "Answer: ?");
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kCountButtonId) SetItemText(hwnd, kCountTextId, "Clicks: " + std::to_string(++clicks));
      else if (SHORT1FROMMP(mp1) == kQuestionCommand) Ask(hwnd);
      return nullptr;
    case WM_PAINT: {
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return nullptr;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND Control(HWND client, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id) {
  return WinCreateWindow(client, cls, text, WS_VISIBLE | style, x, y, cx, cy, client, HWND_TOP, id, nullptr, nullptr);
}

void FillContainer(HWND cnr, int count) {
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  WinSendMsg(cnr, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR));
  auto* field = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(2), nullptr));
  field->flData = CFA_STRING | CFA_LEFT;
  field->pTitleData = const_cast<char*>("Name");
  field->offStruct = offsetof(Entry, name);
  field->pNextFieldInfo->flData = CFA_ULONG | CFA_RIGHT;
  field->pNextFieldInfo->pTitleData = const_cast<char*>("Size");
  field->pNextFieldInfo->offStruct = offsetof(Entry, size);
  FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_FIRST}), TRUE, 2};
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, field, &fi);

  static const char* const kFirst[] = {"Mail", "News", "Gopher"};
  for (int i = 0; i < count; ++i) names.push_back(i < 3 ? kFirst[i] : "Record " + std::to_string(i + 1));
  auto* first = static_cast<Entry*>(WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(sizeof(Entry) - sizeof(RECORDCORE)),
                                               MPFROM2SHORT(USHORT(count), 0)));
  Entry* e = first;
  for (int i = 0; i < count; ++i, e = reinterpret_cast<Entry*>(e->core.preccNextRecord)) {
    e->name = names[i].data();
    e->size = 100 * (i + 1);
  }
  RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(uintptr_t{CMA_END}), nullptr, TRUE, CMA_TOP, ULONG(count)};
  WinSendMsg(cnr, CM_INSERTRECORD, first, &ri);
}

}  // namespace

int main(int argc, char** argv) {
  int records = 3;
  const char* screenshot = nullptr;
  const char* child = nullptr;
  bool quit = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) records = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--child") == 0 && i + 1 < argc) child = argv[++i];
    else if (std::strcmp(argv[i], "--quit") == 0) quit = true;
  }
  if (records < 1 || records > 60000) {
    std::fprintf(stderr, "pm_automation_probe: --records takes 1 to 60000\n");
    return 2;
  }

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "ProbeClient", ClientProc, CS_SIZEREDRAW, 0);
  const RESOURCE resources[] = {{RT_MENU, kFrameId, &kBar}};
  WinRegisterResources(NULLHANDLE, resources, 1);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MENU | FCF_BORDER | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ProbeClient", "Automation probe", 0, NULLHANDLE, kFrameId,
                                  &client);
  WinSetWindowPos(frame, NULLHANDLE, 40, 40, 640, 480, SWP_MOVE | SWP_SIZE);

  HWND entry = Control(client, WC_ENTRYFIELD, "", ES_MARGIN | WS_TABSTOP, 20, 400, 240, 24, kEntryId);
  Control(client, WC_BUTTON, "~Count", BS_PUSHBUTTON | WS_TABSTOP, 280, 398, 100, 28, kCountButtonId);
  Control(client, WC_STATIC, "Clicks: 0", SS_TEXT | DT_LEFT | DT_VCENTER, 400, 398, 160, 28, kCountTextId);
  HWND list = Control(client, WC_LISTBOX, "", WS_TABSTOP, 20, 250, 240, 130, kListId);
  for (const char* item : {"Alpha", "Beta", "Gamma"})
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_END)), MPFROMP(item));
  HWND cnr = Control(client, WC_CONTAINER, "", CCS_SINGLESEL | WS_TABSTOP, 280, 60, 340, 320, kContainerId);
  FillContainer(cnr, records);
  Control(client, WC_STATIC, "Answer: none", SS_TEXT | DT_LEFT | DT_VCENTER, 20, 200, 240, 28, kAnswerTextId);

  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, entry);
  if (child && std::system(child) != 0) std::fprintf(stderr, "pm_automation_probe: %s failed\n", child);
  if (screenshot || quit) pmtest::WaitIdle();
  if (screenshot && !pmtest::SaveScreenPng(screenshot))
    std::fprintf(stderr, "pm_automation_probe: cannot save %s\n", screenshot);
  if (quit) WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
