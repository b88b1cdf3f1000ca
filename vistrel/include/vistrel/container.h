#pragma once
// C_CONTAINER: a wrapper of PM's container in a details view (columns) or a
// tree view. Records are PM's RECORDCORE followed by the program's fields,
// passed as untyped pointers (null for none); record sizes count both
// parts. The program defines its columns itself, with SendMsg. Each
// operation sends one container message and returns the answer unchanged
// unless said otherwise.
//
// Filling: construct; define the columns; Allocate(record size, n); fill
// the n chained records (MemoryNextRecord walks them); Insert(null for the
// top level, first record, n); Redraw(null). Children of a tree are
// inserted with their parent record as parent.
#include <vistrel/windowchild.h>

class C_DIALOG;

class VISTREL_EXPORT C_CONTAINER : public C_WINDOW_CHILD {
 public:
  // view 0: details with column titles and a line under them; 1: details;
  // 2: a tree of icons with lines; -1: the container starts hidden.
  C_CONTAINER(C_WINDOW* parent, int id, int view, int attributes, int style);
  // Style CCS_EXTENDSEL | CCS_AUTOPOSITION | CCS_VERIFYPOINTERS | CCS_READONLY.
  C_CONTAINER(C_WINDOW* parent, int id, int view, int attributes);
  // The container of a dialog; nothing is created.
  C_CONTAINER(C_DIALOG* dialog, int id, int view, int attributes);
  // Removes and frees every record.
  ~C_CONTAINER();

  // The view's window attributes (or the attributes alone for another
  // view), with icons as high as a menu line.
  long Setup(int view, int attributes);
  // count new records chained through their next-record field; the first.
  void* Allocate(ULONG recordSize, USHORT count);
  // count records from records on, behind the existing ones, under parent
  // (null: the top level); redrawn when invalidate is not 0.
  long Insert(void* parent, void* records, int count, int invalidate);
  long Insert(void* parent, void* records, int count);
  long InsertUpdate(void* parent, void* records, int count);
  // Every record, removed and freed.
  long Remove();
  // One record (count 1), removed and freed.
  long Remove(void* record, short count);
  // One record (count 1), removed but kept, so that it can be inserted again.
  long Erase(void* record, short count);
  // One record whose text changed, or every record (null).
  void Redraw(void* record);
  // compare: a PFNRECORDCOMPARE.
  long Sort(void* compare);
  // The first record from start (null: the first) whose text in the view
  // holds the text anywhere, without regard to case; null when none does.
  void* Search(void* start, const char* text, unsigned view);
  void* ParentRecord(void* record);
  void* FirstRecord();
  void* MemoryFirstRecord();
  // No message: the chain Allocate made.
  void* MemoryNextRecord(void* record);
  void* NextRecord(void* record);
  void* PreviousRecord(void* record);
  void* FirstChild(void* record);  // null without children
  void* LastChild(void* record);
  void* FirstSelected();
  void* NextSelected(void* record);  // null after the last
  long ExpandTree(void* record);
  long CompressTree(void* record);
  long SelectRecord(void* record, short select);
};
