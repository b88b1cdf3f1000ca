// Mouse and keyboard driven through the test driver, routed like a
// person's input.
#include "pm_fixture.h"

#include <functional>
#include <thread>
#include <tuple>

namespace {

// Drives mouse and key events at windows and checks which window gets them, in what order, with
// which coordinates and flags, and on which thread. A test makes its windows, hooks them with a
// handler, injects events through pmtest, and calls WaitIdle before it looks at what the handlers
// recorded. Watch records into the fixture's list, while tests that need other details keep
// records of their own. Points are given relative to a named window and arrive relative to the
// window that receives them, with y counting up from the bottom.
struct Input {
  HWND hwnd;
  ULONG msg;
  SHORT x;
  SHORT y;
  bool operator==(const Input&) const = default;
};

// Lets a failed comparison print readable entries. std::hex stays set on a stream, so it is
// switched back before the coordinates are written.
std::ostream& operator<<(std::ostream& out, const Input& i) {
  return out << "{" << i.hwnd << ", 0x" << std::hex << i.msg << std::dec << ", " << i.x << ", " << i.y << "}";
}

class InputRouting : public PmTest {
 protected:
  // Mouse messages each window gets, with their points.
  void Watch(HWND hwnd) {
    Handle(hwnd, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      // The range covers move, button 1 down and button 1 up, which have consecutive numbers; a
      // double-click lies just above it and is not recorded. The casts bring back the sign of a
      // point outside the window: a y of -10 travels as 65526.
      if (msg >= WM_MOUSEMOVE && msg <= WM_BUTTON1UP) seen.push_back({h, msg, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))});
      // Capture is taken while the press is being handled, so the moves after it already go to the
      // grabber. No window matches a grabber of NULLHANDLE, so by default nothing is captured.
      if (msg == WM_BUTTON1DOWN && h == grabber) WinSetCapture(HWND_DESKTOP, h);
      if (msg == WM_BUTTON1UP && h == grabber) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
  }
  // Grows through the whole test in order of arrival, so one comparison checks both the content
  // and the order of the messages.
  std::vector<Input> seen;
  // The window that holds the capture while button 1 is down. Set it before the press, as the
  // handler reads it when the message arrives.
  HWND grabber = NULLHANDLE;
};

TEST_F(InputRouting, MouseReachesTheWindowUnderThePointerInItsCoordinates) {
  HWND frame = Create(HWND_DESKTOP, 100, 100, 200, 200);
  HWND inner = Create(frame, 10, 10, 50, 50);
  // Covers the whole frame but is made without WS_VISIBLE, so input has to pass it by. It is
  // watched too, so a message that went to it would show up in the list.
  HWND hidden = Create(frame, 0, 0, 200, 200, 0);
  for (HWND h : {frame, inner, hidden}) Watch(h);
  // Inner starts at 10, 10 in the frame, so the frame's 20, 30 is inner's 10, 20.
  pmtest::Click(frame, 20, 30);
  // Inner ends at 60, 60, so this point belongs to the frame itself.
  pmtest::MoveMouse(frame, 150, 150);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Input>{{inner, WM_MOUSEMOVE, 10, 20},
                                      {inner, WM_BUTTON1DOWN, 10, 20},
                                      {inner, WM_BUTTON1UP, 10, 20},
                                      {frame, WM_MOUSEMOVE, 150, 150}}));
  POINTL pointer;
  WinQueryPointerPos(HWND_DESKTOP, &pointer);
  // The pointer is reported in desktop coordinates: the frame's origin 100 plus 150.
  EXPECT_EQ(pointer.x, 250);
  EXPECT_EQ(pointer.y, 250);
}

TEST_F(InputRouting, ChildrenOfADisabledWindowGetNoMouseInput) {
  HWND frame = Create(HWND_DESKTOP, 100, 100, 200, 200);
  HWND inner = Create(frame, 10, 10, 50, 50);
  for (HWND h : {frame, inner}) Watch(h);
  // Only the frame is disabled. Inner keeps its own enabled state, so what stops the click is the
  // state of its parent.
  WinEnableWindow(frame, FALSE);
  pmtest::Click(inner, 5, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(seen.empty());
  WinEnableWindow(frame, TRUE);
  // The ignored click already brought the pointer here, so no move comes before this press. The
  // press also counts as a first one: a double-click would be missing from the list.
  pmtest::Click(inner, 5, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Input>{{inner, WM_BUTTON1DOWN, 5, 5}, {inner, WM_BUTTON1UP, 5, 5}}));
  pmtest::MoveMouse(HWND_DESKTOP, 0, 0);  // the tests after this one expect the pointer elsewhere
  ASSERT_TRUE(pmtest::WaitIdle());
}

TEST_F(InputRouting, CaptureTakesTheMouseWhereverThePointerGoes) {
  HWND frame = Create(HWND_DESKTOP, 100, 100, 200, 200);
  HWND slider = Create(frame, 10, 10, 50, 50);
  HWND other = Create(HWND_DESKTOP, 400, 100, 50, 50);
  for (HWND h : {frame, slider, other}) Watch(h);
  grabber = slider;
  pmtest::PressButton1(slider, 5, 5);
  // This is 410, 110 on the desktop, and the slider starts at 110, 110, so the slider sees 300, 0.
  pmtest::MoveMouse(other, 10, 10);  // far outside the slider
  ASSERT_TRUE(pmtest::WaitIdle());     // else it merges with the move to the release point
  // The frame's 100, 0 is 200, 100 on the desktop, which is 90, -10 for the slider. It gets the
  // release although the pointer is outside it.
  pmtest::ReleaseButton1(frame, 100, 0);
  pmtest::MoveMouse(other, 20, 20);  // capture released with the button
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Input>{{slider, WM_MOUSEMOVE, 5, 5},
                                      {slider, WM_BUTTON1DOWN, 5, 5},
                                      {slider, WM_MOUSEMOVE, 300, 0},
                                      {slider, WM_MOUSEMOVE, 90, -10},
                                      {slider, WM_BUTTON1UP, 90, -10},
                                      {other, WM_MOUSEMOVE, 20, 20}}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(InputRouting, DisabledWindowsGetNoMouseInput) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  std::vector<ULONG> enables;
  Handle(w, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // mp1 carries the new state, so the list shows one message for each change, first FALSE and
    // then TRUE.
    if (msg == WM_ENABLE) enables.push_back(LONGFROMMP(mp1));
    // Just the press is kept here, which is why the expected list has no move or release.
    if (msg == WM_BUTTON1DOWN) seen.push_back({h, msg, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))});
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  WinEnableWindow(w, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(w));
  pmtest::Click(w, 10, 10);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(seen.empty());
  WinEnableWindow(w, TRUE);
  // A different point from the click before, so that an earlier press delivered late could not
  // pass for this one.
  pmtest::Click(w, 20, 20);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Input>{{w, WM_BUTTON1DOWN, 20, 20}}));
  EXPECT_EQ(enables, (std::vector<ULONG>{FALSE, TRUE}));
}

// The click's own way to its point is a move of its own.
TEST_F(InputRouting, MovesInARowArriveAsTheLastOne) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  Watch(w);
  // There is no WaitIdle between the moves, so they are still pending together and only the last,
  // at 5, 5, is delivered.
  for (LONG x = 1; x <= 5; ++x) pmtest::MoveMouse(w, x, x);
  pmtest::Click(w, 50, 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Input>{{w, WM_MOUSEMOVE, 5, 5},
                                      {w, WM_MOUSEMOVE, 50, 50},
                                      {w, WM_BUTTON1DOWN, 50, 50},
                                      {w, WM_BUTTON1UP, 50, 50}}));
}

// A drag that moves and then lets go somewhere else shows both places.
TEST_F(InputRouting, DragMovesAndReleasesWhereTheTestSays) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  grabber = w;
  Watch(w);
  pmtest::PressButton1(w, 10, 10);
  // No WaitIdle follows, yet this point has to arrive as a move of its own and not be swallowed by
  // the move to 60, 60.
  pmtest::MoveMouse(w, 30, 30);
  pmtest::ReleaseButton1(w, 60, 60);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Input>{{w, WM_MOUSEMOVE, 10, 10},
                                      {w, WM_BUTTON1DOWN, 10, 10},
                                      {w, WM_MOUSEMOVE, 30, 30},
                                      {w, WM_MOUSEMOVE, 60, 60},
                                      {w, WM_BUTTON1UP, 60, 60}}));
}

TEST_F(InputRouting, ButtonMessagesCarryTheKeysHeldWithThem) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  // Each message with the KC_ flags from the upper half of its mp2.
  std::vector<std::pair<ULONG, USHORT>> keys;
  Handle(w, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1UP || msg == WM_BUTTON1DBLCLK)
      keys.push_back({msg, USHORT(SHORT2FROMMP(mp2))});
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  // The second click comes at once: a double-click, which carries the keys
  // as well.
  pmtest::Click(w, 10, 10);
  pmtest::Click(w, 10, 10, KC_SHIFT);
  // The double-click used up the pair before it, so this third press is a plain down again. It is
  // not released here, so the list ends with it.
  pmtest::PressButton1(w, 10, 10, KC_CTRL | KC_SHIFT);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(keys, (std::vector<std::pair<ULONG, USHORT>>{{WM_BUTTON1DOWN, 0},
                                                         {WM_BUTTON1UP, 0},
                                                         {WM_BUTTON1DBLCLK, KC_SHIFT},
                                                         {WM_BUTTON1UP, KC_SHIFT},
                                                         {WM_BUTTON1DOWN, KC_CTRL | KC_SHIFT}}));
}

TEST_F(InputRouting, APressSoonAndNearTheOneBeforeIsADoubleClick) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND beside = Create(HWND_DESKTOP, 100, 0, 100, 100);
  ULONG time = ULONG(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME));
  // One distance serves for both directions, which the check against SV_CYDBLCLK below makes sure
  // of.
  LONG near = WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK);
  ASSERT_EQ(time, 500u);
  ASSERT_EQ(near, WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK));
  // Overwritten by each press on either window, so after two clicks it tells how the second one
  // arrived.
  ULONG second = 0;
  for (HWND h : {w, beside})
    Handle(h, [&](HWND hh, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) second = msg;
      return WinDefWindowProc(hh, msg, mp1, mp2);
    });
  // The first click at x 97 of w; the second dx and dy from it, on the
  // screen.
  struct Case {
    const char* what;
    ULONG wait;  // milliseconds between the two clicks
    LONG dx, dy;
    ULONG expected;
  } cases[] = {
      {"at once", 0, 0, 0, WM_BUTTON1DBLCLK},
      {"just in time", time, 0, 0, WM_BUTTON1DBLCLK},
      {"too late", time + 1, 0, 0, WM_BUTTON1DOWN},
      {"near enough", 0, -near, near, WM_BUTTON1DBLCLK},
      {"too far across", 0, -near - 1, 0, WM_BUTTON1DOWN},
      {"too far down", 0, 0, -near - 1, WM_BUTTON1DOWN},
      {"near, but on the window beside", 0, 3, 0, WM_BUTTON1DOWN},
  };
  for (const Case& c : cases) {
    // Each case starts after a pause, so its first click is a single one.
    ASSERT_TRUE(pmtest::AdvanceClock(time + 1));
    pmtest::Click(w, 97, 50);
    ASSERT_TRUE(pmtest::AdvanceClock(c.wait));
    // Given on the desktop so that the point may fall on either window. As w starts at 0, 0, its
    // coordinates are the same as the desktop's.
    pmtest::Click(HWND_DESKTOP, 97 + c.dx, 50 + c.dy);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(second, c.expected) << c.what;
  }
  // A third press in a row starts the next pair.
  pmtest::Click(w, 50, 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(second, WM_BUTTON1DOWN) << "after a double-click";
  // Same point and no time passed since the press before, so the two make a pair.
  pmtest::Click(w, 50, 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(second, WM_BUTTON1DBLCLK);
}

using CrossThreadInput = InputRouting;

TEST_F(CrossThreadInput, MouseOverAnotherThreadsWindowIsHandledOnThatThread) {
  QueueThread other;
  HWND remote = NULLHANDLE;
  std::thread::id handledOn;
  ULONG clicks = 0;
  // Declared out here because the window keeps only its address: it has to live until the window
  // is destroyed at the end of the test.
  Handler handler = [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_BUTTON1UP) {
      ++clicks;
      handledOn = std::this_thread::get_id();
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
  };
  std::thread::id otherThread;
  // Created inside Run, so the window belongs to the other thread and its messages are dispatched
  // there. The click below reads remote, so this has to be finished first.
  other.Run([&] {
    otherThread = std::this_thread::get_id();
    remote = Create(HWND_DESKTOP, 600, 0, 50, 50);
    WinSetWindowPtr(remote, kHandlerWord, &handler);
  });
  pmtest::Click(remote, 10, 10);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(clicks, 1u);
  EXPECT_EQ(handledOn, otherThread);
  // A window has to be destroyed by the thread that made it, and this happens while the handler
  // still exists.
  other.Run([&] { WinDestroyWindow(remote); });
}

TEST_F(InputRouting, KeysGoToTheFocusThenUpToItsParent) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND field = Create(parent, 0, 0, 50, 20);
  // The field takes letters; everything else it leaves to the default.
  Handle(field, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // TRUE means handled, so letters stop here. Enter does carry a character, but '\r' is below
    // 'a', and the left arrow has no KC_CHAR at all; both go on to the default procedure.
    if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_CHAR) && SHORT1FROMMP(mp2) >= 'a') return MRFROMLONG(TRUE);
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  WinSetFocus(HWND_DESKTOP, field);
  pmtest::StartRecording();
  pmtest::TypeText("ab");
  pmtest::PressKey(VK_ENTER);
  pmtest::PressKey(VK_LEFT);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<pmtest::RecordedMessage> record = pmtest::StopRecording();
  // Recording catches other messages as well; only the keys matter to the comparison.
  std::erase_if(record, [](const pmtest::RecordedMessage& r) { return r.msg != WM_CHAR; });
  constexpr unsigned kAll = pmtest::MF_HWND | pmtest::MF_MP1 | pmtest::MF_MP2 | pmtest::MF_DEFAULT;
  // Builds the two parameters of WM_CHAR: the flags with a repeat count of 1 above them, then the
  // character with the virtual key above it.
  auto key = [](USHORT flags, USHORT character, USHORT vk) {
    return std::pair{MPFROM2SHORT(flags, 1), MPFROM2SHORT(character, vk)};
  };
  auto [a1, a2] = key(KC_CHAR, 'a', 0);
  auto [b1, b2] = key(KC_CHAR, 'b', 0);
  auto [enter1, enter2] = key(KC_CHAR | KC_VIRTUALKEY, '\r', VK_ENTER);
  auto [left1, left2] = key(KC_VIRTUALKEY, 0, VK_LEFT);
  // Letters appear once, at the field. Enter and the arrow appear twice with the same parameters,
  // since the default procedure hands an unused key to the parent.
  EXPECT_EQ(pmtest::CompareMessages(record, {{WM_CHAR, kAll, field, a1, a2, true, false},
                                             {WM_CHAR, kAll, field, b1, b2, true, false},
                                             {WM_CHAR, kAll, field, enter1, enter2, true, false},
                                             {WM_CHAR, kAll, parent, enter1, enter2, false, true},
                                             {WM_CHAR, kAll, field, left1, left2, true, false},
                                             {WM_CHAR, kAll, parent, left1, left2, false, true}}),
            "");
}

TEST_F(InputRouting, HeldShiftControlAndAltTravelWithTheKey) {
  HWND field = Create(HWND_DESKTOP, 0, 0, 50, 20);
  std::vector<std::pair<USHORT, USHORT>> keys;  // flags, virtual key
  Handle(field, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_CHAR) return WinDefWindowProc(h, msg, mp1, mp2);
    keys.push_back({USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp2))});
    return MRFROMLONG(TRUE);
  });
  WinSetFocus(HWND_DESKTOP, field);
  pmtest::PressKeyWith(VK_LEFT, KC_SHIFT);
  pmtest::PressKeyWith(VK_INSERT, KC_CTRL | KC_ALT);
  ASSERT_TRUE(pmtest::WaitIdle());
  // The flags are compared whole, so an extra one would fail too. Shift, Ctrl and Alt show up only
  // as flags and not as keys of their own.
  EXPECT_EQ(keys, (std::vector<std::pair<USHORT, USHORT>>{{KC_VIRTUALKEY | KC_SHIFT, VK_LEFT},
                                                          {KC_VIRTUALKEY | KC_CTRL | KC_ALT, VK_INSERT}}));
}

// A WM_CONTEXTMENU as its window saw it, with the point in that window's coordinates. fromPointer
// is TRUE when the mouse asked and FALSE when the keyboard did.
struct ContextMenuRequest {
  HWND hwnd;
  SHORT x, y;
  BOOL fromPointer;
  bool operator==(const ContextMenuRequest&) const = default;
};

TEST_F(InputRouting, AClickOfButtonTwoOrShiftF10AsksForAContextMenu) {
  HWND parent = Create(HWND_DESKTOP, 100, 100, 200, 200);
  HWND child = Create(parent, 10, 10, 50, 50);
  std::vector<ContextMenuRequest> requests;
  // Both windows are watched, so a request that also reached the parent would show as a second
  // entry.
  for (HWND h : {parent, child})
    Handle(h, [&](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_CONTEXTMENU)
        requests.push_back({w, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)), BOOL(SHORT1FROMMP(mp2))});
      return WinDefWindowProc(w, msg, mp1, mp2);
    });
  // The keyboard cases depend on this, as Shift+F10 goes to the window with the focus.
  WinSetFocus(HWND_DESKTOP, child);
  // The parent's 30, 40 is the child's 20, 30, as the child starts at 10, 10. The point 150, 150
  // lies outside the child, so a release there ends on a different window from the press.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<ContextMenuRequest> expected;
  } cases[] = {
      {"a click of button 2, at the point clicked",
       [&] {
         pmtest::PressMouseButton(parent, 30, 40, 2);
         pmtest::ReleaseMouseButton(parent, 30, 40, 2);
       },
       {{child, 20, 30, TRUE}}},
      {"pressed on one window and released on another: no click",
       [&] {
         pmtest::PressMouseButton(parent, 30, 40, 2);
         pmtest::ReleaseMouseButton(parent, 150, 150, 2);
       },
       {}},
      {"button 1 and button 3 ask for none", [&] {
         pmtest::Click(parent, 150, 150);
         pmtest::PressMouseButton(parent, 150, 150, 3);
         pmtest::ReleaseMouseButton(parent, 150, 150, 3);
       }, {}},
      {"Shift+F10, to the focus", [] { pmtest::PressKeyWith(VK_F10, KC_SHIFT); }, {{child, 0, 0, FALSE}}},
      {"Ctrl+F10 is no such key", [] { pmtest::PressKeyWith(VK_F10, KC_CTRL); }, {}},
  };
  for (const Case& c : cases) {
    requests.clear();
    c.act();
    ASSERT_TRUE(pmtest::WaitIdle()) << c.what;
    EXPECT_EQ(requests, c.expected) << c.what;
  }
}

TEST_F(InputRouting, AWindowProcedureReadsTheKeysButtonsPlaceAndTimeOfItsMessage) {
  // With the test's clock, time moves on only as the test says, so the difference checked at the
  // end can be exact.
  pmtest::UseTestClock();
  HWND hwnd = Create(HWND_DESKTOP, 100, 100, 200, 200);
  struct Seen {
    ULONG msg;
    bool shift, ctrl, alt, button1, button2;
    POINTL where;
    ULONG time;
  };
  // Hides the fixture's list of the same name; Watch is not used in this test.
  std::vector<Seen> seen;
  Handle(hwnd, [&](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CHAR || (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON2UP)) {
      // The top bit of the key state tells whether the key is down. Buttons are asked for in the
      // same way, as virtual keys.
      auto down = [](LONG vk) { return (WinGetKeyState(HWND_DESKTOP, vk) & 0x8000) != 0; };
      Seen s{msg, down(VK_SHIFT), down(VK_CTRL), down(VK_ALT), down(VK_BUTTON1), down(VK_BUTTON2), {}, 0};
      // Position and time belong to the message being handled, so they have to be read inside the
      // handler.
      WinQueryMsgPos(hab, &s.where);
      s.time = WinQueryMsgTime(hab);
      seen.push_back(s);
    }
    return WinDefWindowProc(w, msg, mp1, mp2);
  });
  WinSetFocus(HWND_DESKTOP, hwnd);
  pmtest::PressButton1(hwnd, 10, 20, KC_SHIFT);
  // Shift was held for the event before only, so this one reports no shift, but button 1 is still
  // down.
  pmtest::PressMouseButton(hwnd, 10, 20, 2);
  ASSERT_TRUE(pmtest::AdvanceClock(300));
  pmtest::ReleaseButton1(hwnd, 30, 40);
  pmtest::ReleaseMouseButton(hwnd, 30, 40, 2, KC_CTRL);
  pmtest::PressKeyWith(VK_LEFT, KC_ALT | KC_SHIFT);
  ASSERT_TRUE(pmtest::WaitIdle());
  // The loop below indexes the five expected rows by the size of this list, so a longer one must
  // stop here.
  ASSERT_EQ(seen.size(), 5u);
  // The window starts at 100, 100, so 10, 20 becomes 110, 120 on the screen. A button's own
  // message already counts: down at its press, up at its release. The key reports the place where
  // the pointer was left.
  struct Expected {
    ULONG msg;
    bool shift, ctrl, alt, button1, button2;
    LONG x, y;
  } expected[] = {
      {WM_BUTTON1DOWN, true, false, false, true, false, 110, 120},
      {WM_BUTTON2DOWN, false, false, false, true, true, 110, 120},
      {WM_BUTTON1UP, false, false, false, false, true, 130, 140},
      {WM_BUTTON2UP, false, true, false, false, false, 130, 140},
      {WM_CHAR, true, false, true, false, false, 130, 140},
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& s = seen[i];
    const Expected& e = expected[i];
    EXPECT_EQ(s.msg, e.msg) << i;
    EXPECT_EQ(std::tuple(s.shift, s.ctrl, s.alt, s.button1, s.button2),
              std::tuple(e.shift, e.ctrl, e.alt, e.button1, e.button2))
        << i;
    EXPECT_EQ(std::pair(s.where.x, s.where.y), std::pair(e.x, e.y)) << i << ": the screen point";
  }
  // Entries 1 and 2 are the last press and the first release, on either side of the 300 ms step.
  EXPECT_EQ(seen[2].time - seen[1].time, 300u) << "the system clock when the event came";
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_ENTER), 0) << "no key's release is known";
}

TEST_F(InputRouting, DriverFindsWindowsByIdClassAndText) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, 7);
  HWND child = WinCreateWindow(parent, kTestClass, "OK", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 42,
                               nullptr, nullptr);
  // The child is two levels below the desktop, so the search has to go deeper than direct
  // children.
  EXPECT_EQ(pmtest::FindWindowById(HWND_DESKTOP, 42), child);
  EXPECT_EQ(pmtest::FindWindowById(parent, 7), NULLHANDLE);  // only below the given window
  EXPECT_EQ(pmtest::FindWindowByText(parent, "OK"), child);
  EXPECT_EQ(pmtest::FindWindowByClass(parent, kTestClass), child);
  EXPECT_EQ(pmtest::FindWindowByText(parent, "Cancel"), NULLHANDLE);
}

}  // namespace
