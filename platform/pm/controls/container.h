#pragma once
// WC_CONTAINER: the records and columns a container window holds, how it
// lays them out and draws them, and how a person selects them. One object
// per window, in the window's words; it runs on the window's thread only.
#include <platform/pm.h>

#include "container_store.h"
#include "shownitems.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pm {

MRESULT ContainerWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

namespace container {

// The answer of a query about a record or column that the container does not hold.
inline MRESULT ErrorResult() { return reinterpret_cast<MRESULT>(~uintptr_t{0}); }

struct Record;

// Siblings in item order (what the views show) and in z-order.
struct Level {
  Record* first = nullptr;
  Record* last = nullptr;
  Record* zFirst = nullptr;
  Record* zLast = nullptr;
};

struct Record {
  RECORDCORE* core = nullptr;  // the program's part, beside this in its RecordStore
  ULONG size = 0;              // of the RECORDCORE and the program's fields
  bool allocated = true;
  bool inserted = false;
  bool pending = false;  // gathered for an insertion that is being checked
  Record* parent = nullptr;
  Record* prev = nullptr;
  Record* next = nullptr;
  Record* zPrev = nullptr;
  Record* zNext = nullptr;
  Level children;
  size_t row = 0;  // index among the rows shown, when rows_ holds it there
};

struct Field {
  std::unique_ptr<FIELDINFO> info;
  bool inserted = false;
  LONG width = 0;  // worked out from title and data when cxWidth is 0
};

// Sizes of the parts of a view, in pixels, for the window's font.
struct Metrics {
  LONG ascender = 0;
  LONG descender = 0;
  LONG rowHeight = 0;
  LONG titleHeight = 0;  // 0 without column titles
  LONG rowsTop = 0;      // window y of the top edge of the first row shown
  LONG iconWidth = 0;    // 0 without icons
  RECTL client{};        // the window less its scroll bars
  size_t visibleRows = 1;
};

class Container {
 public:
  explicit Container(HWND hwnd);
  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2);
  // Every record in container order with the texts its view shows:
  // container_shown.cpp.
  void ListShown(ShownItems& out);

 private:
  // Records: container_records.cpp
  MRESULT AllocRecord(ULONG cbExtra, ULONG count);
  MRESULT FreeRecord(PRECORDCORE* records, ULONG count);
  MRESULT InsertRecord(PRECORDCORE first, const RECORDINSERT* insert);
  MRESULT RemoveRecord(PRECORDCORE* records, ULONG count, ULONG flags);
  MRESULT QueryRecord(PRECORDCORE record, USHORT command, USHORT order);
  MRESULT QueryRecordEmphasis(PRECORDCORE after, ULONG mask);
  MRESULT SetRecordEmphasis(PRECORDCORE record, bool on, ULONG mask);
  MRESULT SortRecord(PFNRECORDCOMPARE compare, PVOID storage);
  MRESULT SearchString(const SEARCHSTRING* search, PRECORDCORE after);
  MRESULT ExpandTree(PRECORDCORE record, bool expand);
  MRESULT InvalidateRecord(PRECORDCORE* records, ULONG count, ULONG flags);
  Record* Inserted(const RECORDCORE* core) const;  // null unless inserted here
  Record* PreorderNext(Record* r) const;
  // The first record of a walk in container order after `after`, or from the
  // first for CMA_FIRST; false when after is not an inserted record.
  bool WalkStart(PRECORDCORE after, Record*& r) const;
  Record* FirstRecord() const { return top_.first; }
  void Unlink(Record* r);
  void Detach(Record* r);  // one record of a subtree that leaves the container
  std::vector<Record*> Subtree(Record* r) const;
  bool SearchMatches(const Record& r, const SEARCHSTRING& search) const;

  // Container information: container.cpp
  MRESULT SetCnrInfo(const CNRINFO* info, ULONG flags);
  MRESULT QueryCnrInfo(CNRINFO* info, ULONG cb) const;

  // Detail columns: container_fields.cpp
  MRESULT AllocFieldInfo(ULONG count);
  MRESULT InsertFieldInfo(PFIELDINFO first, const FIELDINFOINSERT* insert);
  MRESULT QueryFieldInfo(PFIELDINFO field, USHORT command) const;
  MRESULT RemoveFieldInfo(PFIELDINFO* fields, ULONG count, ULONG flags);
  Field* InsertedField(const FIELDINFO* info) const;
  // The column's data of a record as text; buffer holds it when it is made.
  const char* FieldText(const FIELDINFO& field, const Record& r, std::string& buffer) const;

  // Layout and drawing: container_draw.cpp
  bool DetailView() const { return flWindowAttr_ & CV_DETAIL; }
  bool TreeView() const { return !DetailView() && (flWindowAttr_ & CV_TREE); }
  const std::vector<Record*>& Rows();
  Metrics Measure(HPS hps);
  void LayoutColumns(HPS hps);
  LONG RowTop(const Metrics& m, size_t row) const;  // window y of the row's top edge
  LONG RowIndent(const Record& r) const;            // x of a tree row's expander
  bool Shown(const Record& r) const { return r.row < rows_.size() && rows_[r.row] == &r; }
  bool HasExpander(const Record& r) const;
  void Paint();
  void DrawTitles(HPS hps, const Metrics& m);
  void DrawDetailRow(HPS hps, const Metrics& m, const Record& r);
  void DrawTreeRow(HPS hps, const Metrics& m, const Record& r);
  void DrawTreeLines(HPS hps, const Metrics& m, const Record& r, LONG top);
  void InvalidateAll();
  void InvalidateRow(const Record& r);
  Metrics WindowMetrics();  // outside painting, for input

  // Scroll bars: container_scroll.cpp
  RECTL ClientRect() const;
  LONG ContentWidth() const;  // of the detail columns
  void UpdateScrollBars(const Metrics& m);
  MRESULT Scroll(bool vertical, MPARAM mp2);
  void ScrollTo(size_t topRow, LONG xScroll);

  // Selection and input: container_input.cpp
  void SetEmphasis(Record* r, ULONG mask, bool on);
  void Notify(USHORT code, void* data);
  void SelectOnly(Record* r);
  void SelectRange(Record* from, Record* to);
  void MoveCursor(Record* r);
  void ScrollIntoView(const Record& r);
  Record* RowAt(LONG x, LONG y, bool* onExpander);
  MRESULT ButtonDown(MPARAM mp1, MPARAM mp2);
  MRESULT DoubleClick(MPARAM mp1, MPARAM mp2);
  MRESULT Char(MPARAM mp1, MPARAM mp2);
  ULONG SelectionStyle() const;

  HWND hwnd_;
  ULONG flWindowAttr_ = CV_ICON;
  SIZEL slBitmapOrIcon_{16, 16};
  LONG cyLineSpacing_ = 0;

  RecordStore records_;
  Level top_;
  ULONG insertedCount_ = 0;
  std::vector<Record*> rows_;
  bool rowsDirty_ = true;

  std::unordered_map<const FIELDINFO*, Field> fields_;
  std::vector<Field*> columns_;
  bool widthsDirty_ = true;

  Record* cursor_ = nullptr;
  Record* anchor_ = nullptr;  // where a Shift+click range starts
  Record* selected_ = nullptr;  // with single selection, the one selected
  size_t topRow_ = 0;
  LONG xScroll_ = 0;  // pixels of the detail columns scrolled off to the left
  HWND vertical_ = NULLHANDLE;
  HWND horizontal_ = NULLHANDLE;
};

}  // namespace container
}  // namespace pm
