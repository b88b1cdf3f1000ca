#include <vistrel/container.h>

#include "controls.h"
#include "stylebits.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kHidden = -1;
constexpr ULONG kDefaultStyle = CCS_EXTENDSEL | CCS_AUTOPOSITION | CCS_VERIFYPOINTERS | CCS_READONLY;

ULONG ViewAttributes(int view) {
  switch (view) {
    case 0: return CV_DETAIL | CA_TITLESEPARATOR | CA_DETAILSVIEWTITLES;
    case 1: return CV_DETAIL;
    case 2: return CV_TREE | CV_ICON | CA_TREELINE;
    default: return 0;  // the attributes alone
  }
}

ULONG StyleFor(int view, int style) { return StyleBits(style) | (view == kHidden ? 0 : WS_VISIBLE); }

// The container's answer for "no such record".
void* NullForError(MRESULT answer) { return answer == reinterpret_cast<MRESULT>(~uintptr_t{0}) ? nullptr : answer; }

MPARAM Query(USHORT command, USHORT order) { return MPFROM2SHORT(command, order); }

// CM_REMOVERECORD with an array of count elements of which only the first
// names a record.
long RemoveRecords(C_CONTAINER& container, void* record, short count, USHORT flags) {
  std::vector<void*> records(count > 0 ? std::size_t(count) : 1, nullptr);
  records[0] = record;
  return ControlResult(container.SendMsg(CM_REMOVERECORD, records.data(), MPFROM2SHORT(USHORT(count), flags)));
}

}  // namespace

C_CONTAINER::C_CONTAINER(C_WINDOW* parent, int id, int view, int attributes, int style)
    : C_WINDOW_CHILD(parent, nullptr) {
  className = WC_CONTAINER;
  C_WINDOW_CHILD::Create(id, static_cast<int>(StyleFor(view, style)), "", 0, 0, 90, 30);
  Setup(view, attributes);
}

C_CONTAINER::C_CONTAINER(C_WINDOW* parent, int id, int view, int attributes)
    : C_CONTAINER(parent, id, view, attributes, static_cast<int>(kDefaultStyle)) {}

C_CONTAINER::C_CONTAINER(C_DIALOG* dialog, int id, int view, int attributes) : C_WINDOW_CHILD(dialog, nullptr) {
  className = WC_CONTAINER;
  AttachToDialogControl(*this, dialog, id);
  Setup(view, attributes);
}

C_CONTAINER::~C_CONTAINER() { Remove(); }

long C_CONTAINER::Setup(int view, int attributes) {
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = StyleBits(attributes) | ViewAttributes(view);
  LONG icon = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  info.slBitmapOrIcon = {icon, icon};
  info.cyLineSpacing = 0;
  return ControlResult(SendMsg(CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR | CMA_LINESPACING | CMA_SLBITMAPORICON)));
}

void* C_CONTAINER::Allocate(ULONG recordSize, USHORT count) {
  return SendMsg(CM_ALLOCRECORD, MPFROMLONG(recordSize - sizeof(RECORDCORE)), MPFROMLONG(count));
}

long C_CONTAINER::Insert(void* parent, void* records, int count, int invalidate) {
  RECORDINSERT insert{};
  insert.cb = sizeof insert;
  insert.pRecordOrder = reinterpret_cast<PRECORDCORE>(uintptr_t{CMA_END});
  insert.pRecordParent = static_cast<PRECORDCORE>(parent);
  insert.fInvalidateRecord = static_cast<ULONG>(invalidate);
  insert.zOrder = CMA_TOP;
  insert.cRecordsInsert = static_cast<ULONG>(count);
  return ControlResult(SendMsg(CM_INSERTRECORD, records, &insert));
}

long C_CONTAINER::Insert(void* parent, void* records, int count) { return Insert(parent, records, count, 0); }

long C_CONTAINER::InsertUpdate(void* parent, void* records, int count) { return Insert(parent, records, count, 1); }

long C_CONTAINER::Remove() { return ControlResult(SendMsg(CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE))); }

long C_CONTAINER::Remove(void* record, short count) { return RemoveRecords(*this, record, count, CMA_FREE); }

long C_CONTAINER::Erase(void* record, short count) { return RemoveRecords(*this, record, count, 0); }

void C_CONTAINER::Redraw(void* record) {
  if (record) {
    void* records[] = {record};
    SendMsg(CM_INVALIDATERECORD, records, MPFROM2SHORT(1, CMA_TEXTCHANGED));
  } else {
    SendMsg(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_ERASE));
  }
}

long C_CONTAINER::Sort(void* compare) { return ControlResult(SendMsg(CM_SORTRECORD, compare, nullptr)); }

void* C_CONTAINER::Search(void* start, const char* text, unsigned view) {
  SEARCHSTRING search{};
  search.cb = sizeof search;
  search.pszSearch = const_cast<char*>(text);
  search.fsPrefix = FALSE;
  search.fsCaseSensitive = FALSE;
  search.usView = view;
  return SendMsg(CM_SEARCHSTRING, &search, start ? start : MPFROMLONG(CMA_FIRST));
}

void* C_CONTAINER::ParentRecord(void* record) { return SendMsg(CM_QUERYRECORD, record, Query(CMA_PARENT, CMA_ITEMORDER)); }

void* C_CONTAINER::FirstRecord() { return SendMsg(CM_QUERYRECORD, nullptr, Query(CMA_FIRST, CMA_ITEMORDER)); }

void* C_CONTAINER::MemoryFirstRecord() { return SendMsg(CM_QUERYRECORD, nullptr, Query(CMA_FIRST, CMA_ZORDER)); }

void* C_CONTAINER::MemoryNextRecord(void* record) { return static_cast<PRECORDCORE>(record)->preccNextRecord; }

void* C_CONTAINER::NextRecord(void* record) { return SendMsg(CM_QUERYRECORD, record, Query(CMA_NEXT, CMA_ITEMORDER)); }

void* C_CONTAINER::PreviousRecord(void* record) {
  return SendMsg(CM_QUERYRECORD, record, Query(CMA_PREV, CMA_ITEMORDER));
}

void* C_CONTAINER::FirstChild(void* record) {
  return NullForError(SendMsg(CM_QUERYRECORD, record, Query(CMA_FIRSTCHILD, CMA_ZORDER)));
}

void* C_CONTAINER::LastChild(void* record) { return SendMsg(CM_QUERYRECORD, record, Query(CMA_LASTCHILD, CMA_ZORDER)); }

void* C_CONTAINER::FirstSelected() {
  return SendMsg(CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMLONG(CRA_SELECTED));
}

void* C_CONTAINER::NextSelected(void* record) {
  return NullForError(SendMsg(CM_QUERYRECORDEMPHASIS, record, MPFROMLONG(CRA_SELECTED)));
}

long C_CONTAINER::ExpandTree(void* record) { return ControlResult(SendMsg(CM_EXPANDTREE, record, nullptr)); }

long C_CONTAINER::CompressTree(void* record) { return ControlResult(SendMsg(CM_COLLAPSETREE, record, nullptr)); }

long C_CONTAINER::SelectRecord(void* record, short select) {
  return ControlResult(SendMsg(CM_SETRECORDEMPHASIS, record, MPFROM2SHORT(USHORT(select), CRA_SELECTED)));
}
