#include <quorvane/container.h>

#include "windowfixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Records as a program lays out its own: the header, then its fields.
struct Product {
  RECORDCORE core;
  PSZ name;
  ULONG size;
};

class ContainerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent = MakeParent(300, 200);
  }

  // count records named "name0"... in the tree and icon texts.
  Product* Allocate(C_CONTAINER& c, int count) {
    auto* first = static_cast<Product*>(c.Allocate(sizeof(Product), static_cast<unsigned short>(count)));
    int i = 0;
    for (Product* p = first; p; p = static_cast<Product*>(c.MemoryNextRecord(p)), ++i) {
      names_.push_back(std::make_unique<std::string>("name" + std::to_string(i)));
      p->name = p->core.pszTree = p->core.pszIcon = names_.back()->data();
      p->size = static_cast<ULONG>(i);
    }
    return first;
  }
  static std::vector<std::string> Walk(C_CONTAINER& c) {
    std::vector<std::string> names;
    for (void* r = c.FirstRecord(); r; r = c.NextRecord(r)) names.push_back(static_cast<Product*>(r)->name);
    return names;
  }
  static std::vector<std::string> WalkSelected(C_CONTAINER& c) {
    std::vector<std::string> names;
    for (void* r = c.FirstSelected(); r; r = c.NextSelected(r)) names.push_back(static_cast<Product*>(r)->name);
    return names;
  }
  static CNRINFO Info(C_CONTAINER& c) {
    CNRINFO info{};
    WinSendMsg(c.Window(), CM_QUERYCNRINFO, MPFROMP(&info), MPFROMLONG(sizeof info));
    return info;
  }
  // The container's pixels that differ from its background.
  LONG DrawnPixels(HWND cnr) {
    RECTL r;
    WinQueryWindowRect(cnr, &r);
    uint32_t background = pmtest::WindowPixel(cnr, r.xRight - 3, 3);
    LONG drawn = 0;
    for (LONG y = 2; y < r.yTop - 2; ++y)
      for (LONG x = 2; x < r.xRight - 2; ++x) drawn += pmtest::WindowPixel(cnr, x, y) != background;
    return drawn;
  }

  HWND parent = NULLHANDLE;

 private:
  std::vector<std::unique_ptr<std::string>> names_;
};

TEST_F(ContainerTest, CreatedControlIsAChildWithTheStylesAndTheView) {
  C_CONTAINER c(parent, 7, 0, 0);
  HWND cnr = c.Window();
  EXPECT_EQ(c.parent, parent);
  EXPECT_EQ(WinQueryWindow(cnr, QW_PARENT), parent);
  EXPECT_EQ(WinQueryWindow(cnr, QW_OWNER), parent);
  EXPECT_EQ(WinQueryWindowULong(cnr, QWS_ID), 7u);
  ULONG style = WinQueryWindowULong(cnr, QWL_STYLE);
  ULONG wanted = WS_VISIBLE | CCS_EXTENDSEL | CCS_AUTOPOSITION | CCS_VERIFYPOINTERS | CCS_READONLY;
  EXPECT_EQ(style & wanted, wanted);
  SWP pos;
  WinQueryWindowPos(cnr, &pos);
  EXPECT_EQ(std::vector<LONG>({pos.x, pos.y, pos.cx, pos.cy}), std::vector<LONG>({0, 0, 90, 30}));

  C_CONTAINER hidden(parent, 8, -1, 0);
  EXPECT_FALSE(WinQueryWindowULong(hidden.Window(), QWL_STYLE) & WS_VISIBLE);
}

TEST_F(ContainerTest, SetupGivesEachTypeItsViewWithTheCallersAttributes) {
  struct Case {
    int type;
    int extra;
    ULONG attributes;
  };
  const Case cases[] = {
      {0, 0, CV_DETAIL | CA_DETAILSVIEWTITLES | CA_TITLESEPARATOR},
      {1, 0, CV_DETAIL},
      {1, CA_DETAILSVIEWTITLES, CV_DETAIL | CA_DETAILSVIEWTITLES},
      {2, 0, CV_TREE | CV_ICON | CA_TREELINE},
      {5, CV_DETAIL, CV_DETAIL},  // an unknown type adds nothing
  };
  HWND cnr = WinCreateWindow(parent, WC_CONTAINER, "", WS_VISIBLE, 0, 0, 200, 100, parent, HWND_TOP, 9, nullptr,
                             nullptr);
  for (const Case& k : cases) {
    C_CONTAINER c(parent, static_cast<unsigned long>(cnr), k.type, k.extra);
    EXPECT_EQ(c.Window(), cnr);
    CNRINFO info = Info(c);
    EXPECT_EQ(info.flWindowAttr, k.attributes) << "type " << k.type;
    EXPECT_EQ(info.cyLineSpacing, 0);
    LONG menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    EXPECT_EQ(info.slBitmapOrIcon.cx, menu);
    EXPECT_EQ(info.slBitmapOrIcon.cy, menu);
  }
}

TEST_F(ContainerTest, AllocatedChainIsInsertedAndWalkedInOrder) {
  C_CONTAINER c(parent, 7, 1, 0);
  Product* first = Allocate(c, 3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->core.cb, sizeof(RECORDCORE));
  EXPECT_EQ(c.Insert(nullptr, first, 3), 3);
  EXPECT_EQ(Walk(c), std::vector<std::string>({"name0", "name1", "name2"}));

  Product* more = Allocate(c, 2);
  EXPECT_EQ(c.InsertUpdate(nullptr, more, 2), 5);
  EXPECT_EQ(Walk(c).back(), "name1");  // behind the others
  EXPECT_EQ(c.PreviousRecord(c.FirstRecord()), nullptr);
  EXPECT_EQ(static_cast<Product*>(c.PreviousRecord(more))->name, std::string("name2"));
  EXPECT_EQ(c.Allocate(sizeof(RECORDCORE) - 1, 1), nullptr);  // smaller than the header
}

TEST_F(ContainerTest, EveryQueryGivesNullForNoRecordAndForAnError) {
  C_CONTAINER c(parent, 7, 2, 0);
  Product* first = Allocate(c, 2);
  c.Insert(nullptr, first, 2);
  Product stray{};  // not the container's: the container answers -1
  using Query = std::function<void*(void*)>;
  struct Case {
    const char* name;
    Query query;
    void* none;  // a record that has no answer
  };
  Product* last = static_cast<Product*>(c.MemoryNextRecord(first));
  const Case cases[] = {
      {"ParentRecord", [&](void* r) { return c.ParentRecord(r); }, first},
      {"NextRecord", [&](void* r) { return c.NextRecord(r); }, last},
      {"PreviousRecord", [&](void* r) { return c.PreviousRecord(r); }, first},
      {"FirstChild", [&](void* r) { return c.FirstChild(r); }, first},
      {"LastChild", [&](void* r) { return c.LastChild(r); }, first},
      {"NextSelected", [&](void* r) { return c.NextSelected(r); }, first},
      {"Search", [&](void* r) { return c.Search(r, "name", CV_TREE); }, last},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.query(&stray), nullptr) << k.name << " of a stray record";
    EXPECT_EQ(k.query(k.none), nullptr) << k.name << " without an answer";
  }
  EXPECT_EQ(c.FirstSelected(), nullptr);
  EXPECT_EQ(c.Search(nullptr, "name", 0x7777), nullptr);  // a view the container refuses

  c.Remove();
  EXPECT_EQ(c.FirstRecord(), nullptr);
  EXPECT_EQ(c.MemoryFirstRecord(), nullptr);
}

TEST_F(ContainerTest, SelectionIsWalkedFromTheFirstSelected) {
  C_CONTAINER c(parent, 7, 1, 0);
  Product* first = Allocate(c, 4);
  c.Insert(nullptr, first, 4);
  Product* second = static_cast<Product*>(c.NextRecord(first));
  Product* fourth = static_cast<Product*>(c.NextRecord(c.NextRecord(second)));
  EXPECT_EQ(WalkSelected(c), std::vector<std::string>());
  EXPECT_EQ(c.SelectRecord(second, 1), 1);
  EXPECT_EQ(c.SelectRecord(fourth, 5), 1);  // any non-zero is on
  EXPECT_EQ(WalkSelected(c), std::vector<std::string>({"name1", "name3"}));
  c.SelectRecord(second, 0);
  EXPECT_EQ(WalkSelected(c), std::vector<std::string>({"name3"}));
  EXPECT_EQ(c.NextSelected(fourth), nullptr);
}

TEST_F(ContainerTest, EraseKeepsTheRecordForInsertingAgainAndRemoveFreesIt) {
  C_CONTAINER c(parent, 7, 1, 0);
  Product* first = Allocate(c, 3);
  c.Insert(nullptr, first, 3);
  Product* second = static_cast<Product*>(c.NextRecord(first));
  EXPECT_EQ(c.Erase(second, 1), 2);
  EXPECT_EQ(Walk(c), std::vector<std::string>({"name0", "name2"}));
  EXPECT_STREQ(second->name, "name1");  // still the program's to use
  c.Insert(nullptr, second, 1);
  EXPECT_EQ(Walk(c), std::vector<std::string>({"name0", "name2", "name1"}));

  // A count of 0 or more than 1 still takes only the record given.
  EXPECT_EQ(c.Remove(second, 0), 2);
  EXPECT_EQ(c.Remove(first, 3), 1);
  EXPECT_EQ(Walk(c), std::vector<std::string>({"name2"}));
  EXPECT_EQ(c.Remove(first, 1), -1);  // gone: the container no longer knows it
  EXPECT_EQ(c.Insert(nullptr, first, 1), 0);
}

TEST_F(ContainerTest, DestructorEmptiesAnAdoptedControlAndLeavesIt) {
  HWND cnr = WinCreateWindow(parent, WC_CONTAINER, "", WS_VISIBLE, 0, 0, 200, 100, parent, HWND_TOP, 9, nullptr,
                             nullptr);
  {
    C_CONTAINER c(parent, static_cast<unsigned long>(cnr), 0, 0);
    c.Insert(nullptr, Allocate(c, 3), 3);
    EXPECT_EQ(Info(c).cRecords, 3u);
  }
  EXPECT_TRUE(WinIsWindow(hab, cnr));
  C_CONTAINER again(parent, static_cast<unsigned long>(cnr), 0, 0);
  EXPECT_EQ(Info(again).cRecords, 0u);
  EXPECT_EQ(again.FirstRecord(), nullptr);
}

TEST_F(ContainerTest, TreeIsNavigatedExpandedAndCollapsed) {
  C_CONTAINER c(parent, 7, 2, 0);
  Product* top = Allocate(c, 1);
  c.Insert(nullptr, top, 1);
  Product* children = Allocate(c, 2);
  Product* younger = static_cast<Product*>(c.MemoryNextRecord(children));
  c.Insert(top, children, 2);
  EXPECT_EQ(c.FirstChild(top), children);
  EXPECT_EQ(c.LastChild(top), younger);
  EXPECT_EQ(c.ParentRecord(younger), top);
  EXPECT_EQ(c.ExpandTree(top), 1);
  EXPECT_TRUE(top->core.flRecordAttr & CRA_EXPANDED);
  EXPECT_EQ(c.CompressTree(top), 1);
  EXPECT_TRUE(top->core.flRecordAttr & CRA_COLLAPSED);
}

TEST_F(ContainerTest, SearchFindsTextAnywhereIgnoringCaseAfterTheStart) {
  C_CONTAINER c(parent, 7, 2, 0);
  Product* first = Allocate(c, 3);
  c.Insert(nullptr, first, 3);
  Product* second = static_cast<Product*>(c.NextRecord(first));
  EXPECT_EQ(c.Search(nullptr, "AME1", CV_TREE), second);
  EXPECT_EQ(c.Search(nullptr, "NAME", CV_TREE), first);
  EXPECT_EQ(static_cast<Product*>(c.Search(second, "name", CV_TREE))->name, std::string("name2"));
  EXPECT_EQ(c.Search(nullptr, "other", CV_TREE), nullptr);
}

SHORT BySizeDescending(PRECORDCORE a, PRECORDCORE b, PVOID) {
  return static_cast<SHORT>(reinterpret_cast<Product*>(b)->size - reinterpret_cast<Product*>(a)->size);
}

TEST_F(ContainerTest, SortUsesTheCallersComparison) {
  C_CONTAINER c(parent, 7, 1, 0);
  c.Insert(nullptr, Allocate(c, 3), 3);
  EXPECT_EQ(c.Sort(reinterpret_cast<void*>(&BySizeDescending)), 1);
  EXPECT_EQ(Walk(c), std::vector<std::string>({"name2", "name1", "name0"}));
}

TEST_F(ContainerTest, MemoryOrderIsTheZOrderAndTheAllocationChain) {
  C_CONTAINER c(parent, 7, 1, 0);
  Product* first = Allocate(c, 3);
  c.Insert(nullptr, first, 3);
  EXPECT_NE(c.MemoryFirstRecord(), nullptr);
  std::vector<std::string> chain;
  for (void* r = first; r; r = c.MemoryNextRecord(r)) chain.push_back(static_cast<Product*>(r)->name);
  EXPECT_EQ(chain, std::vector<std::string>({"name0", "name1", "name2"}));
  EXPECT_EQ(c.MemoryNextRecord(nullptr), nullptr);
}

TEST_F(ContainerTest, RedrawShowsRecordsInsertedWithoutRepainting) {
  C_CONTAINER c(parent, 7, 2, 0);
  HWND cnr = c.Window();
  WinSetWindowPos(cnr, NULLHANDLE, 0, 0, 200, 120, SWP_SIZE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(DrawnPixels(cnr), 0);
  c.Insert(nullptr, Allocate(c, 3), 3);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(DrawnPixels(cnr), 0);
  EXPECT_EQ(c.Redraw(nullptr), 1);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(DrawnPixels(cnr), 100);
  EXPECT_EQ(c.Redraw(c.FirstRecord()), 1);
}

TEST_F(ContainerTest, HideHidesTheControl) {
  C_CONTAINER c(parent, 7, 1, 0);
  EXPECT_TRUE(c.Hide());
  EXPECT_FALSE(WinIsWindowVisible(c.Window()));
}

}  // namespace
