// Position, size, z-order, visibility, focus and system values.
#include "pm_fixture.h"

#include <tuple>

#include <cstdlib>

namespace {

using Geometry = PmTest;

// Works on a fresh 40 by 30 window at (10, 20) for each row and makes one WinSetWindowPos call.
// The arguments differ from the starting values in most rows, so an argument whose flag is missing
// would show up if it were applied.
TEST_F(Geometry, SetWindowPosChangesOnlyWhatTheFlagsSay) {
  struct Case {
    const char* what;
    ULONG fl;
    LONG x, y, cx, cy;
    // Only fl, x, y, cx and cy of this are compared; fl doubles as the expected number of WM_SIZE
    // messages.
    SWP expected;  // fl is whether WM_SIZE came
  } const cases[] = {
      {"move", SWP_MOVE, 5, 6, 70, 80, {0, 5, 6, 40, 30, 0, 0}},
      {"size", SWP_SIZE, 5, 6, 70, 80, {1, 10, 20, 70, 80, 0, 0}},
      {"both", SWP_MOVE | SWP_SIZE, 5, 6, 70, 80, {1, 5, 6, 70, 80, 0, 0}},
      {"same size", SWP_SIZE, 0, 0, 40, 30, {0, 10, 20, 40, 30, 0, 0}},
      {"neither", SWP_ZORDER, 5, 6, 70, 80, {0, 10, 20, 40, 30, 0, 0}},
  };
  for (const Case& c : cases) {
    HWND w = Create(HWND_DESKTOP, 10, 20, 40, 30);
    // Old and new size of a WM_SIZE, both as packed parameters. The handler below writes here by
    // reference.
    std::vector<std::pair<ULONG, ULONG>> sizes;
    Handle(w, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_SIZE) sizes.push_back({LONGFROMMP(mp1), LONGFROMMP(mp2)});
      // Recording does not consume the message; default processing still runs.
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    });
    ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, c.x, c.y, c.cx, c.cy, c.fl)) << c.what;
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(w, &swp));
    EXPECT_EQ(swp.x, c.expected.x) << c.what;
    EXPECT_EQ(swp.y, c.expected.y) << c.what;
    EXPECT_EQ(swp.cx, c.expected.cx) << c.what;
    EXPECT_EQ(swp.cy, c.expected.cy) << c.what;
    EXPECT_EQ(swp.hwnd, w);
    // The count is exact, so a second WM_SIZE fails as much as a missing one. In the "same size"
    // row SWP_SIZE asks for 40 by 30 again, and that must send nothing.
    ASSERT_EQ(sizes.size(), c.expected.fl) << c.what;
    if (!sizes.empty()) {
      // The first parameter carries the size before the call, the second the size after it: for
      // "size" that is 40 by 30, then 70 by 80.
      EXPECT_EQ(sizes[0].first, LONGFROMMP(MPFROM2SHORT(40, 30))) << c.what;
      EXPECT_EQ(sizes[0].second, LONGFROMMP(MPFROM2SHORT(USHORT(c.cx), USHORT(c.cy)))) << c.what;
    }
    RECTL r;
    WinQueryWindowRect(w, &r);
    // WinQueryWindowRect answers in the window's own coordinates, so the left edge stays 0
    // wherever the window lies. In the "both" row the window is at (5, 6), yet its right edge is
    // 70 and its top 80.
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.xRight, swp.cx);
    EXPECT_EQ(r.yTop, swp.cy);
    // Destroyed while sizes is still in scope, because the handler holds a reference to it and the
    // vector ends with this iteration.
    WinDestroyWindow(w);
  }
}

// Reorders three siblings step by step; each expectation starts from the order the step before it
// left, so the calls cannot be rearranged on their own.
TEST_F(Geometry, ZOrderMovesAmongSiblings) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND a = Create(parent, 0, 0, 10, 10);
  HWND b = Create(parent, 0, 0, 10, 10);
  HWND c = Create(parent, 0, 0, 10, 10);  // order from the top: c b a
  // Reads the siblings afresh on each call, from QW_TOP along QW_NEXT until a null handle ends the
  // chain, so the list runs from top to bottom.
  auto order = [&] {
    std::vector<HWND> out;
    for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) out.push_back(h);
    return out;
  };
  ASSERT_EQ(order(), (std::vector<HWND>{c, b, a}));
  // The four zeros are ignored, since SWP_ZORDER alone neither moves nor sizes. The order c b a
  // becomes b a c.
  WinSetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
  WinSetWindowPos(b, a, 0, 0, 0, 0, SWP_ZORDER);  // behind a
  // From b a c, b is taken out and put directly after a, while c keeps the bottom place.
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_MOVE);  // no SWP_ZORDER: stays
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
}

// The child carries WS_VISIBLE throughout and only the parent is shown and hidden, so a result
// read from the child's own style alone would fail the first check.
TEST_F(Geometry, VisibleNeedsEveryAncestorShown) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100, 0);
  HWND child = Create(parent, 0, 0, 10, 10, WS_VISIBLE);
  // Holds the first parameter of the WM_SHOW messages that reach the parent. The handler is set
  // after creation, so messages sent while creating are not in it.
  std::vector<ULONG> shows;
  Handle(parent, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_SHOW) shows.push_back(LONGFROMMP(mp1));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  EXPECT_FALSE(WinIsWindowVisible(child));
  WinShowWindow(parent, TRUE);
  EXPECT_TRUE(WinIsWindowVisible(child));
  WinShowWindow(parent, TRUE);  // no change, no message
  // Hiding through a position flag must send WM_SHOW with FALSE too, which is the second entry
  // expected below.
  WinSetWindowPos(parent, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
  EXPECT_FALSE(WinIsWindowVisible(parent));
  // Three calls but two messages: the repeated WinShowWindow adds nothing.
  EXPECT_EQ(shows, (std::vector<ULONG>{TRUE, FALSE}));
  SWP swp;
  WinQueryWindowPos(parent, &swp);
  // The mask drops unrelated flags; comparing with SWP_HIDE then also shows that SWP_SHOW is not
  // set beside it.
  EXPECT_EQ(swp.fl & (SWP_SHOW | SWP_HIDE), SWP_HIDE);
}

TEST_F(Geometry, PointsMapBetweenWindowsAndFindTheWindowUnderThem) {
  HWND parent = Create(HWND_DESKTOP, 100, 200, 300, 300);
  HWND child = Create(parent, 10, 20, 50, 50);
  // Covers the whole parent and is created last, which puts it above child. A search that did not
  // skip invisible windows would return it for both points inside the parent.
  HWND hidden = Create(parent, 0, 0, 300, 300, 0);
  POINTL p{5, 5};
  // Adds the origin of each window on the way up: 5 + 10 + 100 = 115 and 5 + 20 + 200 = 225.
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, &p, 1));
  EXPECT_EQ(p.x, 115);
  EXPECT_EQ(p.y, 225);
  // These are in the parent's coordinates. The child spans x 10 to 60 and y 20 to 70, so (15, 25)
  // hits it and (5, 5) misses it; x = 400 lies beyond the parent's width of 300.
  POINTL inChild{15, 25}, outside{5, 5}, away{400, 0};
  EXPECT_EQ(WinWindowFromPoint(parent, &inChild, TRUE), child);
  EXPECT_EQ(WinWindowFromPoint(parent, &outside, TRUE), parent);  // hidden ones are passed over
  EXPECT_EQ(WinWindowFromPoint(parent, &away, TRUE), NULLHANDLE);
  (void)hidden;
}

TEST_F(Geometry, RectangleHelpers) {
  RECTL r;
  // The arguments run left, bottom, right, top, so the top edge is 70. The braces in the tables
  // below use the same order.
  ASSERT_TRUE(WinSetRect(hab, &r, 10, 20, 110, 70));
  EXPECT_EQ(r.xLeft, 10);
  EXPECT_EQ(r.yTop, 70);
  WinOffsetRect(hab, &r, -10, 5);
  // The offset gives (0, 25, 100, 75). Inflating by 2 and -3 then moves the side edges outwards
  // and the bottom and top inwards, to (-2, 28, 102, 72); a negative amount shrinks.
  WinInflateRect(hab, &r, 2, -3);
  EXPECT_EQ((std::vector<LONG>{r.xLeft, r.yBottom, r.xRight, r.yTop}), (std::vector<LONG>{-2, 28, 102, 72}));

  struct Case {
    RECTL a, b;
    BOOL overlap;
    RECTL common;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},  // touching edges share nothing
      {{0, 0, 10, 10}, {0, 12, 10, 20}, FALSE, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the zeros expected without an overlap prove that the call wrote the
    // empty rectangle and did not just return FALSE.
    RECTL out{-1, -1, -1, -1};
    EXPECT_EQ(WinIntersectRect(hab, &out, &c.a, &c.b), c.overlap);
    EXPECT_EQ((std::vector<LONG>{out.xLeft, out.yBottom, out.xRight, out.yTop}),
              (std::vector<LONG>{c.common.xLeft, c.common.yBottom, c.common.xRight, c.common.yTop}));
  }
  // The target may be one of the sources, so the result must not depend on edges that were already
  // overwritten.
  RECTL a{0, 0, 10, 10}, b{5, 5, 20, 20};
  EXPECT_TRUE(WinIntersectRect(hab, &a, &a, &b)) << "into one of its sources";
  EXPECT_EQ(a.xLeft, 5);
  EXPECT_EQ(a.xRight, 10);

  RECTL box{0, 0, 10, 10};
  // Left and bottom edges belong to the rectangle, right and top do not: (0, 0) and (9, 9) are
  // inside a box of 10, (10, 5) and (5, 10) are outside. The first element fixes the tuple type
  // for the rest.
  for (auto [x, y, inside] : {std::tuple{0, 0, TRUE}, {9, 9, TRUE}, {10, 5, FALSE}, {5, 10, FALSE}, {-1, 5, FALSE}}) {
    POINTL p{x, y};
    EXPECT_EQ(WinPtInRect(hab, &box, &p), BOOL(inside)) << x << "," << y;
  }
  EXPECT_FALSE(WinPtInRect(hab, &box, nullptr));
  EXPECT_FALSE(WinSetRect(hab, nullptr, 0, 0, 1, 1));
}

// Goes through the comparing and joining helpers with one table, then checks copying, clearing and
// the refusal of null pointers. A rectangle counts as empty when it has no width or height, or
// when its edges are reversed.
TEST_F(Geometry, RectanglesCopyCompareAndJoin) {
  struct Case {
    const char* what;
    RECTL a, b;
    BOOL equal, aEmpty, joined;
    RECTL both;
  } cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 5, 20, 20}, FALSE, FALSE, TRUE, {0, 0, 20, 20}},
      {"apart", {0, 0, 10, 10}, {30, -5, 40, 2}, FALSE, FALSE, TRUE, {0, -5, 40, 10}},
      {"the same", {1, 2, 3, 4}, {1, 2, 3, 4}, TRUE, FALSE, TRUE, {1, 2, 3, 4}},
      {"an empty one adds nothing", {3, 3, 3, 9}, {5, 5, 20, 20}, FALSE, TRUE, TRUE, {5, 5, 20, 20}},
      {"upside down is empty", {10, 10, 0, 0}, {5, 5, 6, 6}, FALSE, TRUE, TRUE, {5, 5, 6, 6}},
      {"both empty", {0, 0, 0, 0}, {4, 4, 4, 4}, FALSE, TRUE, FALSE, {0, 0, 0, 0}},
  };
  auto edges = [](const RECTL& r) { return std::vector<LONG>{r.xLeft, r.yBottom, r.xRight, r.yTop}; };
  for (const Case& c : cases) {
    EXPECT_EQ(WinEqualRect(hab, &c.a, &c.b), c.equal) << c.what;
    EXPECT_EQ(WinIsRectEmpty(hab, &c.a), c.aEmpty) << c.what;
    RECTL out{-1, -1, -1, -1};
    // An empty source is left out of the join instead of stretching it: (3, 3, 3, 9) has no width,
    // so joined with (5, 5, 20, 20) it gives the latter, not (3, 3, 20, 20).
    EXPECT_EQ(WinUnionRect(hab, &out, &c.a, &c.b), c.joined) << c.what;
    EXPECT_EQ(edges(out), edges(c.both)) << c.what;
    // A copy, because the call overwrites its first source and the table row is const.
    RECTL a = c.a;
    // TRUE is demanded only where a join exists. With both sources empty this line accepts either
    // result, and the edges are checked next.
    EXPECT_TRUE(WinUnionRect(hab, &a, &a, &c.b) || !c.joined) << c.what;
    EXPECT_EQ(edges(a), edges(c.both)) << c.what << ": into one of its sources";
  }
  RECTL copy{}, from{7, 8, 9, 10};
  EXPECT_TRUE(WinCopyRect(hab, &copy, &from));
  EXPECT_TRUE(WinEqualRect(hab, &copy, &from));
  EXPECT_TRUE(WinSetRectEmpty(hab, &copy));
  EXPECT_TRUE(WinIsRectEmpty(hab, &copy));
  EXPECT_EQ(edges(copy), edges({0, 0, 0, 0}));
  // A missing rectangle is refused and nothing is written.
  EXPECT_FALSE(WinCopyRect(hab, &copy, nullptr));
  EXPECT_FALSE(WinCopyRect(hab, nullptr, &from));
  EXPECT_FALSE(WinEqualRect(hab, &from, nullptr));
  EXPECT_FALSE(WinIsRectEmpty(hab, nullptr));
  EXPECT_FALSE(WinSetRectEmpty(hab, nullptr));
  EXPECT_FALSE(WinUnionRect(hab, &copy, nullptr, &from));
  EXPECT_FALSE(WinUnionRect(hab, nullptr, &from, &from));
}

TEST_F(Geometry, SystemValuesProgramsSizeTheirWindowsBy) {
  EXPECT_EQ(WinQueryDesktopWindow(hab, NULLHANDLE), HWND_DESKTOP);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  // Only a positive value is required here, so the metrics can change without breaking the test.
  for (LONG sv : {SV_CXVSCROLL, SV_CYHSCROLL, SV_CXICON, SV_CYICON, SV_CXBORDER, SV_CYBORDER, SV_CXPOINTER,
                  SV_CXMINMAXBUTTON, SV_CXSIZEBORDER, SV_CMOUSEBUTTONS})
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, sv), 0) << sv;
  // A frame's scroll bar is as wide as the value says.
  ULONG flags = FCF_VERTSCROLL | FCF_BORDER;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "", 0, NULLHANDLE, 0, nullptr);
  SWP bar;
  // ASSERT ends the test before bar is read if the frame has no scroll bar under this ID, as bar
  // is not initialised.
  ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(frame, FID_VERTSCROLL), &bar));
  EXPECT_EQ(bar.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
  WinDestroyWindow(frame);
}

TEST_F(Geometry, AnAlarmOfAKnownTypeReachesTheDisplay) {
  // The counter is compared as a difference, so alarms sounded before this test do not matter.
  int before = pmtest::AlarmsSounded();
  for (ULONG type : {WA_WARNING, WA_NOTE, WA_ERROR}) EXPECT_TRUE(WinAlarm(HWND_DESKTOP, type)) << type;
  // An unknown type must fail and must also stay out of the count, which is why four calls add
  // only three.
  EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 3));
  EXPECT_EQ(pmtest::AlarmsSounded() - before, 3);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_ALARM), TRUE);
}

TEST_F(Geometry, SystemValuesAndTheDesktop) {
  // The size expected when OS2_SCREEN is not set. A value such as 800x600 replaces both numbers.
  LONG cx = 1024, cy = 768;
  if (const char* screen = std::getenv("OS2_SCREEN")) std::sscanf(screen, "%dx%d", &cx, &cy);
  RECTL desktop;
  ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &desktop));
  // The desktop's rectangle starts at 0, so its right and top edges are the screen's width and
  // height.
  EXPECT_EQ(desktop.xRight, cx);
  EXPECT_EQ(desktop.yTop, cy);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cx);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), cy);
  for (LONG sv : {SV_CYMENU, SV_CYTITLEBAR, SV_CYDLGFRAME}) EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, sv), 0) << sv;
}

TEST_F(Geometry, FocusMovesWithMessagesToTheOldWindowFirst) {
  HWND a = Create(HWND_DESKTOP, 0, 0, 10, 10);
  HWND b = Create(HWND_DESKTOP, 0, 0, 10, 10);
  // One WM_SETFOCUS: the window that received it, the window at the other end of the change, and
  // whether the receiver gains the focus.
  struct Seen {
    HWND to;
    ULONG other;
    ULONG gaining;
  };
  std::vector<Seen> seen;
  Handler record = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_SETFOCUS) seen.push_back({hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2)});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  Handle(a, record);
  Handle(b, record);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
  // The first call gives one message and the second gives two. ASSERT keeps the indexing below
  // within the vector.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].to, a);
  EXPECT_EQ(seen[0].gaining, ULONG(TRUE));
  // The loser hears first and is told the new window; b then hears that it takes over from a.
  EXPECT_EQ(seen[1].to, a);
  EXPECT_EQ(seen[1].other, b);
  EXPECT_EQ(seen[1].gaining, ULONG(FALSE));
  EXPECT_EQ(seen[2].to, b);
  EXPECT_EQ(seen[2].other, a);
  EXPECT_EQ(seen[2].gaining, ULONG(TRUE));
  // Destroying the focus window leaves no focus at all; it does not fall back to a.
  WinDestroyWindow(b);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
}

// Activates two top-level windows in turn and compares the whole message log, so extra or
// reordered WM_ACTIVATE messages fail as well.
TEST_F(Geometry, ActivationGoesToOneTopLevelWindowAtATime) {
  HWND a = Create(HWND_DESKTOP, 0, 0, 10, 10);
  HWND b = Create(HWND_DESKTOP, 0, 0, 10, 10);
  std::vector<std::pair<HWND, ULONG>> seen;
  Handler record = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_ACTIVATE) seen.push_back({hwnd, LONGFROMMP(mp1)});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  Handle(a, record);
  Handle(b, record);
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
  // a is switched off before b is switched on, so the log never shows both active at once.
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, ULONG>>{{a, TRUE}, {a, FALSE}, {b, TRUE}}));
}

}  // namespace
