// The control wrappers: how each constructor comes to its control, the
// list box's messages, the status line and the percent bar.
#include "fixture.h"

#include "../src/stylebits.h"

#include <functional>
#include <memory>

namespace {

using Controls = ControlTest;

std::string Text(C_WINDOW& w) {
  char buffer[300] = "?";
  w.GetText(buffer, sizeof buffer);
  return buffer;
}

TEST(StyleBits, AStyleWithItsTopBitSetStaysThirtyTwoBitsInAWiderWord) {
  const int listBox = int(WS_VISIBLE | LS_NOADJUSTPOS);
  EXPECT_EQ(StyleBits<uint64_t>(listBox), 0x80000004u);
  EXPECT_EQ(StyleBits(listBox), ULONG(0x80000004u));
}

TEST_F(Controls, AListBoxOfTheShortConstructorHasExactlyItsStyle) {
  C_LISTBOX box(&parent, 11);
  EXPECT_EQ(WinQueryWindowULong(box.Window(), QWL_STYLE) & (WS_VISIBLE | LS_NOADJUSTPOS), WS_VISIBLE | LS_NOADJUSTPOS);
}

TEST_F(Controls, EachConstructorMakesItsControlWithItsStyleAndText) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<C_WINDOW_CHILD>()> make;  // deletes as the type it made
    PCSZ pmClass;
    ULONG style;
    std::string text;
    std::vector<LONG> place{0, 0, 90, 30};  // x, y, cx, cy
  } cases[] = {
      // A list box keeps its text as the window's, never as an item.
      {"list box with style", [&] { return std::make_shared<C_LISTBOX>(&parent, 11, int(WS_VISIBLE)); }, WC_LISTBOX, WS_VISIBLE, " "},
      {"list box", [&] { return std::make_shared<C_LISTBOX>(&parent, 12); }, WC_LISTBOX, WS_VISIBLE | LS_NOADJUSTPOS, " "},
      // With a margin an entry field's border lies round the rectangle asked for.
      {"entry field with style", [&] { return std::make_shared<C_EDIT>(&parent, 13, int(WS_VISIBLE | ES_MARGIN)); }, WC_ENTRYFIELD,
       WS_VISIBLE | ES_MARGIN, "", {-4, -3, 98, 36}},
      {"entry field", [&] { return std::make_shared<C_EDIT>(&parent, 14); }, WC_ENTRYFIELD, WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, " ",
       {-4, -3, 98, 36}},
      {"entry field without margin", [&] { return std::make_shared<C_EDIT>(&parent, 17, int(WS_VISIBLE)); }, WC_ENTRYFIELD,
       WS_VISIBLE, ""},
      {"MLE with style", [&] { return std::make_shared<C_MLE>(&parent, 15, 0); }, WC_MLE, 0, " "},
      {"MLE", [&] { return std::make_shared<C_MLE>(&parent, 16); }, WC_MLE, WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, ""},
  };
  for (const Case& c : cases) {
    std::shared_ptr<C_WINDOW_CHILD> control = c.make();
    HWND hwnd = control->Window();
    ASSERT_NE(hwnd, NULLHANDLE) << c.what;
    EXPECT_EQ(control->ClassName(), c.pmClass) << c.what;
    EXPECT_EQ(control->ParentObject(), &parent) << c.what;
    EXPECT_EQ(control->ParentWindow(), parent.Window()) << c.what;
    EXPECT_EQ(WinQueryWindow(hwnd, QW_PARENT), parent.Window()) << c.what;
    EXPECT_EQ(WinQueryWindow(hwnd, QW_OWNER), parent.Window()) << c.what;
    EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE) & 0xFFFF00FFu, c.style) << c.what;
    EXPECT_EQ(Text(*control), c.text) << c.what;
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), c.place) << c.what;
    EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), nullptr) << c.what << ": never bound";
    if (c.pmClass == WC_LISTBOX) {
      EXPECT_EQ(LONGFROMMR(control->SendMsg(LM_QUERYITEMCOUNT, nullptr, nullptr)), 0u) << c.what;
    }
    WinDestroyWindow(hwnd);
  }
}

TEST_F(Controls, TheListBoxOperationsSendItsMessages) {
  C_LISTBOX list(&parent, 20);
  EXPECT_EQ(list.Insert("beta", LIT_END), 0);
  EXPECT_EQ(list.Insert("alpha", LIT_SORTASCENDING), 0);
  EXPECT_EQ(list.Insert("gamma", 1), 1);
  EXPECT_EQ(list.ItemCount(), 3);
  char text[4];
  EXPECT_EQ(list.ItemText(2, text, sizeof text), 3) << "cut to the buffer";
  EXPECT_STREQ(text, "bet");
  EXPECT_EQ(SHORT(list.Selection(LIT_FIRST)), LIT_NONE);
  EXPECT_TRUE(list.Select(1, TRUE));
  EXPECT_EQ(list.Selection(LIT_FIRST), 1);
  EXPECT_EQ(list.Delete(0), 2) << "items left";
  EXPECT_EQ(list.DeleteAll(), TRUE);
  EXPECT_EQ(list.ItemCount(), 0);

  // What reaches the control, field by field.
  pmtest::StartRecording();
  list.Insert("x", LIT_END);
  list.Select(LIT_NONE, FALSE);
  list.ItemText(0, text, 4);
  list.Selection(LIT_FIRST);
  std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
  std::erase_if(sent, [&](const pmtest::RecordedMessage& m) { return m.hwnd != list.Window() || m.msg < LM_QUERYITEMCOUNT || m.msg > LM_DELETEALL; });
  EXPECT_EQ(pmtest::CompareMessages(sent, {{LM_INSERTITEM, pmtest::MF_MP1, 0, MPFROM2SHORT(0xFFFF, 0)},
                                           {LM_SELECTITEM, pmtest::MF_MP1 | pmtest::MF_MP2, 0, MPFROM2SHORT(0xFFFF, 0), nullptr},
                                           {LM_QUERYITEMTEXT, pmtest::MF_MP1 | pmtest::MF_MP2, 0, MPFROM2SHORT(0, 4), text},
                                           {LM_QUERYSELECTION, pmtest::MF_MP1, 0, MPFROM2SHORT(0xFFFF, 0)}}),
            "");
}

TEST_F(Controls, TheDialogFormsAttachToTheTemplatesControls) {
  static const DLGITEM kItems[] = {
      {WC_LISTBOX, 31, "", WS_VISIBLE, 4, 40, 60, 40, nullptr, nullptr},
      {WC_ENTRYFIELD, 32, "typed", WS_VISIBLE | ES_MARGIN, 4, 24, 60, 10, nullptr, nullptr},
      {WC_MLE, 33, "text", WS_VISIBLE, 70, 24, 60, 50, nullptr, nullptr},
      {WC_SLIDER, 34, "", WS_VISIBLE, 4, 4, 60, 12, nullptr, nullptr},
  };
  static const DLGTEMPLATE kTemplate{"Controls", 0, FCF_TITLEBAR | FCF_DLGBORDER, 600, 10, 10, 140, 90, nullptr, 4, kItems};
  RESOURCE r{RT_DIALOG, 600, &kTemplate};
  WinRegisterResources(NULLHANDLE, &r, 1);
  C_DIALOG dialog(&parent, nullptr);
  dialog.Create(600);
  HWND before = WinQueryWindow(dialog.Window(), QW_TOP);
  C_LISTBOX list(&dialog, 31);
  C_EDIT edit(&dialog, 32);
  C_MLE mle(&dialog, 33);
  C_PERCENT percent(&dialog, 34);
  EXPECT_EQ(WinQueryWindow(dialog.Window(), QW_TOP), before) << "nothing created";
  struct Row {
    C_WINDOW_CHILD& control;
    ULONG id;
    PCSZ pmClass;
  } rows[] = {{list, 31, WC_LISTBOX}, {edit, 32, WC_ENTRYFIELD}, {mle, 33, WC_MLE}, {percent, 34, WC_SLIDER}};
  for (const Row& row : rows) {
    EXPECT_EQ(row.control.Window(), WinWindowFromID(dialog.Window(), row.id));
    EXPECT_EQ(row.control.ParentWindow(), dialog.Window());
    EXPECT_EQ(row.control.ParentObject(), &dialog);
    EXPECT_EQ(row.control.ClassName(), row.pmClass);
  }
  EXPECT_EQ(Text(edit), "typed");
  EXPECT_EQ(list.Insert("one", LIT_END), 0);
  EXPECT_EQ(mle.BufferLength(), 4);
  WinDestroyWindow(dialog.Window());
}

TEST_F(Controls, TheStatusLineIsAReadOnlyGreyLineOfFormattedText) {
  pmtest::StartRecording();
  C_STATUS status(&parent);
  status.Text("%s", std::string(300, 'x').c_str());
  EXPECT_EQ(Text(status).size(), 32u) << "the text limit waits for the message loop";
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
  HWND hwnd = status.Window();
  EXPECT_EQ(status.ClassName(), WC_ENTRYFIELD);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 110);
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE) & (WS_VISIBLE | ES_READONLY), WS_VISIBLE | ES_READONLY);
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{0, 20, 90, 30}));
  std::erase_if(sent, [&](const pmtest::RecordedMessage& m) { return m.msg != EM_SETTEXTLIMIT; });
  EXPECT_EQ(pmtest::CompareMessages(sent, {{EM_SETTEXTLIMIT, pmtest::MF_HWND | pmtest::MF_MP1 | pmtest::MF_POSTED, hwnd,
                                            MPFROMLONG(256), nullptr, true}}),
            "")
      << "the limit is posted";
  unsigned char r = 0, g = 0, b = 0;
  status.QueryBackgroundColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{204, 204, 204}));
  r = g = b = 9;
  status.QueryForegroundColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0}));
  char font[32] = "";
  WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT);
  EXPECT_STREQ(font, "10.Helv");

  status.Text("%d of %d", 3, 7);
  EXPECT_EQ(Text(status), "3 of 7");
  status.Text("%s", std::string(300, 'x').c_str());
  EXPECT_EQ(Text(status), std::string(255, 'x'));

  status.Text("kept");
  WinSetFocus(HWND_DESKTOP, hwnd);
  pmtest::TypeText("typed");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(status), "kept") << "read-only for the user";
}

TEST_F(Controls, ThePercentBarIsAReadOnlySliderMovedInPercent) {
  C_PERCENT percent(&parent, 77);
  HWND hwnd = percent.Window();
  EXPECT_EQ(percent.ClassName(), WC_SLIDER);
  EXPECT_EQ(percent.ParentObject(), &parent);
  EXPECT_EQ(WinWindowFromID(parent.Window(), 77), hwnd);
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE), 0x80030182u);
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{0, 0, 22, 16}));

  struct Case {
    long current, total;
    USHORT position;
  } cases[] = {{50, 200, 25}, {1, 3, 33}, {0, 9, 0}, {9, 0, 0}, {7, 7, 100}, {21474836, 21474836, 100}};
  for (const Case& c : cases) {
    pmtest::StartRecording();
    percent.Value(c.current, c.total);
    std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
    EXPECT_EQ(pmtest::CompareMessages(sent, {{SLM_SETSLIDERINFO, pmtest::MF_MP1 | pmtest::MF_MP2, 0,
                                              MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                              MPFROMLONG(c.position)},
                                             {WM_CONTROL, pmtest::MF_OPTIONAL}}),
              "")
        << c.current << " of " << c.total;
  }
  percent.Value(50, 200);
  EXPECT_EQ(LONGFROMMR(percent.SendMsg(SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr)), 25u);
}

}  // namespace
