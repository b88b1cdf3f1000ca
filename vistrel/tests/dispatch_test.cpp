// Binding objects to windows and dispatching their messages through tables,
// driven by real messages.
#include "fixture.h"

namespace {

constexpr ULONG kOpen = 100, kSave = 101, kOther = 200, kOwn = WM_USER + 7;

T_MSG_TABLE kCreateAndCommand[] = {{WM_USER, MsgHandler(&C_PROBE::MsgCreate)},
                                   {WM_COMMAND, MsgHandler(&C_PROBE::MsgCommand)},
                                   {0, nullptr}};
T_MSG_TABLE kCreateOnly[] = {{WM_USER, MsgHandler(&C_PROBE::MsgCreate)}, {0, nullptr}};
T_MSG_TABLE kEmpty[] = {{0, nullptr}};
T_MSG_TABLE kTwice[] = {{kOwn, MsgHandler(&C_PROBE::MsgFirst)}, {kOwn, MsgHandler(&C_PROBE::MsgSecond)}, {0, nullptr}};
T_MSG_TABLE kCommands[] = {{kOpen, MsgHandler(&C_PROBE::CommandOpen)},
                           {kSave, MsgHandler(&C_PROBE::CommandSave)},
                           {kOpen, MsgHandler(&C_PROBE::CommandSave)},
                           {0, nullptr}};

using Dispatch = VistrelTest;

TEST_F(Dispatch, TablesDecideWhichHandlerRunsAndWhatTheWindowAnswers) {
  struct Case {
    const char* what;
    T_MSG_TABLE* messages;
    T_MSG_TABLE* commands;
    ULONG msg;
    MPARAM mp1;
    std::vector<std::string> ran;
    ULONG result;
  } cases[] = {
      {"the command table wins over a WM_COMMAND entry", kCreateAndCommand, kCommands, WM_COMMAND,
       MPFROMLONG(kSave), {"save"}, 5},
      {"of two entries for one command the first runs", kCreateAndCommand, kCommands, WM_COMMAND,
       MPFROMLONG(kOpen), {"open"}, 4},
      {"commands compare on the low 16 bits of mp1", kCreateAndCommand, kCommands, WM_COMMAND,
       MPFROM2SHORT(kOpen, 9), {"open"}, 4},
      {"a command the table lacks reaches the WM_COMMAND entry", kCreateAndCommand, kCommands, WM_COMMAND,
       MPFROMLONG(kOther), {"WM_COMMAND entry"}, 3},
      {"without a WM_COMMAND entry it gets default processing", kCreateOnly, kCommands, WM_COMMAND,
       MPFROMLONG(kOther), {}, 0},
      {"an empty message table leaves even a listed command to the default", kEmpty, kCommands, WM_COMMAND,
       MPFROMLONG(kOpen), {}, 0},
      {"a WM_COMMAND entry serves every command without a command table", kCreateAndCommand, nullptr, WM_COMMAND,
       MPFROMLONG(kOpen), {"WM_COMMAND entry"}, 3},
      {"of two entries for one message the first runs", kTwice, nullptr, kOwn, nullptr, {"first"}, 6},
      {"a message without an entry gets default processing", kCreateOnly, kCommands, kOwn, nullptr, {}, 0},
  };
  for (const Case& c : cases) {
    C_PROBE probe(c.messages);
    CreateProbe(probe, c.commands);
    probe.log.clear();
    MRESULT result = probe.SendMsg(c.msg, c.mp1, nullptr);
    EXPECT_EQ(probe.log, c.ran) << c.what;
    EXPECT_EQ(LONGFROMMR(result), c.result) << c.what;
    probe.Destroy();
  }
}

TEST_F(Dispatch, CreateBindsWithWmUserBeforeItReturnsAndWmCreateReachesNoHandler) {
  T_MSG_TABLE table[] = {{WM_CREATE, MsgHandler(&C_PROBE::MsgCreateMessage)},
                         {WM_USER, MsgHandler(&C_PROBE::MsgCreate)},
                         {0, nullptr}};
  C_PROBE probe(table);
  pmtest::StartRecording();
  CreateProbe(probe);
  std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
  EXPECT_EQ(probe.log, (std::vector<std::string>{"create"}));
  EXPECT_EQ(WinQueryWindowPtr(probe.Window(), QWL_USER), &probe);
  size_t created = std::count_if(sent.begin(), sent.end(), [&](const pmtest::RecordedMessage& m) {
    return m.hwnd == probe.Window() && m.msg == WM_CREATE;
  });
  EXPECT_EQ(created, 1u) << "the client had its WM_CREATE, from PM";
  EXPECT_EQ(probe.ParentWindow(), WinQueryWindow(probe.Window(), QW_PARENT)) << "parentWindow is the frame";
}

TEST_F(Dispatch, AnObjectWithoutATableIsNeverBound) {
  C_PROBE probe;
  pmtest::StartRecording();
  CreateProbe(probe, kCommands);
  std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
  EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const pmtest::RecordedMessage& m) { return m.msg == WM_USER; }));
  EXPECT_EQ(WinQueryWindowPtr(probe.Window(), QWL_USER), nullptr);
  EXPECT_EQ(LONGFROMMR(probe.SendMsg(WM_COMMAND, MPFROMLONG(kOpen), nullptr)), 0u);
  EXPECT_TRUE(probe.log.empty());
}

TEST_F(Dispatch, EveryWmUserRebindsTheWindow) {
  C_PROBE first(kCreateOnly), second(kTwice);
  CreateProbe(first);
  WinSendMsg(first.Window(), WM_USER, &second, nullptr);
  second.Window(first.Window());
  first.SendMsg(kOwn, nullptr, nullptr);
  EXPECT_EQ(second.log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(first.log, (std::vector<std::string>{"create"}));
}

TEST_F(Dispatch, AVirtualHandlerInTheTableReachesTheOverride) {
  T_MSG_TABLE table[] = {{WM_PAINT, MsgHandler(&C_WINDOW_STD::MsgPaint)}, {0, nullptr}};
  C_PROBE probe(table);
  CreateProbe(probe);
  probe.SetSizePosition(100, 100, 200, 150);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_FALSE(probe.log.empty());
  EXPECT_EQ(probe.log.back(), "paint override");
  // The base painting ran as well: the client shows the workspace colour.
  int cx = 0, cy = 0;
  probe.QuerySize(&cx, &cy);
  EXPECT_EQ(pmtest::WindowPixel(probe.Window(), cx / 2, cy / 2), kWorkspaceColor);
}

TEST_F(Dispatch, MessagesAfterTheObjectIsGoneGetDefaultProcessing) {
  auto* probe = new C_PROBE(kCreateAndCommand);
  CreateProbe(*probe, kCommands);
  HWND client = probe->Window();
  delete probe;
  EXPECT_EQ(WinQueryWindowPtr(client, QWL_USER), nullptr);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, WM_COMMAND, MPFROMLONG(kOpen), nullptr)), 0u);
}

TEST_F(Dispatch, RunDispatchesPostedMessagesAndReturnsZeroAfterWmQuit) {
  C_PROBE probe(kTwice);
  CreateProbe(probe);
  probe.PostMsg(kOwn, nullptr, nullptr);
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"first"}));
}

}  // namespace
