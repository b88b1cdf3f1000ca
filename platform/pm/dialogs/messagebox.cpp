// WinMessageBox: a dialog made on the calling thread with an icon, the
// text wrapped to fit and a row of buttons, run modally over its owner. The
// open boxes are listed for the test driver.
#include "dialogs.h"

#include "../controls/controls.h"

#include <platform/pmtest.h>

#include <algorithm>
#include <mutex>

namespace pm {

namespace {

// An entry lives from just before the box's modal loop until just after it. WinMessageBox adds and
// removes it, and OpenMessageBoxes reads it, with copies of the text and title so that neither
// depends on the caller's strings.
struct OpenBox {
  HWND hwnd;
  std::string text;
  std::string title;
};
// Guards openBoxes. It is held only to change or copy the list, not while a box runs, as boxes may
// be open on several threads.
std::mutex openLock;
std::vector<OpenBox> openBoxes;

// The text carries the mnemonic's tilde; the id becomes the button's window id.
struct ButtonSpec {
  PCSZ text;
  ULONG id;
};

// The order is that of the row from left to right. The list is never empty, which the size() - 1
// sums in Measure and MakeBox rely on: an unknown style gives OK alone.
std::vector<ButtonSpec> ButtonsOf(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {{"~OK", MBID_OK}, {"~Cancel", MBID_CANCEL}};
    case MB_RETRYCANCEL: return {{"~Retry", MBID_RETRY}, {"~Cancel", MBID_CANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"~Abort", MBID_ABORT}, {"~Retry", MBID_RETRY}, {"~Ignore", MBID_IGNORE}};
    case MB_YESNO: return {{"~Yes", MBID_YES}, {"~No", MBID_NO}};
    case MB_YESNOCANCEL: return {{"~Yes", MBID_YES}, {"~No", MBID_NO}, {"~Cancel", MBID_CANCEL}};
    case MB_CANCEL: return {{"~Cancel", MBID_CANCEL}};
    case MB_ENTER: return {{"~Enter", MBID_ENTER}};
    case MB_ENTERCANCEL: return {{"~Enter", MBID_ENTER}, {"~Cancel", MBID_CANCEL}};
    default: return {{"~OK", MBID_OK}};
  }
}

// 0 means no icon, and the layout then leaves no room for one.
LONG IconOf(ULONG style) {
  switch (style & 0x00F0) {
    case MB_QUERY: return SPTR_ICONQUESTION;
    case MB_WARNING: return SPTR_ICONWARNING;
    case MB_INFORMATION: return SPTR_ICONINFORMATION;
    case MB_ERROR: return SPTR_ICONERROR;
    default: return 0;
  }
}

// The style of the box being set up or running, by its window word.
constexpr LONG kStyleWord = 0;

// Only the cancel command is handled here; everything else, the other buttons' commands included,
// goes to WinDefDlgProc.
MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && static_cast<USHORT>(SHORT1FROMMP(mp1)) == DID_CANCEL) {
    // Esc and Close answer Cancel where there is such a button, and OK
    // when OK is the only one; otherwise the box waits for an answer.
    ULONG style = WinQueryWindowULong(hwnd, kStyleWord);
    std::vector<ButtonSpec> buttons = ButtonsOf(style);
    bool cancel = std::any_of(buttons.begin(), buttons.end(), [](const ButtonSpec& b) { return b.id == MBID_CANCEL; });
    if (cancel) WinDismissDlg(hwnd, MBID_CANCEL);
    else if (buttons.size() == 1) WinDismissDlg(hwnd, MBID_OK);
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// cx and cy are the whole window with border and title bar; the other sizes are of the parts
// inside it.
struct Layout {
  LONG cx, cy;
  std::vector<std::string> lines;
  LONG textWidth, lineHeight, buttonCx, buttonCy;
};

constexpr LONG kMargin = 12, kGap = 8;

// Finds the size of the box from its contents, using the box's own presentation space. MakeBox
// places the controls with the same margins and gaps, so a change to the sums here needs the same
// change there.
Layout Measure(HWND box, const std::string& text, const std::vector<ButtonSpec>& buttons, bool icon) {
  Layout l{};
  HPS hps = WinGetPS(box);
  // Lines wrap at two fifths of the screen: 768 pixels on a screen 1920 wide.
  LONG maxText = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) * 2 / 5;
  l.lines = WrapText(hps, text, maxText);
  for (const std::string& line : l.lines)
    l.textWidth = std::max(l.textWidth, GpiQueryTextWidth(hps, static_cast<LONG>(line.size()), line.c_str()));
  l.lineHeight = GpiQueryFontHeight(hps, nullptr, nullptr);
  for (const ButtonSpec& b : buttons) {
    MnemonicText m = ParseMnemonic(b.text);
    // All buttons get the width of the widest label, measured without its tilde, plus 12 pixels on
    // either side.
    l.buttonCx = std::max(l.buttonCx, GpiQueryTextWidth(hps, static_cast<LONG>(m.text.size()), m.text.c_str()) + 24);
  }
  WinReleasePS(hps);
  l.buttonCx = std::max<LONG>(l.buttonCx, 72);
  l.buttonCy = l.lineHeight + 10;
  LONG border = FrameBorderWidth(FCF_DLGBORDER);
  // Three buttons of 72 need 3 * 72 + 2 * 8 = 232 pixels.
  LONG buttonsCx = LONG(buttons.size()) * l.buttonCx + LONG(buttons.size() - 1) * kGap;
  LONG contentCx = (icon ? kIconSize + kMargin : 0) + l.textWidth;
  l.cx = 2 * border + 2 * kMargin + std::max({contentCx, buttonsCx, LONG(160)});
  LONG textCy = std::max(l.lineHeight * LONG(l.lines.size()), icon ? kIconSize : 0);
  // The three margins lie above the text, between text and buttons, and below the buttons.
  l.cy = 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + kMargin + textCy + kMargin + l.buttonCy + kMargin;
  return l;
}

// Centres over a visible owner, else over the screen, and then keeps the box on the screen.
void Centre(HWND box, HWND over, const Layout& l) {
  RECTL area{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
  if (over && over != HWND_DESKTOP && WinIsWindowVisible(over)) {
    WinQueryWindowRect(over, &area);
    // The owner's rectangle is in its own coordinates and must be mapped to the desktop's before
    // the box is placed by it.
    POINTL corners[2] = {{area.xLeft, area.yBottom}, {area.xRight, area.yTop}};
    WinMapWindowPoints(over, HWND_DESKTOP, corners, 2);
    area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  LONG x = (area.xLeft + area.xRight - l.cx) / 2, y = (area.yBottom + area.yTop - l.cy) / 2;
  // The inner max keeps the upper bound from falling below 0 when the box is wider than the
  // screen, as std::clamp needs its bounds in order.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - l.cx));
  y = std::clamp<LONG>(y, 0, std::max<LONG>(0, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - l.cy));
  WinSetWindowPos(box, NULLHANDLE, x, y, l.cx, l.cy, SWP_MOVE | SWP_SIZE);
}

// The frame is created without a size, since measuring needs a window; Centre then sizes it before
// the controls go in.
HWND MakeBox(HWND owner, const std::string& text, PCSZ title, ULONG style) {
  static const DLGTEMPLATE kFrame{"", 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0, 0, 0, 0, nullptr, 0, nullptr};
  HWND box = WinCreateDlg(HWND_DESKTOP, owner, MessageBoxProc, &kFrame, nullptr);
  if (!box) return NULLHANDLE;
  WinSetWindowULong(box, kStyleWord, style);
  WinSetWindowText(box, title ? title : "");
  std::vector<ButtonSpec> buttons = ButtonsOf(style);
  LONG icon = IconOf(style);
  Layout l = Measure(box, text, buttons, icon != 0);
  Centre(box, owner, l);
  LONG border = FrameBorderWidth(FCF_DLGBORDER);
  // Window coordinates run upwards from the bottom, so the content is placed down from this line.
  LONG contentTop = l.cy - border - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) - kMargin;
  LONG x = border + kMargin;
  if (icon) {
    std::string name = "#" + std::to_string(icon);
    WinCreateWindow(box, WC_STATIC, name.c_str(), WS_VISIBLE | SS_SYSICON, x, contentTop - kIconSize, kIconSize,
                    kIconSize, box, HWND_BOTTOM, 0xFFFF, nullptr, nullptr);
    x += kIconSize + kMargin;
  }
  LONG textCy = l.lineHeight * LONG(l.lines.size());
  // The control gets the unwrapped text and breaks it itself, in a height that holds the lines
  // Measure counted.
  WinCreateWindow(box, WC_STATIC, text.c_str(), WS_VISIBLE | SS_TEXT | DT_WORDBREAK | DT_LEFT | DT_TOP, x,
                  contentTop - textCy, l.textWidth + 1, textCy, box, HWND_BOTTOM, 0xFFFE, nullptr, nullptr);
  // A default beyond the row falls on the last button: MB_DEFBUTTON3 with Yes and No gives index
  // 1, No.
  size_t defaultIndex = std::min<size_t>(buttons.size() - 1, (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0);
  LONG rowCx = LONG(buttons.size()) * l.buttonCx + LONG(buttons.size() - 1) * kGap;
  LONG bx = (l.cx - rowCx) / 2;
  HWND focus = NULLHANDLE;
  // HWND_BOTTOM puts each button behind the one before, so the top-first order of children, which
  // the Tab key follows, runs from left to right. WS_GROUP on the first keeps the arrow keys
  // within the row.
  for (size_t i = 0; i < buttons.size(); ++i) {
    ULONG bstyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == defaultIndex ? BS_DEFAULT : 0) | (i == 0 ? WS_GROUP : 0);
    HWND b = WinCreateWindow(box, WC_BUTTON, buttons[i].text, bstyle, bx, border + kMargin, l.buttonCx, l.buttonCy, box,
                             HWND_BOTTOM, buttons[i].id, nullptr, nullptr);
    if (i == defaultIndex) focus = b;
    bx += l.buttonCx + kGap;
  }
  if (focus) WinSetFocus(HWND_DESKTOP, focus);
  return box;
}

}  // namespace

}  // namespace pm

using namespace pm;

// Blocks until the box is answered. An owner that is no window is dropped and the box made without
// one; a box that can't be made returns MBID_ERROR.
extern "C" ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG, ULONG flStyle) {
  std::string text = pszText ? pszText : "";
  HWND box = MakeBox(WinIsWindow(NULLHANDLE, hwndOwner) ? hwndOwner : NULLHANDLE, text, pszCaption, flStyle);
  if (!box) return MBID_ERROR;
  {
    std::lock_guard<std::mutex> guard(openLock);
    openBoxes.push_back({box, text, pszCaption ? pszCaption : ""});
  }
  // Runs without openLock, so the test driver can list the box and press its buttons meanwhile.
  ULONG result = WinProcessDlg(box);
  {
    // The entry goes before the window is destroyed, so the list does not keep the handle of a
    // destroyed box.
    std::lock_guard<std::mutex> guard(openLock);
    std::erase_if(openBoxes, [&](const OpenBox& b) { return b.hwnd == box; });
  }
  WinDestroyWindow(box);
  return result == DID_ERROR ? MBID_ERROR : result;
}

// Works on a copy, so that no window is queried under openLock, which a box's thread needs to open
// or close.
std::vector<pmtest::MessageBoxInfo> pmtest::OpenMessageBoxes() {
  std::vector<OpenBox> boxes;
  {
    std::lock_guard<std::mutex> guard(openLock);
    boxes = openBoxes;
  }
  std::vector<MessageBoxInfo> out;
  for (const OpenBox& b : boxes) {
    // Made but not yet on the screen, a box would let a click meant for
    // its button land on the window below it.
    if (!WinIsWindowVisible(b.hwnd)) continue;
    MessageBoxInfo info{b.hwnd, b.text, b.title, {}};
    for (HWND h = WinQueryWindow(b.hwnd, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (HasClass(h, WC_BUTTON)) info.buttons.push_back(ParseMnemonic(WindowText(h)).text);
    out.push_back(std::move(info));
  }
  return out;
}

// The text is compared without its tilde, as OpenMessageBoxes reports it: "OK" finds "~OK". False
// when no button matches.
bool pmtest::PressMessageBoxButton(HWND messageBox, const std::string& buttonText) {
  for (HWND h = WinQueryWindow(messageBox, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    if (!HasClass(h, WC_BUTTON) || ParseMnemonic(WindowText(h)).text != buttonText) continue;
    RECTL r;
    WinQueryWindowRect(h, &r);
    // The rectangle starts at 0, 0 in the button's own coordinates, so half its right and top is
    // the middle: 36, 13 for a button of 72 by 26.
    Click(h, r.xRight / 2, r.yTop / 2);
    return true;
  }
  return false;
}
