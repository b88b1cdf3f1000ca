// The toolbar and its picture buttons, driven with the mouse as a person
// drives them: help texts in the status line, presses, clicks and commands.
#include "fixture.h"

namespace {

constexpr int kToolbarId = 300, kBareToolbarId = 302, kOpen = 101, kSave = 102, kPassive = 103, kShort = 104;
constexpr ULONG kOpenCommand = 1001, kSaveCommand = 1002, kSaveAsCommand = 1003;
constexpr uint32_t kUp = 0xC00000, kDown = 0x00C000, kDisabled = 0x808080;

class C_OWNER : public C_WINDOW_STD {
 public:
  using C_WINDOW_STD::C_WINDOW_STD;
  // Only what the toolbars report: the status line notifies its owner too.
  MRESULT MsgControl(void* mp1, void* mp2) {
    if (SHORT1FROMMP(mp1) == kToolbarId || SHORT1FROMMP(mp1) == kBareToolbarId)
      controls.push_back({LONGFROMMP(mp1), LONGFROMMP(mp2)});
    return nullptr;
  }
  MRESULT MsgCommand(void* mp1, void*) {
    commands.push_back(LONGFROMMP(mp1));
    return nullptr;
  }
  std::vector<std::pair<ULONG, ULONG>> controls;
  std::vector<ULONG> commands;
};

T_MSG_TABLE kOwnerMessages[] = {{WM_CONTROL, MsgHandler(&C_OWNER::MsgControl)},
                                {WM_COMMAND, MsgHandler(&C_OWNER::MsgCommand)},
                                {WM_PAINT, MsgHandler(&C_WINDOW_STD::MsgPaint)},
                                {0, nullptr}};

// Pointers of one colour each, 32 × 32.
const std::vector<uint32_t> kRed(32 * 32, 0xFF000000 | kUp), kGreen(32 * 32, 0xFF000000 | kDown),
    kGrey(32 * 32, 0xFF000000 | kDisabled);
const POINTERDATA kUpPicture{32, 32, 0, 0, kRed.data()}, kDownPicture{32, 32, 0, 0, kGreen.data()},
    kDisabledPicture{32, 32, 0, 0, kGrey.data()};

T_BUTTON_TABLE kButtons[] = {{kOpen, 1, 2, 3, "Open a file", 4, 4},
                             {kSave, 1, 2, 3, "Save the file", 40, 4},
                             {kPassive, 1, 2, 3, "ab", 76, 4},
                             {kShort, 1, 2, 3, "abc", 112, 4},
                             {0, 0, 0, 0, nullptr, 0, 0}};

class Toolbar : public VistrelTest {
 protected:
  void SetUp() override {
    VistrelTest::SetUp();
    RESOURCE pictures[] = {{RT_POINTER, 1, &kUpPicture}, {RT_POINTER, 2, &kDownPicture}, {RT_POINTER, 3, &kDisabledPicture}};
    WinRegisterResources(NULLHANDLE, pictures, 3);
    owner.Register("VistrelOwner");
    owner.Create(1, "Owner");
    owner.SetSizePosition(10, 10, 500, 300);
    status.emplace(&owner);
    status->SetSizePosition(0, 0, 400, 24);
    status->Text("own text");
    toolbar.emplace(&owner, kToolbarId, 40);
    toolbar->Status(&*status);
    toolbar->CreateButtons(kButtons);
    toolbar->SetSizePosition(0, 200, 400, 40);
    ASSERT_TRUE(pmtest::WaitIdle());
  }

  HWND Button(int id) { return toolbar->ButtonData(id)->Window(); }
  uint32_t Picture(int id) {
    EXPECT_TRUE(pmtest::WaitIdle());
    return pmtest::WindowPixel(Button(id), 16, 16);
  }
  std::string StatusText() {
    char text[256] = "";
    status->GetText(text, sizeof text);
    return text;
  }
  void MoveTo(HWND hwnd, LONG x = 16, LONG y = 16) {
    pmtest::MoveMouse(hwnd, x, y);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  void OverSurface() { MoveTo(toolbar->Window(), 300, 20); }
  // At a person's pace: a second press soon after the first is a double-click.
  void Press(HWND hwnd) {
    ASSERT_TRUE(pmtest::AdvanceClock(1000));
    pmtest::PressButton1(hwnd, 16, 16);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  void Release(HWND hwnd, LONG x = 16, LONG y = 16) {
    pmtest::ReleaseButton1(hwnd, x, y);
    ASSERT_TRUE(pmtest::WaitIdle());
  }

  C_OWNER owner{kOwnerMessages};
  std::optional<C_STATUS> status;
  std::optional<C_TOOLBAR> toolbar;
};

TEST_F(Toolbar, StartsAsAHiddenEmptyChildAndPaintsItsSurfaceAndButtons) {
  C_TOOLBAR fresh(&owner, 301, 25);
  HWND hwnd = fresh.Window();
  EXPECT_EQ(WinQueryWindow(hwnd, QW_PARENT), owner.Window());
  EXPECT_FALSE(WinIsWindowVisible(hwnd));
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  EXPECT_EQ((std::vector<LONG>{swp.cx, swp.cy}), (std::vector<LONG>{0, 25}));
  EXPECT_EQ(fresh.ClassName(), std::string("ToolBar"));
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), &fresh) << "bound";
  EXPECT_EQ(fresh.ButtonData(kOpen), nullptr);

  HWND bar = toolbar->Window();
  EXPECT_EQ(pmtest::WindowPixel(bar, 200, 0), kButtonDark) << "outer bottom";
  EXPECT_EQ(pmtest::WindowPixel(bar, 0, 20), kButtonLight) << "outer left";
  EXPECT_EQ(pmtest::WindowPixel(bar, 200, 1), kButtonDark) << "inner bottom";
  EXPECT_EQ(pmtest::WindowPixel(bar, 398, 20), kButtonDark) << "inner right";
  EXPECT_EQ(pmtest::WindowPixel(bar, 200, 38), kButtonLight) << "inner top";
  EXPECT_EQ(pmtest::WindowPixel(bar, 1, 20), kButtonLight) << "inner left";
  EXPECT_EQ(pmtest::WindowPixel(bar, 300, 20), kMenuColor);
  for (int id : {kOpen, kSave, kPassive, kShort}) {
    EXPECT_EQ(Picture(id), kUp) << id;
    EXPECT_EQ(WinQueryWindowUShort(Button(id), QWS_ID), id);
  }
  SWP save{};
  WinQueryWindowPos(Button(kSave), &save);
  EXPECT_EQ((std::vector<LONG>{save.x, save.y, save.cx, save.cy}), (std::vector<LONG>{40, 4, 32, 32}));

  // Repainting the bar invalidates every button, the last one included.
  pmtest::StartRecording();
  WinInvalidateRect(bar, nullptr, FALSE);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<pmtest::RecordedMessage> painted = pmtest::StopRecording();
  for (int id : {kOpen, kSave, kPassive, kShort})
    EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [&](const pmtest::RecordedMessage& m) {
      return m.msg == WM_PAINT && m.hwnd == Button(id);
    })) << id;
}

TEST_F(Toolbar, HelpTextsFollowThePointerAndTheOwnTextComesBackOnTheSurface) {
  MoveTo(Button(kPassive));
  EXPECT_EQ(StatusText(), "own text") << "2 characters: passive";
  MoveTo(Button(kShort));
  EXPECT_EQ(StatusText(), "abc") << "3 characters: active";
  MoveTo(Button(kOpen));
  EXPECT_EQ(StatusText(), "Open a file");
  MoveTo(Button(kSave));
  EXPECT_EQ(StatusText(), "Save the file") << "straight from one button to the next";
  OverSurface();
  EXPECT_EQ(StatusText(), "own text") << "the text from before the first button";
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));

  // Moving within a button tells the toolbar every time; the status line
  // changes only the first time.
  TextSpy spy(status->Window());
  pmtest::StartRecording();
  for (LONG x : {5, 10, 20}) MoveTo(Button(kOpen), x, 10);
  std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const pmtest::RecordedMessage& m) { return m.msg == UM_BMTEXT; }), 3);
  EXPECT_EQ(spy.texts, (std::vector<std::string>{"Open a file"}));
}

TEST_F(Toolbar, ATextTheProgramShowsOverAHelpTextIsTheOneThatStays) {
  MoveTo(Button(kOpen));
  status->Text("busy");
  OverSurface();
  EXPECT_EQ(StatusText(), "busy") << "not the older text from before the button";

  MoveTo(Button(kOpen));
  status->Text("done");
  MoveTo(Button(kSave));
  EXPECT_EQ(StatusText(), "Save the file");
  OverSurface();
  EXPECT_EQ(StatusText(), "done") << "the newest of the program's texts comes back";
}

TEST_F(Toolbar, PressAndReleaseOnAButtonIsOneClickForTheOwner) {
  MoveTo(Button(kOpen));
  Press(Button(kOpen));
  EXPECT_EQ(Picture(kOpen), kDown);
  EXPECT_TRUE(owner.controls.empty());
  Release(Button(kOpen));
  EXPECT_EQ(Picture(kOpen), kUp);
  EXPECT_EQ(owner.controls, (std::vector<std::pair<ULONG, ULONG>>{{kOpen * 65536 + kToolbarId, 0}}));

  // A second click, at a person's pace, is a second click.
  Press(Button(kOpen));
  Release(Button(kOpen));
  EXPECT_EQ(owner.controls.size(), 2u);

  MoveTo(Button(kPassive));
  Press(Button(kPassive));
  EXPECT_EQ(Picture(kPassive), kUp);
  Release(Button(kPassive));
  EXPECT_EQ(owner.controls.size(), 2u) << "a passive button is never clicked";
}

TEST_F(Toolbar, AQuickSecondClickIsASecondClick) {
  MoveTo(Button(kOpen));
  pmtest::DoubleClick(Button(kOpen), 16, 16);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(owner.controls, (std::vector<std::pair<ULONG, ULONG>>(2, {kOpen * 65536 + kToolbarId, 0})));
  EXPECT_EQ(Picture(kOpen), kUp);
}

TEST_F(Toolbar, ALeftButtonSpringsBackWithoutAClick) {
  MoveTo(Button(kSave));
  Press(Button(kSave));
  EXPECT_EQ(Picture(kSave), kDown);
  OverSurface();
  Release(toolbar->Window(), 300, 20);
  EXPECT_EQ(Picture(kSave), kUp);
  EXPECT_TRUE(owner.controls.empty());
  EXPECT_EQ(StatusText(), "own text");
}

TEST_F(Toolbar, ControlTurnsTheOwnersWmControlIntoCommandsInTableOrder) {
  T_BUTTON_CMD_TABLE commands[] = {{kOpen, kOpenCommand}, {kSave, kSaveCommand}, {kSave, kSaveAsCommand}, {0, 0}};
  toolbar->Control(kSave * 65536 + kToolbarId, commands);
  EXPECT_EQ(owner.commands, (std::vector<ULONG>{kSaveCommand, kSaveAsCommand}));
  toolbar->Control(kPassive * 65536 + kToolbarId, commands);
  EXPECT_EQ(owner.commands.size(), 2u) << "no entry, no command";
  T_BUTTON_CMD_TABLE high[] = {{40000, kOpenCommand}, {0, 0}};
  toolbar->Control(40000UL * 65536 + kToolbarId, high);
  EXPECT_EQ(owner.commands.back(), kOpenCommand) << "ids up to 65535";
}

TEST_F(Toolbar, DisabledButtonsShowTheirPictureAndIgnoreClicksAndToggles) {
  toolbar->ButtonEnable(kOpen, 0);
  EXPECT_EQ(Picture(kOpen), kDisabled);
  toolbar->ButtonToggle(kOpen);
  EXPECT_EQ(Picture(kOpen), kDisabled) << "Toggle leaves a disabled button";
  MoveTo(Button(kOpen));
  Press(Button(kOpen));
  Release(Button(kOpen));
  EXPECT_EQ(Picture(kOpen), kDisabled);
  EXPECT_TRUE(owner.controls.empty());

  toolbar->ButtonEnable(kOpen, 1);
  EXPECT_EQ(Picture(kOpen), kUp);
  toolbar->ButtonToggle(kOpen);
  EXPECT_EQ(Picture(kOpen), kDown);
  toolbar->ButtonState(kOpen, 1);
  EXPECT_EQ(Picture(kOpen), kUp);
  toolbar->ButtonState(999, 2);
  toolbar->ButtonToggle(999);
  toolbar->ButtonEnable(999, 0);
  EXPECT_EQ(toolbar->ButtonData(999), nullptr) << "an unknown id changes nothing";
}

TEST_F(Toolbar, WithoutAStatusLineNoTextIsShownButClicksStillCount) {
  C_TOOLBAR bare(&owner, kBareToolbarId, 40);
  T_BUTTON_TABLE one[] = {{kOpen, 1, 2, 3, "Open a file", 4, 4}, {0, 0, 0, 0, nullptr, 0, 0}};
  bare.CreateButtons(one);
  bare.SetSizePosition(0, 100, 200, 40);
  HWND button = bare.ButtonData(kOpen)->Window();
  MoveTo(button);
  EXPECT_EQ(StatusText(), "own text");
  Press(button);
  MoveTo(bare.Window(), 150, 20);
  Release(bare.Window(), 150, 20);
  EXPECT_EQ(pmtest::WindowPixel(button, 16, 16), kUp) << "sprung back all the same";
  MoveTo(button);
  Press(button);
  Release(button);
  EXPECT_EQ(owner.controls, (std::vector<std::pair<ULONG, ULONG>>{{kOpen * 65536 + kBareToolbarId, 0}}));
}

}  // namespace
