#include "dialogs.h"

#include "resources.h"

namespace {

T_MSG_TABLE kAskMessages[] = {{WM_USER, MsgHandler(&C_ASK::MsgCreate)}, {0, nullptr}};
T_MSG_TABLE kAskCommands[] = {{DID_OK, MsgHandler(&C_ASK::CmdOk)},
                              {DID_CANCEL, MsgHandler(&C_ASK::CmdCancel)},
                              {0, nullptr}};

T_MSG_TABLE kAboutMessages[] = {{WM_USER, MsgHandler(&C_ABOUT::MsgCreate)}, {0, nullptr}};
T_MSG_TABLE kAboutCommands[] = {{DID_OK, MsgHandler(&C_ABOUT::CmdOk)}, {DID_CANCEL, MsgHandler(&C_ABOUT::CmdOk)}, {0, nullptr}};

// Over the middle of the owner's window.
void CenterOver(HWND dialog, HWND owner) {
  SWP d{}, o{};
  WinQueryWindowPos(dialog, &d);
  WinQueryWindowPos(owner, &o);
  POINTL middle{o.cx / 2, o.cy / 2};
  WinMapWindowPoints(owner, HWND_DESKTOP, &middle, 1);
  WinSetWindowPos(dialog, NULLHANDLE, middle.x - d.cx / 2, middle.y - d.cy / 2, 0, 0, SWP_MOVE);
}

}  // namespace

C_ASK::C_ASK(C_WINDOW* owner, const char* title, const char* label)
    : C_DIALOG(owner, kAskMessages), title(title), label(label) {
  CommandTable(kAskCommands);
}

bool C_ASK::Ask(char* answer, int size) {
  this->answer = answer;
  this->size = size;
  Create(DLG_ASK);
  ULONG result = Process();
  WinDestroyWindow(Window());
  return result == DID_OK;
}

MRESULT C_ASK::MsgCreate(void*, void*) {
  CenterOver(window, parentWindow);
  SetText(title);
  WinSetDlgItemText(window, ID_ASK_LABEL, label);
  C_EDIT text(this, ID_ASK_TEXT);
  text.SendMsg(EM_SETTEXTLIMIT, MPFROMLONG(ULONG(size - 1)), nullptr);
  text.SetText(answer);
  text.SendMsg(EM_SETSEL, MPFROM2SHORT(0, USHORT(size)), nullptr);
  return nullptr;
}

MRESULT C_ASK::CmdOk(void*, void*) {
  C_EDIT(this, ID_ASK_TEXT).GetText(answer, size);
  Close(DID_OK);
  return nullptr;
}

MRESULT C_ASK::CmdCancel(void*, void*) {
  Close(DID_CANCEL);
  return nullptr;
}

C_ABOUT::C_ABOUT(C_WINDOW* owner) : C_DIALOG(owner, kAboutMessages) { CommandTable(kAboutCommands); }

void C_ABOUT::Run() {
  Create(DLG_ABOUT);
  Process();
  WinDestroyWindow(Window());
}

MRESULT C_ABOUT::MsgCreate(void*, void*) {
  CenterOver(window, parentWindow);
  return nullptr;
}

MRESULT C_ABOUT::CmdOk(void*, void*) {
  Close(DID_OK);
  return nullptr;
}
