#pragma once
// The test driver: drives the window system the way a person would (mouse
// and keyboard through the display's input path), waits until every queue
// is idle, looks at the screen and records the messages windows receive.
#include <platform/pm.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pmtest {

// --------------------------------------------------------- finding windows
// Depth-first from the top of the z-order, under the given window; 0 when
// nothing matches.
PM_EXPORT HWND FindWindowById(HWND under, ULONG id);
PM_EXPORT HWND FindWindowByClass(HWND under, PCSZ className);
PM_EXPORT HWND FindWindowByText(HWND under, PCSZ text);

// ------------------------------------------------------------------ input
// Points are in the window's coordinates; the pointer moves there on the
// screen and the window under it (or the capture) receives the messages.
// keyFlags (KC_SHIFT, KC_CTRL) are the keys held with the button.
PM_EXPORT void MoveMouse(HWND hwnd, LONG x, LONG y);
// Mouse button 1, 2 or 3 (any other number does nothing).
PM_EXPORT void PressMouseButton(HWND hwnd, LONG x, LONG y, int button, USHORT keyFlags = 0);
PM_EXPORT void ReleaseMouseButton(HWND hwnd, LONG x, LONG y, int button, USHORT keyFlags = 0);
PM_EXPORT void PressButton1(HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0);
PM_EXPORT void ReleaseButton1(HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0);
PM_EXPORT void Click(HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0);
// Two clicks at once: a double-click, unless the clock passes the
// double-click time between them (the test clock does not move by itself).
// Two Clicks at the same place make one as well, as they would for a person.
PM_EXPORT void DoubleClick(HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0);
// Characters of the text, each as one key press, to the focus window.
PM_EXPORT void TypeText(PCSZ text);
// A virtual key (VK_...); keys that also stand for a character (Enter,
// Tab, Backspace, Esc, Space) carry it as well.
PM_EXPORT void PressKey(USHORT virtualKey);
// The same with KC_SHIFT, KC_CTRL or KC_ALT held.
PM_EXPORT void PressKeyWith(USHORT virtualKey, USHORT modifiers);
// A character key with modifiers held (Ctrl+S, Alt+F).
PM_EXPORT void PressCharWith(char character, USHORT modifiers);

// Runs the calling thread's queue and waits for every other queue until
// none has anything left to do (sent, posted, input, paint), and for every
// thread without a queue (one just started, before it makes its own) until
// none runs. False when that did not happen within the time-out.
PM_EXPORT bool WaitIdle(int timeoutMilliseconds = 5000);
// The same for the queues only: threads without a queue (a worker that
// never makes one) may still run.
PM_EXPORT bool WaitQueuesIdle(int timeoutMilliseconds = 5000);
// Waits, without running the calling thread's queue, until every other
// queue is idle or waiting for the answer to a WinSendMsg, and no thread
// without a queue runs.
PM_EXPORT bool WaitOtherThreadsIdle(int timeoutMilliseconds = 5000);

// ------------------------------------------------------------------ clock
// Stops the system clock (message times, timers, double-click times): from
// now on it moves only by AdvanceClock, so that what timers do is the same
// at every run. For the whole process; the fixtures of the window system's
// tests start with it.
PM_EXPORT void UseTestClock();
// How many times WinAlarm sounded on the headless display.
PM_EXPORT int AlarmsSounded();
// Lets every queue run until idle (as WaitIdle), then moves the test clock
// on by that many milliseconds, stopping at each time a timer falls due on
// the way to let the queues run again, so a timer fires at its rate. False when the clock is not the
// test clock or the queues did not get idle.
PM_EXPORT bool AdvanceClock(ULONG milliseconds);

// ----------------------------------------------------------------- screen
// The display's window takes a new size, as when a person resizes it: the
// desktop follows and everything on it repaints.
PM_EXPORT void ResizeScreen(LONG width, LONG height);
// Colour 0x00RRGGBB of a point of the screen or of a window, in its
// coordinates (origin bottom left).
PM_EXPORT uint32_t ScreenPixel(LONG x, LONG y);
PM_EXPORT uint32_t WindowPixel(HWND hwnd, LONG x, LONG y);
// A window is saved as its area of the screen, as a person sees it.
PM_EXPORT bool SaveScreenPng(const std::string& path);
PM_EXPORT bool SaveWindowPng(HWND hwnd, const std::string& path);

// Faces from the DejaVu files by path with fixed hinting, whatever the
// machine's font configuration, so that images compare exactly.
PM_EXPORT bool UseTestFonts();
// Faces from the machine's font configuration again, as at the start of the
// process. The fixtures of the window system's tests start with it, so that
// no test draws with the faces an earlier one chose.
PM_EXPORT void UseMachineFonts();
// How many fonts the window system keeps loaded now (it keeps a bounded
// number, giving up the one used longest ago).
PM_EXPORT size_t LoadedFontCount();

// -------------------------------------------------------------- recording
struct RecordedMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  bool posted;       // from WinDispatchMsg, else sent
  int depth;         // window procedures running on that thread around it
  bool fromDefault;  // sent from inside WinDefWindowProc
};

// Every message any window procedure receives, from now until StopRecording.
PM_EXPORT void StartRecording();
PM_EXPORT std::vector<RecordedMessage> StopRecording();

// One row of an expected message sequence: the message number always
// compares; the fields named in `compare` as well.
enum : unsigned {
  MF_HWND = 0x01,
  MF_MP1 = 0x02,
  MF_MP2 = 0x04,
  MF_POSTED = 0x08,
  MF_DEFAULT = 0x10,
  MF_OPTIONAL = 0x100,  // the row may be missing
};
struct ExpectedMessage {
  ULONG msg;
  unsigned compare = 0;
  HWND hwnd = NULLHANDLE;
  MPARAM mp1 = nullptr;
  MPARAM mp2 = nullptr;
  bool posted = false;
  bool fromDefault = false;
};

// Empty when the recorded messages follow the rows in order, else what went
// wrong, for the test's failure message.
PM_EXPORT std::string CompareMessages(const std::vector<RecordedMessage>& recorded,
                                      const std::vector<ExpectedMessage>& expected);

// ------------------------------------------------- message boxes, task list
struct MessageBoxInfo {
  HWND hwnd;
  std::string text;
  std::string title;
  std::vector<std::string> buttons;  // left to right
};
// The message boxes open now, oldest first.
PM_EXPORT std::vector<MessageBoxInfo> OpenMessageBoxes();
// Clicks the button of that text in the middle; false when there is none.
PM_EXPORT bool PressMessageBoxButton(HWND messageBox, const std::string& buttonText);

// Frames created with FCF_TASKLIST, as the shell lists them, minimised
// ones as well.
struct TaskListEntry {
  HWND frame;
  std::string title;
};
PM_EXPORT std::vector<TaskListEntry> TaskList();
// What the shell's "switch to" does: the frame, restored when it is
// minimised, comes to the top and becomes active. False for a window that is
// not in the task list.
PM_EXPORT bool SwitchToTask(HWND frame);

// ------------------------------------------------------ automation channel
// The reply line (without its line end) the automation channel gives to one
// request line, answered on the calling thread as the channel's listener
// answers it; see platform/pm/automation/requests.h.
PM_EXPORT std::string AnswerAutomationRequest(const std::string& line);

}  // namespace pmtest
