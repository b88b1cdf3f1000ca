#pragma once
// The one window manager of the process, shared by every thread: handle
// tables, the window tree, queues, input and the screen.
//
// Locking: one mutex guards all of it. Window procedures always run with the
// mutex released, since they call back into the window manager; functions
// named ...Locked expect the caller to hold it.
#include <platform/pm.h>

#include "colortable.h"
#include "display.h"
#include "handletable.h"
#include "region.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pm {

struct Queue;

// Bytes of window words a class may ask for.
constexpr ULONG kMaxWindowWords = 0x10000;

struct WindowClass {
  std::string name;
  PFNWP proc;
  ULONG style;
  ULONG cbWindowData;
};

struct Window {
  HWND handle = NULLHANDLE;
  Window* parent = nullptr;
  HWND owner = NULLHANDLE;
  std::vector<HWND> owned;        // windows it owns, which are destroyed before it
  // Front is the top of the z-order. A deque, so that a parent whose children
  // are destroyed one after the other from the top gives up each at once.
  std::deque<Window*> children;
  Queue* queue = nullptr;
  std::string className;
  ULONG classStyle = 0;
  PFNWP proc = nullptr;
  ULONG style = 0;
  USHORT id = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // in parent coordinates
  std::string text;
  std::vector<BYTE> words;
  std::map<ULONG, std::vector<BYTE>> presParams;
  Region invalid;  // window coordinates
  HWND focusSave = NULLHANDLE;  // of a top-level window: where its focus was when it left
  std::vector<HPS> spaces;  // presentation spaces not yet released, which go with it
  bool seeThrough = false;  // draws only lines: siblings under it show through it
  // Where a minimised or maximised window goes back to when it is restored,
  // and whether restoring it from minimised maximises it again.
  Rect restore;
  bool restoreMaximized = false;
  bool destroying = false;

  Rect Bounds() const { return {0, 0, cx, cy}; }
  Rect AreaInParent() const { return {x, y, x + cx, y + cy}; }
  bool Visible() const { return style & WS_VISIBLE; }
};

// A WinSendMsg to another thread's window, waiting on the sender's stack.
struct SentMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  Queue* sender;
  MRESULT result = nullptr;
  bool done = false;
  const std::function<void()>* task = nullptr;  // run in place of the procedure
  bool ran = false;
  bool quiet = false;  // sent inside an AutomationScope
};

// A timer of a window, or of the queue itself when hwnd is 0.
struct Timer {
  HWND hwnd;
  ULONG id;
  ULONG interval;  // milliseconds, at least 1
  ULONG due;       // on the system clock
};

// Posted messages a queue takes when its creator asks for no size.
constexpr size_t kDefaultQueueSize = 10;

struct Queue {
  HMQ handle = NULLHANDLE;
  HAB hab = NULLHANDLE;
  pid_t thread = 0;  // the thread it belongs to
  std::condition_variable wake;
  std::deque<SentMessage*> sent;
  std::deque<QMSG> posted;
  size_t capacity = 0;  // posted messages it takes
  std::vector<Timer> timers;
  size_t invalidWindows = 0;  // windows of this queue with an invalid area
  bool waiting = false;       // blocked in WinGetMsg with nothing to do
  // Inside the test driver's WaitIdle, between two runs of its own queue:
  // idle as long as the queue stays empty, like a thread in WinGetMsg.
  bool waitingForIdle = false;
  // The automation channel's, made for one request: it has no windows, so
  // nothing waits for it to be idle (it may itself be waiting for idle).
  bool automation = false;
  // The inactive frame a press just taken out landed in: it comes to the
  // front, active, before the press is handed on.
  HWND pressedFrame = NULLHANDLE;
  // What the last message taken out leaves behind (inputstate.cpp).
  ULONG lastTime = 0;
  POINTL lastPosition{0, 0};
  USHORT keyFlags = 0;      // the KC_ modifiers the last input message held
  USHORT buttonsDown = 0;   // a bit for each of VK_BUTTON1 to VK_BUTTON3
  HWND button2Pressed = NULLHANDLE;  // where button 2 went down, for the click it makes
};

// An event from the display, routed to a window when a queue takes it out.
struct InputEvent {
  enum Kind { MouseMove, Button1Down, Button1Up, Key, Button2Down, Button2Up, Button3Down, Button3Up, Wheel } kind = Key;
  POINTL position{0, 0};  // screen, for mouse events
  USHORT flags = 0;
  USHORT character = 0;
  USHORT virtualKey = 0;
  int wheelLines = 0;  // away from the user when positive
  ULONG time = 0;      // on the system clock, when it arrived
  bool replacesMove = true;  // a move that takes the place of a move just before it
  uint64_t serial = 0;       // tells the events apart
  // Mouse events: the windows under the point that answered WM_HITTEST
  // with HT_TRANSPARENT, and the one that takes the event.
  std::vector<HWND> transparent;
  HWND hit = NULLHANDLE;
  bool asking = false;  // a window is answering WM_HITTEST for it: nobody takes it meanwhile
};

// Times and distances the system goes by (WinQuerySysValue tells them).
constexpr ULONG kDoubleClickTime = 500;  // milliseconds
constexpr LONG kDoubleClickDistance = 4;  // pixels either way
constexpr ULONG kCursorRate = 500;
constexpr ULONG kFirstScrollRate = 250;
constexpr ULONG kScrollRate = 50;

// The last button 1 press handed out, which the next may make a double-click.
struct ButtonPress {
  HWND hwnd = NULLHANDLE;
  ULONG time = 0;
  POINTL position{0, 0};
};

struct Pointer {
  LONG cx = 0, cy = 0, xHotspot = 0, yHotspot = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
  bool system = false;           // owned by the window manager, never destroyed
};

struct Bitmap {
  LONG cx = 0, cy = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
  HPS space = NULLHANDLE;        // the memory space it is set in
};


struct PresentationSpace {
  HWND hwnd = NULLHANDLE;
  bool paint = false;  // from WinBeginPaint
  Region clip;         // screen coordinates
  LONG originX = 0;    // the window's origin on the screen
  LONG originY = 0;
  LONG color = CLR_DEFAULT;
  ColorTable colors;
  POINTL position{0, 0};
  ULONG foreground = 0;  // resolved CLR_DEFAULT
  std::string fontName;
  LONG mix = FM_OVERPAINT;
  LONG backColor = CLR_BACKGROUND;
  LONG backMix = BM_LEAVEALONE;
  LONG pattern = PATSYM_SOLID;
  LONG lineType = LINETYPE_SOLID;
  FIXED lineWidth = LINEWIDTH_NORMAL;
  ARCPARAMS arcParams{1, 1, 0, 0};
  // A memory space draws into a surface of its own, the size of the bitmap
  // set in it (none until one is); the others draw on the screen.
  std::unique_ptr<display::Framebuffer> surface;
  HBITMAP bitmap = NULLHANDLE;
  // Made by GpiCreatePS: lives until GpiDestroyPS. One on a window's device
  // context follows the window, its clip and origin worked out at each call.
  bool created = false;
  bool followsWindow = false;
  // Logical fonts by local identifier, as font texts ("12.Courier Bold").
  std::map<LONG, std::string> logicalFonts;
  LONG charSet = LCID_DEFAULT;
  std::string windowFont;  // fontName while the charSet is LCID_DEFAULT
  // GpiSetClipRegion's region and its area in window coordinates; clip is
  // then the unclipped one cut to it.
  HRGN clipRegion = NULLHANDLE;
  Region clipArea;
  Region unclipped;
};

class WindowManager {
 public:
  WindowManager();

  std::mutex lock;
  // Signalled whenever a queue may have gone idle; the test driver waits on it.
  std::condition_variable idleChanged;
  // How many times the test driver found every queue idle: a thread that
  // waited for idle meanwhile, counted idle itself, got there with it.
  unsigned long idleMoments = 0;

  Window desktop;
  Window objectRoot;  // HWND_OBJECT: never visible, so nothing under it shows
  HandleTable<Window> windows;
  HandleTable<Queue> queues;
  HandleTable<PresentationSpace> spaces;
  HandleTable<Pointer> pointers;
  HandleTable<Bitmap> bitmaps;
  std::deque<WindowClass> classes;
  std::deque<InputEvent> input;

  display::Framebuffer screen;
  std::unique_ptr<display::Display> backend;

  HWND focus = NULLHANDLE;
  HWND capture = NULLHANDLE;
  HWND active = NULLHANDLE;
  POINTL pointerPosition{0, 0};
  HPOINTER pointer = NULLHANDLE;
  HPOINTER shownPointer = NULLHANDLE;   // what the backend was last given
  std::string shownTitle;  // what the backend was last given
  const std::string programName;  // in the system code page
  HPOINTER systemPointers[4] = {};
  ULONG nextAnchor = 1;
  ButtonPress lastPress;
  uint64_t inputSerial = 0;

  // The system clock, in milliseconds: real time unless the test driver
  // holds it, when it moves only as the driver says.
  ULONG NowLocked() const;
  bool testClock = false;
  ULONG testNow = 0;
  const std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();

  Window* FindLocked(HWND hwnd);
  const WindowClass* FindClassLocked(PCSZ name) const;

  // Window tree helpers, all in the mutex.
  POINTL ScreenOriginLocked(const Window* w) const;
  bool ShowingLocked(const Window* w) const;  // visible along with every ancestor
  bool OnDesktopLocked(const Window* w) const;  // not an object window nor inside one
  Region VisibleRegionLocked(const Window* w) const;
  // The deepest window under a point, passing over those named in skip
  // (and what is inside them).
  Window* WindowFromScreenPointLocked(Window* under, POINTL screen, const std::vector<HWND>& skip = {});

  // Invalidation in the window's coordinates. Areas of the desktop are
  // painted at once with the background colour.
  void InvalidateLocked(Window* w, const Rect& area, bool includeChildren);
  void ValidateLocked(Window* w, const Rect& area);
  // A new size (negative counts as 0). What was invalid beyond it is gone
  // with it: left there, no painting could ever validate it.
  void ResizeLocked(Window* w, LONG cx, LONG cy);

  void PresentLocked(const Region& screenArea);
  // The display's window changed size: the desktop follows and everything
  // on it repaints.
  void ResizeScreenLocked(int width, int height);
  // The active window changes here only, so that the display's window
  // follows it.
  void SetActiveLocked(HWND hwnd);
  // Titles the display's window after the active window, or after the
  // program when none is active (or it has no title), when that changed.
  void RefreshTitleLocked();
  // The pointer shape the backend shows, when it changed.
  void ShowPointerLocked();
  ULONG PresColorLocked(const Window* w, ULONG id, ULONG fallback) const;
  std::string PresFontLocked(const Window* w) const;
  const std::vector<BYTE>* FindPresParamLocked(const Window* w, ULONG id, bool inherit) const;

 private:
  explicit WindowManager(std::pair<int, int> screenSize);
};

WindowManager& Wm();

// The calling thread's anchor block, or 0.
HAB CurrentAnchor();
// An anchor block that ends gives up the clipboard.
void CloseClipboardOf(HAB hab);

// The calling thread's queue, or null.
Queue* CurrentQueue();
void SetCurrentQueue(Queue* q);

// What a change of the focus and of the active window tells the windows
// concerned once the lock is released, in this order: the window losing the
// focus, the top-level window deactivated, the one activated, the window
// gaining the focus.
struct FocusChange {
  HWND lost = NULLHANDLE;
  HWND gained = NULLHANDLE;
  HWND deactivated = NULLHANDLE;
  HWND activated = NULLHANDLE;
  void Send() const;
};
// The top-level window (a child of the desktop) that w is in, or null.
Window* TopLevelLocked(Window* w);
// The focus to a window, or to none: the top-level window it leaves keeps
// where it was, and the one that takes it, when it shows, becomes active.
FocusChange MoveFocusLocked(Window* to);
// A top-level window becomes active. The focus, unless already inside it,
// goes back where it was when it left, else to the window itself.
FocusChange ActivateLocked(Window* top);
FocusChange DeactivateLocked(Window* top);

// Runs a window procedure; records the call when the test driver asks.
MRESULT CallWindowProc(PFNWP proc, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted);

// Runs the task on the thread of the window's queue (at once when that is
// the calling thread), where a WinSendMsg to the window would run its
// procedure, inside an AutomationScope. The calling thread needs a queue.
// False when the window is gone, or when its thread has not taken the task
// in time (the task does not run then).
bool RunOnWindowThread(HWND hwnd, const std::function<void()>& task);

// Answers every WinSendMsg waiting on this window (or every window of the
// queue when hwnd is 0) with 0, and drops posted messages for it.
void AbandonMessagesLocked(Queue* q, HWND hwnd);

// An image of 0xAARRGGBB pixels, top row first.
struct ImageView {
  LONG cx, cy;
  const uint32_t* pixels;
};
// Draws the source rectangle of the image (its coordinates, from its bottom
// left corner) onto the target rectangle of the space's window, each pixel
// of the target taking the nearest of the source, blended by its alpha.
// What of the source lies outside the image draws nothing.
void DrawImageLocked(const PresentationSpace& ps, const ImageView& image, const Rect& source, const Rect& target);
// The whole image with its bottom left corner at (x, y) of the space's window.
void DrawImageLocked(const PresentationSpace& ps, LONG x, LONG y, LONG cx, LONG cy, const uint32_t* argb);
// Of a run of sourceLength pixels stretched to targetLength, the one that
// pixel i of the target shows: the one under its middle.
LONG NearestPixel(LONG i, LONG targetLength, LONG sourceLength);

// Remembers what a message taken out of q says of the pointer, the time,
// the modifier keys and the buttons. A release of button 2 on the window it
// went down on answers the WM_CONTEXTMENU that click asks for, to be posted.
std::optional<QMSG> RememberTakenLocked(Queue* q, const QMSG& m);
// Shift+F10, when no accelerator took it, becomes WM_CONTEXTMENU for the
// window it was meant for.
void TranslateContextMenuKey(QMSG& m);

// Which messages WinGetMsg and WinPeekMsg are asked for: those of a window
// and its descendants (0 for all), in a range of numbers (0, 0 for all).
struct MessageFilter {
  HWND hwnd;
  ULONG first;
  ULONG last;
  bool MatchesLocked(const QMSG& m) const;
};

// The next input event meant for q as a message, when the filter takes it;
// removed from the system input queue when asked. Mouse input first asks
// the window under the pointer with WM_HITTEST, the lock released meanwhile.
bool TakeInputLocked(Queue* q, std::unique_lock<std::mutex>& guard, QMSG& out, const MessageFilter& filter,
                     bool remove);
// WinGetMsg for a modal loop, which also ends as soon as its window is
// destroyed, on whatever thread and by whatever message.
enum class ModalMessage { Message, Quit, WindowGone };
ModalMessage GetModalMessage(HAB hab, QMSG& m, HWND window);
// Finds a window of q that needs painting, parents before their children.
HWND FindPaintLocked(Queue* q);

// Timers (timers.cpp). A WM_TIMER of q that is due now and the filter
// takes; taking it out schedules the timer's next one.
bool TakeTimerLocked(Queue* q, QMSG& out, const MessageFilter& filter, bool remove);
bool TimerDueLocked(const Queue* q);
// The earliest time any timer of q (of any queue when q is null) falls due;
// 0 when there is none.
ULONG NextTimerDueLocked(const Queue* q);
// A window's timers end with it.
void StopWindowTimersLocked(HWND hwnd);

// Destroys every window of the queue; runs on the queue's thread.
void DestroyQueueWindows(Queue* q);
void ClearInvalidLocked(Window* w);  // w and its descendants

// Minimising, maximising and restoring (minimize.cpp). WinSetWindowPos asks
// for the place of the state its flags name first: the window is to move
// and be sized there, or, already in that state, the flag goes. Then, under
// the lock and before the move, the window takes the state.
constexpr ULONG kMinMaxFlags = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
bool ProposeMinMax(HWND hwnd, ULONG& fl, LONG& x, LONG& y, LONG& cx, LONG& cy);
void EnterMinMaxLocked(Window* w, ULONG fl);
// The active window, minimised, makes the next top-level window down that
// is shown and not minimised active, else none.
FocusChange PassActivationLocked(Window* w);

// A window that draws only lines over its siblings (a group box) lets those
// under it show through.
void SetSeeThrough(HWND hwnd, bool seeThrough);

// Where the display backend and the test driver deliver input. A move that
// does not replace the one before is kept as its own WM_MOUSEMOVE, as the
// test driver's move to the point of a press or release.
void DeliverInput(const display::InputEvent& event, bool replacesMove = true);

// Preregistered classes are named by a number in a pointer ("#6"); classes
// a program registers by their text.
std::string ClassKey(PCSZ name);

// The classes every program finds registered (frame, controls), added to
// the class list when the window manager starts.
void AddSystemClasses(std::deque<WindowClass>& classes);
// A class key as people name the class: "WC_BUTTON" for a preregistered
// class, a program's class by its own name; and back.
std::string ClassLabel(const std::string& key);
std::string ClassKeyOfLabel(const std::string& label);

// Turns a key meant for a frame's accelerators (its own table or the
// system's: F1, F10, Alt+F4) into the command it stands for; false when the
// key stays as it is. Called by the queue for every key it hands out.
bool TranslateAccelerator(QMSG& msg);

// The automation channel's work. Messages sent inside (on this thread or,
// sent from here, on another) are not recorded: what the channel does to
// read the screen stays out of what it is asked to record. And it never
// waits for a thread that does not answer: a message another thread has not
// taken within kAutomationWaitMs is withdrawn, WinSendMsg gives 0, and
// Unanswered() says so until the scope ends; later sends to other threads
// in the scope give 0 at once.
constexpr int kAutomationWaitMs = 5000;
class AutomationScope {
 public:
  AutomationScope();
  ~AutomationScope();
  static bool Unanswered();
};

// Marks the messages WinDefWindowProc sends, for the recording.
struct DefaultProcScope {
  DefaultProcScope();
  ~DefaultProcScope();
};

// Message recording for the test driver.
extern std::atomic<bool> recordingEnabled;
void RecordMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted);

}  // namespace pm
