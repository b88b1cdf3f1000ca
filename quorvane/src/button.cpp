#include <quorvane/button.h>

#include <platform/pm.h>

#include <cstring>

namespace {

constexpr PCSZ ButtonClass = "TBarButton";
constexpr LONG ButtonSize = 32;
constexpr size_t ActiveTextLength = 3;  // shorter help texts make a passive button

C_BUTTON* ButtonOf(HWND window) { return static_cast<C_BUTTON*>(WinQueryWindowPtr(window, 0)); }

bool Active(const C_BUTTON& button) { return button.text && std::strlen(button.text) >= ActiveTextLength; }

int IconOf(const C_BUTTON& button) {
  switch (button.state) {
    case C_BUTTON::STATE_UP: return button.upIcon;
    case C_BUTTON::STATE_DOWN: return button.downIcon;
    default: return button.disabledIcon;
  }
}

void Paint(HWND window, const C_BUTTON* button) {
  HPS hps = WinBeginPaint(window, NULLHANDLE, nullptr);
  if (button) {
    // Loaded, drawn and destroyed on every paint: nothing is kept.
    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, static_cast<ULONG>(IconOf(*button)));
    WinDrawPointer(hps, 0, 0, icon, DP_NORMAL);
    WinDestroyPointer(icon);
  }
  WinEndPaint(hps);
}

MRESULT ButtonWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  C_BUTTON* button = ButtonOf(window);
  switch (msg) {
    case TBM_ATTACH:
      WinSetWindowPtr(window, 0, mp1);
      return nullptr;
    case WM_PAINT:
      Paint(window, button);
      return nullptr;
    case WM_MOUSEMOVE:
      if (button && Active(*button))
        WinSendMsg(button->owner, TBM_HOVER, MPFROM2SHORT(static_cast<USHORT>(button->id), 0), MPFROMP(button->text));
      return nullptr;
    // A quick second press is still a press: the double-click is only the
    // system's reading of its timing.
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (button && button->state == C_BUTTON::STATE_UP && Active(*button)) {
        button->Toggle();
        WinPostMsg(button->owner, TBM_PRESSED, nullptr, nullptr);
      }
      return nullptr;
    case WM_BUTTON1UP:
      if (button && button->state == C_BUTTON::STATE_DOWN && Active(*button)) {
        button->Toggle();
        WinPostMsg(button->owner, TBM_CLICKED, MPFROMLONG(static_cast<ULONG>(button->id)), nullptr);
        // The up icon shows at once, not when the queue comes to painting.
        WinSendMsg(window, WM_PAINT, nullptr, nullptr);
      }
      return nullptr;
    default:
      return WinDefWindowProc(window, msg, mp1, mp2);
  }
}

}  // namespace

C_BUTTON::~C_BUTTON() {
  delete[] text;
  // The window may outlive the object: it then draws nothing and ignores the mouse.
  if (window && WinQueryWindowPtr(window, 0) == this) WinSetWindowPtr(window, 0, nullptr);
}

unsigned long C_BUTTON::Initialize(unsigned long ownerWindow, int buttonId, int buttonX, int buttonY, int up,
                                   int down, int disabled, const char* helpText) {
  owner = ownerWindow;
  id = buttonId;
  x = buttonX;
  y = buttonY;
  upIcon = up;
  downIcon = down;
  disabledIcon = disabled;
  state = STATE_UP;
  text = nullptr;
  if (helpText && *helpText) {
    size_t length = std::strlen(helpText);
    text = new char[length + 1];
    std::memcpy(text, helpText, length + 1);
  }
  Register();
  window = WinCreateWindow(owner, ButtonClass, "TBarButton", WS_VISIBLE, x, y, ButtonSize, ButtonSize, owner, HWND_TOP,
                           static_cast<ULONG>(id), nullptr, nullptr);
  WinSendMsg(window, TBM_ATTACH, MPFROMP(this), nullptr);
  return State(STATE_UP);
}

void C_BUTTON::Register() {
  WinRegisterClass(WinQueryAnchorBlock(owner), ButtonClass, ButtonWindowProc, CS_SIZEREDRAW, 16);
}

unsigned long C_BUTTON::State(int newState) {
  state = newState;
  return WinInvalidateRect(window, nullptr, TRUE);
}

void C_BUTTON::Toggle() {
  if (state == STATE_UP)
    State(STATE_DOWN);
  else if (state == STATE_DOWN)
    State(STATE_UP);
}
