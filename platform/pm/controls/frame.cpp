// WC_FRAME: the frame window, its controls as children (system menu, title
// bar, minimise and maximise buttons, menu, scroll bars, client), its
// borders, the shell's cascade of positions and the task list;
// WinCreateStdWindow.
#include "controls.h"

#include <platform/pmtest.h>

#include "../dialogs/resources.h"

#include <algorithm>
#include <mutex>

namespace pm {

namespace {

// Used by both ClientInsets and FormatFrame: the bars are placed in one and the client's room is
// worked out in the other, so the two must use the same thickness.
constexpr LONG kScrollBarThickness = 16;

// Guards taskList and cascadeSlot. It is not recursive, and no window call is made while it is
// held: such a call could lead back into FrameWindowProc, whose WM_CREATE and WM_DESTROY take the
// same lock.
std::mutex taskListLock;
std::vector<HWND> taskList;  // in the order the frames were made
// The next cascade position, 0 to 7, taken by WinCreateStdWindow under taskListLock.
int cascadeSlot = 0;

// The structures form a chain inside d: systemMenu points to systemButton, that to systemPullDown,
// and that to the array in systemItems. So d must stay at its address, and systemItems must not
// grow or be reassigned while the chain is in use.
void MakeSystemMenu(FrameData& d) {
  auto item = [&d](PCSZ text, USHORT command) {
    // Style 0 stands for a frame neither minimised nor maximised, so these attributes follow from
    // the creation flags alone. SystemCommand asks again with the style of the moment.
    USHORT attribute = SystemCommandEnabled(command, d.flags, 0) ? 0 : MIA_DISABLED;
    return MENUITEMDATA{text, command, USHORT(MIS_TEXT | MIS_SYSCOMMAND), attribute, nullptr};
  };
  d.systemItems = {item("~Restore", SC_RESTORE),
                   item("~Move", SC_MOVE),
                   item("~Size", SC_SIZE),
                   item("Mi~nimize", SC_MINIMIZE),
                   item("Ma~ximize", SC_MAXIMIZE),
                   MENUITEMDATA{nullptr, 0, MIS_SEPARATOR, 0, nullptr},
                   item("~Close\tAlt+F4", SC_CLOSE)};
  d.systemPullDown = {static_cast<ULONG>(d.systemItems.size()), d.systemItems.data()};
  d.systemButton = {"", SC_SYSMENU, USHORT(MIS_SUBMENU | MIS_SYSCOMMAND), 0, &d.systemPullDown};
  d.systemMenu = {1, &d.systemButton};
}

// Makes the children that d.flags asks for, each at zero size; FormatFrame gives them their places
// later. A flag whose resource is not found is cleared, so that d.flags tells what the frame
// really has.
void CreateControls(HWND frame, FrameData& d) {
  auto child = [&](PCSZ cls, ULONG id, ULONG style, PVOID data) {
    return WinCreateWindow(frame, cls, "", WS_VISIBLE | style, 0, 0, 0, 0, frame, HWND_TOP, id, data, nullptr);
  };
  if (d.flags & FCF_ICON) {
    d.icon = FindResource<POINTERDATA>(d.hmod, RT_ICON, d.idResources);
    if (!d.icon) d.flags &= ~FCF_ICON;
  }
  if (d.flags & FCF_ACCELTABLE) {
    d.accelerators = FindResource<ACCELTABLE>(d.hmod, RT_ACCELTABLE, d.idResources);
    if (!d.accelerators) d.flags &= ~FCF_ACCELTABLE;
  }
  if (d.flags & FCF_SYSMENU) {
    MakeSystemMenu(d);
    child(WC_MENU, FID_SYSMENU, MS_TITLEBUTTON, &d.systemMenu);
  }
  if (d.flags & FCF_TITLEBAR) child(WC_TITLEBAR, FID_TITLEBAR, 0, nullptr);
  if (d.flags & (FCF_MINBUTTON | FCF_MAXBUTTON)) child(kMinMaxClass, FID_MINMAX, 0, nullptr);
  if (d.flags & FCF_MENU) {
    // Clearing FCF_MENU when there is no template matters for the layout: ClientInsets and
    // FormatFrame would otherwise keep an empty strip for the menu.
    if (const auto* menu = FindResource<MENUDATA>(d.hmod, RT_MENU, d.idResources))
      child(WC_MENU, FID_MENU, MS_ACTIONBAR, const_cast<MENUDATA*>(menu));
    else
      d.flags &= ~FCF_MENU;
  }
  if (d.flags & FCF_VERTSCROLL) child(WC_SCROLLBAR, FID_VERTSCROLL, SBS_VERT, nullptr);
  if (d.flags & FCF_HORZSCROLL) child(WC_SCROLLBAR, FID_HORZSCROLL, SBS_HORZ, nullptr);
}

// A child that does not exist is passed over, so callers need not check. Sizes below zero become
// 0, as happens when the frame is smaller than its borders and controls: 10 wide with borders of 6
// would leave -2.
void Place(HWND frame, ULONG id, LONG x, LONG y, LONG cx, LONG cy) {
  if (HWND h = WinWindowFromID(frame, id)) WinSetWindowPos(h, NULLHANDLE, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0), SWP_MOVE | SWP_SIZE);
}

void PaintFrame(HWND frame) {
  RECTL update, r;
  HPS hps = WinBeginPaint(frame, NULLHANDLE, &update);
  WinQueryWindowRect(frame, &r);
  FrameData* d = FrameDataOf(frame);
  WinFillRect(hps, &update, d && d->dialog ? SYSCLR_DIALOGBACKGROUND : SYSCLR_BUTTONMIDDLE);
  LONG b = d ? FrameBorderWidth(d->flags) : 0;
  // The border is drawn as nested rectangles, as many as its width has room for. With b = 4 they
  // are inset by 0, 1 and 3; with b = 1 the plain outline is the whole border.
  if (b > 0) {
    DrawOutline(hps, r, SYSCLR_WINDOWFRAME);
    if (b > 1) DrawBevel(hps, {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, false);
    if (b > 2) DrawOutline(hps, {r.xLeft + b - 1, r.yBottom + b - 1, r.xRight - b + 1, r.yTop - b + 1}, SYSCLR_BUTTONDARK);
  }
  // The client is offered its own background first. A true reply leaves the filling to the frame.
  // The client's position is relative to the frame, so it serves unchanged as a rectangle in the
  // frame's presentation space.
  if (HWND client = WinWindowFromID(frame, FID_CLIENT)) {
    SWP place;
    WinQueryWindowPos(client, &place);
    RECTL area{place.x, place.y, place.x + place.cx, place.y + place.cy};
    if (LONGFROMMR(WinSendMsg(client, WM_ERASEBACKGROUND, MPFROMLONG(hps), &area))) WinFillRect(hps, &area, SYSCLR_WINDOW);
  }
  WinEndPaint(hps);
}

// The window under the frame that takes commands: its client, else itself
// when it is a dialog.
HWND CommandTarget(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }

void SystemCommand(HWND frame, USHORT command) {
  FrameData* d = FrameDataOf(frame);
  // What the system menu does not offer now, keys and programs do not get.
  if (!d || !SystemCommandEnabled(command, d->flags, WinQueryWindowULong(frame, QWL_STYLE))) return;
  switch (command) {
    // Posted, not sent, so that this call has returned before closing can destroy the frame.
    case SC_CLOSE: WinPostMsg(frame, WM_CLOSE, nullptr, nullptr); return;
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_RESTORE: MinMaxCommand(frame, command); return;
    case SC_MOVE: StartTrack(frame, kTrackMove, true); return;
    case SC_SIZE: StartTrack(frame, kTrackRight | kTrackBottom, true); return;
    case SC_APPMENU:
      if (HWND menu = WinWindowFromID(frame, FID_MENU)) WinSendMsg(menu, MM_TOGGLEMENU, MPFROMHWND(frame), nullptr);
      return;
    case SC_SYSMENU:
      if (HWND menu = WinWindowFromID(frame, FID_SYSMENU)) WinSendMsg(menu, MM_OPENMENU, MPFROMHWND(frame), nullptr);
      return;
    default: return;
  }
}

// The title shows in the title bar, or under the icon while minimised.
void RedrawTitle(HWND frame) {
  if (IsMinimized(frame)) WinInvalidateRect(frame, nullptr, FALSE);
  else if (HWND title = WinWindowFromID(frame, FID_TITLEBAR)) WinInvalidateRect(title, nullptr, FALSE);
}

// The point is a copy, mapped in place to the frame's coordinates; the caller's own stays in
// screen coordinates, as WM_TRACKFRAME needs for StartTrack.
bool InsideOnScreen(HWND frame, POINTL screen) {
  RECTL r;
  WinQueryWindowRect(frame, &r);
  WinMapWindowPoints(HWND_DESKTOP, frame, &screen, 1);
  return WinPtInRect(NULLHANDLE, &r, &screen);
}

// The window system gives an activated frame back its focus; a frame that
// gets it itself (nothing inside had it) passes it to its client.
void Activated(HWND frame, bool active) {
  RedrawTitle(frame);
  // When the focus is already on another window, such as a control in the client, it must not be
  // pulled away.
  if (!active || WinQueryFocus(HWND_DESKTOP) != frame) return;
  if (HWND client = CommandTarget(frame)) WinSetFocus(HWND_DESKTOP, client);
}

// The program made its menu itself and made it the frame's FID_MENU child,
// or took it away.
void UpdateFrame(HWND frame, ULONG changed) {
  // FCF_MENU is set from whether the FID_MENU child exists now, not from what the sender claims.
  // It must be right before FormatFrame runs, which reserves the menu's strip by it. Other bits in
  // changed lead to the layout alone.
  FrameData* d = FrameDataOf(frame);
  if (!d) return;
  if (changed & FCF_MENU) {
    HWND menu = WinWindowFromID(frame, FID_MENU);
    d->flags = menu ? d->flags | FCF_MENU : d->flags & ~FCF_MENU;
    if (menu) WinShowWindow(menu, TRUE);
  }
  FormatFrame(frame);
}

}  // namespace

// With several border flags set the first tested wins: sizing, then dialog, then the thin line.
// Painting, layout and ClientInsets all take the width from here, which keeps them in step.
LONG FrameBorderWidth(ULONG flags) {
  if (flags & FCF_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (flags & FCF_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  return (flags & FCF_BORDER) ? 1 : 0;
}

// Null for a window that is not a frame, and for a frame once WM_DESTROY has cleared the word, so
// callers check the result before using it.
FrameData* FrameDataOf(HWND hwnd) {
  if (!IsFrame(hwnd)) return nullptr;
  return static_cast<FrameData*>(WinQueryWindowPtr(hwnd, kFrameDataWord));
}

// The result is four distances from the frame's edges, not a rectangle. With a border of 4, a
// title bar of 20, a menu of 18 and a vertical scroll bar, they are left 4, bottom 4, right 4 + 16
// = 20 and top 4 + 20 + 18 = 42.
RECTL ClientInsets(ULONG flags) {
  LONG b = FrameBorderWidth(flags);
  RECTL in{b, b, b, b};
  if (flags & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON)) in.yTop += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  if (flags & FCF_MENU) in.yTop += WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  if (flags & FCF_HORZSCROLL) in.yBottom += kScrollBarThickness;
  if (flags & FCF_VERTSCROLL) in.xRight += kScrollBarThickness;
  return in;
}

// Lays out the children from the frame's present size. The origin is at the bottom left, so the
// title strip and then the menu are taken off by lowering top, while the horizontal scroll bar
// raises bottom.
void FormatFrame(HWND frame) {
  FrameData* d = FrameDataOf(frame);
  // Minimised, the controls wait hidden in their places.
  if (!d || IsMinimized(frame)) return;
  RECTL r;
  WinQueryWindowRect(frame, &r);
  LONG b = FrameBorderWidth(d->flags);
  LONG top = r.yTop - b, left = b, right = r.xRight - b;
  // The system menu is a square at the left, the buttons are squares at the right, and the title
  // bar gets what remains. In a frame 200 wide with b = 4, th = 20 and both buttons, they span 4
  // to 24, 156 to 196 and 24 to 156. One of these flags is enough to take the whole strip.
  if (d->flags & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON)) {
    LONG th = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    if (d->flags & FCF_SYSMENU) {
      Place(frame, FID_SYSMENU, left, top - th, th, th);
      left += th;
    }
    if (d->flags & (FCF_MINBUTTON | FCF_MAXBUTTON)) {
      LONG buttons = ((d->flags & FCF_MINBUTTON) ? 1 : 0) + ((d->flags & FCF_MAXBUTTON) ? 1 : 0);
      Place(frame, FID_MINMAX, right - buttons * th, top - th, buttons * th, th);
      right -= buttons * th;
    }
    Place(frame, FID_TITLEBAR, left, top - th, right - left, th);
    top -= th;
  }
  if (d->flags & FCF_MENU) {
    LONG mh = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    Place(frame, FID_MENU, b, top - mh, r.xRight - 2 * b, mh);
    top -= mh;
  }
  // The scroll bars take the client's right and bottom edges; the corner
  // between them stays the frame's.
  LONG bottom = b, clientRight = r.xRight - b;
  LONG vertical = (d->flags & FCF_VERTSCROLL) ? kScrollBarThickness : 0;
  if (d->flags & FCF_HORZSCROLL) {
    Place(frame, FID_HORZSCROLL, b, b, r.xRight - 2 * b - vertical, kScrollBarThickness);
    bottom += kScrollBarThickness;
  }
  if (d->flags & FCF_VERTSCROLL) {
    clientRight -= vertical;
    Place(frame, FID_VERTSCROLL, clientRight, bottom, vertical, top - bottom);
  }
  RECTL in = ClientInsets(d->flags);
  // These edges must meet the controls placed above: r.xRight - in.xRight equals clientRight, and
  // r.yTop - in.yTop equals top. A control added to one function therefore has to be added to the
  // other.
  Place(frame, FID_CLIENT, in.xLeft, in.yBottom, r.xRight - in.xLeft - in.xRight, r.yTop - in.yBottom - in.yTop);
}

MRESULT FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      auto* d = new FrameData;
      if (const auto* data = static_cast<const FRAMECDATA*>(mp1)) {
        d->flags = data->flCreateFlags;
        d->hmod = data->hmodResources;
        d->idResources = data->idResources;
      }
      // Stored before the controls are made, so that a message reaching the frame during their
      // creation finds its data.
      WinSetWindowPtr(hwnd, kFrameDataWord, d);
      CreateControls(hwnd, *d);
      if (d->flags & FCF_TASKLIST) {
        std::lock_guard<std::mutex> guard(taskListLock);
        taskList.push_back(hwnd);
      }
      return nullptr;
    }
    case WM_DESTROY: {
      // The pointer is fetched first because the word is cleared before the delete: a message that
      // still arrives then gets null from FrameDataOf, not freed memory. Erasing a frame that
      // never entered the list does nothing.
      FrameData* d = FrameDataOf(hwnd);
      {
        std::lock_guard<std::mutex> guard(taskListLock);
        std::erase(taskList, hwnd);
      }
      WinSetWindowPtr(hwnd, kFrameDataWord, nullptr);
      delete d;
      return nullptr;
    }
    case WM_SIZE: FormatFrame(hwnd); return nullptr;
    case WM_UPDATEFRAME: UpdateFrame(hwnd, LONGFROMMP(mp1)); return nullptr;
    case WM_SETICON:
      if (FrameData* d = FrameDataOf(hwnd)) {
        d->iconPointer = HPOINTER(LONGFROMMP(mp1));
        WinInvalidateRect(hwnd, nullptr, TRUE);
      }
      return MRFROMLONG(TRUE);
    case WM_QUERYICON: {
      const FrameData* d = FrameDataOf(hwnd);
      return MRFROMLONG(d ? d->iconPointer : NULLHANDLE);
    }
    case WM_PAINT:
      if (IsMinimized(hwnd)) PaintMinimizedFrame(hwnd);
      else PaintFrame(hwnd);
      return nullptr;
    case WM_ADJUSTWINDOWPOS: AdjustMaximizedFrame(hwnd, *static_cast<SWP*>(mp1)); return nullptr;
    case WM_MINMAXFRAME: MinMaxFrame(hwnd); return nullptr;
    case WM_ACTIVATE: Activated(hwnd, LONGFROMMP(mp1) != 0); return nullptr;
    case WM_SETWINDOWPARAMS: {
      // The default handling goes first, so that the new title is in place before the redraw is
      // asked for.
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      RedrawTitle(hwnd);
      return result;
    }
    case WM_SYSCOMMAND: SystemCommand(hwnd, static_cast<USHORT>(SHORT1FROMMP(mp1))); return nullptr;
    // Without a client these messages are dropped, whereas WM_MENUSELECT and WM_CLOSE below fall
    // back to the default handling.
    case WM_COMMAND:
    case WM_HELP:
    case WM_INITMENU:
    case WM_VSCROLL:
    case WM_HSCROLL:
      // Menus, accelerators and the frame's scroll bars talk to the frame;
      // the client acts.
      if (HWND client = CommandTarget(hwnd)) return WinSendMsg(client, msg, mp1, mp2);
      return nullptr;
    case WM_MENUSELECT:
    case WM_CLOSE:
      // The client answers, or may refuse, closing: its default ends the
      // program.
      if (HWND client = CommandTarget(hwnd)) return WinSendMsg(client, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_TRACKFRAME: {
      ULONG edges = LONGFROMMP(mp1);
      // The SHORT casts keep the sign, since a screen position can be negative when the frame
      // reaches past the left or bottom edge. A request is refused if it names no edges, has bits
      // outside kTrackMove or starts outside the frame.
      POINTL start{SHORT(SHORT1FROMMP(mp2)), SHORT(SHORT2FROMMP(mp2))};
      if (!edges || (edges & ~kTrackMove) || !InsideOnScreen(hwnd, start)) return MRFROMLONG(FALSE);
      StartTrack(hwnd, edges, false, start);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK:
      // A double-click on a minimised frame's icon restores it; elsewhere
      // the second press counts as the first.
      if (IsMinimized(hwnd)) {
        SystemCommand(hwnd, SC_RESTORE);
        return MRFROMLONG(TRUE);
      }
      [[fallthrough]];
    case WM_BUTTON1DOWN: {
      FrameData* d = FrameDataOf(hwnd);
      // Only a frame with a sizing border can be dragged by it. The hit test takes mp1 in window
      // coordinates; tracking takes the same point in screen coordinates.
      if (d && (d->flags & FCF_SIZEBORDER))
        if (unsigned edges = BorderEdgesAt(hwnd, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))))
          StartTrack(hwnd, edges, false, ScreenPoint(hwnd, mp1));
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
      if (TrackMouse(hwnd, msg, mp1)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      if (TrackKey(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      return MRFROMLONG(FALSE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm

using namespace pm;

// The order counts: the frame is made hidden and without size, then the client, then the position,
// then the minimised or maximised state, and it is shown last. On failure the result is NULLHANDLE
// and *phwndClient stays NULLHANDLE too.
extern "C" HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                   PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                                   PHWND phwndClient) {
  if (phwndClient) *phwndClient = NULLHANDLE;
  ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
  // A class may be a string or one of the system's numeric classes, a number in place of a pointer
  // with 0xFFFF in its upper half: 0xFFFF0001 >> 16 gives 0xFFFF. That test has to come first, as
  // such a value must not be dereferenced. An empty string means no client.
  bool hasClient = pszClientClass && (reinterpret_cast<uintptr_t>(pszClientClass) >> 16 == 0xFFFF || *pszClientClass);
  FRAMECDATA data{sizeof(FRAMECDATA), flags, hmod, idResources};
  // Minimised or maximised once it has its place, shown after.
  const ULONG state = flStyle & (WS_MINIMIZED | WS_MAXIMIZED);
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~(WS_VISIBLE | state), 0, 0, 0, 0, NULLHANDLE,
                               HWND_TOP, idResources, &data, nullptr);
  if (!frame) return NULLHANDLE;
  if (hasClient) {
    HWND client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                                  HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    if (!client) {
      // Destroying the frame also removes the controls already made and, through WM_DESTROY, its
      // task list entry and data.
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
    if (phwndClient) *phwndClient = client;
  }
  if (flags & FCF_SHELLPOSITION) {
    // The shell cascades new frames from the top left of the screen.
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG slot;
    {
      std::lock_guard<std::mutex> guard(taskListLock);
      slot = cascadeSlot;
      cascadeSlot = (cascadeSlot + 1) % 8;
    }
    LONG cx = screenCx * 3 / 5, cy = screenCy * 3 / 5, step = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + 8;
    // On a 1024 by 768 screen with a title bar of 20, the size is 614 by 460 and the step 28. Slot
    // 2 then gives x = 16 + 56 = 72 and y = 768 - 16 - 56 - 460 = 236, which puts the top edge 72
    // below the screen's. After slot 7 the cascade starts over.
    WinSetWindowPos(frame, NULLHANDLE, 16 + slot * step, screenCy - 16 - slot * step - cy, cx, cy, SWP_MOVE | SWP_SIZE);
  } else {
    // No position is set on this path, so the layout is run directly. The frame keeps its zero
    // size until the caller places it.
    FormatFrame(frame);
  }
  // Done after the placing, so that the frame has a normal position to be restored to. If both
  // bits are set, minimised wins.
  if (state) WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, (state & WS_MINIMIZED) ? SWP_MINIMIZE : SWP_MAXIMIZE);
  if (flStyle & WS_VISIBLE) WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  return frame;
}

std::vector<pmtest::TaskListEntry> pmtest::TaskList() {
  std::vector<HWND> frames;
  {
    std::lock_guard<std::mutex> guard(taskListLock);
    // The list is copied under the lock and the titles are read after it is released, since
    // WindowText is a call into the window code.
    frames = taskList;
  }
  std::vector<TaskListEntry> out;
  for (HWND h : frames) out.push_back({h, WindowText(h)});
  return out;
}

bool pmtest::SwitchToTask(HWND frame) {
  {
    std::lock_guard<std::mutex> guard(taskListLock);
    if (std::find(taskList.begin(), taskList.end(), frame) == taskList.end()) return false;
  }
  // SWP_RESTORE is added only for a minimised frame; given to a maximised one it would take away
  // its maximised size.
  ULONG restore = IsMinimized(frame) ? SWP_RESTORE : 0;
  return WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE | restore);
}
