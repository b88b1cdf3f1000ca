#include <quorvane/status.h>
#include <quorvane/toolbar.h>

#include <platform/pm.h>

#include <cstring>

namespace {

constexpr PCSZ ToolbarClass = "ToolBar";

C_TOOLBAR* ToolbarOf(HWND window) { return static_cast<C_TOOLBAR*>(WinQueryWindowPtr(window, 0)); }

void SetArrowPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

// Shows a text in the status line as it stands, never as a format.
void ShowInStatus(C_TOOLBAR& toolbar, const char* text) {
  if (toolbar.status) toolbar.status->Text("%s", text);
}

void Attach(HWND window, C_TOOLBAR* toolbar) {
  WinSetWindowPtr(window, 0, toolbar);
  SetArrowPointer();
  toolbar->hoverId = 0;
  toolbar->savedText[0] = '\0';
  toolbar->savedFlag = 0;
  toolbar->pressedFlag = 0;
}

// The pointer is over the band itself: the help text goes, and a pressed
// button comes up without a click.
void LeaveButtons(C_TOOLBAR& toolbar) {
  SetArrowPointer();
  if (toolbar.hoverId == 0) return;
  if (toolbar.pressedFlag) toolbar.ButtonState(toolbar.hoverId, C_BUTTON::STATE_UP);
  toolbar.pressedFlag = 0;
  toolbar.hoverId = 0;
  ShowInStatus(toolbar, toolbar.savedText);
  toolbar.savedFlag = 0;
}

void Hover(C_TOOLBAR& toolbar, int buttonId, const char* text) {
  if (buttonId == toolbar.hoverId) return;
  if (!toolbar.savedFlag && toolbar.status) {
    WinQueryWindowText(toolbar.status->window, sizeof toolbar.savedText, toolbar.savedText);
    toolbar.savedFlag = 1;
  }
  toolbar.hoverId = buttonId;
  ShowInStatus(toolbar, text);
}

void Line(HPS hps, LONG color, POINTL to) {
  GpiSetColor(hps, color);
  GpiLine(hps, &to);
}

void Paint(HWND window, C_TOOLBAR* toolbar) {
  SWP position;
  WinQueryWindowPos(window, &position);
  LONG cx = position.cx, cy = position.cy;
  RECTL update;
  HPS hps = WinBeginPaint(window, NULLHANDLE, &update);
  WinFillRect(hps, &update, SYSCLR_MENU);
  POINTL outer{0, 0};
  GpiMove(hps, &outer);
  Line(hps, SYSCLR_BUTTONDARK, {cx, 0});
  Line(hps, SYSCLR_BUTTONDARK, {cx, cy});
  Line(hps, SYSCLR_BUTTONLIGHT, {0, cy});
  Line(hps, SYSCLR_BUTTONLIGHT, {0, 0});
  POINTL inner{1, 1};
  GpiMove(hps, &inner);
  Line(hps, SYSCLR_BUTTONDARK, {cx - 2, 1});
  Line(hps, SYSCLR_BUTTONDARK, {cx - 2, cy - 2});
  Line(hps, SYSCLR_BUTTONLIGHT, {1, cy - 2});
  Line(hps, SYSCLR_BUTTONLIGHT, {1, 1});
  WinEndPaint(hps);
  // The background was painted over the buttons.
  if (toolbar)
    for (int i = 0; i < toolbar->count; ++i) toolbar->ButtonRepaint(i);
}

MRESULT ToolbarWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  C_TOOLBAR* toolbar = ToolbarOf(window);
  switch (msg) {
    case TBM_ATTACH:
      Attach(window, static_cast<C_TOOLBAR*>(mp1));
      return nullptr;
    case WM_PAINT:
      Paint(window, toolbar);
      return nullptr;
    case WM_MOUSEMOVE:
      if (toolbar) LeaveButtons(*toolbar);
      return nullptr;
    case TBM_HOVER:
      if (toolbar) Hover(*toolbar, static_cast<USHORT>(SHORT1FROMMP(mp1)), static_cast<PCSZ>(mp2));
      return nullptr;
    case TBM_PRESSED:
      if (toolbar) toolbar->pressedFlag = 1;
      return nullptr;
    case TBM_CLICKED:
      if (toolbar) {
        toolbar->pressedFlag = 0;
        WinPostMsg(toolbar->parent, WM_CONTROL,
                   MPFROM2SHORT(static_cast<USHORT>(toolbar->id), static_cast<USHORT>(LONGFROMMP(mp1))), nullptr);
      }
      return nullptr;
    default:
      return WinDefWindowProc(window, msg, mp1, mp2);
  }
}

}  // namespace

C_TOOLBAR::C_TOOLBAR(unsigned long parentWindow, int toolbarId, int toolbarHeight)
    : parent(parentWindow), window(0), status(nullptr), height(toolbarHeight), id(toolbarId), buttons(nullptr),
      count(0), hoverId(0), savedText{}, savedFlag(0), pressedFlag(0) {
  Register();
  window = WinCreateWindow(parent, ToolbarClass, "ToolBar", 0, 0, 0, 0, height, parent, HWND_TOP,
                           static_cast<ULONG>(id), nullptr, nullptr);
  WinSendMsg(window, TBM_ATTACH, MPFROMP(this), nullptr);
}

C_TOOLBAR::~C_TOOLBAR() {
  delete[] buttons;
  if (window && WinQueryWindowPtr(window, 0) == this) WinSetWindowPtr(window, 0, nullptr);
}

void C_TOOLBAR::Register() {
  WinRegisterClass(WinQueryAnchorBlock(parent), ToolbarClass, ToolbarWindowProc, CS_SIZEREDRAW, 16);
}

void C_TOOLBAR::Status(C_STATUS* statusLine) { status = statusLine; }

void C_TOOLBAR::Show() {
  SWP size;
  WinQueryWindowPos(parent, &size);
  WinSetWindowPos(window, HWND_TOP, 0, size.cy - HEIGHT, size.cx, HEIGHT, SWP_SIZE | SWP_MOVE | SWP_SHOW);
}

void C_TOOLBAR::Hide() { WinSetWindowPos(window, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE); }

void C_TOOLBAR::Control(unsigned long mp1, int, const int (*table)[2]) {
  int clicked = static_cast<USHORT>(mp1 >> 16);
  for (const int(*row)[2] = table; (*row)[0] != 0; ++row)
    if ((*row)[0] == clicked) WinSendMsg(parent, WM_COMMAND, MPFROM2SHORT(static_cast<USHORT>((*row)[1]), 0), nullptr);
}

int C_TOOLBAR::Display(int show) {
  if (!show) {
    Hide();
    return 0;
  }
  Show();
  return HEIGHT;
}

unsigned long C_TOOLBAR::AddButton(int buttonId, int upIcon, int downIcon, int disabledIcon, const char* text, int x,
                                   int y) {
  if (count == BUTTONS_MAX) return 0;
  if (++count == 1) buttons = new C_BUTTON[BUTTONS_MAX]();
  return buttons[count - 1].Initialize(window, buttonId, x, y, upIcon, downIcon, disabledIcon, text);
}

C_BUTTON* C_TOOLBAR::ButtonData(int buttonId) {
  for (int i = 0; i < count; ++i)
    if (buttons[i].id == buttonId) return &buttons[i];
  return nullptr;
}

unsigned long C_TOOLBAR::ButtonWindow(int buttonId) {
  C_BUTTON* button = ButtonData(buttonId);
  return button ? button->window : 0;
}

void C_TOOLBAR::ButtonRepaint(int index) {
  if (buttons && index >= 0 && index < count) WinInvalidateRect(buttons[index].window, nullptr, FALSE);
}

void C_TOOLBAR::ButtonToggle(int buttonId) {
  if (C_BUTTON* button = ButtonData(buttonId)) button->Toggle();
}

void C_TOOLBAR::ButtonState(int buttonId, int state) {
  if (C_BUTTON* button = ButtonData(buttonId)) button->State(state);
}

void C_TOOLBAR::ButtonEnable(int buttonId, int enable) {
  ButtonState(buttonId, enable ? enable : C_BUTTON::STATE_DISABLED);
}
