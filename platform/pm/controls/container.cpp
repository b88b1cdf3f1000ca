// The container window: its procedure, the container information, and the
// object behind each window.
#include "container.h"

#include "controlstate.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

USHORT Low(MPARAM mp) { return USHORT(SHORT1FROMMP(mp)); }
USHORT High(MPARAM mp) { return USHORT(SHORT2FROMMP(mp)); }

}  // namespace

MRESULT ContainerWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    AttachState<container::Container>(hwnd, hwnd);
    return nullptr;
  }
  if (msg == WM_DESTROY) {
    DetachState<container::Container>(hwnd);
    return nullptr;
  }
  container::Container* object = StateOf<container::Container>(hwnd);
  if (!object) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return object->Message(msg, mp1, mp2);
}

namespace container {

Container::Container(HWND hwnd) : hwnd_(hwnd) {}

MRESULT Container::Message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case CM_ALLOCRECORD: return AllocRecord(LONGFROMMP(mp1), Low(mp2));
    case CM_FREERECORD: return FreeRecord(static_cast<PRECORDCORE*>(mp1), Low(mp2));
    case CM_INSERTRECORD: return InsertRecord(static_cast<PRECORDCORE>(mp1), static_cast<const RECORDINSERT*>(mp2));
    case CM_REMOVERECORD: return RemoveRecord(static_cast<PRECORDCORE*>(mp1), Low(mp2), High(mp2));
    case CM_QUERYRECORD: return QueryRecord(static_cast<PRECORDCORE>(mp1), Low(mp2), High(mp2));
    case CM_QUERYRECORDEMPHASIS: return QueryRecordEmphasis(static_cast<PRECORDCORE>(mp1), Low(mp2));
    case CM_SETRECORDEMPHASIS: return SetRecordEmphasis(static_cast<PRECORDCORE>(mp1), Low(mp2), High(mp2));
    case CM_INVALIDATERECORD: return InvalidateRecord(static_cast<PRECORDCORE*>(mp1), Low(mp2), High(mp2));
    case CM_SORTRECORD: return SortRecord(reinterpret_cast<PFNRECORDCOMPARE>(mp1), mp2);
    case CM_SEARCHSTRING: return SearchString(static_cast<const SEARCHSTRING*>(mp1), static_cast<PRECORDCORE>(mp2));
    case CM_EXPANDTREE: return ExpandTree(static_cast<PRECORDCORE>(mp1), true);
    case CM_COLLAPSETREE: return ExpandTree(static_cast<PRECORDCORE>(mp1), false);
    case CM_SETCNRINFO: return SetCnrInfo(static_cast<const CNRINFO*>(mp1), LONGFROMMP(mp2));
    case CM_QUERYCNRINFO: return QueryCnrInfo(static_cast<CNRINFO*>(mp1), Low(mp2));
    case CM_ALLOCDETAILFIELDINFO: return AllocFieldInfo(Low(mp1));
    case CM_INSERTDETAILFIELDINFO:
      return InsertFieldInfo(static_cast<PFIELDINFO>(mp1), static_cast<const FIELDINFOINSERT*>(mp2));
    case CM_QUERYDETAILFIELDINFO: return QueryFieldInfo(static_cast<PFIELDINFO>(mp1), Low(mp2));
    case CM_REMOVEDETAILFIELDINFO: return RemoveFieldInfo(static_cast<PFIELDINFO*>(mp1), Low(mp2), High(mp2));
    case WM_PAINT: Paint(); return nullptr;
    case WM_BUTTON1DOWN: return ButtonDown(mp1, mp2);
    case WM_BUTTON1DBLCLK: return DoubleClick(mp1, mp2);
    case WM_CHAR: return Char(mp1, mp2);
    case WM_VSCROLL: return Scroll(true, mp2);
    case WM_HSCROLL: return Scroll(false, mp2);
    default: return WinDefWindowProc(hwnd_, msg, mp1, mp2);
  }
}

MRESULT Container::SetCnrInfo(const CNRINFO* info, ULONG flags) {
  constexpr ULONG kKnown = CMA_FLWINDOWATTR | CMA_LINESPACING | CMA_SLBITMAPORICON;
  if (!info || flags == 0 || (flags & ~kKnown)) return MRFROMLONG(FALSE);
  if ((flags & CMA_SLBITMAPORICON) && (info->slBitmapOrIcon.cx < 0 || info->slBitmapOrIcon.cy < 0))
    return MRFROMLONG(FALSE);
  if (flags & CMA_FLWINDOWATTR) flWindowAttr_ = info->flWindowAttr;
  if (flags & CMA_LINESPACING) cyLineSpacing_ = info->cyLineSpacing;
  if (flags & CMA_SLBITMAPORICON) slBitmapOrIcon_ = info->slBitmapOrIcon;
  rowsDirty_ = true;
  widthsDirty_ = true;
  topRow_ = 0;
  InvalidateAll();
  return MRFROMLONG(TRUE);
}

MRESULT Container::QueryCnrInfo(CNRINFO* info, ULONG cb) const {
  if (!info || cb == 0) return nullptr;
  CNRINFO answer{sizeof(CNRINFO), flWindowAttr_, insertedCount_, ULONG(columns_.size()), slBitmapOrIcon_, cyLineSpacing_};
  const ULONG copied = std::min<ULONG>(cb, sizeof answer);
  std::memcpy(info, &answer, copied);
  return MRFROMLONG(copied);
}

}  // namespace container
}  // namespace pm
