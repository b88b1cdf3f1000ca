#include <vistrel/status.h>
#include <vistrel/toolbar.h>

#include <cstring>
#include <new>

namespace {

T_MSG_TABLE kToolbarMessages[] = {{WM_USER, MsgHandler(&C_TOOLBAR::MsgCreate)},
                                  {UM_BMBUTTON, MsgHandler(&C_TOOLBAR::MsgBMButton)},
                                  {UM_BMTEXT, MsgHandler(&C_TOOLBAR::MsgBMText)},
                                  {UM_BMBUTTON1DOWN, MsgHandler(&C_TOOLBAR::MsgBMButton1Down)},
                                  {WM_MOUSEMOVE, MsgHandler(&C_TOOLBAR::MsgMouseMove)},
                                  {WM_PAINT, MsgHandler(&C_TOOLBAR::MsgPaint)},
                                  {0, nullptr}};

// Whether the status line shows the text (as far as it holds).
bool Shows(C_STATUS* status, const char* text) {
  char shown[256] = "";
  status->GetText(shown, sizeof shown);
  return text && std::strncmp(shown, text, sizeof shown - 1) == 0;
}

void ShowArrow() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

void LineTo(HPS hps, LONG x, LONG y) {
  POINTL to{x, y};
  GpiLine(hps, &to);
}

// A rectangle's outline, dark along the bottom and right, light along the
// top and left.
void Outline(HPS hps, LONG left, LONG bottom, LONG right, LONG top) {
  POINTL start{left, bottom};
  GpiMove(hps, &start);
  GpiSetColor(hps, SYSCLR_BUTTONDARK);
  LineTo(hps, right, bottom);
  LineTo(hps, right, top);
  GpiSetColor(hps, SYSCLR_BUTTONLIGHT);
  LineTo(hps, left, top);
  LineTo(hps, left, bottom);
}

}  // namespace

C_TOOLBAR::C_TOOLBAR(C_WINDOW* owner, int id, int height)
    : C_WINDOW_CHILD(owner, kToolbarMessages),
      status(nullptr),
      id(id),
      height(height),
      buttons(nullptr),
      buttonCount(0),
      currentButton(0),
      savedText{},
      textSaved(0),
      buttonPressed(0) {
  Register("ToolBar");
  Create(id, 0, "ToolBar", 0, 0, 0, height);
}

C_TOOLBAR::~C_TOOLBAR() { delete[] buttons; }

MRESULT C_TOOLBAR::MsgCreate(void*, void*) {
  ShowArrow();
  currentButton = 0;
  savedText[0] = '\0';
  textSaved = 0;
  buttonPressed = 0;
  return nullptr;
}

MRESULT C_TOOLBAR::MsgBMButton(void* mp1, void*) {
  buttonPressed = 0;
  WinPostMsg(parentWindow, WM_CONTROL, MPFROM2SHORT(USHORT(id), USHORT(LONGFROMMP(mp1))), nullptr);
  return nullptr;
}

MRESULT C_TOOLBAR::MsgBMText(void* mp1, void* mp2) {
  int button = static_cast<int>(LONGFROMMP(mp1));
  if (button == currentButton) return nullptr;
  // A text the program showed while a help text stood there is the status
  // line's own text from then on.
  C_BUTTON_TBAR* current = ButtonData(currentButton);
  if (status && (!textSaved || !Shows(status, current ? current->helpText : nullptr))) {
    WinQueryWindowText(status->Window(), sizeof savedText, savedText);
    textSaved = 1;
  }
  currentButton = button;
  if (status) status->SetText(static_cast<const char*>(mp2));
  return nullptr;
}

MRESULT C_TOOLBAR::MsgBMButton1Down(void*, void*) {
  buttonPressed = 1;
  return nullptr;
}

MRESULT C_TOOLBAR::MsgMouseMove(void*, void*) {
  ShowArrow();
  if (currentButton == 0) return nullptr;
  // A button that went down and was left by the pointer springs back up
  // without a click.
  if (buttonPressed) ButtonState(currentButton, 1);
  // Only a help text makes way: a text the program has shown since stays.
  C_BUTTON_TBAR* current = ButtonData(currentButton);
  if (status && Shows(status, current ? current->helpText : nullptr)) status->SetText(savedText);
  buttonPressed = 0;
  currentButton = 0;
  textSaved = 0;
  return nullptr;
}

MRESULT C_TOOLBAR::MsgPaint(void*, void*) {
  RECTL rectangle;
  HPS hps = WinBeginPaint(window, NULLHANDLE, &rectangle);
  WinFillRect(hps, &rectangle, SYSCLR_MENU);
  int cx = 0, cy = 0;
  QuerySize(&cx, &cy);
  Outline(hps, 0, 0, cx, cy);
  Outline(hps, 1, 1, cx - 2, cy - 2);
  WinEndPaint(hps);
  // The buttons are drawn again over the newly filled surface.
  for (int i = 0; i < buttonCount; ++i) buttons[i].Invalidate();
  return nullptr;
}

void C_TOOLBAR::Status(C_STATUS* status) { this->status = status; }

void C_TOOLBAR::Control(ULONG mp1, T_BUTTON_CMD_TABLE* table) {
  int button = USHORT(SHORT2FROMMP(MPFROMLONG(mp1)));
  for (; table->button != 0; ++table)
    if (table->button == button) WinSendMsg(parentWindow, WM_COMMAND, MPFROMLONG(ULONG(table->command)), nullptr);
}

void C_TOOLBAR::CreateButtons(T_BUTTON_TABLE* table) {
  int count = 0;
  while (table[count].id != 0) ++count;
  buttons = new (std::nothrow) C_BUTTON_TBAR[count];
  buttonCount = buttons ? count : 0;
  for (int i = 0; i < buttonCount; ++i) {
    const T_BUTTON_TABLE& entry = table[i];
    buttons[i].ParentObject(this);
    buttons[i].Initialize(entry.id, entry.x, entry.y, entry.pointerUp, entry.pointerDown, entry.pointerDisabled,
                          entry.helpText);
  }
}

C_BUTTON_TBAR* C_TOOLBAR::ButtonData(int id) {
  for (int i = 0; i < buttonCount; ++i)
    if (buttons[i].id == id) return &buttons[i];
  return nullptr;
}

void C_TOOLBAR::ButtonToggle(int id) {
  if (C_BUTTON_TBAR* button = ButtonData(id)) button->Toggle();
}

void C_TOOLBAR::ButtonState(int id, int state) {
  if (C_BUTTON_TBAR* button = ButtonData(id)) button->State(state);
}

void C_TOOLBAR::ButtonEnable(int id, int enable) {
  if (C_BUTTON_TBAR* button = ButtonData(id)) button->State(enable ? enable : -1);
}
