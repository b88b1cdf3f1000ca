#pragma once
// The window system the programs are written against: anchor blocks and
// message queues, window classes and windows, messages, presentation
// parameters, painting and pointers. Every function has C linkage and is
// exported from libplatform-pm.so.
#include <platform/types.h>

#define PM_EXPORT __attribute__((visibility("default")))

#ifndef RC_INVOKED
typedef const char* PCCH;

// ---------------------------------------------------------------- types

typedef struct POINTL {
  LONG x;
  LONG y;
} POINTL;
typedef POINTL* PPOINTL;

// Rectangles include their left and bottom edges and exclude their right and
// top edges, so a window of width cx spans xLeft 0 to xRight cx.
typedef struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL;
typedef RECTL* PRECTL;

typedef struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
} QMSG;
typedef QMSG* PQMSG;

typedef struct SWP {
  ULONG fl;
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
  HWND hwndInsertBehind;
  HWND hwnd;
} SWP;
typedef SWP* PSWP;

typedef MRESULT(EXPENTRY* PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// What WM_CREATE carries in mp2.
typedef struct CREATESTRUCT {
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
} CREATESTRUCT;

// Window text travels through WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS so
// that a class may keep its text itself.
typedef struct WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
} WNDPARAMS;
#endif  // RC_INVOKED
#define WPM_TEXT 0x0001
#define WPM_CCHTEXT 0x0002

#ifndef RC_INVOKED
// Presentation parameters given at creation: a byte count, then records of
// id, byte count and value, back to back.
typedef struct PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
} PARAM;
typedef struct PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
} PRESPARAMS;
#endif  // RC_INVOKED

// ------------------------------------------------------------- messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
// Asked of the window under the pointer before mouse input goes to it
// (mp1: the point in its coordinates); it answers with an HT_ value.
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024  // mp1: the timer's id
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_SETWINDOWPARAMS 0x0033
#define WM_QUERYWINDOWPARAMS 0x0034
#define WM_INITDLG 0x003B
// Sent by WinCreateWindow after WM_CREATE and by WinSetWindowPos before a
// move or a change of size (mp1: the proposed SWP, which the window may
// change); the result is 0.
#define WM_ADJUSTWINDOWPOS 0x0046
// Sent by WinSetWindowPos to a window it minimises, maximises or restores,
// after its style changed and before its WM_SIZE (mp1: the SWP, with
// SWP_MINIMIZE, SWP_MAXIMIZE or SWP_RESTORE); the result is 0. A frame
// hides its controls and client while it is minimised.
#define WM_MINMAXFRAME 0x0047
// A frame's icon, shown in its system menu and while it is minimised: mp1
// the HPOINTER (NULLHANDLE: the icon of its resources again); WM_QUERYICON
// answers the one set, NULLHANDLE for none.
#define WM_SETICON 0x0048
#define WM_QUERYICON 0x0049
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
// In place of WM_BUTTON1DOWN when the press follows the one before within
// the double-click time and distance on the same window.
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_CHAR 0x007A
// After a click of button 2 (press and release on the same window), to the
// window clicked, and on Shift+F10 that no accelerator takes, to the window
// the key was for: mp1 the pointer's position in the window (0, 0 from the
// keyboard), mp2 TRUE from the pointer, FALSE from the keyboard. The default
// procedure answers FALSE.
#define WM_CONTEXTMENU 0x0424
#define WM_PRESPARAMCHANGED 0x00F6
#define WM_SYSCOMMAND 0x0021
#define WM_USER 0x1000
#define HT_NORMAL 0        // the window takes the input
#define HT_TRANSPARENT (-1)  // the input goes to what lies under it
#define HT_DISCARD (-2)      // the input is dropped
#define HT_ERROR (-3)        // the input is dropped

// WM_CHAR: mp1 holds the KC_ flags in its low half, the repeat count in the
// next byte and the scan code in the top byte; mp2 the character in its low
// half and the VK_ code in its high half.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_SCANCODE 0x0004    // the scan code in mp1 is valid
#define KC_PREVDOWN 0x0080    // the key was down before: a repeat
#define KC_LONEKEY 0x0100     // a modifier pressed and released alone
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000
// Mouse button messages carry KC_SHIFT and KC_CTRL in the high half of mp2.

// The parameters of WM_CHAR, the mouse messages and WM_COMMAND as
// structures. The macros read the parameters of the window procedure they are
// used in, which must be named mp1 and mp2, as they are by custom; their
// argument (the address of msg, which the parameters followed on the stack of
// a 32-bit system) is not read. What they point to is a copy: in C it lasts
// to the end of the enclosing block, in C++ to the end of the expression.
#ifndef RC_INVOKED
typedef struct CHRMSG {
  USHORT fs;  // KC_ flags
  UCHAR cRepeat;
  UCHAR scancode;
  USHORT chr;
  USHORT vkey;
} CHRMSG;
typedef CHRMSG* PCHRMSG;
typedef struct MSEMSG {
  SHORT x;  // in the window's coordinates
  SHORT y;
  USHORT codeHitTest;
  USHORT fsInp;  // KC_ flags
} MSEMSG;
typedef MSEMSG* PMSEMSG;
typedef struct CMDMSG {
  USHORT cmd;
  USHORT unused;
  USHORT source;  // CMDSRC_
  USHORT fMouse;
} CMDMSG;
typedef CMDMSG* PCMDMSG;

#ifdef __cplusplus
#include <platform/msgview.h>
#define PLATFORM_MSGVIEW(T, ...) PlatformMessageView(T{__VA_ARGS__})
#else
#define PLATFORM_MSGVIEW(T, ...) (&(T){__VA_ARGS__})
#endif
#endif  // RC_INVOKED
#define CHARMSG(pmsg) \
  PLATFORM_MSGVIEW(CHRMSG, SHORT1FROMMP(mp1), CHAR3FROMMP(mp1), CHAR4FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))
#define MOUSEMSG(pmsg) \
  PLATFORM_MSGVIEW(MSEMSG, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))
#define COMMANDMSG(pmsg) \
  PLATFORM_MSGVIEW(CMDMSG, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))

// Virtual keys: the buttons, the modifiers, then the keys, F1 to F24 last.
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
#define VK_F13 0x2C
#define VK_F14 0x2D
#define VK_F15 0x2E
#define VK_F16 0x2F
#define VK_F17 0x30
#define VK_F18 0x31
#define VK_F19 0x32
#define VK_F20 0x33
#define VK_F21 0x34
#define VK_F22 0x35
#define VK_F23 0x36
#define VK_F24 0x37
#define VK_MENU VK_F10

// ------------------------------------------------------------- controls
//
// Notifications reach the owner as WM_CONTROL: the id and the code in mp1,
// the control's window in mp2.

// Scroll bars. The owner hears WM_VSCROLL or WM_HSCROLL with the id in mp1
// and the position and an SB_ command in mp2, and moves the slider itself.
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
#define SBM_SETSCROLLBAR 0x01A0  // mp1 position, mp2 first and last
#define SBM_SETPOS 0x01A1
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3  // first and last as two shorts
#define SBM_SETTHUMBSIZE 0x01A6  // mp1 visible and total
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7
#define SB_LINELEFT SB_LINEUP
#define SB_LINERIGHT SB_LINEDOWN
#define SB_PAGELEFT SB_PAGEUP
#define SB_PAGERIGHT SB_PAGEDOWN

// Entry fields: one line of text, at most the text limit long (32 until
// EM_SETTEXTLIMIT says otherwise). Positions are character offsets.
#define ES_AUTOSCROLL 0x0004
#define ES_MARGIN 0x0008
#define ES_READONLY 0x0020
#define EM_QUERYCHANGED 0x0140  // TRUE when changed since last asked
#define EM_QUERYSEL 0x0141      // first and behind last selected, as two shorts
#define EM_SETSEL 0x0142        // mp1 anchor and cursor
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C  // mp1 TRUE for inserting; answers the previous mode
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_OVERFLOW 0x0020  // text refused at the limit; the owner may raise it meanwhile

// List boxes. Indexes travel in 16 bits; the special ones are negative.
// Sorted insertion compares without regard to case.
#define LS_MULTIPLESEL 0x0001
#define LS_NOADJUSTPOS 0x0004  // the height is kept as given (it always is)
// The owner draws the items: it is asked their height once with
// WM_MEASUREITEM (mp1 the id, mp2 the index 0; it answers the height in
// the low half, 0 for the usual one), and each item as it is painted with
// WM_DRAWITEM (mp1 the id, mp2 the OWNERITEM). An item the owner does not
// draw (it answers FALSE) is drawn as text.
#define LS_OWNERDRAW 0x0002
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161  // mp1 index, mp2 text; answers the index or LIT_ERROR
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163  // answers the items left
#define LM_SELECTITEM 0x0164  // mp1 index (LIT_NONE: all), mp2 TRUE or FALSE
#define LM_QUERYSELECTION 0x0165  // mp1 where to search after; answers LIT_NONE when none
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168  // mp1 index and buffer size, mp2 buffer; answers the length
#define LM_SETITEMHANDLE 0x0169    // mp1 index, mp2 a value of the program's, kept with the item
#define LM_QUERYITEMHANDLE 0x016A  // mp1 index; answers the value, 0 when there is none
// mp1 the LSS_ flags and the index to search after (LIT_FIRST: from the
// top), going round; mp2 the text. Answers the index found or LIT_NONE,
// LIT_ERROR for a start that is no item or no text.
#define LM_SEARCHSTRING 0x016B
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_FIRST (-1)
#define LIT_NONE (-1)
#define LIT_ERROR (-3)
#define LSS_CASESENSITIVE 0x0001
#define LSS_PREFIX 0x0002     // the item's text begins with the string
#define LSS_SUBSTRING 0x0004  // the item's text holds it; with neither, the whole text is equal
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

#ifndef RC_INVOKED
// What WM_DRAWITEM gives the owner: the space to draw in, clipped to the
// list box, and the item's place in the list box's coordinates; fsState
// (and fsStateOld) TRUE for a selected item. The owner answers TRUE when it
// drew the item, its selection as well.
typedef struct OWNERITEM {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsAttribute;
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;
  LONG idItem;  // the item's index
  ULONG hItem;  // the item's LM_SETITEMHANDLE value
} OWNERITEM;
typedef OWNERITEM* POWNERITEM;
#endif  // RC_INVOKED

#ifndef RC_INVOKED
// Sliders: an arm on a shaft of increments 0 to the number of increments
// less one. Horizontal only for now.
typedef struct SLDCDATA {
  uint32_t cbSize;  // 12
  USHORT usScale1Increments;
  USHORT usScale1Spacing;  // 0: the slider spreads the increments over its shaft
  USHORT usScale2Increments;
  USHORT usScale2Spacing;
} SLDCDATA;
#endif  // RC_INVOKED
#define SLS_HORIZONTAL 0x0000
#define SLS_BOTTOM 0x0002  // the shaft at the bottom, else in the middle
#define SLS_READONLY 0x0080
#define SLS_RIBBONSTRIP 0x0100  // the shaft filled up to the arm
#define SLM_QUERYSLIDERINFO 0x0370
#define SLM_SETSLIDERINFO 0x0371  // mp1 what and how (two shorts), mp2 the value
#define SMA_RANGEVALUE 0         // pixels along the shaft
#define SMA_INCREMENTVALUE 1     // an increment number
#define SMA_SLIDERARMPOSITION 3
#define SLN_CHANGE 1

// --------------------------------------------------------- handles etc.

#define HWND_DESKTOP 1
// The parent of object windows: never shown, they take no input and only
// receive the messages sent and posted to them, on their thread.
#define HWND_OBJECT 2
#define HWND_TOP 3
#define HWND_BOTTOM 4

// WinQueryWindow
#define QW_NEXT 0    // the sibling below
#define QW_PREV 1    // the sibling above
#define QW_TOP 2     // the topmost child
#define QW_BOTTOM 3  // the bottom child
#define QW_OWNER 4
#define QW_PARENT 5

// Window words: non-negative indexes are byte offsets into the class's
// window words; the negative ones reach the window's own fields.
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWS_USER 0
#define QWP_PFNWP (-3)  // the window procedure, by WinQueryWindowPtr
#define QWL_HMQ (-4)    // the queue the window belongs to

// Window styles
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL
#define WS_MINIMIZED 0x01000000UL  // an icon at the bottom of its parent
#define WS_MAXIMIZED 0x00800000UL  // as large as its parent
// Painting always leaves out the children and the siblings above a window
// and keeps no pixels under it, so these are accepted and change nothing.
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL

// Class styles
#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
// As the WS_CLIP styles, accepted and changing nothing.
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

// WinSetWindowPos
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOADJUST 0x0040  // the window is not asked to adjust the position
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
// The window takes the place of that state (the move and size given are
// not used) and its style says so; restoring gives back the place it had
// before, and a minimised window that was maximised is maximised again.
// The active window, minimised, passes the activation to the next one down.
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// WinQuerySysValue
#define SV_SWAPBUTTON 0  // TRUE when the buttons are swapped
#define SV_DBLCLKTIME 1  // milliseconds
#define SV_CXDBLCLK 2    // pixels the second press may be off the first
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6             // TRUE when WinAlarm sounds
#define SV_CURSORRATE 9        // milliseconds the text cursor is shown, then hidden
#define SV_FIRSTSCROLLRATE 10  // milliseconds before a held scroll arrow repeats
#define SV_SCROLLRATE 11       // milliseconds between the repeats
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22  // a vertical scroll bar's width
#define SV_CYHSCROLL 23  // a horizontal scroll bar's height
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26  // a thin border
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36  // the screen less nothing: no task bar is kept free
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_CMOUSEBUTTONS 43
#define SV_MOUSEPRESENT 47

// Presentation parameters
#define PP_FOREGROUNDCOLOR 1
#define PP_BACKGROUNDCOLOR 3
#define PP_FONTNAMESIZE 15
#define QPF_NOINHERIT 0x0001

// Timers. Programs use ids up to TID_USERMAX; the ones above are the
// system's, which its controls start on their own windows.
#define TID_USERMAX 0x7FFF
#define TID_SCROLL 0xFFFE
#define TID_CURSOR 0xFFFF

// WinPeekMsg
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

// ------------------------------------------------------------- colours
//
// A presentation space starts in index mode: a colour that is not negative
// is an index into its logical colour table, which holds the sixteen
// CLR_BACKGROUND to CLR_PALEGRAY until the program loads entries of its own
// (indexes 0 to 255) with GpiCreateLogColorTable. LCOLF_RGB switches the
// space to RGB mode instead, where such a colour is 0x00RRGGBB. Negative
// values mean the same in both modes: the CLR_ and SYSCLR_ colours below,
// the system's from our own scheme. Presentation parameters hold RGB values
// whatever the mode of a space.
#define CLR_BACKGROUND 0  // white
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7  // black
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15
#define CLR_ERROR (-255)  // no colour: drawing with it fails
#define CLR_FALSE (-5)    // every bit off: black
#define CLR_TRUE (-4)     // every bit on: white
#define CLR_DEFAULT (-3)  // the window's foreground colour
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define SYSCLR_BACKGROUND (-24)  // the desktop
#define SYSCLR_WINDOWTEXT (-6)
#define SYSCLR_WINDOW (-7)
#define SYSCLR_WINDOWFRAME (-8)
#define SYSCLR_ACTIVETITLE (-9)
#define SYSCLR_INACTIVETITLE (-10)
#define SYSCLR_TITLETEXT (-11)
#define SYSCLR_HILITEBACKGROUND (-12)
#define SYSCLR_APPWORKSPACE (-13)
#define SYSCLR_HILITEFOREGROUND (-14)
#define SYSCLR_MENUTEXT (-15)
#define SYSCLR_DIALOGBACKGROUND (-16)
#define SYSCLR_MENU (-21)
#define SYSCLR_BUTTONDARK (-39)
#define SYSCLR_BUTTONMIDDLE (-40)
#define SYSCLR_BUTTONLIGHT (-41)

// GpiCreateLogColorTable: options, then the format of the table given.
#define LCOL_RESET 0x0001      // the default table and index mode first
#define LCOL_PURECOLOR 0x0004  // taken; every colour is pure on this screen
#define LCOLF_DEFAULT 0        // the default table, index mode
#define LCOLF_INDRGB 1         // pairs of an index and its RGB value
#define LCOLF_CONSECRGB 2      // RGB values for the indexes from lStart on
#define LCOLF_RGB 3            // RGB mode; the table is not used
#define GPI_ALTERROR (-1)      // what the colour queries answer on a mistake

// WinDrawText alignment
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_TOP 0x0000
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_ERASERECT 0x0010

// ------------------------------------------------------------ pointers

#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_APPICON 15  // the icon of a program that has none of its own
#define DP_NORMAL 0

// ----------------------------------------------------------- resources
//
// A program registers its resources as data, usually the C file pmrc makes
// of its resource script, which registers them as the program loads.
// NULLHANDLE as the module names the program itself.
#define RT_POINTER 1
#define RT_BITMAP 2     // BITMAPDATA, loaded by GpiLoadBitmap
#define RT_MENU 4       // MENUDATA
#define RT_DIALOG 5     // DLGTEMPLATE
#define RT_STRING 6     // a NUL-terminated text (PCSZ), read by WinLoadString
#define RT_ACCELTABLE 8 // ACCELTABLE
#define RT_MESSAGE 10   // a NUL-terminated text (PCSZ), read by WinLoadMessage
#define RT_ICON 20      // POINTERDATA, drawn in the system menu

#ifndef RC_INVOKED
typedef struct RESOURCE {
  ULONG type;
  ULONG id;
  const void* data;
} RESOURCE;

// Pixels are 0xAARRGGBB, top row first; alpha 0 is transparent.
typedef struct POINTERDATA {
  LONG cx;
  LONG cy;
  LONG xHotspot;  // from the left
  LONG yHotspot;  // from the bottom
  const uint32_t* pixels;
} POINTERDATA;

// Pixels as in POINTERDATA.
typedef struct _BITMAPDATA {
  LONG cx;
  LONG cy;
  const uint32_t* pixels;
} BITMAPDATA;
#endif  // RC_INVOKED

// ------------------------------------------------------------- bitmaps
//
// A bitmap holds its own copy of an RT_BITMAP resource's pixels, alpha and
// all, reached by its handle until GpiDeleteBitmap. WinDrawBitmap flags:
#define DBM_NORMAL 0x0000
#define DBM_STRETCH 0x0004  // pptlDst points to a RECTL that the bitmap is stretched to fill

#ifndef RC_INVOKED
typedef LHANDLE HBITMAP;

// What GpiQueryBitmapParameters tells of a bitmap.
typedef struct _BITMAPINFOHEADER {
  ULONG cbFix;  // the structure's size
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;    // 1
  USHORT cBitCount;  // 32: 8 bits each of alpha, red, green and blue
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;
#endif  // RC_INVOKED

// ------------------------------------------------------------ clipboard
//
// Text only. The clipboard keeps its own copy of what it is given, so the
// caller's buffer stays the caller's; what WinQueryClipbrdData answers is a
// pointer to a NUL-terminated text, valid until the clipboard changes.
#define CF_TEXT 1
#define CFI_POINTER 0x0400
// ------------------------------------------------ preregistered classes
//
// The classes every program finds registered, named by a number in a
// pointer.
#define WC_FRAME ((PSZ)0xffff0001L)
#define WC_BUTTON ((PSZ)0xffff0003L)
#define WC_MENU ((PSZ)0xffff0004L)
#define WC_STATIC ((PSZ)0xffff0005L)
#define WC_TITLEBAR ((PSZ)0xffff0009L)
#define WC_ENTRYFIELD ((PSZ)0xffff0006L)
#define WC_LISTBOX ((PSZ)0xffff0007L)
#define WC_SCROLLBAR ((PSZ)0xffff0008L)
#define WC_SLIDER ((PSZ)0xffff0026L)
#define WC_MLE ((PSZ)0xffff000aL)
#define WC_CONTAINER ((PSZ)0xffff0025L)
#define WC_SPINBUTTON ((PSZ)0xffff0020L)  // not there yet: a program may register its own

// WinCreateStdWindow: frame creation flags.
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040UL  // a scroll bar at the right, FID_VERTSCROLL
#define FCF_HORZSCROLL 0x00000080UL  // a scroll bar at the bottom, FID_HORZSCROLL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_STANDARD 0x0000CC3FUL

// Frame styles. A dialog template's style may hold them; pmrc turns those
// that ask for a frame control or border into its creation flags.
#define FS_ICON 0x00000001UL
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL
#define FS_AUTOICON 0x00001000UL

#ifndef RC_INVOKED
// What a WC_FRAME window takes as its creation data.
typedef struct FRAMECDATA {
  ULONG cb;
  ULONG flCreateFlags;
  HMODULE hmodResources;
  ULONG idResources;
} FRAMECDATA;
#endif  // RC_INVOKED

// Frame controls' window ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// Sent to a frame when the program has added or taken away frame controls
// (mp1 their FCF_ flags; FCF_MENU for a menu made at run time): the frame
// takes the one it finds by its FID_ id, shows it and lays everything out.
#define WM_UPDATEFRAME 0x0042
// Sent by a frame as it paints to its client (mp1 the frame's presentation
// space, mp2 the client's rectangle in frame coordinates): a client that
// answers TRUE has the rectangle filled with SYSCLR_WINDOW. The default
// procedure answers FALSE.
#define WM_ERASEBACKGROUND 0x004F

// WM_SYSCOMMAND commands.
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_RESTORE 0x8008
#define SC_APPMENU 0x8010
#define SC_SYSMENU 0x8011

// Where a WM_COMMAND, WM_SYSCOMMAND or WM_HELP came from: the low half of mp2.
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// ------------------------------------------------------- static, button
//
// A static control's kind is in bits 8 to 11 of its style; SS_TEXT takes
// the DT_ alignment flags beside it.
#define SS_TEXT 0x0100
#define SS_GROUPBOX 0x0200
#define SS_SYSICON 0x0300
#define SS_ICON 0x0400  // the program's icon (RT_ICON) named in the text as "#" and its id
#define SS_FGNDRECT 0x0500
#define SS_HALFTONERECT 0x0600
#define SS_BKGNDRECT 0x0700
#define SS_FGNDFRAME 0x0800
#define SS_HALFTONEFRAME 0x0900
#define SS_BKGNDFRAME 0x0A00
#define DT_WORDBREAK 0x0020
#define DT_MNEMONIC 0x0040

// Push buttons, check boxes and radio buttons: the kind in the low byte.
#define BS_PUSHBUTTON 0x0000
#define BS_CHECKBOX 0x0001
#define BS_AUTOCHECKBOX 0x0002
#define BS_RADIOBUTTON 0x0003
#define BS_AUTORADIOBUTTON 0x0004
// Check boxes with a third state (BM_SETCHECK 2, drawn grey); a click of the
// automatic one goes from unchecked to checked to the third state and round.
#define BS_3STATE 0x0005
#define BS_AUTO3STATE 0x0006
#define BS_HELP 0x0100
#define BS_DEFAULT 0x0400

#define BM_CLICK 0x0120
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
// WM_CONTROL notification of check boxes and radio buttons (high half of mp1).
#define BN_CLICKED 1

// System icons a static control of style SS_SYSICON shows, named in its
// text as "#" and the number.
#define SPTR_ICONERROR 10
#define SPTR_ICONWARNING 11
#define SPTR_ICONINFORMATION 12
#define SPTR_ICONQUESTION 13

// ----------------------------------------------------------------- menus
//
// A menu resource (RT_MENU) is a MENUDATA; a pull-down hangs off an item
// as its submenu. A "~" in an item's text marks the mnemonic after it.
#define MIS_TEXT 0x0001
#define MIS_SEPARATOR 0x0004
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIA_CHECKED 0x2000  // a check mark beside an item of a pull-down
#define MIA_DISABLED 0x4000

#define MS_ACTIONBAR 0x0001
#define MS_TITLEBUTTON 0x0002

#ifndef RC_INVOKED
typedef struct MENUITEMDATA {
  PCSZ pszText;
  USHORT id;
  USHORT afStyle;
  USHORT afAttribute;
  const struct MENUDATA* pSubmenu;
} MENUITEMDATA;
typedef struct MENUDATA {
  ULONG cItems;
  const MENUITEMDATA* aItems;
} MENUDATA;

// Menus at run time. A menu window keeps its own copy of the items it was
// made from; a pull-down is a menu window of its own (hwndSubMenu), hidden
// until it opens. Messages that name an item by id search the pull-downs as
// well when the high half of mp1 (fIncludeSubmenus) is TRUE.
typedef struct MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;  // not used
} MENUITEM;
typedef MENUITEM* PMENUITEM;
#endif  // RC_INVOKED
#define MIT_END (-1)
#define MIT_ERROR (-1)

// WinAlarm
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// WinEnumDlgItem
#define EDI_FIRSTTABITEM 0
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7

#ifndef RC_INVOKED
typedef LHANDLE HENUM;
typedef LHANDLE HDC;
#endif  // RC_INVOKED

// mp1 the MENUITEM (at iPosition, or MIT_END), mp2 the text; answers the
// position or MIT_ERROR. An item with MIS_SUBMENU (on an action bar only)
// takes hwndSubMenu as its pull-down: a menu window the program made, with
// no pull-downs of its own, which moves to the desktop, hidden, owned by the
// bar. NULLHANDLE makes an empty one.
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181      // mp1 id, fIncludeSubmenus; answers the items left beside it
#define MM_QUERYITEM 0x0182       // mp1 id, fIncludeSubmenus; mp2 the MENUITEM to fill
#define MM_QUERYITEMCOUNT 0x0184
#define MM_QUERYITEMRECT 0x0189   // mp1 id, fIncludeSubmenus; mp2 the RECTL, in the item's menu window
#define MM_QUERYITEMTEXT 0x018B   // mp1 id, buffer size; mp2 the buffer; answers the length
#define MM_SETITEMTEXT 0x018E     // mp1 id, mp2 the text
#define MM_ITEMIDFROMPOSITION 0x0190  // mp1 the position; answers the id or MIT_ERROR
#define MM_QUERYITEMATTR 0x0191   // mp1 id, fIncludeSubmenus; mp2 the MIA_ mask
#define MM_SETITEMATTR 0x0192     // mp1 id, fIncludeSubmenus; mp2 the mask and the new bits

// To the menu's owner (a frame passes them to its client). WM_INITMENU
// before a menu is used: the action bar (mp1 its id) as menu mode starts,
// a pull-down (mp1 its item's id) before it opens, with the menu window in
// mp2, so its items can be changed first. WM_MENUSELECT with the item's id
// and FALSE in mp1 as an item is highlighted, TRUE as it is chosen: the
// command is posted and the menu ends only when the answer is TRUE (the
// default procedure's answer).
#define WM_INITMENU 0x0036
#define WM_MENUSELECT 0x0037
// Owner-drawn items (see LS_OWNERDRAW).
#define WM_DRAWITEM 0x0038
#define WM_MEASUREITEM 0x0039

// Accelerator tables (RT_ACCELTABLE): keys that become commands.
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200

#ifndef RC_INVOKED
typedef struct ACCEL {
  USHORT fs;
  USHORT key;  // a character (AF_CHAR, case-insensitive) or a VK_ code
  USHORT cmd;
} ACCEL;
typedef struct ACCELTABLE {
  ULONG cAccel;
  const ACCEL* aaccel;
} ACCELTABLE;
typedef LHANDLE HACCEL;

// ----------------------------------------------------------------- dialogs
//
// A dialog template (RT_DIALOG): the dialog frame and its controls, with
// positions and sizes in dialog units (a quarter of the dialog font's
// average character width, an eighth of its height), origin at the bottom
// left of the frame.
typedef struct DLGPRESPARAM {  // a list of them ends with id 0
  ULONG id;
  ULONG rgb;      // colours: 0x00RRGGBB
  PCSZ pszValue;  // text values (fonts); null for colours
} DLGPRESPARAM;
typedef struct DLGITEM {
  PCSZ pszClass;
  ULONG id;
  PCSZ pszText;
  ULONG flStyle;
  LONG x, y, cx, cy;
  const DLGPRESPARAM* aPresParams;  // null for none
  PVOID pCtlData;
} DLGITEM;
typedef struct DLGTEMPLATE {
  PCSZ pszTitle;
  ULONG flStyle;        // WS_ styles of the frame
  ULONG flCreateFlags;  // FCF_ frame controls
  ULONG id;
  LONG x, y, cx, cy;
  const DLGPRESPARAM* aPresParams;
  ULONG cItems;
  const DLGITEM* aItems;
} DLGTEMPLATE;
#endif  // RC_INVOKED

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF  // WinProcessDlg ended by WM_QUIT or on no dialog

// -------------------------------------------------------- message boxes
// The buttons in the low four bits, the icon in the next four.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_QUERY 0x0010
#define MB_WARNING 0x0020
#define MB_INFORMATION 0x0030
#define MB_ERROR 0x0040
#define MB_ICONQUESTION MB_QUERY
#define MB_ICONEXCLAMATION MB_WARNING
#define MB_ICONASTERISK MB_INFORMATION
#define MB_ICONHAND MB_ERROR
#define MB_CRITICAL MB_ERROR
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
// Every box is modal to its owner's thread and can be moved by its title
// bar: these are accepted and change nothing.
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

#ifndef RC_INVOKED
// --------------------------------------------- multi-line entry field
//
// Points (IPT) are character offsets into the text; a line end counts as
// one character whatever the import and export format.
typedef LONG IPT;
typedef IPT* PIPT;
#endif  // RC_INVOKED


#define MLS_BORDER 0x00000002UL
#define MLS_VSCROLL 0x00000004UL
#define MLS_HSCROLL 0x00000008UL
#define MLS_READONLY 0x00000010UL

#define MLM_QUERYLINECOUNT 0x01BC
#define MLM_CHARFROMLINE 0x01BD
#define MLM_LINEFROMCHAR 0x01BE
#define MLM_QUERYLINELENGTH 0x01BF
#define MLM_SETREADONLY 0x01B8
#define MLM_QUERYTEXTLENGTH 0x01C0
#define MLM_FORMAT 0x01C1
#define MLM_SETIMPORTEXPORT 0x01C2
#define MLM_IMPORT 0x01C3
#define MLM_EXPORT 0x01C4
#define MLM_DELETE 0x01C6
#define MLM_INSERT 0x01C9
#define MLM_SETSEL 0x01CA
#define MLM_QUERYSEL 0x01CB
#define MLM_CUT 0x01D8
#define MLM_COPY 0x01D9
#define MLM_PASTE 0x01DA
#define MLM_CLEAR 0x01DB
#define MLM_ENABLEREFRESH 0x01DC
#define MLM_DISABLEREFRESH 0x01DD
#define MLM_SEARCH 0x01DE

// MLM_FORMAT: how line ends are imported and exported. CFTEXT exports CR LF
// and takes CR LF or LF alone as a line end; NOTRANS exports LF and takes
// only LF, keeping any CR as a character.
#define MLFIE_CFTEXT 0
#define MLFIE_NOTRANS 1

// MLM_QUERYSEL
#define MLFQS_MINMAXSEL 0  // low 16 bits the first point, high 16 the last
#define MLFQS_MINSEL 1
#define MLFQS_MAXSEL 2
#define MLFQS_ANCHORSEL 3
#define MLFQS_CURSORSEL 4

// MLM_SEARCH: the search is case-insensitive unless asked otherwise.
#define MLFSEARCH_CASESENSITIVE 0x00000001UL
#define MLFSEARCH_SELECTMATCH 0x00000002UL

#ifndef RC_INVOKED
// Start point -1 is the cursor, stop point -1 the end of the text; a match
// lies wholly between them. A found match's point is left in iptStart and
// its length in cchFound. cb is not checked: callers set it to 28.
typedef struct MLE_SEARCHDATA {
  ULONG cb;
  PCH pchFind;
  PCH pchReplace;
  SHORT cchFind;
  SHORT cchReplace;
  IPT iptStart;
  IPT iptStop;
  USHORT cchFound;
} MLE_SEARCHDATA;
typedef MLE_SEARCHDATA* PMLE_SEARCHDATA;
#endif  // RC_INVOKED

// WM_CONTROL notifications to the owner: mp1 id and code, mp2 the window.
#define MLN_CHANGE 0x0004

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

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
// QWS_ID gives the window a new id; other indexes are byte offsets.
PM_EXPORT BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PM_EXPORT LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
PM_EXPORT HWND WinQueryWindow(HWND hwnd, LONG cmd);
PM_EXPORT HWND WinWindowFromID(HWND hwndParent, ULONG id);
PM_EXPORT BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
// Moves the window, at the same position, to the top of the new parent's
// children. What it leaves and where it goes repaint whatever fRedraw says,
// as no copy of a window's pixels is kept. FALSE for a parent inside the
// window itself.
PM_EXPORT BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
PM_EXPORT BOOL WinIsChild(HWND hwnd, HWND hwndParent);
// HWND_OBJECT, the parent of the object windows.
PM_EXPORT HWND WinQueryObjectWindow(HWND hwndDeskTop);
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
// Colours follow the space's mode; one it cannot show (an index outside
// its table, an RGB value beyond 0xFFFFFF, CLR_ERROR) is refused with FALSE
// (0 for WinDrawText) and nothing changes.
PM_EXPORT BOOL GpiSetColor(HPS hps, LONG lColor);
PM_EXPORT LONG GpiQueryColor(HPS hps);
// Loads entries into the logical colour table, or switches the space to RGB
// mode (LCOLF_RGB). The colour set stays as it is: one the space no longer
// shows draws nothing until another is set. FALSE, changing nothing,
// for other options or formats, an odd count of LCOLF_INDRGB values, a
// missing table, indexes outside 0 to 255 or values outside 0 to 0xFFFFFF.
PM_EXPORT BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                      const LONG* alTable);
// The RGB value a colour draws with in the space; GPI_ALTERROR when it
// draws with none. flOptions asks nothing here: no palette is realised.
PM_EXPORT LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
// The colour that draws nearest to an RGB value: the index of the closest
// table entry (the first of equals), the value itself in RGB mode.
PM_EXPORT LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);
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

// ------------------------------------------------------------- bitmaps
// The module's RT_BITMAP of that id, at its own size when width and height
// are both 0, else stretched to them; NULLHANDLE when there is none, the
// space is not valid, or the size (its own or the one asked for) is not 1
// to 4096 pixels either way.
PM_EXPORT HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG width, LONG height);
// FALSE while the bitmap is set in a memory space.
PM_EXPORT BOOL GpiDeleteBitmap(HBITMAP hbm);
// Draws the part pwrcSrc of the bitmap (all of it when null; in the
// bitmap's coordinates, origin at its bottom left) with that part's bottom
// left corner at *pptlDst or, with DBM_STRETCH, stretched onto the RECTL
// pptlDst points to, in the space's coordinates. What lies outside the
// bitmap draws nothing; pixels blend with the screen by their alpha. The
// colours, which colour monochrome bitmaps, play no part for these, which
// are in colour. FALSE, drawing nothing, for other flags, for rectangles
// whose right or top edge is left of or below the other, and for edges
// further than 2^29 pixels out.
PM_EXPORT BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                             LONG clrBack, ULONG fl);
PM_EXPORT BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);

// ------------------------------------------------------------ clipboard
// One thread at a time has it open: WinOpenClipbrd is FALSE while another
// thread holds it. A thread's WinTerminate closes it.
PM_EXPORT BOOL WinOpenClipbrd(HAB hab);
PM_EXPORT BOOL WinCloseClipbrd(HAB hab);
PM_EXPORT BOOL WinEmptyClipbrd(HAB hab);
// ulData 0 removes the format.
PM_EXPORT BOOL WinSetClipbrdData(HAB hab, ULONGPTR ulData, ULONG fmt, ULONG rgfFmtInfo);
PM_EXPORT ULONGPTR WinQueryClipbrdData(HAB hab, ULONG fmt);
// ------------------------------------------------------ frame windows
// Creates a frame with the controls pflCreateFlags names and a client of
// pszClientClass (none when it is null or empty). Controls whose resource
// (menu, icon, accelerators) the module lacks are left out.
PM_EXPORT HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                  PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                  HMODULE hmod, ULONG idResources, PHWND phwndClient);
// With fClient TRUE, *prcl the frame's rectangle becomes its client's (the
// frame controls and borders taken off); with FALSE, the client's becomes
// the frame's around it. FALSE when the result is empty or hwndFrame is no
// frame (*prcl then as it was).
PM_EXPORT BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
// Replaces a window's procedure; returns the one before.
PM_EXPORT PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
// A menu (hidden) of the MENUDATA, an empty one for NULL, with id FID_MENU,
// parented and owned by hwndParent: a frame takes it on WM_UPDATEFRAME.
PM_EXPORT HWND WinCreateMenu(HWND hwndParent, PVOID lpmt);
// WinCreateMenu of the module's RT_MENU resource; NULLHANDLE when the module
// has no such menu.
PM_EXPORT HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);

// ------------------------------------------------------ accelerators
// A handle on the module's RT_ACCELTABLE resource; NULLHANDLE when it has
// none. WinSetAccelTable gives a frame the table (NULLHANDLE takes its table
// away), in place of the one FCF_ACCELTABLE loaded. A table destroyed while
// a frame uses it stays in use there.
PM_EXPORT HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
PM_EXPORT BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
PM_EXPORT BOOL WinDestroyAccelTable(HACCEL haccel);
// The table the frame uses (the same handle WinSetAccelTable gave it);
// NULLHANDLE for none.
PM_EXPORT HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
// Turns a key press in *pqmsg that the table holds into its WM_COMMAND,
// WM_SYSCOMMAND or WM_HELP for hwnd (CMDSRC_ACCELERATOR), in place; FALSE,
// leaving *pqmsg as it was, for any other message, key or table.
PM_EXPORT BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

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

// ------------------------------------------- menu items, dialog items
// MM_SETITEMATTR and MM_QUERYITEMATTR on the item of that id, in the menu
// or its pull-downs; FALSE when the menu has no such item.
PM_EXPORT BOOL WinCheckMenuItem(HWND hwndMenu, ULONG idItem, BOOL fCheck);
PM_EXPORT BOOL WinEnableMenuItem(HWND hwndMenu, ULONG idItem, BOOL fEnable);
PM_EXPORT BOOL WinIsMenuItemChecked(HWND hwndMenu, ULONG idItem);
// FALSE as well when the menu has no such item.
PM_EXPORT BOOL WinIsMenuItemEnabled(HWND hwndMenu, ULONG idItem);
PM_EXPORT BOOL WinIsMenuItemValid(HWND hwndMenu, ULONG idItem);
PM_EXPORT BOOL WinSetMenuItemText(HWND hwndMenu, ULONG idItem, PCSZ pszText);
// BM_QUERYCHECK of the item: 0, 1, or 2 for a three-state button's third
// state; 0 when there is no such item.
PM_EXPORT USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG idItem);
// The length of the item's text; 0 when there is no such item.
PM_EXPORT LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
// A child of the dialog found from hwnd, one of its children (EDI_FIRST...
// and EDI_LAST...TABITEM take none): tab stops are visible and enabled
// children with WS_TABSTOP, in z-order, going round at the ends; a group is
// the children from one with WS_GROUP up to the next. NULLHANDLE when there
// is none, or for another code or a window that is not the dialog's child.
PM_EXPORT HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);

// ---------------------------------------------- more rectangle helpers
// FALSE only for a missing rectangle, as the others; WinIsRectEmpty and
// WinEqualRect answer FALSE for one.
PM_EXPORT BOOL WinCopyRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc);
PM_EXPORT BOOL WinSetRectEmpty(HAB hab, PRECTL prcl);
PM_EXPORT BOOL WinIsRectEmpty(HAB hab, const RECTL* prcl);
PM_EXPORT BOOL WinEqualRect(HAB hab, const RECTL* prcl1, const RECTL* prcl2);
// The smallest rectangle holding both; an empty one adds nothing. FALSE,
// with an all-zero rectangle, when both are empty.
PM_EXPORT BOOL WinUnionRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2);

// ------------------------------------------------ window enumeration
// HWND_DESKTOP; the device context is not used.
PM_EXPORT HWND WinQueryDesktopWindow(HAB hab, HDC hdc);
// The children of hwndParent (HWND_DESKTOP, HWND_OBJECT or a window) as
// they are now, top first: WinGetNextWindow hands them out one by one,
// passing over those destroyed since, then NULLHANDLE. NULLHANDLE for a
// window that does not exist.
PM_EXPORT HENUM WinBeginEnumWindows(HWND hwndParent);
PM_EXPORT HWND WinGetNextWindow(HENUM henum);
PM_EXPORT BOOL WinEndEnumWindows(HENUM henum);

// ------------------------------------------ the message taken out last
// Where the pointer was and when, on the system clock, as the calling
// thread's last message from WinGetMsg or WinPeekMsg (PM_REMOVE) was
// queued; FALSE and 0 without a queue.
PM_EXPORT BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);
PM_EXPORT ULONG WinQueryMsgTime(HAB hab);
// The state of a key or button as the calling thread's last input message
// left it: 0x8000 while it is down. The keyboard reports no key's release,
// so of the keys only VK_SHIFT, VK_CTRL and VK_ALT are known (down when the
// last key or mouse message held them); the buttons are known from their
// presses and releases. 0 for other keys.
PM_EXPORT LONG WinGetKeyState(HWND hwndDeskTop, LONG vkey);
// Calls the person's attention: the display's window flashes (no sound is
// made). FALSE for a type that is none of the WA_ ones.
PM_EXPORT BOOL WinAlarm(HWND hwndDeskTop, ULONG rgfType);


#ifdef __cplusplus
}  // extern "C"
#endif

// ------------------------------------------------------------- profiles
//
// A profile is a text file of applications, each with keys and their
// values; every change is written to the file at once, by replacing it.
typedef LHANDLE HINI;

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}  // extern "C"
#endif

// ------------------------------------------------------ desktop objects
//
// Objects are kept by object id in the desktop directory (OS2_DESKTOP), so
// that creating an id again finds the object; folders and program objects
// also appear in the host desktop's application menu.
typedef LHANDLE HOBJECT;
#endif  // RC_INVOKED

// WinCreateObject, when an object with the setup string's OBJECTID exists.
#define CO_FAILIFEXISTS 0
#define CO_REPLACEIFEXISTS 1
#define CO_UPDATEIFEXISTS 2  // new title, setup keys merged, place kept

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

// Classes "WPFolder" and "WPProgram"; the location is "<WP_DESKTOP>" or the
// id of a folder. 0 when the class, setup string or location is not valid,
// or the object cannot be stored; also 0 when the object is stored but its
// menu entry cannot be written, and creating it again with
// CO_UPDATEIFEXISTS writes the entry. A program object whose EXENAME names
// no host program (PlatHostProgram) is stored without a menu entry.
PM_EXPORT HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString,
                                  PCSZ pszLocation, ULONG ulFlags);
// The stored object with this id ("<OR_MAIN>"); 0 when there is none.
PM_EXPORT HOBJECT WinQueryObject(PCSZ pszObjectID);
// Removes the object and its menu entries. FALSE for a handle this process
// was not given, or a folder that still holds objects.
PM_EXPORT BOOL WinDestroyObject(HOBJECT hObject);
// The stored object's setup keys as "KEY=value;..." (upper-case keys in
// order, OBJECTID not among them); FALSE when there is no such object or
// the buffer is too small.
PM_EXPORT BOOL PlatQueryObjectSetup(PCSZ pszObjectID, PSZ pszSetup, ULONG cbSetup);

#ifdef __cplusplus
}  // extern "C"
#endif

// --------------------------------------------------------- help manager
//
// A help instance shows panels of help libraries in a help window. A help
// library is a text file of our own format (see platform/pm/help/helplibrary.h),
// found by name in the program's directory, the current directory and the
// directories of the HELP environment variable (separated by ';').
typedef struct HELPTABLE HELPTABLE;  // help tables are named by resource id only
typedef HELPTABLE* PHELPTABLE;
#endif  // RC_INVOKED
#define PHELPTABLEFROMRESID(id) ((PHELPTABLE)(uintptr_t)(0xFFFF0000UL | (id)))

#ifndef RC_INVOKED
typedef struct HELPINIT {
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
} HELPINIT;
typedef HELPINIT* PHELPINIT;
#endif  // RC_INVOKED

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001

// HM_DISPLAY_HELP: mp1 the panel's id (low half), mp2 HM_RESOURCEID. The
// result is 0 when the panel is shown, else an HMERR_; a library or panel
// that cannot be found is also reported in a message box.
#define HM_DISPLAY_HELP 0x0222
#define HM_RESOURCEID 0
// HM_HELP_CONTENTS: mp1 and mp2 0. Shows where the first help library
// begins, its panel of the lowest id (our libraries have no contents page
// of their own); the result as for HM_DISPLAY_HELP.
#define HM_HELP_CONTENTS 0x022B

#define HMERR_INVALID_INIT 0x1001
#define HMERR_LOAD_LIBRARY 0x1002  // not found, or not a help library
#define HMERR_PANEL_NOT_FOUND 0x1003
#define HMERR_INVALID_QUERY 0x1004

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

PM_EXPORT HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
// On the thread that created the instance; closes its help window.
PM_EXPORT BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// Ties a window (and the windows it parents or owns) to the instance;
// NULLHANDLE as the instance unties it.
PM_EXPORT BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance tied to the window or the nearest of its parents and owners.
PM_EXPORT HWND WinQueryHelpInstance(HWND hwndApp);

#ifdef __cplusplus
}  // extern "C"
#endif

// ----------------------------------------------------------- container
//
// WC_CONTAINER holds the program's records: a RECORDCORE header that the
// container allocates, followed by the program's own fields. Records and
// detail columns are named by pointer; the container checks every pointer
// it is given against those it allocated, so a stray one is an error (-1 or
// FALSE), never a crash. The structures' cb members say their size as
// programs fill them in; the container reads the structures as declared here.

typedef struct SIZEL {
  LONG cx;
  LONG cy;
} SIZEL;
#endif  // RC_INVOKED

// Container styles
#define CCS_EXTENDSEL 0x0001    // click, Shift+click range, Ctrl+click toggle
#define CCS_MULTIPLESEL 0x0002  // a click toggles a record
#define CCS_SINGLESEL 0x0004    // the default: one selected record
#define CCS_AUTOPOSITION 0x0008
#define CCS_VERIFYPOINTERS 0x0010  // pointers are always verified
#define CCS_READONLY 0x0020        // records are never edited in place

// Views and window attributes (CNRINFO flWindowAttr). Without CV_DETAIL or
// CV_TREE, the records' pszIcon texts are listed one a row.
#define CV_ICON 0x00000004
#define CV_DETAIL 0x00000008
#define CV_TREE 0x00000040
#define CA_DETAILSVIEWTITLES 0x00000400
#define CA_TITLESEPARATOR 0x00008000  // a line under the column titles
#define CA_TREELINE 0x00400000

// Record emphasis and state (RECORDCORE flRecordAttr)
#define CRA_SELECTED 0x0001
#define CRA_CURSORED 0x0004
#define CRA_COLLAPSED 0x2000
#define CRA_EXPANDED 0x4000

// CM_QUERYRECORD and CM_QUERYDETAILFIELDINFO commands, with CMA_ITEMORDER
// or CMA_ZORDER in the high half for records.
#define CMA_PARENT 0x0001
#define CMA_FIRSTCHILD 0x0002
#define CMA_LASTCHILD 0x0004
#define CMA_FIRST 0x0010
#define CMA_LAST 0x0020
#define CMA_END 0x0040  // RECORDINSERT / FIELDINFOINSERT: behind the others
#define CMA_PREV 0x0080
#define CMA_NEXT 0x0100
#define CMA_ITEMORDER 0x0001
#define CMA_ZORDER 0x0008
// RECORDINSERT zOrder
#define CMA_TOP 0x0001
#define CMA_BOTTOM 0x0002
// CM_REMOVERECORD / CM_REMOVEDETAILFIELDINFO
#define CMA_FREE 0x0001
// CM_INVALIDATERECORD
#define CMA_NOREPOSITION 0x0002
#define CMA_TEXTCHANGED 0x0004  // column widths taken from the data are worked out again
#define CMA_ERASE 0x0008
// CM_SETCNRINFO: which CNRINFO members to take
#define CMA_FLWINDOWATTR 0x0004
#define CMA_LINESPACING 0x0008
#define CMA_SLBITMAPORICON 0x0080

// FIELDINFO flData / flTitle
#define CFA_LEFT 0x0001
#define CFA_RIGHT 0x0002
#define CFA_CENTER 0x0004
#define CFA_SEPARATOR 0x0200      // a line to the right of the column
#define CFA_HORZSEPARATOR 0x4000  // a line under the column's title
#define CFA_STRING 0x00010000     // the record field is a PSZ
#define CFA_ULONG 0x00020000      // the record field is a ULONG, shown in decimal

// Container messages
#define CM_ALLOCDETAILFIELDINFO 0x0330
#define CM_ALLOCRECORD 0x0331
#define CM_COLLAPSETREE 0x034E
#define CM_EXPANDTREE 0x034F
#define CM_FREERECORD 0x0335
#define CM_INSERTDETAILFIELDINFO 0x0338
#define CM_INSERTRECORD 0x0339
#define CM_INVALIDATERECORD 0x033B
#define CM_QUERYCNRINFO 0x033D
#define CM_QUERYDETAILFIELDINFO 0x033E
#define CM_QUERYRECORD 0x0340
#define CM_QUERYRECORDEMPHASIS 0x0341
#define CM_REMOVEDETAILFIELDINFO 0x0345
#define CM_REMOVERECORD 0x0346
#define CM_SEARCHSTRING 0x0348
#define CM_SETCNRINFO 0x0349
#define CM_SETRECORDEMPHASIS 0x034A
#define CM_SORTRECORD 0x034B

// WM_CONTROL notifications from a container: mp1 (id, code), mp2 the
// structure below.
#define CN_EMPHASIS 4
#define CN_ENTER 7

#ifndef RC_INVOKED
typedef struct RECORDCORE {
  ULONG cb;  // the header's size; the program's fields follow it
  ULONG flRecordAttr;
  struct RECORDCORE* preccNextRecord;  // the chain CM_ALLOCRECORD made
  PSZ pszIcon;
  HPOINTER hptrIcon;
  PSZ pszTree;
  BYTE abReserved[16];  // keeps the header at the 56 bytes programs count with
} RECORDCORE;
PLATFORM_STATIC_ASSERT(sizeof(RECORDCORE) == 56);
typedef RECORDCORE* PRECORDCORE;

// Container information; CM_QUERYCNRINFO fills cRecords and cFields as well.
typedef struct CNRINFO {
  ULONG cb;
  ULONG flWindowAttr;
  ULONG cRecords;
  ULONG cFields;
  SIZEL slBitmapOrIcon;
  LONG cyLineSpacing;
} CNRINFO;
typedef CNRINFO* PCNRINFO;

typedef struct RECORDINSERT {
  ULONG cb;
  PRECORDCORE pRecordOrder;  // CMA_FIRST, CMA_END or the sibling to follow
  PRECORDCORE pRecordParent;
  ULONG fInvalidateRecord;
  ULONG zOrder;
  ULONG cRecordsInsert;
} RECORDINSERT;
typedef RECORDINSERT* PRECORDINSERT;

typedef struct SEARCHSTRING {
  ULONG cb;
  PSZ pszSearch;
  ULONG fsPrefix;         // TRUE: only at the start of a text
  ULONG fsCaseSensitive;
  ULONG usView;           // whose texts: CV_ICON, CV_DETAIL (string columns) or CV_TREE
} SEARCHSTRING;
typedef SEARCHSTRING* PSEARCHSTRING;

typedef struct FIELDINFO {
  ULONG cb;
  ULONG flData;
  ULONG flTitle;
  PVOID pTitleData;  // PSZ
  ULONG offStruct;   // of the column's data from the start of the record
  struct FIELDINFO* pNextFieldInfo;
  ULONG cxWidth;  // 0: as wide as title and data need
} FIELDINFO;
typedef FIELDINFO* PFIELDINFO;

typedef struct FIELDINFOINSERT {
  ULONG cb;
  PFIELDINFO pFieldInfoOrder;  // CMA_FIRST, CMA_END or the column to follow
  ULONG fInvalidateFieldInfo;
  ULONG cFieldInfoInsert;
} FIELDINFOINSERT;
typedef FIELDINFOINSERT* PFIELDINFOINSERT;

typedef struct NOTIFYRECORDEMPHASIS {
  HWND hwndCnr;
  PRECORDCORE pRecord;
  ULONG fEmphasisMask;  // the attributes that changed
} NOTIFYRECORDEMPHASIS;

typedef struct NOTIFYRECORDENTER {
  HWND hwndCnr;
  ULONG fKey;  // TRUE from the keyboard
  PRECORDCORE pRecord;
} NOTIFYRECORDENTER;

// CM_SORTRECORD: negative, 0 or positive as p1 sorts before, with or after p2.
typedef SHORT(EXPENTRY* PFNRECORDCOMPARE)(PRECORDCORE p1, PRECORDCORE p2, PVOID pStorage);
#endif  // RC_INVOKED

// The drawing calls beyond the basic ones have a header of their own.
#include <platform/gpi.h>
