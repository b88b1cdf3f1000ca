// Container records: item order and z-order, the tree, emphasis, removal,
// sorting, searching, columns and the container information.
#include "pm_container_fixture.h"

#include <cstring>

namespace {

using ContainerRecords = ContainerTest;

struct QueryCase {
  const char* record;  // a name, "-" for none, "?" for a record never inserted
  USHORT command;
  USHORT order;
  const char* expected;  // a name, "-" for none, "!" for the error answer
};

// Item order D A B C (D inserted first), z-order A B C D (in insertion
// order, each on top); A has children A1 A2, A2 at the bottom of the z-order.
TEST_F(ContainerRecords, QueriesWalkItemOrderZOrderAndTheTree) {
  auto r = Allocate({"A", "B", "C", "D", "A1", "A2", "loose"});
  std::map<std::string, Product*> named;
  for (Product* p : r) named[p->application] = p;
  ASSERT_EQ(Insert(r[0], 3), 3u);
  ASSERT_EQ(InsertOne(named["D"], nullptr, CMA_FIRST), 4u);
  ASSERT_EQ(InsertOne(named["A1"], named["A"]), 5u);
  ASSERT_EQ(InsertOne(named["A2"], named["A"], CMA_END, CMA_BOTTOM), 6u);

  const QueryCase cases[] = {
      {"-", CMA_FIRST, CMA_ITEMORDER, "D"},      {"-", CMA_FIRST, CMA_ZORDER, "A"},
      {"-", CMA_LAST, CMA_ITEMORDER, "C"},       {"-", CMA_LAST, CMA_ZORDER, "D"},
      {"A", CMA_NEXT, CMA_ITEMORDER, "B"},       {"C", CMA_NEXT, CMA_ITEMORDER, "-"},
      {"A", CMA_PREV, CMA_ITEMORDER, "D"},       {"D", CMA_PREV, CMA_ITEMORDER, "-"},
      {"C", CMA_NEXT, CMA_ZORDER, "D"},          {"A", CMA_PREV, CMA_ZORDER, "-"},
      {"A1", CMA_NEXT, CMA_ITEMORDER, "A2"},     {"A1", CMA_NEXT, CMA_ZORDER, "-"},
      {"A1", CMA_PARENT, CMA_ITEMORDER, "A"},    {"A", CMA_PARENT, CMA_ITEMORDER, "-"},
      {"A", CMA_FIRSTCHILD, CMA_ITEMORDER, "A1"}, {"A", CMA_LASTCHILD, CMA_ITEMORDER, "A2"},
      {"A", CMA_FIRSTCHILD, CMA_ZORDER, "A2"},   {"A", CMA_LASTCHILD, CMA_ZORDER, "A1"},
      {"B", CMA_FIRSTCHILD, CMA_ZORDER, "-"},    {"B", CMA_LASTCHILD, CMA_ITEMORDER, "-"},
      // Errors: no record, one never inserted, a bad command or order.
      {"-", CMA_NEXT, CMA_ITEMORDER, "!"},       {"?", CMA_NEXT, CMA_ITEMORDER, "!"},
      {"?", CMA_FIRSTCHILD, CMA_ZORDER, "!"},    {"A", 0x0200, CMA_ITEMORDER, "!"},
      {"A", CMA_NEXT, 0, "!"},                   {"-", CMA_FIRST, 0x0002, "!"},
  };
  for (const QueryCase& c : cases) {
    const void* record = std::strcmp(c.record, "-") == 0 ? nullptr
                         : std::strcmp(c.record, "?") == 0 ? named["loose"]
                                                           : named[c.record];
    MRESULT answer = Query(record, c.command, c.order);
    std::string got = answer == Error() ? "!" : answer ? static_cast<Product*>(answer)->application : "-";
    EXPECT_EQ(got, c.expected) << c.record << " command " << c.command << " order " << c.order;
  }
  // A pointer the container never gave out is an error too, not a crash.
  Product stray{};
  EXPECT_EQ(Query(&stray, CMA_NEXT), Error());
}

TEST_F(ContainerRecords, AllocatedRecordsAreZeroedAndChainedThroughTheHeader) {
  auto* first = static_cast<RECORDCORE*>(Send(CM_ALLOCRECORD, MPFROMLONG(kProductExtra), MPFROM2SHORT(3, 0)));
  ASSERT_NE(first, nullptr);
  int n = 0;
  for (RECORDCORE* r = first; r; r = r->preccNextRecord, ++n) {
    EXPECT_EQ(r->cb, sizeof(RECORDCORE));
    EXPECT_EQ(reinterpret_cast<Product*>(r)->application, nullptr);
    EXPECT_EQ(r->flRecordAttr, 0u);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Send(CM_ALLOCRECORD, MPFROMLONG(kProductExtra), MPFROM2SHORT(0, 0)), nullptr);
}

TEST_F(ContainerRecords, BadInsertionsChangeNothing) {
  auto r = Allocate({"A", "B", "C"});
  ASSERT_EQ(InsertOne(r[0]), 1u);
  Product stray{};
  EXPECT_EQ(Insert(r[0], 1), 0u) << "already inserted";
  EXPECT_EQ(Insert(r[1], 3), 0u) << "the chain is shorter than the count";
  EXPECT_EQ(Insert(r[1], 1, &stray), 0u) << "a parent the container does not hold";
  EXPECT_EQ(Insert(r[1], 1, r[2]), 0u) << "a parent not inserted";
  EXPECT_EQ(Insert(r[1], 1, nullptr, CMA_END, 7), 0u) << "no such z-order";
  EXPECT_EQ(Insert(r[1], 0), 0u) << "no records";
  EXPECT_EQ(Send(CM_INSERTRECORD, r[1], nullptr), nullptr);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Insert(r[1], 2), 3u);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ContainerRecords, InsertingAfterARecordPutsTheChainThere) {
  auto r = Allocate({"A", "B", "X", "Y"});
  ASSERT_EQ(Insert(r[0], 2), 2u);
  RECORDINSERT ri{sizeof(RECORDINSERT), &r[0]->core, nullptr, TRUE, CMA_TOP, 2};
  EXPECT_EQ(LONGFROMMR(Send(CM_INSERTRECORD, r[2], &ri)), 4u);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"A", "X", "Y", "B"}));
}

struct EmphasisCase {
  const char* name;
  std::vector<int> selected;  // indexes into D A A1 A2 B C
  std::vector<std::string> walk;
};

TEST_F(ContainerRecords, SelectionIsWalkedInContainerOrder) {
  const EmphasisCase cases[] = {
      {"none", {}, {}},
      {"one", {4}, {"B"}},
      {"several, given out of order", {5, 2, 0}, {"D", "A1", "C"}},
      {"all", {0, 1, 2, 3, 4, 5}, {"D", "A", "A1", "A2", "B", "C"}},
  };
  for (const EmphasisCase& c : cases) {
    SCOPED_TRACE(c.name);
    Send(CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE));
    auto r = Allocate({"D", "A", "B", "C", "A1", "A2"});
    ASSERT_EQ(Insert(r[0], 4), 4u);
    ASSERT_EQ(Insert(r[4], 2, r[1]), 6u);
    Product* order[] = {r[0], r[1], r[4], r[5], r[2], r[3]};
    for (int i : c.selected) EXPECT_TRUE(Select(order[i]));
    EXPECT_EQ(SelectedNames(), c.walk);
  }
}

TEST_F(ContainerRecords, EmphasisErrorsAndSingleSelection) {
  auto r = Allocate({"A", "B", "loose"});
  ASSERT_EQ(Insert(r[0], 2), 2u);
  EXPECT_EQ(NextSelected(r[2]), Error()) << "a record not inserted";
  EXPECT_FALSE(Select(r[2]));
  EXPECT_FALSE(LONGFROMMR(Send(CM_SETRECORDEMPHASIS, &r[0]->core, MPFROM2SHORT(TRUE, 0x0100))));

  MakeContainer(CCS_SINGLESEL, CV_DETAIL);
  r = Allocate({"A", "B"});
  ASSERT_EQ(Insert(r[0], 2), 2u);
  Select(r[0]);
  Select(r[1]);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(notifications, (std::vector<Notification>{{CN_EMPHASIS, &r[0]->core, CRA_SELECTED},
                                                      {CN_EMPHASIS, &r[0]->core, CRA_SELECTED},
                                                      {CN_EMPHASIS, &r[1]->core, CRA_SELECTED}}));
  Send(CM_SETRECORDEMPHASIS, &r[0]->core, MPFROM2SHORT(TRUE, CRA_CURSORED));
  Send(CM_SETRECORDEMPHASIS, &r[1]->core, MPFROM2SHORT(TRUE, CRA_CURSORED));
  EXPECT_EQ(Send(CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMLONG(CRA_CURSORED)), &r[1]->core);
  EXPECT_EQ(r[0]->core.flRecordAttr & CRA_CURSORED, 0u);
}

TEST_F(ContainerRecords, RemovedRecordsAreFreedOrMayBeInsertedAgain) {
  auto r = Allocate({"A", "B", "C", "B1"});
  ASSERT_EQ(Insert(r[0], 3), 3u);
  ASSERT_EQ(InsertOne(r[3], r[1]), 4u);
  Select(r[1]);

  // Without CMA_FREE: out of the container with its child, kept, without emphasis.
  PRECORDCORE one[] = {&r[1]->core};
  EXPECT_EQ(LONGFROMMR(Send(CM_REMOVERECORD, one, MPFROM2SHORT(1, 0))), 2u);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Query(r[3], CMA_PARENT), Error());
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{});
  EXPECT_EQ(Send(CM_REMOVERECORD, one, MPFROM2SHORT(1, 0)), Error()) << "no longer inserted";
  EXPECT_EQ(InsertOne(r[1]), 3u);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(Query(r[1], CMA_FIRSTCHILD), nullptr);

  // With CMA_FREE the record is gone: the container no longer knows it.
  PRECORDCORE first[] = {&r[0]->core};
  EXPECT_EQ(LONGFROMMR(Send(CM_REMOVERECORD, first, MPFROM2SHORT(1, CMA_FREE))), 2u);
  EXPECT_EQ(InsertOne(r[3]), 3u) << "the erased child may come back on its own";
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"C", "B", "B1"}));

  // Freeing: only records out of the container.
  PRECORDCORE inserted[] = {&r[2]->core};
  EXPECT_FALSE(LONGFROMMR(Send(CM_FREERECORD, inserted, MPFROM2SHORT(1, 0))));
  EXPECT_EQ(LONGFROMMR(Send(CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE))), 0u);
  EXPECT_EQ(Query(nullptr, CMA_FIRST), nullptr);
  EXPECT_FALSE(LONGFROMMR(Send(CM_FREERECORD, inserted, MPFROM2SHORT(1, 0)))) << "already freed";

  auto loose = Allocate({"L"});
  PRECORDCORE twice[] = {&loose[0]->core, &loose[0]->core};
  EXPECT_FALSE(LONGFROMMR(Send(CM_FREERECORD, twice, MPFROM2SHORT(2, 0))));
  PRECORDCORE free[] = {&loose[0]->core};
  EXPECT_TRUE(LONGFROMMR(Send(CM_FREERECORD, free, MPFROM2SHORT(1, 0))));
  EXPECT_EQ(Insert(loose[0], 1), 0u);
}

SHORT ByName(PRECORDCORE a, PRECORDCORE b, PVOID storage) {
  ++*static_cast<int*>(storage);
  return static_cast<SHORT>(std::strcmp(reinterpret_cast<Product*>(a)->application,
                                        reinterpret_cast<Product*>(b)->application));
}

TEST_F(ContainerRecords, SortOrdersEveryLevelByTheProgramsComparison) {
  auto r = Allocate({"pear", "apple", "fig", "z2", "z1"});
  ASSERT_EQ(Insert(r[0], 3), 3u);
  ASSERT_EQ(Insert(r[3], 2, r[1]), 5u);
  int calls = 0;
  EXPECT_TRUE(LONGFROMMR(Send(CM_SORTRECORD, reinterpret_cast<MPARAM>(&ByName), &calls)));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"apple", "fig", "pear"}));
  EXPECT_EQ(Query(r[1], CMA_FIRSTCHILD), &r[4]->core);
  EXPECT_EQ(TopLevelNames(CMA_ZORDER), (std::vector<std::string>{"pear", "apple", "fig"})) << "z-order stays";
  EXPECT_FALSE(LONGFROMMR(Send(CM_SORTRECORD, nullptr, nullptr)));
}

struct SearchCase {
  const char* text;
  ULONG prefix;
  ULONG caseSensitive;
  ULONG view;
  const char* after;  // null: from the first record
  const char* expected;  // "-" none, "!" error
};

TEST_F(ContainerRecords, SearchFindsTextAnywhereOrAsPrefixWithOrWithoutCase) {
  AddColumns();
  auto r = Allocate({"NewsReader", "Mailer", "FtpClient", "news2"});
  ASSERT_EQ(Insert(r[0], 3), 3u);
  ASSERT_EQ(InsertOne(r[3], r[2]), 4u);
  std::map<std::string, Product*> named;
  for (Product* p : r) named[p->application] = p;
  const SearchCase cases[] = {
      {"read", FALSE, FALSE, CV_TREE, nullptr, "NewsReader"},
      {"READ", FALSE, TRUE, CV_TREE, nullptr, "-"},
      {"Read", FALSE, TRUE, CV_TREE, nullptr, "NewsReader"},
      {"news", FALSE, FALSE, CV_TREE, "NewsReader", "news2"},  // after the start, into children
      {"mail", TRUE, FALSE, CV_TREE, nullptr, "Mailer"},
      {"ailer", TRUE, FALSE, CV_TREE, nullptr, "-"},
      {"about ftp", FALSE, FALSE, CV_DETAIL, nullptr, "FtpClient"},  // any string column
      {"10 KB", FALSE, FALSE, CV_DETAIL, nullptr, "NewsReader"},
      {"x", FALSE, FALSE, 0x1234, nullptr, "!"},
  };
  for (const SearchCase& c : cases) {
    SEARCHSTRING search{sizeof(SEARCHSTRING), const_cast<PSZ>(c.text), c.prefix, c.caseSensitive, c.view};
    MRESULT answer = Send(CM_SEARCHSTRING, &search, c.after ? MPFROMP(named[c.after]) : MPFROMLONG(CMA_FIRST));
    std::string got = answer == Error() ? "!" : answer ? static_cast<Product*>(answer)->application : "-";
    EXPECT_EQ(got, c.expected) << c.text;
  }
  SEARCHSTRING noText{sizeof(SEARCHSTRING), nullptr, FALSE, FALSE, CV_TREE};
  EXPECT_EQ(Send(CM_SEARCHSTRING, &noText, MPFROMLONG(CMA_FIRST)), Error());
}

TEST_F(ContainerRecords, ColumnsAreInsertedQueriedAndRemoved) {
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, nullptr, MPFROMLONG(CMA_FIRST)), nullptr);
  AddColumns();
  auto* first = static_cast<PFIELDINFO>(Send(CM_QUERYDETAILFIELDINFO, nullptr, MPFROMLONG(CMA_FIRST)));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(static_cast<char*>(first->pTitleData), "Application");
  auto* second = static_cast<PFIELDINFO>(Send(CM_QUERYDETAILFIELDINFO, first, MPFROMLONG(CMA_NEXT)));
  auto* last = static_cast<PFIELDINFO>(Send(CM_QUERYDETAILFIELDINFO, nullptr, MPFROMLONG(CMA_LAST)));
  EXPECT_STREQ(static_cast<char*>(second->pTitleData), "Description");
  EXPECT_STREQ(static_cast<char*>(last->pTitleData), "Size");
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, last, MPFROMLONG(CMA_NEXT)), nullptr);
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, second, MPFROMLONG(CMA_PREV)), first);

  // One more column after the first.
  auto* extra = static_cast<PFIELDINFO>(Send(CM_ALLOCDETAILFIELDINFO, MPFROMLONG(1)));
  FIELDINFOINSERT fi{sizeof(FIELDINFOINSERT), first, TRUE, 1};
  EXPECT_EQ(LONGFROMMR(Send(CM_INSERTDETAILFIELDINFO, extra, &fi)), 4u);
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, first, MPFROMLONG(CMA_NEXT)), extra);
  EXPECT_EQ(LONGFROMMR(Send(CM_INSERTDETAILFIELDINFO, extra, &fi)), 0u) << "already inserted";

  PFIELDINFO one[] = {extra};
  EXPECT_EQ(LONGFROMMR(Send(CM_REMOVEDETAILFIELDINFO, one, MPFROM2SHORT(1, 0))), 3u);
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, extra, MPFROMLONG(CMA_NEXT)), Error());
  fi.pFieldInfoOrder = reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_END});
  EXPECT_EQ(LONGFROMMR(Send(CM_INSERTDETAILFIELDINFO, extra, &fi)), 4u) << "removed without freeing";
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, nullptr, MPFROMLONG(CMA_LAST)), extra);

  EXPECT_EQ(LONGFROMMR(Send(CM_REMOVEDETAILFIELDINFO, nullptr, MPFROM2SHORT(0, CMA_FREE))), 0u);
  EXPECT_EQ(Send(CM_QUERYDETAILFIELDINFO, nullptr, MPFROMLONG(CMA_FIRST)), nullptr);
  EXPECT_EQ(LONGFROMMR(Send(CM_INSERTDETAILFIELDINFO, extra, &fi)), 0u) << "freed";
}

TEST_F(ContainerRecords, ContainerInformationIsSetByItsFlagsAndQueried) {
  auto r = Allocate({"A", "B"});
  Insert(r[0], 2);
  AddColumns();
  CNRINFO set{sizeof(CNRINFO), CV_DETAIL | CA_DETAILSVIEWTITLES, 99, 99, {20, 22}, 3};
  EXPECT_TRUE(LONGFROMMR(Send(CM_SETCNRINFO, &set, MPFROMLONG(CMA_FLWINDOWATTR | CMA_SLBITMAPORICON))));
  CNRINFO got{};
  EXPECT_EQ(LONGFROMMR(Send(CM_QUERYCNRINFO, &got, MPFROMLONG(sizeof got))), sizeof got);
  EXPECT_EQ(got.flWindowAttr, CV_DETAIL | CA_DETAILSVIEWTITLES);
  EXPECT_EQ(got.slBitmapOrIcon.cy, 22);
  EXPECT_EQ(got.cyLineSpacing, 0) << "not in the flags";
  EXPECT_EQ(got.cRecords, 2u);
  EXPECT_EQ(got.cFields, 3u);

  CNRINFO bad = set;
  bad.flWindowAttr = CV_TREE;
  EXPECT_FALSE(LONGFROMMR(Send(CM_SETCNRINFO, &bad, MPFROMLONG(CMA_FLWINDOWATTR | 0x40000))));
  EXPECT_FALSE(LONGFROMMR(Send(CM_SETCNRINFO, nullptr, MPFROMLONG(CMA_FLWINDOWATTR))));
  Send(CM_QUERYCNRINFO, &got, MPFROMLONG(sizeof got));
  EXPECT_EQ(got.flWindowAttr, CV_DETAIL | CA_DETAILSVIEWTITLES) << "a bad request changes nothing";
}

TEST_F(ContainerRecords, TreeStateFollowsExpandAndCollapse) {
  auto r = Allocate({"A", "A1", "loose"});
  Insert(r[0], 1);
  InsertOne(r[1], r[0]);
  EXPECT_NE(r[0]->core.flRecordAttr & CRA_COLLAPSED, 0u) << "records start collapsed";
  EXPECT_TRUE(LONGFROMMR(Send(CM_EXPANDTREE, r[0])));
  EXPECT_EQ(r[0]->core.flRecordAttr & (CRA_EXPANDED | CRA_COLLAPSED), CRA_EXPANDED);
  EXPECT_TRUE(LONGFROMMR(Send(CM_COLLAPSETREE, r[0])));
  EXPECT_EQ(r[0]->core.flRecordAttr & (CRA_EXPANDED | CRA_COLLAPSED), CRA_COLLAPSED);
  EXPECT_FALSE(LONGFROMMR(Send(CM_EXPANDTREE, r[2])));
}

}  // namespace
