// Standard windows: their frame flags, visibility and positioning; child
// windows inside other objects' windows.
#include "fixture.h"

namespace {

using Frames = VistrelTest;

T_MSG_TABLE kCreateOnly[] = {{WM_USER, MsgHandler(&C_PROBE::MsgCreate)}, {0, nullptr}};

HWND FrameOf(C_WINDOW& w) { return WinQueryWindow(w.Window(), QW_PARENT); }

SWP Position(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

TEST_F(Frames, EachConstructorStartsWithItsFlagsAndWcfOperationsOnlyAdd) {
  EXPECT_EQ(C_PROBE().FrameFlags(), 0x400u);
  EXPECT_EQ(C_PROBE(kCreateOnly).FrameFlags(), 0u);
  struct Case {
    void (C_WINDOW_STD::*operation)();
    ULONG bits;
  } cases[] = {
      {&C_WINDOW_STD::WCF_Standard, 0xCC3F},     {&C_WINDOW_STD::WCF_Icon, 0x4000},
      {&C_WINDOW_STD::WCF_SysMenu, 0x0002},      {&C_WINDOW_STD::WCF_Menu, 0x8004},
      {&C_WINDOW_STD::WCF_MinButton, 0x0010},    {&C_WINDOW_STD::WCF_MaxButton, 0x0020},
      {&C_WINDOW_STD::WCF_TitleBar, 0x0001},     {&C_WINDOW_STD::WCF_Border, 0x0200},
      {&C_WINDOW_STD::WCF_DialogBorder, 0x0100}, {&C_WINDOW_STD::WCF_SizingBorder, 0x0008},
      {&C_WINDOW_STD::WCF_TaskList, 0x0800},     {&C_WINDOW_STD::WCF_ShellPosition, 0x0400},
  };
  for (const Case& c : cases) {
    C_PROBE probe(kCreateOnly);
    (probe.*c.operation)();
    (probe.*c.operation)();
    EXPECT_EQ(probe.FrameFlags(), c.bits);
    probe.WCF_TitleBar();
    EXPECT_EQ(probe.FrameFlags(), c.bits | FCF_TITLEBAR) << "nothing removed";
  }
}

TEST_F(Frames, TheFrameGetsTheControlsOfItsFlagsAndStaysHiddenUntilShown) {
  static const MENUITEMDATA kItems[] = {{"~File", 10, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kMenu{1, kItems};
  static const ACCEL kKeys[] = {{AF_CHAR | AF_CONTROL, 'o', 10}};
  static const ACCELTABLE kAccel{1, kKeys};
  RESOURCE resources[] = {{RT_MENU, 1, &kMenu}, {RT_ACCELTABLE, 1, &kAccel}};
  WinRegisterResources(NULLHANDLE, resources, 2);
  C_PROBE probe(kCreateOnly);
  probe.WCF_TitleBar();
  probe.WCF_Menu();
  probe.WCF_SizingBorder();
  CreateProbe(probe);
  HWND frame = FrameOf(probe);
  EXPECT_EQ(probe.ParentWindow(), frame);
  EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
  EXPECT_NE(WinWindowFromID(frame, FID_MENU), NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(frame, FID_SYSMENU), NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), probe.Window());
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), 1u);
  char title[32] = "";
  WinQueryWindowText(frame, sizeof title, title);
  EXPECT_STREQ(title, "Probe");
  EXPECT_FALSE(WinIsWindowVisible(frame));
  probe.Show();
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  probe.Hide();
  EXPECT_FALSE(WinIsWindowVisible(frame));
  probe.SetSizePosition(50, 60, 300, 200);
  EXPECT_TRUE(WinIsWindowVisible(frame)) << "SetSizePosition shows the frame";
}

TEST_F(Frames, PositioningChangesOnlyWhatItsFlagsSay) {
  C_PROBE below(kCreateOnly), above(kCreateOnly);
  CreateProbe(below);
  CreateProbe(above);
  below.SetSizePosition(10, 20, 300, 200);
  above.SetSizePosition(40, 50, 100, 100);
  ASSERT_EQ(WinQueryWindow(FrameOf(above), QW_NEXT), FrameOf(below)) << "above is on top";

  below.SetPosition(70, 80);
  SWP swp = Position(FrameOf(below));
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{70, 80, 300, 200}));
  below.SetSize(250, 150);
  swp = Position(FrameOf(below));
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{70, 80, 250, 150}));
  EXPECT_EQ(WinQueryWindow(FrameOf(above), QW_NEXT), FrameOf(below)) << "z-order kept";

  below.Hide();
  below.SetPosition(5, 5);
  below.SetSize(120, 90);
  EXPECT_FALSE(WinIsWindowVisible(FrameOf(below))) << "visibility kept";

  int x, y, cx, cy;
  above.QuerySizePosition(&x, &y, &cx, &cy);
  SWP client = Position(above.Window());
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{int(client.x), int(client.y), int(client.cx), int(client.cy)}))
      << "the queries report the client";
}

TEST_F(Frames, DestroyTakesFrameAndClient) {
  C_PROBE probe(kCreateOnly);
  CreateProbe(probe);
  HWND frame = FrameOf(probe), client = probe.Window();
  probe.Destroy();
  EXPECT_FALSE(WinIsWindow(app->AnchorBlock(), frame));
  EXPECT_FALSE(WinIsWindow(app->AnchorBlock(), client));
}

TEST_F(Frames, ColoursAreTheWindowsOwnPresentationParameters) {
  C_PROBE probe(kCreateOnly);
  CreateProbe(probe);
  probe.SetForegroundColor(255, 0, 0);
  uint32_t value = 0;
  EXPECT_EQ(WinQueryPresParam(probe.Window(), PP_FOREGROUNDCOLOR, 0, nullptr, 4, &value, QPF_NOINHERIT), 4u);
  EXPECT_EQ(value, 0x00FF0000u);
  unsigned char r = 1, g = 2, b = 3;
  probe.QueryForegroundColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 0}));
  probe.SetBackgroundColor(12, 34, 56);
  probe.QueryBackgroundColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{12, 34, 56}));

  // A colour inherited from the frame is not the window's own: the outputs
  // stay as they were.
  C_PROBE other(kCreateOnly);
  CreateProbe(other);
  uint32_t green = 0x00FF00;
  WinSetPresParam(other.ParentWindow(), PP_BACKGROUNDCOLOR, 4, &green);
  r = 1, g = 2, b = 3;
  other.QueryBackgroundColor(&r, &g, &b);
  other.QueryForegroundColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));

  probe.SetFont("10.Helv");
  char font[32] = "";
  EXPECT_EQ(WinQueryPresParam(probe.Window(), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT), 8u);
  EXPECT_STREQ(font, "10.Helv");
}

TEST_F(Frames, TextAndMessagesGoToTheClient) {
  C_PROBE probe(kCreateOnly);
  CreateProbe(probe);
  probe.SetText("client text");
  char buffer[8];
  EXPECT_EQ(probe.GetText(buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "client ");
  EXPECT_EQ(probe.ClassName(), std::string("VistrelProbe"));
}

TEST_F(Frames, AChildLivesInItsParentObjectsWindow) {
  C_PROBE parent(kCreateOnly);
  CreateProbe(parent);
  parent.SetSizePosition(0, 0, 400, 300);
  T_MSG_TABLE childTable[] = {{WM_USER, MsgHandler(&C_CHILD_PROBE::MsgCreate)}, {0, nullptr}};
  C_CHILD_PROBE child(&parent, childTable);
  EXPECT_EQ(child.ParentObject(), &parent);
  child.Register("VistrelChildProbe");
  child.Create(42, WS_VISIBLE, "child", 10, 20, 30, 40);
  EXPECT_EQ(child.created, 1) << "bound before Create returned";
  EXPECT_EQ(child.ParentWindow(), parent.Window());
  EXPECT_EQ(WinQueryWindow(child.Window(), QW_PARENT), parent.Window());
  EXPECT_EQ(WinQueryWindow(child.Window(), QW_OWNER), parent.Window());
  EXPECT_EQ(WinWindowFromID(parent.Window(), 42), child.Window());
  SWP swp = Position(child.Window());
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{10, 20, 30, 40}));
  child.SetPosition(5, 6);
  child.SetSize(70, 80);
  swp = Position(child.Window());
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{5, 6, 70, 80}));
  child.SetSizePosition(1, 2, 3, 4);
  swp = Position(child.Window());
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{1, 2, 3, 4}));

  C_CHILD_PROBE later(childTable);
  EXPECT_EQ(later.ParentObject(), nullptr);
  later.ParentObject(&parent);
  EXPECT_EQ(later.ParentObject(), &parent);
}

}  // namespace
