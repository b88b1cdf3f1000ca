// The list box driven by its messages, the keyboard, the mouse and its
// scroll bar.
#include "pm_fixture.h"

#include <string>

namespace {

// Checks the list box from outside, through the messages it answers, the notices it sends and, for
// owner-drawn lists, the pixels it shows. SetUp makes an owner window that collects notices, and
// List makes a filled list box below it. Tests then send messages or inject input, wait until all
// is idle, and read the state back with Items and Selected. The test for owner-drawn lists brings
// an owner of its own, which answers the measuring and drawing messages.
class ListBoxTest : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    owner = Create(HWND_DESKTOP, 50, 50, 400, 300);
    Handle(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      // WM_CONTROL carries the control's id in the lower half of mp1 and the notice code in the
      // upper. 5 is the id List gives its list boxes.
      if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == 5) notices.push_back(USHORT(SHORT2FROMMP(mp1)));
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
  }
  // The fixture's window is both parent and owner of the list, so its notices arrive there. A
  // small cy makes a list that has to scroll.
  HWND List(ULONG style, const std::vector<std::string>& items, LONG cy = 200) {
    HWND list = WinCreateWindow(owner, WC_LISTBOX, " ", WS_VISIBLE | style, 10, 10, 200, cy, owner, HWND_TOP, 5,
                                nullptr, nullptr);
    for (const std::string& item : items)
      WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_END)), MPFROMP(item.c_str()));
    return list;
  }
  static std::vector<std::string> Items(HWND list) {
    std::vector<std::string> out;
    LONG count = LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (LONG i = 0; i < count; ++i) {
      // Room for 63 characters and the closing zero; a longer item would come back cut.
      char text[64];
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(i), sizeof text), text);
      out.push_back(text);
    }
    return out;
  }
  // Every selected index, found the way programs walk the selection.
  static std::vector<SHORT> Selected(HWND list) {
    std::vector<SHORT> out;
    SHORT at = LIT_FIRST;
    // Each answer is the starting point of the next question, until LIT_NONE ends the walk.
    // Storing the result in a SHORT matters: LIT_NONE is negative, and the unsigned half of the
    // reply would not compare equal to it.
    while ((at = SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(USHORT(at)), nullptr))) != LIT_NONE)
      out.push_back(at);
    return out;
  }
  HWND owner = NULLHANDLE;
  // In order of arrival and not cleared between steps, so a test compares everything since its
  // start.
  std::vector<USHORT> notices;
};

// Goes through USHORT so that a negative value such as LIT_END fills only the lower half of the
// parameter, as 0xFFFF.
MPARAM Index(SHORT index) { return MPFROMLONG(USHORT(index)); }

TEST_F(ListBoxTest, MessagesChangeAndReportTheItems) {
  const std::vector<std::string> abc{"apple", "Banana", "cherry"};
  // Each row runs on a fresh list of three items. In "delete", item 2 is selected and item 0 goes:
  // the reply is the 2 items left, and the selection follows "cherry" to index 1. A sorted insert
  // puts "banana" behind its equal "Banana", at 2. Rows that fail also check that items and
  // selection stay as they were.
  struct Case {
    const char* what;
    ULONG style;
    std::vector<SHORT> selectFirst;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    LONG result;
    std::vector<std::string> items;
    std::vector<SHORT> selected;
  } cases[] = {
      {"insert at the end", 0, {}, LM_INSERTITEM, Index(LIT_END), MPFROMP("date"), 3, {"apple", "Banana", "cherry", "date"}, {}},
      {"insert at an index", 0, {}, LM_INSERTITEM, Index(1), MPFROMP("date"), 1, {"apple", "date", "Banana", "cherry"}, {}},
      {"insert sorted, without regard to case", 0, {}, LM_INSERTITEM, Index(LIT_SORTASCENDING), MPFROMP("banana"), 2,
       {"apple", "Banana", "banana", "cherry"}, {}},
      {"insert sorted first", 0, {}, LM_INSERTITEM, Index(LIT_SORTASCENDING), MPFROMP("Aardvark"), 0,
       {"Aardvark", "apple", "Banana", "cherry"}, {}},
      {"insert past the end", 0, {}, LM_INSERTITEM, Index(4), MPFROMP("x"), LIT_ERROR, abc, {}},
      {"insert without text", 0, {}, LM_INSERTITEM, Index(LIT_END), nullptr, LIT_ERROR, abc, {}},
      {"delete", 0, {2}, LM_DELETEITEM, Index(0), nullptr, 2, {"Banana", "cherry"}, {1}},
      {"delete a selected item", 0, {1}, LM_DELETEITEM, Index(1), nullptr, 2, {"apple", "cherry"}, {}},
      {"delete past the end", 0, {}, LM_DELETEITEM, Index(3), nullptr, 3, abc, {}},
      {"delete all", 0, {1}, LM_DELETEALL, nullptr, nullptr, TRUE, {}, {}},
      {"select one: the other goes", 0, {0}, LM_SELECTITEM, Index(2), MPFROMLONG(TRUE), TRUE, abc, {2}},
      {"select several", LS_MULTIPLESEL, {0}, LM_SELECTITEM, Index(2), MPFROMLONG(TRUE), TRUE, abc, {0, 2}},
      {"deselect one", LS_MULTIPLESEL, {0, 1}, LM_SELECTITEM, Index(0), MPFROMLONG(FALSE), TRUE, abc, {1}},
      {"deselect all", LS_MULTIPLESEL, {0, 2}, LM_SELECTITEM, Index(LIT_NONE), MPFROMLONG(FALSE), TRUE, abc, {}},
      {"select past the end", 0, {0}, LM_SELECTITEM, Index(7), MPFROMLONG(TRUE), FALSE, abc, {0}},
      {"query from the start", LS_MULTIPLESEL, {1, 2}, LM_QUERYSELECTION, Index(LIT_FIRST), nullptr, 1, abc, {1, 2}},
      {"query after an index", LS_MULTIPLESEL, {0, 2}, LM_QUERYSELECTION, Index(0), nullptr, 2, abc, {0, 2}},
      {"query after the last", LS_MULTIPLESEL, {0, 2}, LM_QUERYSELECTION, Index(2), nullptr, LIT_NONE, abc, {0, 2}},
      {"query with nothing selected", 0, {}, LM_QUERYSELECTION, Index(LIT_FIRST), nullptr, LIT_NONE, abc, {}},
      {"count", 0, {}, LM_QUERYITEMCOUNT, nullptr, nullptr, 3, abc, {}},
      {"text length", 0, {}, LM_QUERYITEMTEXTLENGTH, Index(1), nullptr, 6, abc, {}},
      {"text length past the end", 0, {}, LM_QUERYITEMTEXTLENGTH, Index(3), nullptr, LIT_ERROR, abc, {}},
      {"set text", 0, {}, LM_SETITEMTEXT, Index(2), MPFROMP("fig"), TRUE, {"apple", "Banana", "fig"}, {}},
  };
  for (const Case& c : cases) {
    HWND list = List(c.style, abc);
    // Without LS_MULTIPLESEL each selection replaces the last, so rows that select several items
    // first have that style.
    for (SHORT i : c.selectFirst) WinSendMsg(list, LM_SELECTITEM, Index(i), MPFROMLONG(TRUE));
    MRESULT r = WinSendMsg(list, c.msg, c.mp1, c.mp2);
    // Read as a signed 16-bit value so that LIT_ERROR and LIT_NONE compare as the negative numbers
    // they are.
    EXPECT_EQ(SHORT(SHORT1FROMMR(r)), c.result) << c.what;
    EXPECT_EQ(Items(list), c.items) << c.what;
    EXPECT_EQ(Selected(list), c.selected) << c.what;
    WinDestroyWindow(list);
  }
}

TEST_F(ListBoxTest, ItemTextIsCutToTheBuffer) {
  HWND list = List(0, {"banana"});
  // The result counts the characters copied without the closing zero, which has to fit as well: a
  // buffer of 4 takes "ban" and returns 3, while 7 just holds "banana". Index 1 is past the only
  // item and gives an empty text.
  struct Case {
    USHORT size;
    SHORT index;
    LONG result;
    const char* text;
  } cases[] = {{64, 0, 6, "banana"}, {7, 0, 6, "banana"}, {4, 0, 3, "ban"}, {1, 0, 0, ""}, {64, 1, 0, ""}};
  for (const Case& c : cases) {
    // Filled beforehand, so a reply that wrote nothing would fail even where an empty text is
    // expected.
    char buffer[64] = "untouched";
    MRESULT r = WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(c.index), c.size), buffer);
    EXPECT_EQ(LONG(LONGFROMMR(r)), c.result) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
  }
}

TEST_F(ListBoxTest, KeysAndClicksSelectAndTellTheOwner) {
  HWND list = List(0, {"one", "two", "three", "four"});
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::Click(list, 50, 200 - 1 - 30);  // the second row, a row being under 20 pixels high
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list);
  EXPECT_EQ(Selected(list), std::vector<SHORT>{1});
  pmtest::PressKey(VK_DOWN);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selected(list), std::vector<SHORT>{2});
  pmtest::PressKey(VK_END);
  pmtest::PressKey(VK_DOWN);  // stays on the last
  pmtest::PressKey(VK_ENTER);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selected(list), std::vector<SHORT>{3});
  // The click takes the focus before it selects. The three selections are the click, the first
  // Down and End; the second Down changes nothing and sends no notice.
  EXPECT_EQ(notices, (std::vector<USHORT>{LN_SETFOCUS, LN_SELECT, LN_SELECT, LN_SELECT, LN_ENTER}));
}

TEST_F(ListBoxTest, ADoubleClickSelectsTheItemAndEntersIt) {
  HWND list = List(0, {"one", "two", "three"});
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::DoubleClick(list, 50, 200 - 1 - 30);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selected(list), std::vector<SHORT>{1});
  // Only the first press selects. The second, on the same item, reports LN_ENTER and not another
  // LN_SELECT.
  EXPECT_EQ(notices, (std::vector<USHORT>{LN_SETFOCUS, LN_SELECT, LN_ENTER}));
}

TEST_F(ListBoxTest, MultipleSelectionTogglesWithSpaceAndClicks) {
  HWND list = List(LS_MULTIPLESEL, {"one", "two", "three"});
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::Click(list, 50, 195);  // the first row
  // With multiple selection the arrows move just the cursor, so item 1 is passed without being
  // selected and Space then marks item 2.
  pmtest::PressKey(VK_DOWN);
  pmtest::PressKey(VK_DOWN);
  pmtest::PressKey(VK_SPACE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selected(list), (std::vector<SHORT>{0, 2}));
  // A second click on the same row takes its selection away and leaves that of item 2 alone.
  pmtest::Click(list, 50, 195);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selected(list), std::vector<SHORT>{2});
}

TEST_F(ListBoxTest, LongListsScrollWithTheCursorAndTheScrollBar) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("item " + std::to_string(i));
  HWND list = List(0, many, 100);
  // The scroll bar is a window of its own below the list, so it can be queried and clicked
  // directly.
  HWND bar = pmtest::FindWindowByClass(list, "#8");
  ASSERT_NE(bar, NULLHANDLE);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr)), 0);
  WinSetFocus(HWND_DESKTOP, list);
  pmtest::PressKey(VK_END);
  ASSERT_TRUE(pmtest::WaitIdle());
  SHORT top = SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr));
  // A top index above 20 means nine rows or fewer are in view: with 21 on top, the list shows 21
  // to 29.
  EXPECT_GT(top, 20);  // the last item is in view, at the bottom
  EXPECT_EQ(SHORT(LONGFROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr))), top);
  // y counts from the bottom, so 90 in a bar 100 high is near its upper end. One click scrolls by
  // one item.
  pmtest::Click(bar, 8, 90);  // the up arrow
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr)), top - 1);
  // Scrolling by message has to take the bar along too, not only scrolling by the bar or the
  // cursor.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(list, LM_SETTOPINDEX, MPFROMLONG(0), nullptr)));
  EXPECT_EQ(SHORT(LONGFROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr))), 0);
  EXPECT_EQ(notices.back(), LN_SCROLL);
}

}  // namespace

namespace {

TEST_F(ListBoxTest, TheOwnerOfAnOwnerDrawnListSizesAndDrawsItsItems) {
  HWND drawer = Create(HWND_DESKTOP, 50, 50, 400, 300);
  int measured = 0;
  std::vector<OWNERITEM> drawn;
  Handle(drawer, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // The reply is the height of a row in pixels. It is asked for once for the whole list, not for
    // each of the three items.
    if (msg == WM_MEASUREITEM && SHORT1FROMMP(mp1) == 5) {
      ++measured;
      return MRFROMSHORT(30);
    }
    if (msg == WM_DRAWITEM && SHORT1FROMMP(mp1) == 5) {
      auto* item = static_cast<OWNERITEM*>(mp2);
      // Copied, because the checks run long after the message that lent the pointer has returned.
      drawn.push_back(*item);
      // FALSE leaves the item to the list box, which then draws its text. TRUE says that the owner
      // has drawn it.
      if (item->idItem != 0) return MRFROMLONG(FALSE);  // the others as text
      WinFillRect(item->hps, &item->rclItem, CLR_RED);
      return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  HWND list = WinCreateWindow(drawer, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW, 10, 10, 200, 200, drawer, HWND_TOP, 5,
                              nullptr, nullptr);
  for (PCSZ text : {"one", "two", "three"}) WinSendMsg(list, LM_INSERTITEM, Index(LIT_END), MPFROMP(text));
  WinSendMsg(list, LM_SETITEMHANDLE, Index(1), MPFROMLONG(0xBEEF));
  // Selected before the list is painted, so the first drawing already carries the state.
  WinSendMsg(list, LM_SELECTITEM, Index(1), MPFROMLONG(TRUE));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(measured, 1) << "asked once";
  // Items may be drawn more than once; the first three entries are taken as one pass from top to
  // bottom.
  ASSERT_GE(drawn.size(), 3u);
  drawn.resize(3);
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].idItem, i);
    EXPECT_EQ(drawn[i].hwnd, list);
    EXPECT_EQ(drawn[i].rclItem.yTop - drawn[i].rclItem.yBottom, 30) << "the height the owner gave";
    // The state is 1 for the selected item and 0 for the others.
    EXPECT_EQ(drawn[i].fsState, ULONG(i == 1));
  }
  EXPECT_EQ(drawn[1].hItem, 0xBEEFu);
  EXPECT_EQ(drawn[0].rclItem.yTop - drawn[1].rclItem.yTop, 30);
  // 15 above the bottom edge is the middle of a row 30 high.
  EXPECT_EQ(pmtest::WindowPixel(list, 100, drawn[0].rclItem.yBottom + 15), 0xFF0000u) << "the owner's drawing";
  EXPECT_NE(pmtest::WindowPixel(list, 100, drawn[2].rclItem.yBottom + 15), 0xFF0000u) << "the list box's";
  // A click in the second row of 30 pixels selects it.
  pmtest::Click(list, 50, 200 - 1 - 45);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selected(list), std::vector<SHORT>{1});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, Index(1), nullptr)), 0xBEEFu);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, Index(0), nullptr)), 0u);
  // An index past the end is refused with FALSE, and asking for its handle gives 0, the same as
  // for an item that has none.
  EXPECT_FALSE(WinSendMsg(list, LM_SETITEMHANDLE, Index(7), MPFROMLONG(1))) << "no such item";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, Index(7), nullptr)), 0u);
}

TEST_F(ListBoxTest, SearchFindsTheNextMatchingItemGoingRound) {
  HWND list = List(0, {"Apple", "apricot", "banana", "Cherry pie", "apple"});
  // The search begins behind the item named in `after`, and LIT_FIRST begins at item 0. So "apple"
  // finds 0 from LIT_FIRST but 4 from 0, and from 4 it goes round to 0. Without a flag the whole
  // text has to match, which is why "ap" finds nothing. LIT_NONE means no match, LIT_ERROR a bad
  // start or no text.
  struct Case {
    USHORT how;
    SHORT after;
    PCSZ text;
    SHORT found;
  } cases[] = {
      {0, LIT_FIRST, "apple", 0},                   // the whole text, any case
      {LSS_CASESENSITIVE, LIT_FIRST, "apple", 4},
      {0, 0, "apple", 4},                           // after the start
      {0, 4, "apple", 0},                           // round past the end
      {LSS_PREFIX, LIT_FIRST, "apr", 1},
      {LSS_PREFIX, LIT_FIRST, "pie", LIT_NONE},
      {LSS_SUBSTRING, LIT_FIRST, "PIE", 3},
      {LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "PIE", LIT_NONE},
      {0, LIT_FIRST, "ap", LIT_NONE},
      {0, 9, "apple", LIT_ERROR},                   // no such start
      {0, LIT_FIRST, nullptr, LIT_ERROR},
  };
  for (const Case& c : cases) {
    MRESULT r = WinSendMsg(list, LM_SEARCHSTRING, MPFROM2SHORT(c.how, USHORT(c.after)), MPFROMP(c.text));
    // A null text is replaced in the failure note, since a null string must not be written to a
    // stream.
    EXPECT_EQ(SHORT(SHORT1FROMMR(r)), c.found) << c.how << " " << c.after << " " << (c.text ? c.text : "null");
  }
}

}  // namespace
