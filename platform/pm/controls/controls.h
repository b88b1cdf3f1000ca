#pragma once
// What the frame, its controls, menus, static texts and buttons share inside
// the window system.
#include <platform/pm.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

MRESULT FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT TitleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MinMaxWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT StaticWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ButtonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

constexpr PCSZ kMinMaxClass = "#minmax";

// Messages the frame and its controls exchange among themselves. Programs
// number theirs in 16 bits (WM_USER and up, and atoms), so these lie beyond,
// where none of a program's can land; their parameters are checked all the
// same, since anybody may send any number.
constexpr ULONG kPrivateMessages = 0x00010000;
// mp1: the edges to move (kTrack...), mp2: the press, on the screen and
// inside the frame, as two SHORTs.
constexpr ULONG WM_TRACKFRAME = kPrivateMessages + 1;
// Menu mode on or off from the keyboard; mp1: the frame that owns the menu.
constexpr ULONG MM_TOGGLEMENU = kPrivateMessages + 2;
// The system menu opened from the keyboard; mp1: the frame that owns it.
constexpr ULONG MM_OPENMENU = kPrivateMessages + 3;
constexpr unsigned kTrackLeft = 1, kTrackRight = 2, kTrackBottom = 4, kTrackTop = 8;
constexpr unsigned kTrackMove = kTrackLeft | kTrackRight | kTrackBottom | kTrackTop;

// What a frame keeps about itself, in its window words behind QWL_USER.
struct FrameData {
  ULONG flags = 0;  // the FCF_ controls it has
  HMODULE hmod = NULLHANDLE;
  ULONG idResources = 0;
  const ACCELTABLE* accelerators = nullptr;
  HACCEL acceleratorHandle = NULLHANDLE;  // WinSetAccelTable's, or made when WinQueryAccelTable asks
  const POINTERDATA* icon = nullptr;  // of its resources
  HPOINTER iconPointer = NULLHANDLE;  // WM_SETICON's, shown in place of the other
  std::vector<HWND> hiddenWhileMinimized;  // its children shown before it was
  HWND savedFocus = NULLHANDLE;
  std::vector<MENUITEMDATA> systemItems;
  MENUDATA systemPullDown{};
  MENUITEMDATA systemButton{};
  MENUDATA systemMenu{};
  // Moving and sizing, with the mouse or the keyboard.
  unsigned trackEdges = 0;
  bool trackKeyboard = false;
  POINTL trackStart{};
  SWP trackFrom{};
  // A frame that is a dialog.
  bool dialog = false;
  std::atomic<bool> dismissed{false};
  std::atomic<ULONG> result{0};
  LONG cxChar = 0;  // the dialog font's average character width and height
  LONG cyChar = 0;
};
constexpr LONG kFrameDataWord = 8;
constexpr ULONG kFrameWindowWords = 16;

// The frame's data; null when hwnd is no frame.
FrameData* FrameDataOf(HWND hwnd);
bool IsFrame(HWND hwnd);
bool HasClass(HWND hwnd, PCSZ cls);
// Lays out the frame controls and the client in the frame.
void FormatFrame(HWND frame);
LONG FrameBorderWidth(ULONG flags);
// How far the client of a frame with these FCF_ controls lies inside the
// frame's edges: each member the width taken off that side.
RECTL ClientInsets(ULONG flags);

// Minimised, maximised and restored frames (frameminmax.cpp).
bool IsMinimized(HWND frame);
bool IsMaximized(HWND frame);
// Whether the frame's system menu offers the command now.
bool SystemCommandEnabled(USHORT command, ULONG flags, ULONG style);
// SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE: maximised and restored, the frame
// comes to the top and becomes active.
void MinMaxCommand(HWND frame, USHORT command);
// WM_ADJUSTWINDOWPOS: a maximised frame's border goes just off its parent,
// so that the client fills it.
void AdjustMaximizedFrame(HWND frame, SWP& swp);
// WM_MINMAXFRAME: children hidden while minimised and shown again after, the
// system menu's items and the buttons following the state.
void MinMaxFrame(HWND frame);
// A minimised frame draws its icon with its title under it.
void PaintMinimizedFrame(HWND frame);

// Moving and sizing a frame (frametrack.cpp): the frame holds the capture
// or, from the keyboard, the focus until the user lets go.
// Mouse positions come from the messages, in the frame's coordinates, not
// from the pointer, which may have gone on ahead of the queue.
void StartTrack(HWND frame, unsigned edges, bool keyboard, POINTL screen = {});
bool TrackMouse(HWND frame, ULONG msg, MPARAM mp1);
// A mouse message's point on the screen.
POINTL ScreenPoint(HWND hwnd, MPARAM mp1);
bool TrackKey(HWND frame, MPARAM mp1, MPARAM mp2);
// Which edges of the sizing border a point of the frame lies on.
unsigned BorderEdgesAt(HWND frame, LONG x, LONG y);

// A WC_BUTTON radio button, plain or automatic.
bool IsRadioButton(HWND hwnd);
// The radio buttons of a button's group: its siblings from the WS_GROUP
// before it up to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND hwnd);

// Text with a "~" before its mnemonic character.
struct MnemonicText {
  std::string text;  // without the "~"
  int underline = -1;
};
MnemonicText ParseMnemonic(std::string_view text);
// The mnemonic character, lower case; 0 when the text has none.
char MnemonicOf(std::string_view text);
// Draws one line at a baseline, underlining the mnemonic.
void DrawMnemonicLine(HPS hps, LONG x, LONG baseline, const MnemonicText& line, LONG color);
// Text broken into lines no wider than width, at blanks where it can and at
// line ends always.
std::vector<std::string> WrapText(HPS hps, std::string_view text, LONG width);
// Draws lines inside a box with the DT_ alignment flags.
void DrawTextLines(HPS hps, const std::vector<std::string>& lines, const RECTL& box, LONG color, ULONG flags);

// One ring inside the rectangle: its top and left edges in one colour, its
// bottom and right edges in the other.
void DrawEdges(HPS hps, const RECTL& r, LONG topLeft, LONG bottomRight);
// A raised (or, pressed, sunken) bevel of that many pixels inside the
// rectangle.
void DrawBevel(HPS hps, const RECTL& r, bool sunken, LONG width = 1);
// The two rings of a field sunken into its dialog.
void DrawSunkenField(HPS hps, const RECTL& r);
void DrawOutline(HPS hps, const RECTL& r, LONG color);
// Every other pixel of the outline: the focus around a button's label.
void DrawDottedOutline(HPS hps, const RECTL& r, LONG color);
// A window's colour presentation parameter, inherited, else the fallback:
// an RGB value or a system colour, for a space in RGB mode.
LONG PresColor(HWND hwnd, ULONG id, LONG fallback);
// WinBeginPaint, the space in RGB mode: for controls that colour with their
// presentation parameters.
HPS BeginRgbPaint(HWND hwnd, PRECTL update);
std::string WindowText(HWND hwnd);

// System icons (sysicons.cpp), drawn with their bottom left at (x, y).
constexpr LONG kIconSize = 32;
bool DrawSystemIcon(HPS hps, LONG x, LONG y, LONG icon);
// A program's icon or pointer image, bottom left at (x, y).
void DrawIconData(HPS hps, LONG x, LONG y, const POINTERDATA& icon);
// The icon a frame shows and its size: 0 by 0 when it has none.
SIZEL FrameIconSize(const FrameData& d);
void DrawFrameIcon(HPS hps, LONG x, LONG y, const FrameData& d);

}  // namespace pm
