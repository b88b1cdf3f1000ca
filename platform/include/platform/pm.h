#pragma once
// The window system the programs are written against: anchor blocks and
// message queues, window classes and windows, messages, presentation
// parameters, painting and pointers. Every function has C linkage and is
// exported from libplatform-pm.so.
#include <platform/types.h>

#define PM_EXPORT __attribute__((visibility("default")))

using PCCH = const char*;

// ---------------------------------------------------------------- types

struct POINTL {
  LONG x;
  LONG y;
};
using PPOINTL = POINTL*;

// Rectangles include their left and bottom edges and exclude their right and
// top edges, so a window of width cx spans xLeft 0 to xRight cx.
struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
using PRECTL = RECTL*;

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
};
using PQMSG = QMSG*;

struct SWP {
  ULONG fl;
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
  HWND hwndInsertBehind;
  HWND hwnd;
};
using PSWP = SWP*;

using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// What WM_CREATE carries in mp2.
struct CREATESTRUCT {
  HWND hwndParent;
  HWND hwndOwner;
  HWND hwndInsertBehind;
  PCSZ pszClass;
  PCSZ pszText;
  ULONG flStyle;
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
  ULONG id;
  PVOID pCtlData;
  PVOID pPresParams;
};

// Window text travels through WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS so
// that a class may keep its text itself.
struct WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
};
constexpr ULONG WPM_TEXT = 0x0001;
constexpr ULONG WPM_CCHTEXT = 0x0002;

// Presentation parameters given at creation: a byte count, then records of
// id, byte count and value, back to back.
struct PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
};
struct PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
};

// ------------------------------------------------------------- messages

constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;
// Asked of the window under the pointer before mouse input goes to it
// (mp1: the point in its coordinates); it answers with an HT_ value.
constexpr ULONG WM_HITTEST = 0x000C;
constexpr ULONG WM_ACTIVATE = 0x000D;
constexpr ULONG WM_SETFOCUS = 0x000F;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;  // mp1: the timer's id
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_VSCROLL = 0x0031;
constexpr ULONG WM_HSCROLL = 0x0032;
constexpr ULONG WM_SETWINDOWPARAMS = 0x0033;
constexpr ULONG WM_QUERYWINDOWPARAMS = 0x0034;
constexpr ULONG WM_INITDLG = 0x003B;
// Sent by WinCreateWindow after WM_CREATE and by WinSetWindowPos before a
// move or a change of size (mp1: the proposed SWP, which the window may
// change); the result is 0.
constexpr ULONG WM_ADJUSTWINDOWPOS = 0x0046;
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
// In place of WM_BUTTON1DOWN when the press follows the one before within
// the double-click time and distance on the same window.
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON3DOWN = 0x0077;
constexpr ULONG WM_BUTTON3UP = 0x0078;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_PRESPARAMCHANGED = 0x00F6;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_USER = 0x1000;
constexpr LONG HT_NORMAL = 0;        // the window takes the input
constexpr LONG HT_TRANSPARENT = -1;  // the input goes to what lies under it
constexpr LONG HT_DISCARD = -2;      // the input is dropped
constexpr LONG HT_ERROR = -3;        // the input is dropped

// Message parameters pack two 16-bit values: low half first.
inline MPARAM MPFROM2SHORT(USHORT low, USHORT high) {
  return reinterpret_cast<MPARAM>(static_cast<ULONG>(low) | (static_cast<ULONG>(high) << 16));
}
inline MPARAM MPFROMLONG(ULONG value) { return reinterpret_cast<MPARAM>(value); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<uintptr_t>(mp)); }
inline SHORT SHORT1FROMMP(MPARAM mp) { return static_cast<SHORT>(LONGFROMMP(mp) & 0xFFFF); }
inline SHORT SHORT2FROMMP(MPARAM mp) { return static_cast<SHORT>((LONGFROMMP(mp) >> 16) & 0xFFFF); }
inline MRESULT MRFROMLONG(ULONG value) { return reinterpret_cast<MRESULT>(value); }
inline ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(reinterpret_cast<uintptr_t>(mr)); }
inline MRESULT MRFROM2SHORT(USHORT low, USHORT high) { return MPFROM2SHORT(low, high); }
inline SHORT SHORT1FROMMR(MRESULT mr) { return static_cast<SHORT>(LONGFROMMR(mr) & 0xFFFF); }
inline SHORT SHORT2FROMMR(MRESULT mr) { return static_cast<SHORT>((LONGFROMMR(mr) >> 16) & 0xFFFF); }

// WM_CHAR: mp1 holds the KC_ flags in its low half, the repeat count in the
// next byte and the scan code in the top byte; mp2 the character in its low
// half and the VK_ code in its high half.
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
// Mouse button messages carry KC_SHIFT and KC_CTRL in the high half of mp2.

constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_BACKTAB = 0x07;

// ------------------------------------------------------------- controls
//
// Notifications reach the owner as WM_CONTROL: the id and the code in mp1,
// the control's window in mp2.

// Scroll bars. The owner hears WM_VSCROLL or WM_HSCROLL with the id in mp1
// and the position and an SB_ command in mp2, and moves the slider itself.
constexpr ULONG SBS_HORZ = 0x0000;
constexpr ULONG SBS_VERT = 0x0001;
constexpr ULONG SBM_SETSCROLLBAR = 0x01A0;  // mp1 position, mp2 first and last
constexpr ULONG SBM_SETPOS = 0x01A1;
constexpr ULONG SBM_QUERYPOS = 0x01A2;
constexpr ULONG SBM_QUERYRANGE = 0x01A3;  // first and last as two shorts
constexpr ULONG SBM_SETTHUMBSIZE = 0x01A6;  // mp1 visible and total
constexpr USHORT SB_LINEUP = 1;
constexpr USHORT SB_LINEDOWN = 2;
constexpr USHORT SB_PAGEUP = 3;
constexpr USHORT SB_PAGEDOWN = 4;
constexpr USHORT SB_SLIDERTRACK = 5;
constexpr USHORT SB_SLIDERPOSITION = 6;
constexpr USHORT SB_ENDSCROLL = 7;
constexpr USHORT SB_LINELEFT = SB_LINEUP;
constexpr USHORT SB_LINERIGHT = SB_LINEDOWN;
constexpr USHORT SB_PAGELEFT = SB_PAGEUP;
constexpr USHORT SB_PAGERIGHT = SB_PAGEDOWN;

// Entry fields: one line of text, at most the text limit long (32 until
// EM_SETTEXTLIMIT says otherwise). Positions are character offsets.
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_READONLY = 0x0020;
constexpr ULONG EM_QUERYCHANGED = 0x0140;  // TRUE when changed since last asked
constexpr ULONG EM_QUERYSEL = 0x0141;      // first and behind last selected, as two shorts
constexpr ULONG EM_SETSEL = 0x0142;        // mp1 anchor and cursor
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
constexpr ULONG EM_CUT = 0x0144;
constexpr ULONG EM_COPY = 0x0145;
constexpr ULONG EM_CLEAR = 0x0146;
constexpr ULONG EM_PASTE = 0x0147;
constexpr ULONG EM_QUERYREADONLY = 0x014A;
constexpr ULONG EM_SETREADONLY = 0x014B;
constexpr ULONG EM_SETINSERTMODE = 0x014C;  // mp1 TRUE for inserting; answers the previous mode
constexpr USHORT EN_SETFOCUS = 0x0001;
constexpr USHORT EN_KILLFOCUS = 0x0002;
constexpr USHORT EN_CHANGE = 0x0004;
constexpr USHORT EN_OVERFLOW = 0x0020;  // text refused at the limit; the owner may raise it meanwhile

// List boxes. Indexes travel in 16 bits; the special ones are negative.
// Sorted insertion compares without regard to case.
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;  // the height is kept as given (it always is)
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;  // mp1 index, mp2 text; answers the index or LIT_ERROR
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;  // answers the items left
constexpr ULONG LM_SELECTITEM = 0x0164;  // mp1 index (LIT_NONE: all), mp2 TRUE or FALSE
constexpr ULONG LM_QUERYSELECTION = 0x0165;  // mp1 where to search after; answers LIT_NONE when none
constexpr ULONG LM_SETITEMTEXT = 0x0166;
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;  // mp1 index and buffer size, mp2 buffer; answers the length
constexpr ULONG LM_QUERYTOPINDEX = 0x016D;
constexpr ULONG LM_DELETEALL = 0x016E;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_ERROR = -3;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;

// Sliders: an arm on a shaft of increments 0 to the number of increments
// less one. Horizontal only for now.
struct SLDCDATA {
  uint32_t cbSize;  // 12
  USHORT usScale1Increments;
  USHORT usScale1Spacing;  // 0: the slider spreads the increments over its shaft
  USHORT usScale2Increments;
  USHORT usScale2Spacing;
};
constexpr ULONG SLS_HORIZONTAL = 0x0000;
constexpr ULONG SLS_BOTTOM = 0x0002;  // the shaft at the bottom, else in the middle
constexpr ULONG SLS_READONLY = 0x0080;
constexpr ULONG SLS_RIBBONSTRIP = 0x0100;  // the shaft filled up to the arm
constexpr ULONG SLM_QUERYSLIDERINFO = 0x0370;
constexpr ULONG SLM_SETSLIDERINFO = 0x0371;  // mp1 what and how (two shorts), mp2 the value
constexpr USHORT SMA_RANGEVALUE = 0;         // pixels along the shaft
constexpr USHORT SMA_INCREMENTVALUE = 1;     // an increment number
constexpr USHORT SMA_SLIDERARMPOSITION = 3;
constexpr USHORT SLN_CHANGE = 1;

// --------------------------------------------------------- handles etc.

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// WinQueryWindow
constexpr LONG QW_NEXT = 0;    // the sibling below
constexpr LONG QW_PREV = 1;    // the sibling above
constexpr LONG QW_TOP = 2;     // the topmost child
constexpr LONG QW_BOTTOM = 3;  // the bottom child
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

// Window words: non-negative indexes are byte offsets into the class's
// window words; the negative ones reach the window's own fields.
constexpr LONG QWL_USER = 0;
constexpr LONG QWS_ID = -1;
constexpr LONG QWL_STYLE = -2;

// Window styles
constexpr ULONG WS_VISIBLE = 0x80000000UL;
constexpr ULONG WS_DISABLED = 0x40000000UL;
constexpr ULONG WS_GROUP = 0x00010000UL;
constexpr ULONG WS_TABSTOP = 0x00020000UL;

// Class styles
constexpr ULONG CS_MOVENOTIFY = 0x00000001UL;
constexpr ULONG CS_SIZEREDRAW = 0x00000004UL;

// WinSetWindowPos
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOADJUST = 0x0040;  // the window is not asked to adjust the position
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;

// WinQuerySysValue
constexpr LONG SV_DBLCLKTIME = 1;  // milliseconds
constexpr LONG SV_CXDBLCLK = 2;    // pixels the second press may be off the first
constexpr LONG SV_CYDBLCLK = 3;
constexpr LONG SV_CURSORRATE = 9;        // milliseconds the text cursor is shown, then hidden
constexpr LONG SV_FIRSTSCROLLRATE = 10;  // milliseconds before a held scroll arrow repeats
constexpr LONG SV_SCROLLRATE = 11;       // milliseconds between the repeats
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXPOINTER = 22;
constexpr LONG SV_CYPOINTER = 23;
constexpr LONG SV_CXDLGFRAME = 28;
constexpr LONG SV_CYDLGFRAME = 29;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CXSIZEBORDER = 31;
constexpr LONG SV_CYSIZEBORDER = 32;
constexpr LONG SV_CYMENU = 35;

// Presentation parameters
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_FONTNAMESIZE = 15;
constexpr ULONG QPF_NOINHERIT = 0x0001;

// Timers. Programs use ids up to TID_USERMAX; the ones above are the
// system's, which its controls start on their own windows.
constexpr ULONG TID_USERMAX = 0x7FFF;
constexpr ULONG TID_SCROLL = 0xFFFE;
constexpr ULONG TID_CURSOR = 0xFFFF;

// WinPeekMsg
constexpr ULONG PM_REMOVE = 0x0001;
constexpr ULONG PM_NOREMOVE = 0x0000;

// ------------------------------------------------------------- colours
//
// A colour is an RGB value 0x00RRGGBB when it is not negative; negative
// values name the colours below, resolved from our own scheme.
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_DEFAULT = -3;  // the window's foreground colour
constexpr LONG SYSCLR_BACKGROUND = -5;
constexpr LONG SYSCLR_WINDOWTEXT = -6;
constexpr LONG SYSCLR_WINDOW = -7;
constexpr LONG SYSCLR_WINDOWFRAME = -8;
constexpr LONG SYSCLR_ACTIVETITLE = -9;
constexpr LONG SYSCLR_INACTIVETITLE = -10;
constexpr LONG SYSCLR_TITLETEXT = -11;
constexpr LONG SYSCLR_HILITEBACKGROUND = -12;
constexpr LONG SYSCLR_APPWORKSPACE = -13;
constexpr LONG SYSCLR_HILITEFOREGROUND = -14;
constexpr LONG SYSCLR_MENUTEXT = -15;
constexpr LONG SYSCLR_DIALOGBACKGROUND = -16;
constexpr LONG SYSCLR_MENU = -21;
constexpr LONG SYSCLR_BUTTONDARK = -39;
constexpr LONG SYSCLR_BUTTONMIDDLE = -40;
constexpr LONG SYSCLR_BUTTONLIGHT = -41;

// WinDrawText alignment
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0001;
constexpr ULONG DT_RIGHT = 0x0002;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0004;
constexpr ULONG DT_BOTTOM = 0x0008;
constexpr ULONG DT_ERASERECT = 0x0010;

// ------------------------------------------------------------ pointers

constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;
constexpr ULONG DP_NORMAL = 0;

// ----------------------------------------------------------- resources
//
// A program registers its resources (pointers and icons now; dialog
// templates and the like as their classes arrive) as C++ data at start-up.
// NULLHANDLE as the module names the program itself.
constexpr ULONG RT_POINTER = 1;
constexpr ULONG RT_MENU = 4;       // MENUDATA
constexpr ULONG RT_DIALOG = 5;     // DLGTEMPLATE
constexpr ULONG RT_STRING = 6;     // a NUL-terminated text (PCSZ), read by WinLoadString
constexpr ULONG RT_ACCELTABLE = 8; // ACCELTABLE
constexpr ULONG RT_MESSAGE = 10;   // a NUL-terminated text (PCSZ), read by WinLoadMessage
constexpr ULONG RT_ICON = 20;      // POINTERDATA, drawn in the system menu

struct RESOURCE {
  ULONG type;
  ULONG id;
  const void* data;
};

// Pixels are 0xAARRGGBB, top row first; alpha 0 is transparent.
struct POINTERDATA {
  LONG cx;
  LONG cy;
  LONG xHotspot;  // from the left
  LONG yHotspot;  // from the bottom
  const uint32_t* pixels;
};

// ------------------------------------------------------------ clipboard
//
// Text only. The clipboard keeps its own copy of what it is given, so the
// caller's buffer stays the caller's; what WinQueryClipbrdData answers is a
// pointer to a NUL-terminated text, valid until the clipboard changes.
constexpr ULONG CF_TEXT = 1;
constexpr ULONG CFI_POINTER = 0x0400;
// ------------------------------------------------ preregistered classes
//
// The classes every program finds registered, named by a number in a
// pointer.
inline PCSZ WinClassId(ULONG number) { return reinterpret_cast<PCSZ>(uintptr_t(0xFFFF0000UL | number)); }
#define WC_FRAME WinClassId(0x0001)
#define WC_BUTTON WinClassId(0x0003)
#define WC_MENU WinClassId(0x0004)
#define WC_STATIC WinClassId(0x0005)
#define WC_TITLEBAR WinClassId(0x0009)
#define WC_ENTRYFIELD WinClassId(0x0006)
#define WC_LISTBOX WinClassId(0x0007)
#define WC_SCROLLBAR WinClassId(0x0008)
#define WC_SLIDER WinClassId(0x0026)
#define WC_MLE WinClassId(0x000A)
#define WC_CONTAINER WinClassId(0x0025)

// WinCreateStdWindow: frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001UL;
constexpr ULONG FCF_SYSMENU = 0x00000002UL;
constexpr ULONG FCF_MENU = 0x00000004UL;
constexpr ULONG FCF_SIZEBORDER = 0x00000008UL;
constexpr ULONG FCF_MINBUTTON = 0x00000010UL;
constexpr ULONG FCF_MAXBUTTON = 0x00000020UL;
constexpr ULONG FCF_MINMAX = FCF_MINBUTTON | FCF_MAXBUTTON;
#define FCF_VERTSCROLL 0x00000040  // a scroll bar at the right, FID_VERTSCROLL
#define FCF_HORZSCROLL 0x00000080  // a scroll bar at the bottom, FID_HORZSCROLL
constexpr ULONG FCF_DLGBORDER = 0x00000100UL;
constexpr ULONG FCF_BORDER = 0x00000200UL;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400UL;
constexpr ULONG FCF_TASKLIST = 0x00000800UL;
constexpr ULONG FCF_ICON = 0x00004000UL;
constexpr ULONG FCF_ACCELTABLE = 0x00008000UL;
constexpr ULONG FCF_STANDARD = 0x0000CC3FUL;

// What a WC_FRAME window takes as its creation data.
struct FRAMECDATA {
  ULONG cb;
  ULONG flCreateFlags;
  HMODULE hmodResources;
  ULONG idResources;
};

// Frame controls' window ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_MENU = 0x8005;
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
constexpr ULONG FID_CLIENT = 0x8008;

// WM_SYSCOMMAND commands.
constexpr USHORT SC_SIZE = 0x8000;
constexpr USHORT SC_MOVE = 0x8001;
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_MAXIMIZE = 0x8003;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;
constexpr USHORT SC_APPMENU = 0x8010;
constexpr USHORT SC_SYSMENU = 0x8011;

// Where a WM_COMMAND, WM_SYSCOMMAND or WM_HELP came from: the low half of mp2.
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// ------------------------------------------------------- static, button
//
// A static control's kind is in bits 8 to 11 of its style; SS_TEXT takes
// the DT_ alignment flags beside it.
constexpr ULONG SS_TEXT = 0x0100;
constexpr ULONG SS_GROUPBOX = 0x0200;
constexpr ULONG SS_SYSICON = 0x0300;
constexpr ULONG SS_FGNDRECT = 0x0500;
constexpr ULONG SS_HALFTONERECT = 0x0600;
constexpr ULONG SS_BKGNDRECT = 0x0700;
constexpr ULONG SS_FGNDFRAME = 0x0800;
constexpr ULONG SS_HALFTONEFRAME = 0x0900;
constexpr ULONG SS_BKGNDFRAME = 0x0A00;
constexpr ULONG DT_WORDBREAK = 0x0020;
constexpr ULONG DT_MNEMONIC = 0x0040;

// Push buttons, check boxes and radio buttons: the kind in the low byte.
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_CHECKBOX = 0x0001;
constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BS_RADIOBUTTON = 0x0003;
constexpr ULONG BS_AUTORADIOBUTTON = 0x0004;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_DEFAULT = 0x0400;

constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
constexpr ULONG BM_SETDEFAULT = 0x0126;
// WM_CONTROL notification of check boxes and radio buttons (high half of mp1).
constexpr USHORT BN_CLICKED = 1;

// System icons a static control of style SS_SYSICON shows, named in its
// text as "#" and the number.
constexpr LONG SPTR_ICONERROR = 10;
constexpr LONG SPTR_ICONWARNING = 11;
constexpr LONG SPTR_ICONINFORMATION = 12;
constexpr LONG SPTR_ICONQUESTION = 13;

// ----------------------------------------------------------------- menus
//
// A menu resource (RT_MENU) is a MENUDATA; a pull-down hangs off an item
// as its submenu. A "~" in an item's text marks the mnemonic after it.
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;
constexpr USHORT MIS_HELP = 0x0080;
constexpr USHORT MIA_CHECKED = 0x2000;  // a check mark beside an item of a pull-down
constexpr USHORT MIA_DISABLED = 0x4000;

constexpr ULONG MS_ACTIONBAR = 0x0001;
constexpr ULONG MS_TITLEBUTTON = 0x0002;

struct MENUDATA;
struct MENUITEMDATA {
  PCSZ pszText;
  USHORT id;
  USHORT afStyle;
  USHORT afAttribute;
  const MENUDATA* pSubmenu;
};
struct MENUDATA {
  ULONG cItems;
  const MENUITEMDATA* aItems;
};

// Menus at run time. A menu window keeps its own copy of the items it was
// made from; a pull-down is a menu window of its own (hwndSubMenu), hidden
// until it opens. Messages that name an item by id search the pull-downs as
// well when the high half of mp1 (fIncludeSubmenus) is TRUE.
struct MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;  // not used
};
using PMENUITEM = MENUITEM*;
constexpr SHORT MIT_END = -1;
constexpr SHORT MIT_ERROR = -1;

// mp1 the MENUITEM (at iPosition, or MIT_END), mp2 the text; answers the
// position or MIT_ERROR. An item with MIS_SUBMENU gets an empty pull-down
// (on an action bar only; hwndSubMenu must be NULLHANDLE).
constexpr ULONG MM_INSERTITEM = 0x0180;
constexpr ULONG MM_DELETEITEM = 0x0181;      // mp1 id, fIncludeSubmenus; answers the items left beside it
constexpr ULONG MM_QUERYITEM = 0x0182;       // mp1 id, fIncludeSubmenus; mp2 the MENUITEM to fill
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr ULONG MM_QUERYITEMTEXT = 0x018B;   // mp1 id, buffer size; mp2 the buffer; answers the length
constexpr ULONG MM_SETITEMTEXT = 0x018E;     // mp1 id, mp2 the text
constexpr ULONG MM_QUERYITEMATTR = 0x0191;   // mp1 id, fIncludeSubmenus; mp2 the MIA_ mask
constexpr ULONG MM_SETITEMATTR = 0x0192;     // mp1 id, fIncludeSubmenus; mp2 the mask and the new bits

// To the menu's owner (a frame passes them to its client). WM_INITMENU
// before a menu is used: the action bar (mp1 its id) as menu mode starts,
// a pull-down (mp1 its item's id) before it opens, with the menu window in
// mp2, so its items can be changed first. WM_MENUSELECT with the item's id
// and FALSE in mp1 as an item is highlighted, TRUE as it is chosen: the
// command is posted and the menu ends only when the answer is TRUE (the
// default procedure's answer).
constexpr ULONG WM_INITMENU = 0x0036;
constexpr ULONG WM_MENUSELECT = 0x0037;

// Accelerator tables (RT_ACCELTABLE): keys that become commands.
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;
constexpr USHORT AF_SYSCOMMAND = 0x0100;
constexpr USHORT AF_HELP = 0x0200;

struct ACCEL {
  USHORT fs;
  USHORT key;  // a character (AF_CHAR, case-insensitive) or a VK_ code
  USHORT cmd;
};
struct ACCELTABLE {
  ULONG cAccel;
  const ACCEL* aaccel;
};

// ----------------------------------------------------------------- dialogs
//
// A dialog template (RT_DIALOG): the dialog frame and its controls, with
// positions and sizes in dialog units (a quarter of the dialog font's
// average character width, an eighth of its height), origin at the bottom
// left of the frame.
struct DLGPRESPARAM {  // a list of them ends with id 0
  ULONG id;
  ULONG rgb;      // colours: 0x00RRGGBB
  PCSZ pszValue;  // text values (fonts); null for colours
};
struct DLGITEM {
  PCSZ pszClass;
  ULONG id;
  PCSZ pszText;
  ULONG flStyle;
  LONG x, y, cx, cy;
  const DLGPRESPARAM* aPresParams;  // null for none
  PVOID pCtlData;
};
struct DLGTEMPLATE {
  PCSZ pszTitle;
  ULONG flStyle;        // WS_ styles of the frame
  ULONG flCreateFlags;  // FCF_ frame controls
  ULONG id;
  LONG x, y, cx, cy;
  const DLGPRESPARAM* aPresParams;
  ULONG cItems;
  const DLGITEM* aItems;
};

constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;  // WinProcessDlg ended by WM_QUIT or on no dialog

// -------------------------------------------------------- message boxes
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;

constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xFFFF;

// --------------------------------------------- multi-line entry field
//
// Points (IPT) are character offsets into the text; a line end counts as
// one character whatever the import and export format.
using IPT = LONG;
using PIPT = IPT*;


constexpr ULONG MLS_BORDER = 0x00000002UL;
constexpr ULONG MLS_VSCROLL = 0x00000004UL;
constexpr ULONG MLS_HSCROLL = 0x00000008UL;
constexpr ULONG MLS_READONLY = 0x00000010UL;

constexpr ULONG MLM_QUERYLINECOUNT = 0x01BC;
constexpr ULONG MLM_CHARFROMLINE = 0x01BD;
constexpr ULONG MLM_LINEFROMCHAR = 0x01BE;
constexpr ULONG MLM_QUERYLINELENGTH = 0x01BF;
constexpr ULONG MLM_SETREADONLY = 0x01B8;
constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01C0;
constexpr ULONG MLM_FORMAT = 0x01C1;
constexpr ULONG MLM_SETIMPORTEXPORT = 0x01C2;
constexpr ULONG MLM_IMPORT = 0x01C3;
constexpr ULONG MLM_EXPORT = 0x01C4;
constexpr ULONG MLM_DELETE = 0x01C6;
constexpr ULONG MLM_INSERT = 0x01C9;
constexpr ULONG MLM_SETSEL = 0x01CA;
constexpr ULONG MLM_QUERYSEL = 0x01CB;
constexpr ULONG MLM_CUT = 0x01D8;
constexpr ULONG MLM_COPY = 0x01D9;
constexpr ULONG MLM_PASTE = 0x01DA;
constexpr ULONG MLM_CLEAR = 0x01DB;
constexpr ULONG MLM_ENABLEREFRESH = 0x01DC;
constexpr ULONG MLM_DISABLEREFRESH = 0x01DD;
constexpr ULONG MLM_SEARCH = 0x01DE;

// MLM_FORMAT: how line ends are imported and exported. CFTEXT exports CR LF
// and takes CR LF or LF alone as a line end; NOTRANS exports LF and takes
// only LF, keeping any CR as a character.
constexpr ULONG MLFIE_CFTEXT = 0;
constexpr ULONG MLFIE_NOTRANS = 1;

// MLM_QUERYSEL
constexpr ULONG MLFQS_MINMAXSEL = 0;  // low 16 bits the first point, high 16 the last
constexpr ULONG MLFQS_MINSEL = 1;
constexpr ULONG MLFQS_MAXSEL = 2;
constexpr ULONG MLFQS_ANCHORSEL = 3;
constexpr ULONG MLFQS_CURSORSEL = 4;

// MLM_SEARCH: the search is case-insensitive unless asked otherwise.
constexpr ULONG MLFSEARCH_CASESENSITIVE = 0x00000001UL;
constexpr ULONG MLFSEARCH_SELECTMATCH = 0x00000002UL;

// Start point -1 is the cursor, stop point -1 the end of the text; a match
// lies wholly between them. A found match's point is left in iptStart and
// its length in cchFound. cb is not checked: callers set it to 28.
struct MLE_SEARCHDATA {
  ULONG cb;
  PCH pchFind;
  PCH pchReplace;
  SHORT cchFind;
  SHORT cchReplace;
  IPT iptStart;
  IPT iptStop;
  USHORT cchFound;
};
using PMLE_SEARCHDATA = MLE_SEARCHDATA*;

// WM_CONTROL notifications to the owner: mp1 id and code, mp2 the window.
constexpr USHORT MLN_CHANGE = 0x0004;

extern "C" {

// ------------------------------------------------- anchor blocks, queues
PM_EXPORT HAB WinInitialize(ULONG options);
PM_EXPORT BOOL WinTerminate(HAB hab);
PM_EXPORT HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
PM_EXPORT BOOL WinDestroyMsgQueue(HMQ hmq);
PM_EXPORT HAB WinQueryAnchorBlock(HWND hwnd);

// ------------------------------------------------------------ messages
PM_EXPORT MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PM_EXPORT BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PM_EXPORT BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
PM_EXPORT BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
PM_EXPORT BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                          ULONG fl);
PM_EXPORT MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);

// ------------------------------------------------------------- timers
// WM_TIMER comes to the window (to the calling thread's queue, with hwnd 0,
// when hwnd is NULLHANDLE) every dtTimeout milliseconds, when the queue has
// nothing else to hand out; a late timer is not made up for by a burst.
// Starting a timer that runs starts it afresh. Returns the timer's id (one
// the system picks when hwnd is NULLHANDLE), 0 when it cannot start. Timers
// end with their window or queue.
PM_EXPORT ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
PM_EXPORT BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// ------------------------------------------------- classes and windows
PM_EXPORT BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                ULONG cbWindowData);
PM_EXPORT HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                               LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                               HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                               PVOID pPresParams);
// Only on the thread the window belongs to.
PM_EXPORT BOOL WinDestroyWindow(HWND hwnd);
PM_EXPORT MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PM_EXPORT BOOL WinIsWindow(HAB hab, HWND hwnd);
PM_EXPORT BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PM_EXPORT ULONG WinQueryWindowULong(HWND hwnd, LONG index);
// A pointer in the window words at a byte offset, as wide as a pointer is.
PM_EXPORT BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PM_EXPORT PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
PM_EXPORT USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
PM_EXPORT LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
PM_EXPORT HWND WinQueryWindow(HWND hwnd, LONG cmd);
PM_EXPORT HWND WinWindowFromID(HWND hwndParent, ULONG id);
PM_EXPORT BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
PM_EXPORT BOOL WinIsChild(HWND hwnd, HWND hwndParent);
PM_EXPORT BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
PM_EXPORT LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
PM_EXPORT LONG WinQueryWindowTextLength(HWND hwnd);
PM_EXPORT BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
PM_EXPORT BOOL WinIsWindowEnabled(HWND hwnd);

// ------------------------------------------------ geometry, visibility
PM_EXPORT BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                               ULONG fl);
PM_EXPORT BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
PM_EXPORT BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
PM_EXPORT BOOL WinShowWindow(HWND hwnd, BOOL fShow);
PM_EXPORT BOOL WinIsWindowVisible(HWND hwnd);
PM_EXPORT BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
PM_EXPORT HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
PM_EXPORT LONG WinQuerySysValue(HWND hwndDeskTop, LONG iSysValue);

// ---------------------------------------------------------- rectangles
// FALSE only for a missing rectangle or point. A rectangle is empty when it
// is no wider or no higher than 0.
PM_EXPORT BOOL WinSetRect(HAB hab, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
PM_EXPORT BOOL WinOffsetRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
// Grows the rectangle by cx at the left and the right and cy at the bottom
// and the top (shrinks it for negative values).
PM_EXPORT BOOL WinInflateRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
// The common part; FALSE, with an all-zero rectangle, when there is none.
PM_EXPORT BOOL WinIntersectRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2);
// Inside its left and bottom edges, outside its right and top ones.
PM_EXPORT BOOL WinPtInRect(HAB hab, const RECTL* prcl, const POINTL* pptl);

// --------------------------------------------------- focus and capture
PM_EXPORT BOOL WinSetFocus(HWND hwndDeskTop, HWND hwndNewFocus);
PM_EXPORT HWND WinQueryFocus(HWND hwndDeskTop);
PM_EXPORT BOOL WinSetCapture(HWND hwndDeskTop, HWND hwnd);
PM_EXPORT HWND WinQueryCapture(HWND hwndDeskTop);
PM_EXPORT HWND WinQueryActiveWindow(HWND hwndDeskTop);
PM_EXPORT BOOL WinQueryPointerPos(HWND hwndDeskTop, PPOINTL pptl);

// ------------------------------------------- presentation parameters
PM_EXPORT BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Returns the bytes copied (at most cbBuf), 0 when neither id is found.
PM_EXPORT ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                  PVOID pbBuf, ULONG fs);
PM_EXPORT BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// ------------------------------------------------------------ painting
PM_EXPORT BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
PM_EXPORT BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
PM_EXPORT BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
PM_EXPORT BOOL WinUpdateWindow(HWND hwnd);
// Drawing is clipped to the invalid part of the window's visible area,
// siblings above it cut out; children whose pixels are still good are left
// out as well. WinGetPS draws outside WM_PAINT on the visible area less the
// children.
PM_EXPORT HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
PM_EXPORT BOOL WinEndPaint(HPS hps);
PM_EXPORT HPS WinGetPS(HWND hwnd);
PM_EXPORT BOOL WinReleasePS(HPS hps);
PM_EXPORT BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
PM_EXPORT LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, const RECTL* prcl, LONG clrFore,
                           LONG clrBack, ULONG flCmd);
PM_EXPORT BOOL GpiSetColor(HPS hps, LONG lColor);
PM_EXPORT LONG GpiQueryColor(HPS hps);
PM_EXPORT BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
PM_EXPORT LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);
PM_EXPORT LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCCH pchString);
// Pixels, in the font of the space (its window's PP_FONTNAMESIZE).
PM_EXPORT LONG GpiQueryTextWidth(HPS hps, LONG lCount, PCCH pchString);
PM_EXPORT LONG GpiQueryFontHeight(HPS hps, PLONG plAscender, PLONG plDescender);

// ------------------------------------------------------------ pointers
// The data stays the program's and must live as long as it is used; the
// same type and id registered again replaces the earlier one.
PM_EXPORT BOOL WinRegisterResources(HMODULE hmod, const RESOURCE* aResources, ULONG cResources);
// Copies the RT_STRING (RT_MESSAGE) text of that id, cut to fit and
// NUL-terminated; returns the characters copied, 0 (and an empty buffer)
// when the module has none.
PM_EXPORT LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
PM_EXPORT LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
PM_EXPORT HPOINTER WinLoadPointer(HWND hwndDeskTop, HMODULE hmod, ULONG idres);
PM_EXPORT HPOINTER WinQuerySysPointer(HWND hwndDeskTop, LONG iptr, BOOL fCopy);
PM_EXPORT BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);
PM_EXPORT BOOL WinSetPointer(HWND hwndDeskTop, HPOINTER hptrNew);
PM_EXPORT HPOINTER WinQueryPointer(HWND hwndDeskTop);
PM_EXPORT BOOL WinDestroyPointer(HPOINTER hptr);

// ------------------------------------------------------------ clipboard
// One thread at a time has it open: WinOpenClipbrd is FALSE while another
// thread holds it. A thread's WinTerminate closes it.
PM_EXPORT BOOL WinOpenClipbrd(HAB hab);
PM_EXPORT BOOL WinCloseClipbrd(HAB hab);
PM_EXPORT BOOL WinEmptyClipbrd(HAB hab);
// ulData 0 removes the format.
PM_EXPORT BOOL WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo);
PM_EXPORT ULONG WinQueryClipbrdData(HAB hab, ULONG fmt);
// ------------------------------------------------------ frame windows
// Creates a frame with the controls pflCreateFlags names and a client of
// pszClientClass (none when it is null or empty). Controls whose resource
// (menu, icon, accelerators) the module lacks are left out.
PM_EXPORT HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                  PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                  HMODULE hmod, ULONG idResources, PHWND phwndClient);
// Replaces a window's procedure; returns the one before.
PM_EXPORT PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

// ------------------------------------------------------------ dialogs
PM_EXPORT HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                          ULONG idDlg, PVOID pCreateParams);
PM_EXPORT HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                            const DLGTEMPLATE* pdlgt, PVOID pCreateParams);
PM_EXPORT ULONG WinProcessDlg(HWND hwndDlg);
PM_EXPORT ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                          ULONG idDlg, PVOID pCreateParams);
PM_EXPORT BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
PM_EXPORT MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
PM_EXPORT ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
PM_EXPORT BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
PM_EXPORT MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
// BM_SETCHECK to the item; answers the state it had.
PM_EXPORT USHORT WinCheckButton(HWND hwndDlg, ULONG idItem, USHORT usCheckState);
PM_EXPORT BOOL WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable);
// The item's text as a whole number: decimal, blanks around it allowed,
// within -32768 to 32767 when fSigned, else 0 to 65535. FALSE, leaving
// *pResult as it was, for any other text or no item.
PM_EXPORT BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
// Sets the item's text to the value in decimal, read as signed when fSigned.
PM_EXPORT BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
// Dialog units of the dialog's font to pixels (or back when fCalcWindowCoords
// is FALSE).
PM_EXPORT BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);

// ------------------------------------------------------ message boxes
// Modal to its owner; runs the calling thread's queue until a button is
// pressed and returns its MBID_.
PM_EXPORT ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                              ULONG idWindow, ULONG flStyle);


}  // extern "C"

// ------------------------------------------------------------- profiles
//
// A profile is a text file of applications, each with keys and their
// values; every change is written to the file at once, by replacing it.
using HINI = LHANDLE;

extern "C" {

// Opens the profile (an OS/2 path), creating an empty one when the file does
// not exist; NULLHANDLE when the file cannot be made or is not a profile.
PM_EXPORT HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
PM_EXPORT BOOL PrfCloseProfile(HINI hini);
// Copies the value, or the default when the key does not exist, into the
// buffer, cut to fit and NUL-terminated; returns the bytes placed there
// counting the NUL (0 with neither). A null key lists the application's
// keys, a null application the applications: each name NUL-terminated, the
// list ended by one more NUL.
PM_EXPORT ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                      PVOID pBuffer, ULONG cchBufferMax);
// A null value deletes the key, a null key the whole application; deleting
// what does not exist succeeds.
PM_EXPORT BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
// The size of the value (a string counts its NUL) or of the list.
PM_EXPORT BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// *pulBufferLength: the buffer's size in, the bytes copied out; FALSE when
// the value does not exist or did not fit (the part that fits is copied).
PM_EXPORT BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                   PULONG pulBufferLength);
PM_EXPORT BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData,
                                   ULONG cchDataLength);

}  // extern "C"

// ------------------------------------------------------ desktop objects
//
// Objects are kept by object id in the desktop directory (OS2_DESKTOP), so
// that creating an id again finds the object; folders and program objects
// also appear in the host desktop's application menu.
using HOBJECT = LHANDLE;

// WinCreateObject, when an object with the setup string's OBJECTID exists.
constexpr ULONG CO_FAILIFEXISTS = 0;
constexpr ULONG CO_REPLACEIFEXISTS = 1;
constexpr ULONG CO_UPDATEIFEXISTS = 2;  // new title, setup keys merged, place kept

extern "C" {

// Classes "WPFolder" and "WPProgram"; the location is "<WP_DESKTOP>" or the
// id of a folder. 0 when the class, setup string or location is not valid,
// or the object cannot be stored.
PM_EXPORT HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString,
                                  PCSZ pszLocation, ULONG ulFlags);

}  // extern "C"

// --------------------------------------------------------- help manager
//
// A help instance shows panels of help libraries in a help window. A help
// library is a text file of our own format (see platform/pm/help/helplibrary.h),
// found by name in the program's directory, the current directory and the
// directories of the HELP environment variable (separated by ';').
struct HELPTABLE;  // help tables are named by resource id only
using PHELPTABLE = HELPTABLE*;
inline PHELPTABLE PHELPTABLEFROMRESID(ULONG id) {
  return reinterpret_cast<PHELPTABLE>(uintptr_t(0xFFFF0000UL | id));
}

struct HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;  // 0, or the HMERR_ why no instance was made
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;  // CMIC_
  PSZ pszHelpLibraryName;  // one or more names, separated by blanks
};
using PHELPINIT = HELPINIT*;

constexpr ULONG CMIC_HIDE_PANEL_ID = 0x0000;
constexpr ULONG CMIC_SHOW_PANEL_ID = 0x0001;

// HM_DISPLAY_HELP: mp1 the panel's id (low half), mp2 HM_RESOURCEID. The
// result is 0 when the panel is shown, else an HMERR_; a library or panel
// that cannot be found is also reported in a message box.
constexpr ULONG HM_DISPLAY_HELP = 0x0222;
constexpr ULONG HM_RESOURCEID = 0;

constexpr ULONG HMERR_INVALID_INIT = 0x1001;
constexpr ULONG HMERR_LOAD_LIBRARY = 0x1002;  // not found, or not a help library
constexpr ULONG HMERR_PANEL_NOT_FOUND = 0x1003;
constexpr ULONG HMERR_INVALID_QUERY = 0x1004;

extern "C" {

PM_EXPORT HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
// On the thread that created the instance; closes its help window.
PM_EXPORT BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// Ties a window (and the windows it parents or owns) to the instance;
// NULLHANDLE as the instance unties it.
PM_EXPORT BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance tied to the window or the nearest of its parents and owners.
PM_EXPORT HWND WinQueryHelpInstance(HWND hwndApp);

}  // extern "C"

// ----------------------------------------------------------- container
//
// WC_CONTAINER holds the program's records: a RECORDCORE header that the
// container allocates, followed by the program's own fields. Records and
// detail columns are named by pointer; the container checks every pointer
// it is given against those it allocated, so a stray one is an error (-1 or
// FALSE), never a crash. The structures' cb members say their size as
// programs fill them in; the container reads the structures as declared here.

struct SIZEL {
  LONG cx;
  LONG cy;
};

// Container styles
constexpr ULONG CCS_EXTENDSEL = 0x0001;    // click, Shift+click range, Ctrl+click toggle
constexpr ULONG CCS_MULTIPLESEL = 0x0002;  // a click toggles a record
constexpr ULONG CCS_SINGLESEL = 0x0004;    // the default: one selected record
constexpr ULONG CCS_AUTOPOSITION = 0x0008;
constexpr ULONG CCS_VERIFYPOINTERS = 0x0010;  // pointers are always verified
constexpr ULONG CCS_READONLY = 0x0020;        // records are never edited in place

// Views and window attributes (CNRINFO flWindowAttr). Without CV_DETAIL or
// CV_TREE, the records' pszIcon texts are listed one a row.
constexpr ULONG CV_ICON = 0x00000004;
constexpr ULONG CV_DETAIL = 0x00000008;
constexpr ULONG CV_TREE = 0x00000040;
constexpr ULONG CA_DETAILSVIEWTITLES = 0x00000400;
constexpr ULONG CA_TITLESEPARATOR = 0x00008000;  // a line under the column titles
constexpr ULONG CA_TREELINE = 0x00400000;

// Record emphasis and state (RECORDCORE flRecordAttr)
constexpr ULONG CRA_SELECTED = 0x0001;
constexpr ULONG CRA_CURSORED = 0x0004;
constexpr ULONG CRA_COLLAPSED = 0x2000;
constexpr ULONG CRA_EXPANDED = 0x4000;

// CM_QUERYRECORD and CM_QUERYDETAILFIELDINFO commands, with CMA_ITEMORDER
// or CMA_ZORDER in the high half for records.
constexpr USHORT CMA_PARENT = 0x0001;
constexpr USHORT CMA_FIRSTCHILD = 0x0002;
constexpr USHORT CMA_LASTCHILD = 0x0004;
constexpr USHORT CMA_FIRST = 0x0010;
constexpr USHORT CMA_LAST = 0x0020;
constexpr USHORT CMA_END = 0x0040;  // RECORDINSERT / FIELDINFOINSERT: behind the others
constexpr USHORT CMA_PREV = 0x0080;
constexpr USHORT CMA_NEXT = 0x0100;
constexpr USHORT CMA_ITEMORDER = 0x0001;
constexpr USHORT CMA_ZORDER = 0x0008;
// RECORDINSERT zOrder
constexpr ULONG CMA_TOP = 0x0001;
constexpr ULONG CMA_BOTTOM = 0x0002;
// CM_REMOVERECORD / CM_REMOVEDETAILFIELDINFO
constexpr USHORT CMA_FREE = 0x0001;
// CM_INVALIDATERECORD
constexpr USHORT CMA_NOREPOSITION = 0x0002;
constexpr USHORT CMA_TEXTCHANGED = 0x0004;  // column widths taken from the data are worked out again
constexpr USHORT CMA_ERASE = 0x0008;
// CM_SETCNRINFO: which CNRINFO members to take
constexpr ULONG CMA_FLWINDOWATTR = 0x0004;
constexpr ULONG CMA_LINESPACING = 0x0008;
constexpr ULONG CMA_SLBITMAPORICON = 0x0080;

// FIELDINFO flData / flTitle
constexpr ULONG CFA_LEFT = 0x0001;
constexpr ULONG CFA_RIGHT = 0x0002;
constexpr ULONG CFA_CENTER = 0x0004;
constexpr ULONG CFA_SEPARATOR = 0x0200;      // a line to the right of the column
constexpr ULONG CFA_HORZSEPARATOR = 0x4000;  // a line under the column's title
constexpr ULONG CFA_STRING = 0x00010000;     // the record field is a PSZ
constexpr ULONG CFA_ULONG = 0x00020000;      // the record field is a ULONG, shown in decimal

// Container messages
constexpr ULONG CM_ALLOCDETAILFIELDINFO = 0x0330;
constexpr ULONG CM_ALLOCRECORD = 0x0331;
constexpr ULONG CM_COLLAPSETREE = 0x034E;
constexpr ULONG CM_EXPANDTREE = 0x034F;
constexpr ULONG CM_FREERECORD = 0x0335;
constexpr ULONG CM_INSERTDETAILFIELDINFO = 0x0338;
constexpr ULONG CM_INSERTRECORD = 0x0339;
constexpr ULONG CM_INVALIDATERECORD = 0x033B;
constexpr ULONG CM_QUERYCNRINFO = 0x033D;
constexpr ULONG CM_QUERYDETAILFIELDINFO = 0x033E;
constexpr ULONG CM_QUERYRECORD = 0x0340;
constexpr ULONG CM_QUERYRECORDEMPHASIS = 0x0341;
constexpr ULONG CM_REMOVEDETAILFIELDINFO = 0x0345;
constexpr ULONG CM_REMOVERECORD = 0x0346;
constexpr ULONG CM_SEARCHSTRING = 0x0348;
constexpr ULONG CM_SETCNRINFO = 0x0349;
constexpr ULONG CM_SETRECORDEMPHASIS = 0x034A;
constexpr ULONG CM_SORTRECORD = 0x034B;

// WM_CONTROL notifications from a container: mp1 (id, code), mp2 the
// structure below.
constexpr USHORT CN_EMPHASIS = 4;
constexpr USHORT CN_ENTER = 7;

struct RECORDCORE {
  ULONG cb;  // the header's size; the program's fields follow it
  ULONG flRecordAttr;
  RECORDCORE* preccNextRecord;  // the chain CM_ALLOCRECORD made
  PSZ pszIcon;
  HPOINTER hptrIcon;
  PSZ pszTree;
  ULONG ulReserved;  // keeps the header at the 56 bytes programs count with
};
static_assert(sizeof(RECORDCORE) == 56);
using PRECORDCORE = RECORDCORE*;

// Container information; CM_QUERYCNRINFO fills cRecords and cFields as well.
struct CNRINFO {
  ULONG cb;
  ULONG flWindowAttr;
  ULONG cRecords;
  ULONG cFields;
  SIZEL slBitmapOrIcon;
  LONG cyLineSpacing;
};
using PCNRINFO = CNRINFO*;

struct RECORDINSERT {
  ULONG cb;
  PRECORDCORE pRecordOrder;  // CMA_FIRST, CMA_END or the sibling to follow
  PRECORDCORE pRecordParent;
  ULONG fInvalidateRecord;
  ULONG zOrder;
  ULONG cRecordsInsert;
};
using PRECORDINSERT = RECORDINSERT*;

struct SEARCHSTRING {
  ULONG cb;
  PSZ pszSearch;
  ULONG fsPrefix;         // TRUE: only at the start of a text
  ULONG fsCaseSensitive;
  ULONG usView;           // whose texts: CV_ICON, CV_DETAIL (string columns) or CV_TREE
};
using PSEARCHSTRING = SEARCHSTRING*;

struct FIELDINFO {
  ULONG cb;
  ULONG flData;
  ULONG flTitle;
  PVOID pTitleData;  // PSZ
  ULONG offStruct;   // of the column's data from the start of the record
  FIELDINFO* pNextFieldInfo;
  ULONG cxWidth;  // 0: as wide as title and data need
};
using PFIELDINFO = FIELDINFO*;

struct FIELDINFOINSERT {
  ULONG cb;
  PFIELDINFO pFieldInfoOrder;  // CMA_FIRST, CMA_END or the column to follow
  ULONG fInvalidateFieldInfo;
  ULONG cFieldInfoInsert;
};
using PFIELDINFOINSERT = FIELDINFOINSERT*;

struct NOTIFYRECORDEMPHASIS {
  HWND hwndCnr;
  PRECORDCORE pRecord;
  ULONG fEmphasisMask;  // the attributes that changed
};

struct NOTIFYRECORDENTER {
  HWND hwndCnr;
  ULONG fKey;  // TRUE from the keyboard
  PRECORDCORE pRecord;
};

// CM_SORTRECORD: negative, 0 or positive as p1 sorts before, with or after p2.
using PFNRECORDCOMPARE = SHORT (*)(PRECORDCORE p1, PRECORDCORE p2, PVOID pStorage);
