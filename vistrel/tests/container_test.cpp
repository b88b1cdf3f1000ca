// The container wrapper: setting the view up, filling, walking, searching,
// selecting, removing and redrawing records.
#include "fixture.h"

#include <cstddef>

namespace {

struct T_FILE {
  RECORDCORE core;
  PSZ name;
  ULONG size;
};

constexpr int kId = 40;

class Container : public ControlTest {
 protected:
  // n records chained by Allocate, named by pszIcon, pszTree and name.
  T_FILE* Fill(C_CONTAINER& cnr, std::vector<std::string> names) {
    auto* first = static_cast<T_FILE*>(cnr.Allocate(sizeof(T_FILE), USHORT(names.size())));
    T_FILE* record = first;
    for (const std::string& name : names) {
      texts.push_back(std::make_unique<std::string>(name));
      record->core.pszIcon = record->core.pszTree = record->name = texts.back()->data();
      record = static_cast<T_FILE*>(cnr.MemoryNextRecord(record));
    }
    EXPECT_EQ(record, nullptr) << "the chain ends with the last record";
    return first;
  }
  static std::vector<std::string> Names(C_CONTAINER& cnr) {
    std::vector<std::string> names;
    for (void* r = cnr.FirstRecord(); r; r = cnr.NextRecord(r)) names.push_back(static_cast<T_FILE*>(r)->name);
    return names;
  }
  static std::string NameOf(void* record) { return record ? static_cast<T_FILE*>(record)->name : "(none)"; }
  static CNRINFO Info(C_CONTAINER& cnr) {
    CNRINFO info{};
    cnr.SendMsg(CM_QUERYCNRINFO, &info, MPFROMLONG(sizeof info));
    return info;
  }
  static bool Holds(C_CONTAINER& cnr, void* record) {
    return cnr.SendMsg(CM_QUERYRECORD, record, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)) !=
           reinterpret_cast<MRESULT>(~uintptr_t{0});
  }
  void AddNameColumn(C_CONTAINER& cnr) {
    auto* field = static_cast<PFIELDINFO>(cnr.SendMsg(CM_ALLOCDETAILFIELDINFO, MPFROMLONG(1), nullptr));
    field->flData = CFA_STRING | CFA_LEFT;
    field->pTitleData = const_cast<char*>("Name");
    field->offStruct = offsetof(T_FILE, name);
    FIELDINFOINSERT insert{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_END}), TRUE, 1};
    cnr.SendMsg(CM_INSERTDETAILFIELDINFO, field, &insert);
  }

  std::vector<std::unique_ptr<std::string>> texts;
};

TEST_F(Container, SetupGivesEachViewItsAttributesAndIconsAMenuLineHigh) {
  const LONG menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  struct Case {
    int view;
    ULONG attributes;
  } cases[] = {{0, 0x8408 | 0x10}, {1, 0x0008 | 0x10}, {2, 0x400044 | 0x10}, {-1, 0x10}};
  for (const Case& c : cases) {
    C_CONTAINER cnr(&parent, kId, c.view, 0x10);
    CNRINFO info = Info(cnr);
    EXPECT_EQ(info.flWindowAttr, c.attributes) << c.view;
    EXPECT_EQ((std::vector<LONG>{info.slBitmapOrIcon.cx, info.slBitmapOrIcon.cy}), (std::vector<LONG>{menu, menu}));
    EXPECT_EQ(info.cyLineSpacing, 0);
    EXPECT_EQ(WinQueryWindowULong(cnr.Window(), QWL_STYLE) & 0xFFFF00FFu,
              (c.view == -1 ? 0 : WS_VISIBLE) | 0x39) << c.view;
    EXPECT_EQ(WinIsWindowVisible(cnr.Window()), c.view != -1) << "view -1 starts hidden";
    WinDestroyWindow(cnr.Window());
  }
  C_CONTAINER styled(&parent, kId, 1, 0, int(CCS_SINGLESEL));
  EXPECT_EQ(WinQueryWindowULong(styled.Window(), QWL_STYLE) & 0xFFFF00FFu, WS_VISIBLE | CCS_SINGLESEL);
  EXPECT_EQ(styled.ClassName(), WC_CONTAINER);
  EXPECT_EQ(styled.ParentObject(), &parent);
}

TEST_F(Container, RecordsGoBehindTheOthersAndAreWalkedInItemAndMemoryOrder) {
  C_CONTAINER cnr(&parent, kId, 1, 0);
  T_FILE* first = Fill(cnr, {"alpha", "beta"});
  EXPECT_EQ(cnr.Insert(nullptr, first, 2), 2);
  T_FILE* more = Fill(cnr, {"gamma"});
  EXPECT_EQ(cnr.InsertUpdate(nullptr, more, 1), 3);
  EXPECT_EQ(Names(cnr), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  void* last = cnr.NextRecord(cnr.NextRecord(cnr.FirstRecord()));
  EXPECT_EQ(NameOf(cnr.PreviousRecord(last)), "beta");
  EXPECT_EQ(NameOf(cnr.MemoryFirstRecord()), "alpha");

  cnr.Sort(reinterpret_cast<void*>(+[](PRECORDCORE a, PRECORDCORE b, PVOID) -> SHORT {
    return SHORT(-std::string(reinterpret_cast<T_FILE*>(a)->name).compare(reinterpret_cast<T_FILE*>(b)->name));
  }));
  EXPECT_EQ(Names(cnr), (std::vector<std::string>{"gamma", "beta", "alpha"}));
}

TEST_F(Container, ATreeHasParentsAndChildren) {
  C_CONTAINER cnr(&parent, kId, 2, 0);
  T_FILE* top = Fill(cnr, {"folder", "file"});
  cnr.Insert(nullptr, top, 2);
  T_FILE* children = Fill(cnr, {"first child", "last child"});
  cnr.Insert(top, children, 2);
  void* file = cnr.NextRecord(top);
  EXPECT_EQ(NameOf(cnr.FirstChild(top)), "first child");
  EXPECT_EQ(NameOf(cnr.LastChild(top)), "last child");
  EXPECT_EQ(NameOf(cnr.ParentRecord(children)), "folder");
  EXPECT_EQ(cnr.FirstChild(file), nullptr) << "no children: null";
  cnr.ExpandTree(top);
  EXPECT_TRUE(top->core.flRecordAttr & CRA_EXPANDED);
  cnr.CompressTree(top);
  EXPECT_TRUE(top->core.flRecordAttr & CRA_COLLAPSED);
}

TEST_F(Container, SelectionIsWalkedToItsEnd) {
  C_CONTAINER cnr(&parent, kId, 1, 0);
  T_FILE* first = Fill(cnr, {"one", "two", "three"});
  cnr.Insert(nullptr, first, 3);
  EXPECT_EQ(cnr.FirstSelected(), nullptr);
  void* three = cnr.NextRecord(cnr.NextRecord(first));
  cnr.SelectRecord(first, 1);
  cnr.SelectRecord(three, 1);
  std::vector<std::string> selected;
  for (void* r = cnr.FirstSelected(); r; r = cnr.NextSelected(r)) selected.push_back(NameOf(r));
  EXPECT_EQ(selected, (std::vector<std::string>{"one", "three"}));
  cnr.SelectRecord(first, 0);
  EXPECT_EQ(NameOf(cnr.FirstSelected()), "three");
}

TEST_F(Container, SearchFindsATextAnywhereInARecordWithoutRegardToCase) {
  C_CONTAINER cnr(&parent, kId, 2, 0);
  T_FILE* first = Fill(cnr, {"Readme.txt", "install.LOG", "notes.log"});
  cnr.Insert(nullptr, first, 3);
  void* install = cnr.NextRecord(first);
  EXPECT_EQ(NameOf(cnr.Search(nullptr, "ME.T", CV_ICON)), "Readme.txt") << "null starts at the first record";
  EXPECT_EQ(NameOf(cnr.Search(nullptr, "log", CV_ICON)), "install.LOG");
  EXPECT_EQ(NameOf(cnr.Search(install, "log", CV_ICON)), "notes.log") << "the search goes on behind start";
  EXPECT_EQ(cnr.Search(nullptr, "missing", CV_ICON), nullptr);
}

TEST_F(Container, EraseKeepsARecordForLaterRemoveFreesIt) {
  C_CONTAINER cnr(&parent, kId, 1, 0);
  T_FILE* first = Fill(cnr, {"kept", "freed", "other"});
  cnr.Insert(nullptr, first, 3);
  void* freed = cnr.NextRecord(first);
  EXPECT_EQ(cnr.Erase(first, 1), 2) << "records left";
  EXPECT_EQ(Names(cnr), (std::vector<std::string>{"freed", "other"}));
  cnr.Insert(nullptr, first, 1);
  EXPECT_EQ(Names(cnr), (std::vector<std::string>{"freed", "other", "kept"})) << "inserted again";
  EXPECT_EQ(cnr.Remove(freed, 1), 2);
  EXPECT_FALSE(Holds(cnr, freed)) << "gone: the container no longer knows it";
  EXPECT_EQ(cnr.Erase(freed, 1), -1) << "a record it does not hold";
  EXPECT_TRUE(Holds(cnr, first));
}

TEST_F(Container, InsertingWithoutInvalidationDrawsNothingUntilRedraw) {
  C_CONTAINER cnr(&parent, kId, 0, 0);
  cnr.SetSizePosition(0, 0, 300, 200);
  AddNameColumn(cnr);
  ASSERT_TRUE(pmtest::WaitIdle());
  auto darkPixels = [&] {
    int n = 0;
    for (LONG y = 0; y < 200; ++y)
      for (LONG x = 0; x < 300; ++x) n += (pmtest::WindowPixel(cnr.Window(), x, y) & 0xFF) < 0x60;
    return n;
  };
  int empty = darkPixels();
  T_FILE* first = Fill(cnr, {"WWWWWWWW", "MMMMMMMM"});
  pmtest::StartRecording();
  cnr.Insert(nullptr, first, 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<pmtest::RecordedMessage> sent = pmtest::StopRecording();
  EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [&](const pmtest::RecordedMessage& m) {
    return m.msg == WM_PAINT && m.hwnd == cnr.Window();
  }));
  EXPECT_EQ(darkPixels(), empty);
  cnr.Redraw(nullptr);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(darkPixels(), empty + 50) << "the records' text shows";

  // A record's changed text shows after Redraw of that record.
  int before = darkPixels();
  first->name = const_cast<char*>("i");
  cnr.Redraw(first);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_LT(darkPixels(), before);
}

TEST_F(Container, DestroyingTheObjectRemovesAndFreesEveryRecord) {
  std::optional<C_CONTAINER> cnr;
  cnr.emplace(&parent, kId, 1, 0);
  HWND hwnd = cnr->Window();
  T_FILE* first = Fill(*cnr, {"a", "b"});
  cnr->Insert(nullptr, first, 2);
  cnr.reset();
  ASSERT_TRUE(WinIsWindow(NULLHANDLE, hwnd)) << "the control stays";
  EXPECT_EQ(WinSendMsg(hwnd, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)), nullptr);
  EXPECT_EQ(WinSendMsg(hwnd, CM_QUERYRECORD, first, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)),
            reinterpret_cast<MRESULT>(~uintptr_t{0}))
      << "freed";
}

TEST_F(Container, TheDialogFormAttachesAndSetsTheViewUp) {
  static const DLGITEM kItems[] = {{WC_CONTAINER, 41, "", WS_VISIBLE, 4, 4, 100, 60, nullptr, nullptr}};
  static const DLGTEMPLATE kTemplate{"Records", 0, FCF_TITLEBAR | FCF_DLGBORDER, 601, 10, 10, 110, 70, nullptr, 1, kItems};
  RESOURCE r{RT_DIALOG, 601, &kTemplate};
  WinRegisterResources(NULLHANDLE, &r, 1);
  C_DIALOG dialog(&parent, nullptr);
  dialog.Create(601);
  {
    C_CONTAINER cnr(&dialog, 41, 2, 0);
    EXPECT_EQ(cnr.Window(), WinWindowFromID(dialog.Window(), 41));
    EXPECT_EQ(cnr.ParentObject(), &dialog);
    EXPECT_EQ(Info(cnr).flWindowAttr, 0x400044u);
  }
  WinDestroyWindow(dialog.Window());
}

}  // namespace
