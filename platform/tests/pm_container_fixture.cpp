#include "pm_container_fixture.h"

#include <cstring>

void ContainerTest::SetUp() {
  PmTest::SetUp();
  owner = Create(HWND_DESKTOP, 0, 0, 400, 300);
  Handle(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTROL) {
      EXPECT_EQ(SHORT1FROMMP(mp1), 7) << "the container's id";
    }
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == CN_EMPHASIS) {
      auto* n = static_cast<NOTIFYRECORDEMPHASIS*>(mp2);
      EXPECT_EQ(n->hwndCnr, cnr);
      notifications.push_back({CN_EMPHASIS, n->pRecord, n->fEmphasisMask});
    } else if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == CN_ENTER) {
      auto* n = static_cast<NOTIFYRECORDENTER*>(mp2);
      EXPECT_EQ(n->hwndCnr, cnr);
      notifications.push_back({CN_ENTER, n->pRecord, n->fKey});
    }
    if (msg == WM_PAINT) {
      RECTL update;
      HPS hps = WinBeginPaint(h, NULLHANDLE, &update);
      WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return nullptr;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  MakeContainer(CCS_MULTIPLESEL, CV_TREE);
}

HWND ContainerTest::MakeContainer(ULONG style, ULONG windowAttr, LONG cx, LONG cy) {
  if (cnr) WinDestroyWindow(cnr);
  cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | style, 10, 10, cx, cy, owner, HWND_TOP, 7, nullptr,
                        nullptr);
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = windowAttr;
  WinSendMsg(cnr, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR));
  notifications.clear();
  return cnr;
}

std::vector<Product*> ContainerTest::Allocate(std::vector<std::string> names) {
  auto* first = static_cast<Product*>(
      Send(CM_ALLOCRECORD, MPFROMLONG(kProductExtra), MPFROM2SHORT(USHORT(names.size()), 0)));
  std::vector<Product*> records;
  Product* p = first;
  for (const std::string& name : names) {
    texts_.push_back(std::make_unique<std::string>(name));
    p->core.pszTree = p->core.pszIcon = p->application = texts_.back()->data();
    texts_.push_back(std::make_unique<std::string>("about " + name));
    p->description = texts_.back()->data();
    texts_.push_back(std::make_unique<std::string>(std::to_string(name.size()) + " KB"));
    p->size = texts_.back()->data();
    p->count = name.size();
    records.push_back(p);
    p = reinterpret_cast<Product*>(p->core.preccNextRecord);
  }
  return records;
}

ULONG ContainerTest::Insert(Product* first, ULONG count, Product* parent, USHORT order, ULONG zOrder,
                            BOOL invalidate) {
  RECORDINSERT ri{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(uintptr_t{order}),
                  parent ? &parent->core : nullptr, invalidate, zOrder, count};
  return LONGFROMMR(Send(CM_INSERTRECORD, first, &ri));
}

ULONG ContainerTest::InsertOne(Product* p, Product* parent, USHORT order, ULONG zOrder) {
  // Alone, whatever the chain says after it.
  RECORDCORE* next = p->core.preccNextRecord;
  ULONG answer = Insert(p, 1, parent, order, zOrder);
  p->core.preccNextRecord = next;
  return answer;
}

std::vector<std::string> ContainerTest::SelectedNames() {
  std::vector<std::string> names;
  for (MRESULT r = NextSelected(nullptr); r && r != Error(); r = NextSelected(r))
    names.push_back(static_cast<Product*>(r)->application);
  return names;
}

std::vector<std::string> ContainerTest::TopLevelNames(USHORT order) {
  std::vector<std::string> names;
  for (MRESULT r = Query(nullptr, CMA_FIRST, order); r && r != Error(); r = Query(r, CMA_NEXT, order))
    names.push_back(static_cast<Product*>(r)->application);
  return names;
}

void ContainerTest::AddColumns(bool invalidate) {
  auto* first = static_cast<PFIELDINFO>(Send(CM_ALLOCDETAILFIELDINFO, MPFROMLONG(3)));
  static const char* const titles[] = {"Application", "Description", "Size"};
  const ULONG offsets[] = {offsetof(Product, application), offsetof(Product, description), offsetof(Product, size)};
  PFIELDINFO f = first;
  for (int i = 0; i < 3; ++i, f = f->pNextFieldInfo) {
    f->flData = CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | (i < 2 ? CFA_SEPARATOR : 0);
    f->flTitle = CFA_LEFT;
    f->pTitleData = const_cast<char*>(titles[i]);
    f->offStruct = offsets[i];
  }
  FIELDINFOINSERT fi{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_FIRST}), invalidate, 3};
  ASSERT_EQ(LONGFROMMR(Send(CM_INSERTDETAILFIELDINFO, first, &fi)), 3u);
}
