// Containers as a person sees and uses them: the details view with its
// titles and separators, the tree, repainting, and selection with mouse and
// keyboard.
#include "pm_container_fixture.h"

#include <unistd.h>

#include <cstring>
#include <set>

namespace {

constexpr ULONG kHighlight = 0x2F6DB5, kLine = 0x404040;

class ContainerView : public ContainerTest {
 protected:
  void SetUp() override {
    ContainerTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
  }

  // Rows are as high as the font and 2 pixels; titles 7 pixels more.
  LONG FontHeight() {
    HPS hps = WinGetPS(cnr);
    LONG height = GpiQueryFontHeight(hps, nullptr, nullptr);
    WinReleasePS(hps);
    return height;
  }
  LONG RowHeight() { return FontHeight() + 2; }
  LONG TitleHeight(bool titles) { return titles ? FontHeight() + 7 : 0; }
  LONG RowMiddle(size_t row, bool titles = true) {
    RECTL r;
    WinQueryWindowRect(cnr, &r);
    return r.yTop - TitleHeight(titles) - LONG(row) * RowHeight() - RowHeight() / 2;
  }
  // Dark pixels that are not lines: text and icons.
  int InkIn(LONG x0, LONG y0, LONG x1, LONG y1) {
    int ink = 0;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) {
        ULONG pixel = pmtest::WindowPixel(cnr, x, y);
        ink += (pixel & 0xFF) < 0x80 && pixel != kLine;
      }
    return ink;
  }
  int RowInk(size_t row, bool titles = true) {
    LONG mid = RowMiddle(row, titles);
    return InkIn(0, mid - RowHeight() / 2, 300, mid + RowHeight() / 2);
  }
  // x of every pixel of a line colour across the window at height y.
  std::vector<LONG> LinesAt(LONG y) {
    std::vector<LONG> xs;
    for (LONG x = 0; x < 300; ++x)
      if (pmtest::WindowPixel(cnr, x, y) == kLine) xs.push_back(x);
    return xs;
  }
  // The container's scroll bar, once painting is done, and where it is.
  HWND ScrollBar(SWP& swp) {
    EXPECT_TRUE(pmtest::WaitIdle());
    HWND bar = pmtest::FindWindowByClass(cnr, "#8");
    if (bar) WinQueryWindowPos(bar, &swp);
    return bar;
  }
  bool Highlighted(size_t row, bool titles = true) {
    return pmtest::WindowPixel(cnr, 295, RowMiddle(row, titles)) == kHighlight;
  }

  std::vector<Product*> FillInstallerList(ULONG style) {
    MakeContainer(style, CV_DETAIL | CA_DETAILSVIEWTITLES | CA_TITLESEPARATOR);
    AddColumns();
    auto r = Allocate({"News", "Mail", "Ftp", "Gopher", "Ping"});
    Insert(r[0], 5, nullptr, CMA_END, CMA_TOP, FALSE);
    Send(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION | CMA_TEXTCHANGED));
    return r;
  }
};

TEST_F(ContainerView, InstallerListShowsTitlesSeparatorsAndTheRecordsClicked) {
  FillInstallerList(CCS_MULTIPLESEL | CCS_READONLY);
  ASSERT_TRUE(pmtest::WaitIdle());
  const LONG titleBottom = 200 - TitleHeight(true);
  // Titles are drawn, with the line under them across the window.
  EXPECT_GT(InkIn(0, titleBottom + 1, 300, 200), 100);
  EXPECT_EQ(LinesAt(titleBottom).size(), 300u);
  // Two columns have a separator to their right, through titles and rows.
  std::vector<LONG> separators = LinesAt(RowMiddle(4));
  ASSERT_EQ(separators.size(), 2u);
  EXPECT_EQ(LinesAt(titleBottom + 3), separators);
  EXPECT_GT(InkIn(0, RowMiddle(0) - 4, separators[0], RowMiddle(0) + 4), 20) << "first column's text";
  EXPECT_GT(InkIn(separators[1], RowMiddle(0) - 4, 300, RowMiddle(0) + 4), 10) << "third column's text";

  for (size_t row : {3, 0, 2}) pmtest::Click(cnr, 290, RowMiddle(row));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"News", "Ftp", "Gopher"}));
  for (size_t row = 0; row < 5; ++row) EXPECT_EQ(Highlighted(row), row == 0 || row == 2 || row == 3) << row;
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), cnr);

  const std::string path = ::testing::TempDir() + "pm_container_details_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(pmtest::SaveWindowPng(owner, path));

  // A click on a selected record takes it out again.
  pmtest::Click(cnr, 290, RowMiddle(0));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Ftp", "Gopher"}));
  EXPECT_FALSE(Highlighted(0));
}

TEST_F(ContainerView, RecordsInsertedWithoutInvalidationAppearWhenInvalidated) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL);
  AddColumns();
  ASSERT_TRUE(pmtest::WaitIdle());
  auto r = Allocate({"News", "Mail"});
  Insert(r[0], 2, nullptr, CMA_END, CMA_TOP, FALSE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(RowInk(0, false) + RowInk(1, false), 0);

  // One record: only its row.
  PRECORDCORE second[] = {&r[1]->core};
  EXPECT_TRUE(LONGFROMMR(Send(CM_INVALIDATERECORD, second, MPFROM2SHORT(1, 0))));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(RowInk(0, false), 0);
  EXPECT_GT(RowInk(1, false), 20);

  EXPECT_TRUE(LONGFROMMR(Send(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_ERASE))));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(RowInk(0, false), 20);

  // Removing repaints: the row is empty again.
  Send(CM_REMOVERECORD, second, MPFROM2SHORT(1, 0));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(RowInk(1, false), 0);
}

TEST_F(ContainerView, ColumnWidthsFollowTheDataAndNumbersAlignRight) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL);
  auto* f = static_cast<PFIELDINFO>(Send(CM_ALLOCDETAILFIELDINFO, MPFROMLONG(2)));
  f->flData = CFA_STRING | CFA_SEPARATOR;
  f->offStruct = offsetof(Product, application);
  f->pNextFieldInfo->flData = CFA_ULONG | CFA_RIGHT;
  f->pNextFieldInfo->offStruct = offsetof(Product, count);
  f->pNextFieldInfo->cxWidth = 100;
  FIELDINFOINSERT fi{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_END}), TRUE, 2};
  Send(CM_INSERTDETAILFIELDINFO, f, &fi);
  auto r = Allocate({"Ab", "Longer application"});
  Insert(r[0], 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<LONG> wide = LinesAt(RowMiddle(0, false));
  ASSERT_EQ(wide.size(), 1u);
  HPS hps = WinGetPS(cnr);
  EXPECT_GT(wide[0], GpiQueryTextWidth(hps, -1, r[1]->application));
  WinReleasePS(hps);
  // "18" ends at the right of its 100-pixel column, away from its left.
  LONG mid = RowMiddle(1, false);
  EXPECT_GT(InkIn(wide[0] + 80, mid - 5, wide[0] + 110, mid + 5), 5);
  EXPECT_EQ(InkIn(wide[0] + 2, mid - 5, wide[0] + 60, mid + 5), 0);

  // Without the long text the column narrows, once the text has changed.
  PRECORDCORE longOne[] = {&r[1]->core};
  Send(CM_REMOVERECORD, longOne, MPFROM2SHORT(1, CMA_FREE));
  Send(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_TEXTCHANGED));
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<LONG> narrow = LinesAt(RowMiddle(0, false));
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_LT(narrow[0], wide[0] / 2);
}

// A column's data keeps as clear of the separators as its title does: the
// same text as the widest title of one column and as the widest data of the
// next lies as far from each side of its column.
TEST_F(ContainerView, DataKeepsTheTitlesDistanceFromTheSeparators) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL | CA_DETAILSVIEWTITLES);
  auto* f = static_cast<PFIELDINFO>(Send(CM_ALLOCDETAILFIELDINFO, MPFROMLONG(2)));
  f->flData = f->pNextFieldInfo->flData = CFA_STRING | CFA_LEFT | CFA_SEPARATOR;
  f->offStruct = offsetof(Product, application);
  f->pTitleData = const_cast<char*>("about news reader");
  f->pNextFieldInfo->offStruct = offsetof(Product, description);  // "about news reader"
  f->pNextFieldInfo->pTitleData = const_cast<char*>("Info");
  FIELDINFOINSERT fi{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_END}), TRUE, 2};
  Send(CM_INSERTDETAILFIELDINFO, f, &fi);
  auto r = Allocate({"news reader"});
  Insert(r[0], 1);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<LONG> separators = LinesAt(RowMiddle(3));
  ASSERT_EQ(separators.size(), 2u);
  // From the column's left edge to the first ink, and from the last ink to
  // the separator, in a band of rows.
  auto gaps = [&](LONG left, LONG separator, LONG y0, LONG y1) {
    LONG first = separator, last = left - 1;
    for (LONG x = left; x < separator; ++x)
      if (InkIn(x, y0, x + 1, y1)) {
        first = std::min(first, x);
        last = x;
      }
    return std::vector<LONG>{first - left, separator - 1 - last};
  };
  const LONG titleBottom = 200 - TitleHeight(true);
  std::vector<LONG> title = gaps(0, separators[0], titleBottom + 1, 200);
  std::vector<LONG> data = gaps(separators[0] + 1, separators[1], RowMiddle(0) - RowHeight() / 2, RowMiddle(0) + RowHeight() / 2);
  EXPECT_GE(title[1], 6);
  EXPECT_EQ(data, title);
}

TEST_F(ContainerView, ColumnsWidenForRecordsInsertedAfterTheyWereDrawn) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL);
  AddColumns();
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<LONG> before = LinesAt(RowMiddle(0, false));
  auto r = Allocate({"A much longer application name"});
  Insert(r[0], 1, nullptr, CMA_END, CMA_TOP, FALSE);
  Send(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_ERASE));
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<LONG> after = LinesAt(RowMiddle(0, false));
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  HPS hps = WinGetPS(cnr);
  EXPECT_GT(after[0], GpiQueryTextWidth(hps, -1, r[0]->application)) << "was " << before[0];
  WinReleasePS(hps);
}

TEST_F(ContainerView, ExtendedSelectionByClickShiftClickAndCtrlClick) {
  FillInstallerList(CCS_EXTENDSEL);
  ASSERT_TRUE(pmtest::WaitIdle());
  struct Step {
    size_t row;
    USHORT keys;
    std::vector<std::string> selected;
  };
  const Step steps[] = {
      {1, 0, {"Mail"}},
      {3, KC_SHIFT, {"Mail", "Ftp", "Gopher"}},
      {2, KC_CTRL, {"Mail", "Gopher"}},
      {4, KC_CTRL, {"Mail", "Gopher", "Ping"}},
      {0, KC_SHIFT, {"News", "Mail", "Ftp", "Gopher", "Ping"}},  // from the last Ctrl+click
      {2, 0, {"Ftp"}},
  };
  for (const Step& s : steps) {
    pmtest::Click(cnr, 290, RowMiddle(s.row), s.keys);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(SelectedNames(), s.selected) << "row " << s.row << " keys " << s.keys;
  }
  EXPECT_TRUE(Highlighted(2));
  EXPECT_FALSE(Highlighted(4));
}

TEST_F(ContainerView, KeyboardMovesTheCursorSelectsWithSpaceAndEnters) {
  auto r = FillInstallerList(CCS_MULTIPLESEL);
  pmtest::Click(cnr, 290, RowMiddle(0));
  for (USHORT key : {VK_DOWN, VK_DOWN, VK_SPACE, VK_END, VK_SPACE, VK_UP, VK_ENTER}) pmtest::PressKey(key);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"News", "Ftp", "Ping"}));
  EXPECT_EQ(Send(CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMLONG(CRA_CURSORED)), &r[3]->core);
  ASSERT_FALSE(notifications.empty());
  EXPECT_EQ(notifications.back(), (Notification{CN_ENTER, &r[3]->core, TRUE})) << "from the keyboard";
  std::set<PRECORDCORE> emphasised;
  for (const Notification& n : notifications)
    if (n.code == CN_EMPHASIS && (n.mask & CRA_SELECTED)) emphasised.insert(n.record);
  EXPECT_EQ(emphasised, (std::set<PRECORDCORE>{&r[0]->core, &r[2]->core, &r[4]->core}));

  // With single selection the selection goes with the cursor.
  r = FillInstallerList(CCS_SINGLESEL);
  pmtest::Click(cnr, 290, RowMiddle(1));
  pmtest::PressKey(VK_DOWN);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Ftp"}));
}

TEST_F(ContainerView, ADoubleClickSelectsTheRecordAndEntersIt) {
  auto r = FillInstallerList(CCS_SINGLESEL);
  pmtest::DoubleClick(cnr, 290, RowMiddle(2));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Ftp"}));
  ASSERT_FALSE(notifications.empty());
  EXPECT_EQ(notifications.back(), (Notification{CN_ENTER, &r[2]->core, FALSE}));
  // Below the records there is none to enter.
  pmtest::AdvanceClock(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME) + 1);
  pmtest::DoubleClick(cnr, 290, RowMiddle(7));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(notifications.back(), (Notification{CN_ENTER, nullptr, FALSE}));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Ftp"}));
}

TEST_F(ContainerView, TreeExpandsByMouseAndKeyboardAndDrawsItsLines) {
  MakeContainer(CCS_SINGLESEL, CV_TREE | CA_TREELINE);
  auto r = Allocate({"Folder", "Child one", "Child two", "Last"});
  Insert(r[0], 1);
  Insert(r[1], 2, r[0]);
  InsertOne(r[3]);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(RowInk(2, false), 0) << "children of a collapsed record are not shown";

  const LONG expander = 4 + 4;  // the square's middle in the first level
  pmtest::Click(cnr, expander, RowMiddle(0, false));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_NE(r[0]->core.flRecordAttr & CRA_EXPANDED, 0u);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{}) << "the expander does not select";
  EXPECT_GT(RowInk(3, false), 20);
  // The tree line runs down from the folder past its children to the last record.
  for (size_t row : {1, 2}) EXPECT_EQ(pmtest::WindowPixel(cnr, expander, RowMiddle(row, false)), kLine) << row;
  // Each child's line is one level in.
  EXPECT_EQ(pmtest::WindowPixel(cnr, expander + 18, RowMiddle(1, false)), kLine);

  pmtest::Click(cnr, 100, RowMiddle(2, false));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Child two"}));

  // Home, then '-' folds the folder; Down reaches the last record.
  pmtest::PressKey(VK_HOME);
  pmtest::TypeText("-");
  pmtest::PressKey(VK_DOWN);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_NE(r[0]->core.flRecordAttr & CRA_COLLAPSED, 0u);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Last"}));
  EXPECT_EQ(RowInk(2, false), 0);
  pmtest::PressKey(VK_UP);
  pmtest::PressKey(VK_RIGHT);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(RowInk(3, false), 20);
}

TEST_F(ContainerView, TreeRowsShowTheRecordsIcons) {
  MakeContainer(CCS_SINGLESEL, CV_TREE | CV_ICON);
  CNRINFO info{};
  info.cb = sizeof info;
  info.slBitmapOrIcon = {32, 32};
  Send(CM_SETCNRINFO, &info, MPFROMLONG(CMA_SLBITMAPORICON));
  auto r = Allocate({"With icon", "Without"});
  r[0]->core.hptrIcon = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  Insert(r[0], 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  // Rows are as high as the icons; the icon sits before the text.
  const LONG top = 200, iconX = 4 + 9 + 5;
  EXPECT_GT(InkIn(iconX, top - 32, iconX + 32, top), 10);
  EXPECT_EQ(InkIn(iconX, top - 64, iconX + 32, top - 32), 0);
  EXPECT_GT(InkIn(iconX + 36, top - 64, 300, top - 32), 20) << "the second row's text";
}

TEST_F(ContainerView, ScrollBarsAppearWhenTheRecordsDoNotFitAndScrollThem) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL | CA_DETAILSVIEWTITLES);
  AddColumns();
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("R" + std::to_string(i));
  auto r = Allocate(names);
  Insert(r[0], 1);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::FindWindowByClass(cnr, "#8"), NULLHANDLE) << "one record fits";

  Insert(r[1], 39);
  SWP swp;
  const HWND bar = ScrollBar(swp);
  ASSERT_NE(bar, NULLHANDLE);
  EXPECT_EQ(swp.x + swp.cx, 300);
  EXPECT_EQ(swp.cy, 200);
  // The down arrow at the bar's foot scrolls one row: the top row is R1 now.
  pmtest::Click(bar, 8, 4);
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::Click(cnr, 100, RowMiddle(0));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"R1"}));
  // The keyboard scrolls to keep the cursor in view: End shows R39 at the bottom.
  pmtest::PressKey(VK_END);
  ASSERT_TRUE(pmtest::WaitIdle());
  const LONG bottomRow = (200 - TitleHeight(true)) / RowHeight() - 1;
  pmtest::Click(cnr, 100, RowMiddle(size_t(bottomRow)));
  pmtest::Click(cnr, 100, RowMiddle(size_t(bottomRow) - 1));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"R38"}));
  EXPECT_EQ(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr), MRFROMLONG(40 - bottomRow - 1));

  // Removing records until they fit hides the bar again.
  std::vector<PRECORDCORE> most;
  for (int i = 1; i < 40; ++i) most.push_back(&r[i]->core);
  Send(CM_REMOVERECORD, most.data(), MPFROM2SHORT(USHORT(most.size()), CMA_FREE));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_FALSE(WinIsWindowVisible(bar));
  EXPECT_GT(RowInk(0), 10) << "R0 at the top again";
}

TEST_F(ContainerView, HorizontalScrollBarMovesWideColumns) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL, 150, 200);
  AddColumns();
  auto r = Allocate({"Word"});  // three columns: wider than 150 together
  Insert(r[0], 1);
  SWP swp;
  const HWND bar = ScrollBar(swp);
  ASSERT_NE(bar, NULLHANDLE);
  EXPECT_EQ(swp.y, 0);
  EXPECT_EQ(swp.cx, 150) << "no vertical bar beside it";
  const std::vector<LONG> before = LinesAt(RowMiddle(0, false));
  ASSERT_FALSE(before.empty());
  pmtest::Click(bar, swp.cx - 4, 8);  // the right arrow
  ASSERT_TRUE(pmtest::WaitIdle());
  const std::vector<LONG> after = LinesAt(RowMiddle(0, false));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), before.front() - 16);
}

TEST_F(ContainerView, LineSpacingSpreadsTheRows) {
  MakeContainer(CCS_SINGLESEL, CV_DETAIL);
  AddColumns();
  auto r = Allocate({"News", "Mail", "Ftp"});
  Insert(r[0], 3);
  auto lowestInk = [this]() -> LONG {
    EXPECT_TRUE(pmtest::WaitIdle());
    for (LONG y = 0; y < 200; ++y)
      if (InkIn(0, y, 300, y + 1)) return y;
    return LONG(200);
  };
  const LONG tight = lowestInk();
  CNRINFO info{};
  info.cyLineSpacing = 6;
  Send(CM_SETCNRINFO, &info, MPFROMLONG(CMA_LINESPACING));
  EXPECT_LE(lowestInk(), tight - 2 * 6) << "the third row's text is two spacings lower";
}

}  // namespace
