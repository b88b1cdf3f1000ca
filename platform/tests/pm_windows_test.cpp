// Window classes and windows: creation, destruction, the tree, text.
#include "pm_fixture.h"

#include <cstring>

namespace {

using Windows = PmTest;
using CrossThreadWindows = PmTest;

TEST_F(Windows, CreationNeedsAKnownClassAndAParent) {
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr,
                            nullptr),
            NULLHANDLE);
  HWND w = Create(HWND_DESKTOP, 0, 0, 1, 1);
  WinDestroyWindow(w);
  EXPECT_EQ(Create(w, 0, 0, 1, 1), NULLHANDLE);
  EXPECT_FALSE(WinIsWindow(hab, w));
  // The slot is used again, but the old handle does not come back to life.
  HWND again = Create(HWND_DESKTOP, 0, 0, 1, 1);
  EXPECT_NE(again, w);
  EXPECT_FALSE(WinIsWindow(hab, w));
}

MRESULT RefusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Windows, ProcedureRefusingWmCreateLeavesNoWindow) {
  ASSERT_TRUE(WinRegisterClass(hab, "PmRefusing", RefusingProc, 0, 0));
  HWND parent = Create(HWND_DESKTOP, 0, 0, 10, 10);
  EXPECT_EQ(WinCreateWindow(parent, "PmRefusing", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 5, nullptr, nullptr),
            NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), NULLHANDLE);
}

// A parent hears WM_DESTROY before its children (each before its own), and
// an owner before the windows it owns; every one of them is still there, and
// still in its place, until all have heard it.
TEST_F(Windows, DestroyTellsTheParentFirstAndFreesTheWindowsAfter) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Create(parent, 0, 0, 50, 50, WS_VISIBLE, 1);
  HWND grandchild = Create(child, 0, 0, 10, 10);
  HWND second = Create(parent, 60, 0, 10, 10, WS_VISIBLE, 2);  // above child
  HWND owned = Create(HWND_DESKTOP, 200, 0, 50, 50, WS_VISIBLE, 0, parent);
  HWND bystander = Create(HWND_DESKTOP, 300, 0, 50, 50);
  const std::vector<HWND> tree{parent, child, grandchild, second, owned};
  std::vector<HWND> gone;  // windows of the tree missing while one of them heard WM_DESTROY
  HWND reached = NULLHANDLE, grandparent = NULLHANDLE;
  Handler check = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DESTROY) {
      for (HWND h : tree)
        if (!WinIsWindow(hab, h)) gone.push_back(h);
      if (hwnd == parent) reached = WinWindowFromID(WinWindowFromID(parent, 1), 0);
      if (hwnd == grandchild) grandparent = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_PARENT);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  for (HWND h : tree) Handle(h, check);

  pmtest::StartRecording();
  ASSERT_TRUE(WinDestroyWindow(parent));
  std::vector<pmtest::RecordedMessage> recorded = pmtest::StopRecording();
  EXPECT_EQ(pmtest::CompareMessages(recorded, {{WM_DESTROY, pmtest::MF_HWND, parent},
                                               {WM_DESTROY, pmtest::MF_HWND, second},
                                               {WM_DESTROY, pmtest::MF_HWND, child},
                                               {WM_DESTROY, pmtest::MF_HWND, grandchild},
                                               {WM_DESTROY, pmtest::MF_HWND, owned}}),
            "");
  EXPECT_EQ(gone, std::vector<HWND>{});
  EXPECT_EQ(reached, grandchild) << "the parent reaches its children in its WM_DESTROY";
  EXPECT_EQ(grandparent, parent) << "and they reach up to it in theirs";
  for (HWND h : tree) EXPECT_FALSE(WinIsWindow(hab, h));
  EXPECT_TRUE(WinIsWindow(hab, bystander));
}

// Ownership moves with WinSetOwner: the window goes with its new owner, not
// with the old one, and one whose owner went before it is left unowned.
TEST_F(Windows, OwnedWindowsFollowWinSetOwner) {
  HWND first = Create(HWND_DESKTOP, 0, 0, 10, 10);
  HWND second = Create(HWND_DESKTOP, 20, 0, 10, 10);
  HWND owned = Create(HWND_DESKTOP, 40, 0, 10, 10, WS_VISIBLE, 0, first);
  HWND keeps = Create(HWND_DESKTOP, 60, 0, 10, 10, WS_VISIBLE, 0, first);
  ASSERT_TRUE(WinSetOwner(owned, second));
  ASSERT_TRUE(WinSetOwner(keeps, NULLHANDLE));
  ASSERT_TRUE(WinDestroyWindow(first));
  EXPECT_TRUE(WinIsWindow(hab, owned));
  EXPECT_TRUE(WinIsWindow(hab, keeps));
  EXPECT_EQ(WinQueryWindow(owned, QW_OWNER), second);
  ASSERT_TRUE(WinDestroyWindow(second));
  EXPECT_FALSE(WinIsWindow(hab, owned));
  EXPECT_TRUE(WinIsWindow(hab, keeps));
}

TEST_F(Windows, DestroyEndsWhenOwnersLeadBackToTheWindow) {
  HWND top = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Create(top, 0, 0, 10, 10);
  HWND ownedByChild = Create(HWND_DESKTOP, 0, 0, 10, 10, WS_VISIBLE, 0, child);
  WinSetOwner(top, ownedByChild);
  ASSERT_TRUE(WinDestroyWindow(child));
  for (HWND h : {top, child, ownedByChild}) EXPECT_FALSE(WinIsWindow(hab, h));
}

TEST_F(CrossThreadWindows, OnlyTheOwningThreadDestroysAWindow) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 1, 1);
  QueueThread other;
  BOOL destroyed = TRUE;
  other.Run([&] { destroyed = WinDestroyWindow(w); });
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(WinIsWindow(hab, w));
}

TEST_F(Windows, TreeQueriesFollowParentOwnerAndZOrder) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND first = Create(parent, 0, 0, 10, 10, WS_VISIBLE, 1);
  HWND second = Create(parent, 0, 0, 10, 10, WS_VISIBLE, 2);  // on top of first
  HWND owned = Create(HWND_DESKTOP, 0, 0, 10, 10, 0, 3, parent);
  struct Case {
    HWND hwnd;
    LONG cmd;
    HWND expected;
  } const cases[] = {
      {first, QW_PARENT, parent},   {parent, QW_PARENT, HWND_DESKTOP}, {parent, QW_TOP, second},
      {parent, QW_BOTTOM, first},   {second, QW_NEXT, first},          {first, QW_PREV, second},
      {first, QW_NEXT, NULLHANDLE}, {owned, QW_OWNER, parent},         {first, QW_OWNER, NULLHANDLE},
  };
  for (const Case& c : cases) EXPECT_EQ(WinQueryWindow(c.hwnd, c.cmd), c.expected) << c.cmd;
  EXPECT_EQ(WinWindowFromID(parent, 2), second);
  EXPECT_EQ(WinWindowFromID(parent, 3), NULLHANDLE);  // owned, not a child
  EXPECT_EQ(WinQueryWindowUShort(second, QWS_ID), 2);
  EXPECT_TRUE(WinIsChild(first, parent));
  EXPECT_FALSE(WinIsChild(parent, first));
}

TEST_F(Windows, ANewParentTakesTheWindowOnTopOfItsChildrenButNeverIntoItself) {
  constexpr LONG kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000;
  HWND left = Create(HWND_DESKTOP, 0, 0, 100, 100), right = Create(HWND_DESKTOP, 200, 0, 100, 100);
  HWND sibling = Create(right, 0, 0, 50, 50);
  HWND moving = Create(left, 10, 10, 20, 20);
  HWND inner = Create(moving, 0, 0, 5, 5);
  SetFill(left, kBlue);
  SetFill(right, kGreen);
  SetFill(sibling, kGreen);
  SetFill(moving, kRed);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(pmtest::ScreenPixel(15, 15), uint32_t(kRed));
  ASSERT_TRUE(WinSetParent(moving, right, FALSE));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryWindow(moving, QW_PARENT), right);
  EXPECT_EQ(WinQueryWindow(right, QW_TOP), moving);
  EXPECT_EQ(pmtest::ScreenPixel(15, 15), uint32_t(kBlue)) << "what it left repainted";
  EXPECT_EQ(pmtest::ScreenPixel(215, 15), uint32_t(kRed)) << "at the same place in its new parent, over the sibling";
  for (HWND into : {moving, inner}) EXPECT_FALSE(WinSetParent(moving, into, FALSE));
  EXPECT_EQ(WinQueryWindow(moving, QW_PARENT), right);
  // A new id, by which its parent finds it.
  EXPECT_TRUE(WinSetWindowUShort(moving, QWS_ID, 7));
  EXPECT_EQ(WinWindowFromID(right, 7), moving);
}

TEST_F(Windows, EnumerationHandsOutTheChildrenAsTheyWereWhenItBegan) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND bottom = Create(parent, 0, 0, 10, 10);
  HWND middle = Create(parent, 0, 0, 10, 10);
  HWND top = Create(parent, 0, 0, 10, 10);
  HENUM all = WinBeginEnumWindows(parent);
  HENUM other = WinBeginEnumWindows(parent);
  ASSERT_NE(all, NULLHANDLE);
  EXPECT_EQ(WinGetNextWindow(all), top);
  // Made, moved and destroyed since: the list stays, less the destroyed.
  Create(parent, 0, 0, 10, 10);
  WinSetWindowPos(bottom, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinDestroyWindow(middle);
  EXPECT_EQ(WinGetNextWindow(all), bottom);
  EXPECT_EQ(WinGetNextWindow(all), NULLHANDLE);
  EXPECT_EQ(WinGetNextWindow(all), NULLHANDLE);
  EXPECT_EQ(WinGetNextWindow(other), top) << "each enumeration keeps its own place";
  EXPECT_TRUE(WinEndEnumWindows(all));
  EXPECT_TRUE(WinEndEnumWindows(other));
  EXPECT_FALSE(WinEndEnumWindows(all)) << "ended already";
  EXPECT_EQ(WinGetNextWindow(all), NULLHANDLE);

  HENUM empty = WinBeginEnumWindows(top);
  EXPECT_EQ(WinGetNextWindow(empty), NULLHANDLE);
  WinEndEnumWindows(empty);
  HENUM desktop = WinBeginEnumWindows(HWND_DESKTOP);
  bool found = false;
  for (HWND h; (h = WinGetNextWindow(desktop));) found |= h == parent;
  EXPECT_TRUE(found);
  WinEndEnumWindows(desktop);
  EXPECT_EQ(WinBeginEnumWindows(middle), NULLHANDLE) << "a window no longer there";
  EXPECT_FALSE(WinEndEnumWindows(0x12345));
}

TEST_F(Windows, APointerFitsTheWindowWordsWhateverItsBits) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);  // 16 bytes of window words
  void* far = reinterpret_cast<void*>(~uintptr_t{0} - 0x1234);
  EXPECT_TRUE(WinSetWindowPtr(w, 8, far));
  EXPECT_EQ(WinQueryWindowPtr(w, 8), far);
  // The same words: the pointer's low half first.
  EXPECT_EQ(WinQueryWindowULong(w, 8), ULONG(reinterpret_cast<uintptr_t>(far)));
  EXPECT_EQ(WinQueryWindowULong(w, 12), ULONG(reinterpret_cast<uintptr_t>(far) >> 32));
  EXPECT_FALSE(WinSetWindowPtr(w, 9, far)) << "past the end";
  EXPECT_FALSE(WinSetWindowPtr(w, -1, far));
  EXPECT_EQ(WinQueryWindowPtr(w, 9), nullptr);
  EXPECT_FALSE(WinSetWindowPtr(4242, 0, far)) << "no such window";
}

TEST_F(Windows, TextIsCutToTheBuffer) {
  HWND w = WinCreateWindow(HWND_DESKTOP, kTestClass, "first", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr,
                           nullptr);
  char buffer[6];
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 5);
  EXPECT_STREQ(buffer, "first");
  ASSERT_TRUE(WinSetWindowText(w, "a longer text"));
  EXPECT_EQ(WinQueryWindowTextLength(w), 13);
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 5);
  EXPECT_STREQ(buffer, "a lon");
  EXPECT_EQ(WinQueryWindowText(w, 1, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Windows, TextGoesThroughTheWindowProcedure) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 1, 1);
  std::string kept;
  Handle(w, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_SETWINDOWPARAMS) kept = static_cast<WNDPARAMS*>(mp1)->pszText;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  WinSetWindowText(w, "seen");
  EXPECT_EQ(kept, "seen");
  EXPECT_NE(pmtest::FindWindowByText(HWND_DESKTOP, "seen"), NULLHANDLE);
}

// Each window of a class carries its words: a class asking for gigabytes of
// them is refused, not its first window.
TEST_F(Windows, ClassWithAbsurdlyManyWindowWordsIsRefused) {
  EXPECT_FALSE(WinRegisterClass(hab, "HugeWords", TestWindowProc, 0, 0x80000000UL));
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "HugeWords", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr),
            NULLHANDLE);
  EXPECT_TRUE(WinRegisterClass(hab, "ManyWords", TestWindowProc, 0, 4096));
  HWND w = WinCreateWindow(HWND_DESKTOP, "ManyWords", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  EXPECT_TRUE(WinSetWindowULong(w, 4096 - sizeof(ULONG), 7));
  EXPECT_EQ(WinQueryWindowULong(w, 4096 - sizeof(ULONG)), 7u);
}

TEST_F(Windows, NegativeIndexesReadTheWindowsQueueAndProcedure) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_HMQ), hmq);
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP)), TestWindowProc);
  WinSubclassWindow(w, WinDefWindowProc);
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP)), WinDefWindowProc) << "the procedure now";
  WinDestroyWindow(w);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_HMQ), 0u);
  EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), nullptr);
}

TEST_F(Windows, RegisteringAgainReplacesTheProcedure) {
  ASSERT_TRUE(WinRegisterClass(hab, "PmTwice", RefusingProc, 0, 0));
  ASSERT_TRUE(WinRegisterClass(hab, "PmTwice", WinDefWindowProc, 0, 8));
  HWND w = WinCreateWindow(HWND_DESKTOP, "PmTwice", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  ASSERT_NE(w, NULLHANDLE);
  EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 9));
  EXPECT_EQ(pmtest::FindWindowByClass(HWND_DESKTOP, "PmTwice"), w);
  EXPECT_FALSE(WinRegisterClass(hab, "PmNoProc", nullptr, 0, 0));
}

}  // namespace

// Window words, styles and ids have the original widths whatever integer type
// a program hands them in: a style passed as int keeps its 32 bits, a ULONG
// word is 4 bytes and a USHORT 2, an id is 16 bits.
TEST_F(Windows, WordsStylesAndIdsKeepTheirWidths) {
  ASSERT_TRUE(WinRegisterClass(hab, "PmSixteenBytes", WinDefWindowProc, 0, 16));
  int style = static_cast<int>(WS_VISIBLE | 4);  // negative as an int
  HWND w = WinCreateWindow(HWND_DESKTOP, "PmSixteenBytes", "", static_cast<ULONG>(style), 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                           0x12345, nullptr, nullptr);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE), 0x80000004u);
  EXPECT_EQ(WinQueryWindowULong(w, QWS_ID), 0x2345u);
  EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 0x2345);

  struct Word {
    LONG index;
    ULONG value;
  };
  const Word words[] = {{0, 0x11111111}, {4, 0x22222222}, {8, 0x33333333}, {12, 0x44444444}};
  for (const Word& word : words) EXPECT_TRUE(WinSetWindowULong(w, word.index, word.value)) << word.index;
  for (const Word& word : words) EXPECT_EQ(WinQueryWindowULong(w, word.index), word.value) << "untouched by its neighbours";
  EXPECT_EQ(WinQueryWindowUShort(w, 6), 0x2222);
  EXPECT_TRUE(WinSetWindowULong(w, 12, 0xFFFFFFFF)) << "the last word of 16 bytes";
  EXPECT_FALSE(WinSetWindowULong(w, 13, 1));
  EXPECT_EQ(sizeof(ULONG), 4u);
  EXPECT_EQ(sizeof(USHORT), 2u);
}
