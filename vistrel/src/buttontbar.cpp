#include <vistrel/toolbar.h>

#include <cstring>

namespace {

T_MSG_TABLE kButtonMessages[] = {{WM_MOUSEMOVE, MsgHandler(&C_BUTTON_TBAR::MsgMouseMove)},
                                 {WM_PAINT, MsgHandler(&C_BUTTON_TBAR::MsgPaint)},
                                 {WM_BUTTON1DOWN, MsgHandler(&C_BUTTON_TBAR::MsgButton1Down)},
                                 // A quick second press is a press too.
                                 {WM_BUTTON1DBLCLK, MsgHandler(&C_BUTTON_TBAR::MsgButton1Down)},
                                 {WM_BUTTON1UP, MsgHandler(&C_BUTTON_TBAR::MsgButton1Up)},
                                 {0, nullptr}};

// A button reacts to the mouse only with a help text of 3 characters or more.
bool IsActive(const char* helpText) { return helpText && std::strlen(helpText) >= 3; }

}  // namespace

C_BUTTON_TBAR::C_BUTTON_TBAR() : C_BUTTON_TBAR(nullptr) {}

C_BUTTON_TBAR::C_BUTTON_TBAR(C_WINDOW* toolbar)
    : C_WINDOW_CHILD(toolbar, kButtonMessages),
      id(0),
      x(0),
      y(0),
      state(0),
      pointerUp(0),
      pointerDown(0),
      pointerDisabled(0),
      helpText(nullptr) {}

C_BUTTON_TBAR::~C_BUTTON_TBAR() { delete[] helpText; }

void C_BUTTON_TBAR::Initialize(int id, int x, int y, int pointerUp, int pointerDown, int pointerDisabled,
                               const char* text) {
  this->id = id;
  this->x = x;
  this->y = y;
  this->pointerUp = pointerUp;
  this->pointerDown = pointerDown;
  this->pointerDisabled = pointerDisabled;
  state = 1;
  delete[] helpText;
  helpText = nullptr;
  if (text && *text) {
    helpText = new char[std::strlen(text) + 1];
    std::strcpy(helpText, text);
  }
  Register("TBarButton");
  Create(id, int(WS_VISIBLE), "TBarButton", x, y, 32, 32);
  State(1);
}

MRESULT C_BUTTON_TBAR::MsgMouseMove(void*, void*) {
  if (IsActive(helpText)) WinSendMsg(parentWindow, UM_BMTEXT, MPFROMLONG(ULONG(id)), helpText);
  return nullptr;
}

MRESULT C_BUTTON_TBAR::MsgPaint(void*, void*) {
  RECTL rectangle;
  HPS hps = WinBeginPaint(window, NULLHANDLE, &rectangle);
  int picture = state == 1 ? pointerUp : state == 2 ? pointerDown : pointerDisabled;
  HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, static_cast<ULONG>(picture));
  WinDrawPointer(hps, 0, 0, pointer, DP_NORMAL);
  WinDestroyPointer(pointer);
  WinEndPaint(hps);
  return nullptr;
}

MRESULT C_BUTTON_TBAR::MsgButton1Down(void*, void*) {
  if (state == 1 && IsActive(helpText)) {
    Toggle();
    WinPostMsg(parentWindow, UM_BMBUTTON1DOWN, nullptr, nullptr);
  }
  return nullptr;
}

MRESULT C_BUTTON_TBAR::MsgButton1Up(void*, void*) {
  if (state == 2 && IsActive(helpText)) {
    Toggle();
    WinPostMsg(parentWindow, UM_BMBUTTON, MPFROMLONG(ULONG(id)), nullptr);
    MsgPaint(nullptr, nullptr);
  }
  return nullptr;
}

void C_BUTTON_TBAR::State(int state) {
  this->state = state;
  Invalidate();
}

void C_BUTTON_TBAR::Toggle() {
  if (state == 1) State(2);
  else if (state == 2) State(1);
}
