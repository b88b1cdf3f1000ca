// Dialogs loaded from templates: when they are bound, what their tables
// see, and how Close ends Process.
#include "fixture.h"

namespace {

constexpr ULONG kDialogId = 500, kOwn = WM_USER + 5;

class C_DIALOG_PROBE : public C_DIALOG {
 public:
  using C_DIALOG::C_DIALOG;
  MRESULT MsgInitDlg(void*, void*) { return Note("WM_INITDLG"); }
  MRESULT MsgCreate(void*, void*) { return Note("create"); }
  MRESULT MsgOwn(void*, void*) { return Note("own"); }
  MRESULT CommandOk(void*, void*) {
    Note("ok");
    Close(42);
    return nullptr;
  }
  std::vector<std::string> log;

 private:
  MRESULT Note(const char* what) {
    log.push_back(what);
    return nullptr;
  }
};

T_MSG_TABLE kDialogMessages[] = {{WM_INITDLG, MsgHandler(&C_DIALOG_PROBE::MsgInitDlg)},
                                 {WM_USER, MsgHandler(&C_DIALOG_PROBE::MsgCreate)},
                                 {kOwn, MsgHandler(&C_DIALOG_PROBE::MsgOwn)},
                                 {0, nullptr}};
T_MSG_TABLE kDialogCommands[] = {{DID_OK, MsgHandler(&C_DIALOG_PROBE::CommandOk)}, {0, nullptr}};
T_MSG_TABLE kOwnerMessages[] = {{WM_USER, MsgHandler(&C_PROBE::MsgCreate)}, {0, nullptr}};

class Dialogs : public VistrelTest {
 protected:
  void SetUp() override {
    VistrelTest::SetUp();
    static const DLGITEM kItems[] = {
        {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 10, 40, 14, nullptr, nullptr},
    };
    static const DLGTEMPLATE kTemplate{"Probe dialog", 0, FCF_TITLEBAR | FCF_DLGBORDER, kDialogId, 20, 20, 120, 60,
                                       nullptr, 1, kItems};
    RESOURCE r{RT_DIALOG, kDialogId, &kTemplate};
    WinRegisterResources(NULLHANDLE, &r, 1);
    CreateProbe(owner);
  }

  C_PROBE owner{kOwnerMessages};
};

TEST_F(Dialogs, TheTablesFirstSeeCreatesWmUserAndNeverWmInitDlg) {
  C_DIALOG_PROBE dialog(&owner, kDialogMessages);
  dialog.Create(kDialogId);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"create"}));
  EXPECT_EQ(WinQueryWindowPtr(dialog.Window(), QWL_USER), &dialog);
  EXPECT_EQ(dialog.ParentWindow(), owner.Window());
  EXPECT_EQ(WinQueryWindow(dialog.Window(), QW_OWNER), owner.Window());
  WinDestroyWindow(dialog.Window());
}

TEST_F(Dialogs, ProcessReturnsWhatTheHandlerGaveCloseAndThenTheTablesHearNothing) {
  C_DIALOG_PROBE dialog(&owner, kDialogMessages);
  dialog.CommandTable(kDialogCommands);
  dialog.Create(kDialogId);
  HWND ok = WinWindowFromID(dialog.Window(), DID_OK);
  SWP swp{};
  WinQueryWindowPos(ok, &swp);
  pmtest::Click(ok, swp.cx / 2, swp.cy / 2);  // taken in by Process's loop
  EXPECT_EQ(dialog.Process(), 42u);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"create", "ok"}));
  EXPECT_EQ(WinQueryWindowPtr(dialog.Window(), QWL_USER), nullptr);
  dialog.SendMsg(kOwn, nullptr, nullptr);
  EXPECT_EQ(dialog.log.size(), 2u);
  EXPECT_TRUE(WinIsWindow(app->AnchorBlock(), dialog.Window())) << "the dialog window outlives Process";
  WinDestroyWindow(dialog.Window());
}

TEST_F(Dialogs, ADialogWithoutTableIsBoundButGetsDefaultProcessing) {
  C_DIALOG_PROBE dialog(&owner, nullptr);
  dialog.CommandTable(kDialogCommands);
  dialog.Create(kDialogId);
  EXPECT_EQ(WinQueryWindowPtr(dialog.Window(), QWL_USER), &dialog);
  dialog.SendMsg(WM_COMMAND, MPFROMLONG(DID_OK), nullptr);  // the default dismisses with the id
  EXPECT_EQ(dialog.Process(), DID_OK);
  EXPECT_TRUE(dialog.log.empty());
  WinDestroyWindow(dialog.Window());
}

}  // namespace
