/*
 * Drives a toolbar with simulated mouse input and checks what comes out: the pixels drawn, the
 * text of the status line and the messages that reach the parent. The fixture builds a parent, a
 * status line and a toolbar with three buttons, and the base fixture's window procedure gathers
 * the parent's WM_CONTROL and WM_COMMAND messages in `received`. Painting and posted input are
 * handled while the queue is drained, so a test waits for idle between acting and reading pixels.
 * Tests that need a toolbar in another condition build a second one on the same parent, which
 * shares the status line only if it is given it.
 */
#include <quorvane/status.h>
#include <quorvane/toolbar.h>

#include "windowfixture.h"

#include <string>
#include <type_traits>
#include <vector>

namespace {

// Also the low word of mp1 in the toolbar's WM_CONTROL, with the button's id in the high word:
// button 11 gives 50 + 11 * 65536 = 720946.
constexpr int ToolbarId = 50;
constexpr ULONG UpIcon = 1, DownIcon = 2, DisabledIcon = 3;
// Without an alpha byte, because Drawn() is compared with these values directly; IconPixels adds
// the 0xFF itself.
constexpr uint32_t UpColour = 0x2E8B57, DownColour = 0x1E3F9B, DisabledColour = 0x9A9A9A;

// 32 by 32 icons: a bevelled button with a square in its state's colour,
// raised when up, sunk and shifted when down, flat when disabled.
std::vector<uint32_t> IconPixels(uint32_t colour, bool sunk, bool flat) {
  std::vector<uint32_t> pixels(32 * 32);
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 32; ++column) {
      // The edges are two pixels wide: 0 and 1, 30 and 31. In a corner where both hold, such as
      // row 0, column 31, the bottom right colour wins because it is set last.
      bool topLeft = row < 2 || column < 2, bottomRight = row > 29 || column > 29;
      uint32_t light = 0xFFFFFFFF, dark = 0xFF606060, face = 0xFFC0C0C0;
      uint32_t pixel = face;
      if (!flat && topLeft) pixel = sunk ? dark : light;
      if (!flat && bottomRight) pixel = sunk ? light : dark;
      int shift = sunk ? 1 : 0;
      // The square covers 8 to 23, or 9 to 24 when sunk, so the point 16, 16 that Drawn() samples
      // lies inside it in either position.
      if (row >= 8 + shift && row < 24 + shift && column >= 8 + shift && column < 24 + shift) pixel = 0xFF000000 | colour;
      pixels[static_cast<size_t>(row * 32 + column)] = pixel;
    }
  return pixels;
}

class ToolbarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Static because the icons below hold plain pointers into these vectors, and the resource
    // table points at the icons in turn; the pixels must outlive this function.
    static const std::vector<uint32_t> up = IconPixels(UpColour, false, false),
                                       down = IconPixels(DownColour, true, false),
                                       disabled = IconPixels(DisabledColour, false, true);
    static const POINTERDATA icons[] = {{32, 32, 0, 0, up.data()}, {32, 32, 0, 0, down.data()},
                                        {32, 32, 0, 0, disabled.data()}};
    static const RESOURCE resources[] = {
        {RT_POINTER, UpIcon, &icons[0]}, {RT_POINTER, DownIcon, &icons[1]}, {RT_POINTER, DisabledIcon, &icons[2]}};
    ASSERT_TRUE(WinRegisterResources(NULLHANDLE, resources, 3));
    parent = MakeParent(600, 400, 10, 10);
    status = std::make_unique<C_STATUS>(parent);
    status->Display(600, 0);
    status->Text("Ready");
    toolbar = std::make_unique<C_TOOLBAR>(parent, ToolbarId, 40);
    toolbar->Status(status.get());
    toolbar->Display(1);
    // The buttons are 32 wide and start 36 apart, which leaves gaps of 4; the next free place is x
    // = 112. The third has a text of two characters on purpose, see the test of passive buttons.
    toolbar->AddButton(11, UpIcon, DownIcon, DisabledIcon, "Open a file", 4, 4);
    toolbar->AddButton(12, UpIcon, DownIcon, DisabledIcon, "Save the file", 40, 4);
    toolbar->AddButton(13, UpIcon, DownIcon, DisabledIcon, "ab", 76, 4);
    // Gets the first painting over with, so that a test begins with an empty queue.
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  void TearDown() override {
    // The toolbar was given a plain pointer to the status line, so it goes first. Both go before
    // the base class destroys the parent window and the message queue.
    toolbar.reset();
    status.reset();
    WindowTest::TearDown();
  }

  // Needs a living toolbar; a test that resets it must fetch its handles beforehand.
  HWND Button(int id) { return toolbar->ButtonWindow(id); }
  // The colour of the square in the middle of a button as drawn.
  uint32_t Drawn(int id) { return pmtest::WindowPixel(Button(id), 16, 16); }
  // A failed ASSERT_TRUE returns from this helper alone, so the calling test carries on.
  void Move(HWND hwnd, LONG x = 16, LONG y = 16) {
    pmtest::MoveMouse(hwnd, x, y);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  // At a person's pace: a second press soon after the first would be a double-click.
  void Press(HWND hwnd, LONG x = 16, LONG y = 16) {
    ASSERT_TRUE(pmtest::AdvanceClock(1000));
    pmtest::MoveMouse(hwnd, x, y);
    pmtest::PressButton1(hwnd, x, y);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  // Needs no Press before it: a test may also let go over a button that the program set down.
  void Release(HWND hwnd, LONG x = 16, LONG y = 16) {
    pmtest::MoveMouse(hwnd, x, y);
    pmtest::ReleaseButton1(hwnd, x, y);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  // A place of the band between the buttons.
  void MoveOntoBar() { Move(toolbar->window, 300, 20); }
  std::string StatusText() { return WindowText(status->window); }

  HWND parent = NULLHANDLE;
  std::unique_ptr<C_STATUS> status;
  std::unique_ptr<C_TOOLBAR> toolbar;
};

TEST_F(ToolbarTest, WindowsAreTheLibrarysClassesInTheirPlaces) {
  char text[32];
  WinQueryClassName(toolbar->window, sizeof text, text);
  EXPECT_STREQ(text, "ToolBar");
  EXPECT_EQ(WindowText(toolbar->window), "ToolBar");
  EXPECT_EQ(WinQueryWindow(toolbar->window, QW_OWNER), parent);
  EXPECT_EQ(WinQueryWindowULong(toolbar->window, QWS_ID), static_cast<ULONG>(ToolbarId));
  HWND button = Button(12);
  WinQueryClassName(button, sizeof text, text);
  EXPECT_STREQ(text, "TBarButton");
  EXPECT_EQ(WindowText(button), "TBarButton");
  EXPECT_EQ(WinQueryWindow(button, QW_PARENT), toolbar->window);
  EXPECT_EQ(WinQueryWindowULong(button, QWS_ID), 12u);
  SWP pos;
  WinQueryWindowPos(button, &pos);
  // AddButton was given the position 40, 4 but no size; the expected 32 by 32 is that of the
  // icons.
  EXPECT_EQ(std::vector<LONG>({pos.x, pos.y, pos.cx, pos.cy}), std::vector<LONG>({40, 4, 32, 32}));
  EXPECT_EQ(toolbar->count, 3);
  EXPECT_STREQ(toolbar->ButtonData(13)->text, "ab");
}

TEST_F(ToolbarTest, DisplayPlacesTheBandAlongTheTopOfTheParent) {
  C_TOOLBAR fresh(parent, 60, 40);
  EXPECT_FALSE(WinIsWindowVisible(fresh.window));  // hidden until shown
  // The result is the height taken up, 40 when shown and 0 when hidden.
  EXPECT_EQ(fresh.Display(1), 40);
  SWP pos;
  WinQueryWindowPos(fresh.window, &pos);
  // Window coordinates start at the bottom left, so the top band of a parent 400 high begins at
  // 400 - 40 = 360.
  EXPECT_EQ(std::vector<LONG>({pos.x, pos.y, pos.cx, pos.cy}), std::vector<LONG>({0, 360, 600, 40}));
  EXPECT_TRUE(WinIsWindowVisible(fresh.window));
  EXPECT_EQ(fresh.Display(0), 0);
  EXPECT_FALSE(WinIsWindowVisible(fresh.window));
}

TEST_F(ToolbarTest, HelpTextsFollowThePointerAndTheOldTextComesBack) {
  pmtest::StartRecording();
  Move(Button(11));
  EXPECT_EQ(StatusText(), "Open a file");
  Move(Button(11), 20, 20);  // still the same button: nothing changes
  Move(Button(12));
  EXPECT_EQ(StatusText(), "Save the file");
  MoveOntoBar();
  // The toolbar's reads of the text, apart from the status line's own when it paints.
  int reads = 0;
  // Holds the latest message seen at each depth of nested sends. For a message at depth 2,
  // around[1] is therefore the one whose handling sent it.
  std::vector<ULONG> around(64);
  for (const auto& m : pmtest::StopRecording()) {
    // Keeps both the index and the depth inside the 64 entries.
    if (m.depth < 0 || m.depth >= 63) continue;
    around[static_cast<size_t>(m.depth)] = m.msg;
    // Counts text queries sent directly from the handling of TBM_HOVER. The queries made by
    // StatusText() above come from the test itself and must not count.
    reads += m.hwnd == status->window && m.msg == WM_QUERYWINDOWPARAMS && m.depth > 0 &&
             around[static_cast<size_t>(m.depth - 1)] == TBM_HOVER;
  }
  EXPECT_EQ(StatusText(), "Ready");
  EXPECT_EQ(reads, 1);  // the status line's text was read once, at the first help text
  EXPECT_EQ(toolbar->hoverId, 0);
  EXPECT_EQ(toolbar->savedFlag, 0);
}

TEST_F(ToolbarTest, HelpTextIsShownAsItStandsNeverAsAFormat) {
  C_TOOLBAR other(parent, 61, 40);
  other.Status(status.get());
  other.Display(1);
  // Used as a format, %s and %n would fetch arguments that do not exist.
  other.AddButton(21, UpIcon, DownIcon, DisabledIcon, "100% %s %n done", 4, 4);
  // Text() takes a format itself, so the percent sign goes in as an argument. The old text must
  // come back as literally as the help text is shown.
  status->Text("%s", "50% left");
  ASSERT_TRUE(pmtest::WaitIdle());
  Move(other.ButtonWindow(21));
  EXPECT_EQ(StatusText(), "100% %s %n done");
  Move(other.window, 300, 20);
  EXPECT_EQ(StatusText(), "50% left");
}

TEST_F(ToolbarTest, PressAndReleaseOnAButtonIsOneClickTurnedIntoCommands) {
  Press(Button(11));
  EXPECT_EQ(toolbar->ButtonData(11)->state, 2);
  EXPECT_EQ(Drawn(11), DownColour);
  EXPECT_EQ(toolbar->pressedFlag, 1);
  Release(Button(11));
  EXPECT_EQ(toolbar->ButtonData(11)->state, 1);
  EXPECT_EQ(Drawn(11), UpColour);
  EXPECT_EQ(toolbar->pressedFlag, 0);
  // One message for the whole press and release, and no command yet: those come from Control().
  const ParentMessage click{WM_CONTROL, ToolbarId | 11UL << 16, 0};
  ASSERT_EQ(received, std::vector<ParentMessage>({click}));

  // Rows of button id and command, ended by {0, 0}. Button 11 matches the second and fourth rows,
  // giving 301 and 303 in table order; 304 stands after the end and is not sent.
  static const int table[][2] = {{12, 300}, {11, 301}, {13, 302}, {11, 303}, {0, 0}, {11, 304}};
  received.clear();
  toolbar->Control(click.mp1, 0, table);
  // There is no wait before this, so the commands must have arrived by the time Control() returns.
  EXPECT_EQ(received, std::vector<ParentMessage>({{WM_COMMAND, 301, 0}, {WM_COMMAND, 303, 0}}));
}

// A button owns its help text, so no copy of it may release the text again.
static_assert(!std::is_copy_constructible_v<C_BUTTON> && !std::is_copy_assignable_v<C_BUTTON>);

TEST_F(ToolbarTest, AQuickSecondClickIsASecondClick) {
  Move(Button(11));
  // Presentation Manager reports the second press as a double-click message instead of a
  // button-down, so the button has to treat that as a press too or the second click is lost.
  pmtest::DoubleClick(Button(11), 16, 16);
  ASSERT_TRUE(pmtest::WaitIdle());
  const ParentMessage click{WM_CONTROL, ToolbarId | 11UL << 16, 0};
  EXPECT_EQ(received, std::vector<ParentMessage>({click, click}));
  EXPECT_EQ(toolbar->ButtonData(11)->state, 1);
}

TEST_F(ToolbarTest, LeavingAPressedButtonOntoTheBarIsNoClick) {
  Press(Button(12));
  EXPECT_EQ(Drawn(12), DownColour);
  MoveOntoBar();
  // Leaving already puts the button up and clears the flag, while the mouse button is still held;
  // the release that follows finds nothing to report.
  EXPECT_EQ(toolbar->ButtonData(12)->state, 1);
  EXPECT_EQ(toolbar->pressedFlag, 0);
  pmtest::ReleaseButton1(toolbar->window, 300, 20);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Drawn(12), UpColour);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(StatusText(), "Ready");
}

TEST_F(ToolbarTest, ButtonWithATwoCharacterTextIsPassive) {
  Move(Button(13));
  EXPECT_EQ(StatusText(), "Ready");
  Press(Button(13));
  // A passive button does not even look pressed, besides showing no help and sending nothing.
  EXPECT_EQ(Drawn(13), UpColour);
  Release(Button(13));
  EXPECT_TRUE(received.empty());

  // Three characters are enough to make a button active.
  toolbar->AddButton(14, UpIcon, DownIcon, DisabledIcon, "abc", 112, 4);
  ASSERT_TRUE(pmtest::WaitIdle());
  Move(Button(14));
  EXPECT_EQ(StatusText(), "abc");
  Press(Button(14));
  Release(Button(14));
  EXPECT_EQ(received, std::vector<ParentMessage>({{WM_CONTROL, ToolbarId | 14UL << 16, 0}}));
}

TEST_F(ToolbarTest, DisabledButtonShowsItsIconAndIgnoresClicksUntilEnabled) {
  toolbar->ButtonEnable(11, 0);
  ASSERT_TRUE(pmtest::WaitIdle());
  // The states are 1 for up, 2 for down and -1 for disabled.
  EXPECT_EQ(toolbar->ButtonData(11)->state, -1);
  EXPECT_EQ(Drawn(11), DisabledColour);
  Press(Button(11));
  Release(Button(11));
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(Drawn(11), DisabledColour);

  toolbar->ButtonEnable(11, 1);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Drawn(11), UpColour);
  Press(Button(11));
  Release(Button(11));
  // Exactly one: the click made while disabled was not kept for later.
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(ToolbarTest, ButtonSetDownByTheProgramReportsAClickOnRelease) {
  toolbar->ButtonState(12, 2);
  // Toggling swaps up and down, so the second call below brings button 11 back up.
  toolbar->ButtonToggle(11);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Drawn(12), DownColour);
  EXPECT_EQ(Drawn(11), DownColour);
  toolbar->ButtonToggle(11);
  toolbar->ButtonToggle(99);  // no such button: nothing happens
  toolbar->ButtonState(99, 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Drawn(11), UpColour);
  // No press came first; being down is enough for a release to count as a click.
  Release(Button(12));
  EXPECT_EQ(received, std::vector<ParentMessage>({{WM_CONTROL, ToolbarId | 12UL << 16, 0}}));
}

TEST_F(ToolbarTest, SearchesByIdTakeTheFirstButtonAndRepaintTakesAnIndex) {
  // A repeated id is accepted, but searches by id stop at the first match, so this button can be
  // reached by index alone.
  toolbar->AddButton(11, UpIcon, DownIcon, DisabledIcon, "again", 112, 4);
  EXPECT_EQ(toolbar->ButtonData(11), &toolbar->buttons[0]);
  EXPECT_EQ(toolbar->ButtonWindow(11), toolbar->buttons[0].window);
  EXPECT_EQ(toolbar->ButtonData(99), nullptr);
  EXPECT_EQ(toolbar->ButtonWindow(99), 0u);
  // Lets the new button paint, so that an update region found below can come only from
  // ButtonRepaint.
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL update;
  toolbar->ButtonRepaint(1);
  // Checked without waiting, since painting would empty the update region again.
  EXPECT_TRUE(WinQueryUpdateRect(toolbar->buttons[1].window, &update));
  EXPECT_FALSE(WinQueryUpdateRect(toolbar->buttons[0].window, &update));
  toolbar->ButtonRepaint(7);  // past the buttons: nothing
}

TEST_F(ToolbarTest, TwentyButtonsAtMost) {
  C_TOOLBAR full(parent, 62, 40);
  // AddButton returns the new window, or 0 once the toolbar is full.
  for (int i = 1; i <= 20; ++i) EXPECT_NE(full.AddButton(i, UpIcon, DownIcon, DisabledIcon, "button", i * 4, 4), 0u);
  EXPECT_EQ(full.AddButton(21, UpIcon, DownIcon, DisabledIcon, "button", 0, 4), 0u);
  EXPECT_EQ(full.count, 20);
  EXPECT_EQ(full.ButtonData(21), nullptr);
}

TEST_F(ToolbarTest, WithoutAStatusLineTheHelpTextGoesNowhere) {
  C_TOOLBAR bare(parent, 63, 40);
  bare.Display(1);
  bare.AddButton(31, UpIcon, DownIcon, DisabledIcon, "Mail", 4, 4);
  ASSERT_TRUE(pmtest::WaitIdle());
  Move(bare.ButtonWindow(31));
  // The hovered button is tracked even when there is nowhere to show its text.
  EXPECT_EQ(bare.hoverId, 31);
  Move(bare.window, 300, 20);
  EXPECT_EQ(bare.hoverId, 0);
  // This status line belongs to the fixture's toolbar and must stay untouched.
  EXPECT_EQ(StatusText(), "Ready");
}

TEST_F(ToolbarTest, BandIsDrawnWithItsTwoFramesAndButtonsInEveryState) {
  toolbar->ButtonState(12, 2);
  toolbar->ButtonEnable(13, 0);
  // Its wait also paints the two state changes above.
  Move(Button(11));
  SWP pos;
  WinQueryWindowPos(toolbar->window, &pos);
  HWND band = toolbar->window;
  uint32_t menu = ScreenColour(SYSCLR_MENU), dark = ScreenColour(SYSCLR_BUTTONDARK),
           light = ScreenColour(SYSCLR_BUTTONLIGHT);
  // With equal colours the frame checks below would prove nothing.
  ASSERT_NE(dark, light);
  EXPECT_EQ(pmtest::WindowPixel(band, 300, 20), menu);
  EXPECT_EQ(pmtest::WindowPixel(band, 300, 0), dark);                // outer bottom
  EXPECT_EQ(pmtest::WindowPixel(band, 300, 1), dark);                // inner bottom
  // One pixel in from the edge: the outermost column is pos.cx - 1.
  EXPECT_EQ(pmtest::WindowPixel(band, pos.cx - 2, 20), dark);        // inner right
  EXPECT_EQ(pmtest::WindowPixel(band, 300, pos.cy - 2), light);      // inner top
  EXPECT_EQ(pmtest::WindowPixel(band, 0, 20), light);                // outer left
  EXPECT_EQ(pmtest::WindowPixel(band, 1, 20), light);                // inner left
  EXPECT_EQ(std::vector<uint32_t>({Drawn(11), Drawn(12), Drawn(13)}),
            std::vector<uint32_t>({UpColour, DownColour, DisabledColour}));
  EXPECT_EQ(StatusText(), "Open a file");
  EXPECT_TRUE(pmtest::SaveWindowPng(parent, QUORVANE_TEST_OUTPUT "/toolbar.png"));
}

TEST_F(ToolbarTest, ButtonsOutlivedByTheirWindowsAreLeftAlone) {
  // Fetched before the reset, as Button() goes through the toolbar.
  HWND band = toolbar->window, button = Button(11);
  // The windows stay behind as children of the parent. The painting and mouse input that follow
  // must cope without the object, so neither a click nor a help text may appear.
  toolbar.reset();
  WinInvalidateRect(band, nullptr, TRUE);
  pmtest::MoveMouse(button, 16, 16);
  pmtest::PressButton1(button, 16, 16);
  pmtest::ReleaseButton1(button, 16, 16);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(StatusText(), "Ready");
}

}  // namespace
