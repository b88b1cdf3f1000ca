#pragma once
// What the container tests share: a container window in an owner that
// records its notifications, and records laid out as a program lays out
// its own (the header, then string fields).
#include "pm_fixture.h"

#include <cstddef>
#include <string>
#include <vector>

struct Product {
  RECORDCORE core;
  PSZ application;
  PSZ description;
  PSZ size;
  ULONG count;
};
constexpr ULONG kProductExtra = sizeof(Product) - sizeof(RECORDCORE);

struct Notification {
  USHORT code;
  PRECORDCORE record;
  ULONG mask;  // CN_EMPHASIS: what changed; CN_ENTER: fKey
  bool operator==(const Notification&) const = default;
};

inline MRESULT Error() { return reinterpret_cast<MRESULT>(~uintptr_t{0}); }

class ContainerTest : public PmTest {
 protected:
  void SetUp() override;

  // A container filling the owner, with the given style and window attributes.
  HWND MakeContainer(ULONG style, ULONG windowAttr, LONG cx = 300, LONG cy = 200);
  MRESULT Send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) { return WinSendMsg(cnr, msg, mp1, mp2); }

  // count records chained; each named, in the tree text and the first column.
  std::vector<Product*> Allocate(std::vector<std::string> names);
  // Inserts count records of a chain under parent at order; the answer of CM_INSERTRECORD.
  ULONG Insert(Product* first, ULONG count, Product* parent = nullptr, USHORT order = CMA_END,
               ULONG zOrder = CMA_TOP, BOOL invalidate = TRUE);
  ULONG InsertOne(Product* p, Product* parent = nullptr, USHORT order = CMA_END, ULONG zOrder = CMA_TOP);
  MRESULT Query(const void* record, USHORT command, USHORT order = CMA_ITEMORDER) {
    return Send(CM_QUERYRECORD, MPFROMP(record), MPFROM2SHORT(command, order));
  }
  MRESULT NextSelected(const void* after) {
    return Send(CM_QUERYRECORDEMPHASIS, after ? MPFROMP(after) : MPFROMLONG(CMA_FIRST), MPFROMLONG(CRA_SELECTED));
  }
  std::vector<std::string> SelectedNames();
  BOOL Select(Product* p, bool on = true) {
    return LONGFROMMR(Send(CM_SETRECORDEMPHASIS, MPFROMP(p), MPFROM2SHORT(on, CRA_SELECTED)));
  }
  // The three string columns of the installer's list.
  void AddColumns(bool invalidate = true);
  // Names of records in item order, top level.
  std::vector<std::string> TopLevelNames(USHORT order = CMA_ITEMORDER);

  HWND owner = NULLHANDLE;
  HWND cnr = NULLHANDLE;
  std::vector<Notification> notifications;

 private:
  std::vector<std::unique_ptr<std::string>> texts_;
};
