#include "fixture.h"

void VistrelTest::SetUp() {
  pmtest::UseTestClock();
  app.emplace();
  ASSERT_NE(app->AnchorBlock(), NULLHANDLE);
}

void VistrelTest::TearDown() { app.reset(); }

void CreateProbe(C_PROBE& probe, T_MSG_TABLE* commands) {
  probe.Register("VistrelProbe");
  probe.CommandTable(commands);
  probe.Create(1, "Probe");
}

std::map<HWND, TextSpy*> TextSpy::spies;

TextSpy::TextSpy(HWND hwnd) : hwnd_(hwnd) {
  spies[hwnd] = this;
  previous_ = WinSubclassWindow(hwnd, Proc);
}

TextSpy::~TextSpy() {
  if (WinIsWindow(NULLHANDLE, hwnd_)) WinSubclassWindow(hwnd_, previous_);
  spies.erase(hwnd_);
}

MRESULT TextSpy::Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  TextSpy* spy = spies.at(hwnd);
  if (msg == MLM_INSERT && mp1) spy->texts.push_back(static_cast<const char*>(mp1));
  if (msg == WM_SETWINDOWPARAMS) {
    auto* params = static_cast<const WNDPARAMS*>(mp1);
    if (params && (params->fsStatus & WPM_TEXT))
      spy->texts.push_back(params->pszText ? std::string(params->pszText, params->cchText) : std::string());
  }
  return spy->previous_(hwnd, msg, mp1, mp2);
}

T_MSG_TABLE ControlTest::kParentTable[] = {{WM_USER, MsgHandler(&C_PROBE::MsgCreate)},
                                           {WM_PAINT, MsgHandler(&C_WINDOW_STD::MsgPaint)},
                                           {0, nullptr}};

void ControlTest::SetUp() {
  VistrelTest::SetUp();
  CreateProbe(parent);
  parent.SetSizePosition(20, 20, 400, 300);
}
