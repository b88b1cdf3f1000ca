#include <quorvane/container.h>

#include <platform/pm.h>

namespace {

constexpr int HiddenType = -1;

long Send(HWND window, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
  return static_cast<LONG>(LONGFROMMR(WinSendMsg(window, msg, mp1, mp2)));  // a 32-bit result, sign and all
}

ULONG ViewAttributes(int type) {
  switch (type) {
    case 0: return CV_DETAIL | CA_DETAILSVIEWTITLES | CA_TITLESEPARATOR;
    case 1: return CV_DETAIL;
    case 2: return CV_TREE | CV_ICON | CA_TREELINE;
    default: return 0;
  }
}

// The container answers -1 for an error where a record is asked for.
void* RecordOrNull(MRESULT result) { return result == reinterpret_cast<MRESULT>(-1) ? nullptr : result; }

}  // namespace

C_CONTAINER::C_CONTAINER(unsigned long parentWindow, int id, int type, int attributes) : parent(parentWindow) {
  ULONG style = CCS_EXTENDSEL | CCS_AUTOPOSITION | CCS_VERIFYPOINTERS | CCS_READONLY;
  if (type != HiddenType) style |= WS_VISIBLE;
  container = WinCreateWindow(parent, WC_CONTAINER, "", style, 0, 0, 90, 30, parent, HWND_TOP,
                              static_cast<ULONG>(id), nullptr, nullptr);
  Setup(type, attributes);
}

C_CONTAINER::C_CONTAINER(unsigned long parentWindow, unsigned long containerWindow, int type, int attributes)
    : parent(parentWindow), container(containerWindow) {
  Setup(type, attributes);
}

C_CONTAINER::~C_CONTAINER() { Remove(); }

unsigned long C_CONTAINER::Window() { return container; }

long C_CONTAINER::Setup(int type, int attributes) {
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = ViewAttributes(type) | static_cast<ULONG>(attributes);
  info.cyLineSpacing = 0;
  LONG icon = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  info.slBitmapOrIcon = {icon, icon};
  return Send(container, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(CMA_FLWINDOWATTR | CMA_LINESPACING | CMA_SLBITMAPORICON));
}

void* C_CONTAINER::Allocate(unsigned long size, unsigned short count) {
  // The container counts the bytes behind its own header; a size smaller
  // than the header is refused by it.
  return RecordOrNull(WinSendMsg(container, CM_ALLOCRECORD, MPFROMLONG(size - sizeof(RECORDCORE)),
                                 MPFROM2SHORT(count, 0)));
}

long C_CONTAINER::Insert(void* parentRecord, void* first, int count, int repaint) {
  RECORDINSERT insert{};
  insert.cb = sizeof insert;
  insert.pRecordOrder = reinterpret_cast<PRECORDCORE>(CMA_END);
  insert.pRecordParent = static_cast<PRECORDCORE>(parentRecord);
  insert.fInvalidateRecord = repaint != 0;
  insert.zOrder = CMA_TOP;
  insert.cRecordsInsert = static_cast<ULONG>(count);
  return Send(container, CM_INSERTRECORD, MPFROMP(first), MPFROMP(&insert));
}

long C_CONTAINER::Insert(void* parentRecord, void* first, int count) { return Insert(parentRecord, first, count, 0); }

long C_CONTAINER::InsertUpdate(void* parentRecord, void* first, int count) {
  return Insert(parentRecord, first, count, 1);
}

long C_CONTAINER::Remove() { return Send(container, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE)); }

// One record, whatever the count: a count of 0 would remove every record,
// and further records have no names.
long C_CONTAINER::RemoveOne(void* record, unsigned short flags) {
  PRECORDCORE records[1] = {static_cast<PRECORDCORE>(record)};
  return Send(container, CM_REMOVERECORD, MPFROMP(records), MPFROM2SHORT(1, flags));
}

long C_CONTAINER::Remove(void* record, short) { return RemoveOne(record, CMA_FREE); }

long C_CONTAINER::Erase(void* record, short) { return RemoveOne(record, 0); }

long C_CONTAINER::Redraw(void* record) {
  if (record) {
    PRECORDCORE records[1] = {static_cast<PRECORDCORE>(record)};
    return Send(container, CM_INVALIDATERECORD, MPFROMP(records), MPFROM2SHORT(1, CMA_TEXTCHANGED));
  }
  return Send(container, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION | CMA_TEXTCHANGED));
}

long C_CONTAINER::Sort(void* compare) { return Send(container, CM_SORTRECORD, MPFROMP(compare), nullptr); }

void* C_CONTAINER::Search(void* start, const char* text, unsigned int view) {
  SEARCHSTRING search{};
  search.cb = sizeof search;
  search.pszSearch = const_cast<char*>(text);
  search.fsPrefix = FALSE;
  search.fsCaseSensitive = FALSE;
  search.usView = view;
  return RecordOrNull(WinSendMsg(container, CM_SEARCHSTRING, MPFROMP(&search),
                                 start ? MPFROMP(start) : reinterpret_cast<MPARAM>(CMA_FIRST)));
}

void* C_CONTAINER::QueryRecord(void* record, unsigned short command) {
  return RecordOrNull(WinSendMsg(container, CM_QUERYRECORD, MPFROMP(record), MPFROM2SHORT(command, CMA_ITEMORDER)));
}

void* C_CONTAINER::ParentRecord(void* record) { return QueryRecord(record, CMA_PARENT); }
void* C_CONTAINER::FirstRecord() { return QueryRecord(nullptr, CMA_FIRST); }
void* C_CONTAINER::NextRecord(void* record) { return QueryRecord(record, CMA_NEXT); }
void* C_CONTAINER::PreviousRecord(void* record) { return QueryRecord(record, CMA_PREV); }
void* C_CONTAINER::FirstChild(void* record) { return QueryRecord(record, CMA_FIRSTCHILD); }
void* C_CONTAINER::LastChild(void* record) { return QueryRecord(record, CMA_LASTCHILD); }

void* C_CONTAINER::MemoryFirstRecord() {
  return RecordOrNull(WinSendMsg(container, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ZORDER)));
}

void* C_CONTAINER::MemoryNextRecord(void* record) {
  return record ? static_cast<PRECORDCORE>(record)->preccNextRecord : nullptr;
}

void* C_CONTAINER::FirstSelected() {
  return RecordOrNull(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, reinterpret_cast<MPARAM>(CMA_FIRST),
                                 MPFROMLONG(CRA_SELECTED)));
}

void* C_CONTAINER::NextSelected(void* record) {
  return RecordOrNull(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(record), MPFROMLONG(CRA_SELECTED)));
}

long C_CONTAINER::ExpandTree(void* record) { return Send(container, CM_EXPANDTREE, MPFROMP(record)); }
long C_CONTAINER::CompressTree(void* record) { return Send(container, CM_COLLAPSETREE, MPFROMP(record)); }

long C_CONTAINER::SelectRecord(void* record, short on) {
  return Send(container, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(on != 0, CRA_SELECTED));
}

unsigned long C_CONTAINER::Hide() { return WinSetWindowPos(container, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE); }
