#pragma once
// A container control made or adopted, in one of three views, with its
// record operations as single calls. Records are the container's: a record
// core header followed by the owner's own fields, passed as untyped
// pointers. Every record query gives null both when there is no such record
// and when the container reports an error.
#include <quorvane/export.h>

class C_CONTAINER {
 public:
  // Creates a container as a child of the parent, which owns it: at 0, 0,
  // 90 by 30, extended selection, read-only records; visible unless type is
  // -1. Then Setup(type, attributes).
  QUORVANE_EXPORT C_CONTAINER(unsigned long parent, int id, int type, int attributes);
  // Adopts an existing container, for instance one of a dialog; then Setup.
  QUORVANE_EXPORT C_CONTAINER(unsigned long parent, unsigned long container, int type, int attributes);
  // Removes and frees every record; the control stays.
  QUORVANE_EXPORT ~C_CONTAINER();

  QUORVANE_EXPORT unsigned long Window();
  // Type 0: details with column titles and a line under them; 1: details;
  // 2: tree with icons and tree lines; any other type adds nothing to the
  // attributes, which are or'ed into the view's. No line spacing; icons as
  // high and wide as a menu bar.
  QUORVANE_EXPORT long Setup(int type, int attributes);

  // count records of size bytes each, header included, chained through the
  // header's next-record link; null when they cannot be had.
  QUORVANE_EXPORT void* Allocate(unsigned long size, unsigned short count);
  // Inserts count records of the chain from first under parent (null: the
  // top level), behind the others; repaints when repaint is non-zero. The
  // number of records in the container, or 0 on error.
  QUORVANE_EXPORT long Insert(void* parent, void* first, int count, int repaint);
  QUORVANE_EXPORT long Insert(void* parent, void* first, int count);
  QUORVANE_EXPORT long InsertUpdate(void* parent, void* first, int count);
  // Remove frees what it removes, Erase keeps the record for inserting
  // again; both take the one record given, whatever the count. The number
  // of records left, or -1 on error.
  QUORVANE_EXPORT long Remove();
  QUORVANE_EXPORT long Remove(void* record, short count);
  QUORVANE_EXPORT long Erase(void* record, short count);
  // Repaints the record, or every record when it is null.
  QUORVANE_EXPORT long Redraw(void* record);
  // compare: SHORT (*)(PRECORDCORE, PRECORDCORE, PVOID).
  QUORVANE_EXPORT long Sort(void* compare);
  // The first record after start (null: from the first) whose text in the
  // view holds the text anywhere, ignoring case.
  QUORVANE_EXPORT void* Search(void* start, const char* text, unsigned int view);

  QUORVANE_EXPORT void* ParentRecord(void* record);
  QUORVANE_EXPORT void* FirstRecord();
  QUORVANE_EXPORT void* NextRecord(void* record);
  QUORVANE_EXPORT void* PreviousRecord(void* record);
  QUORVANE_EXPORT void* FirstChild(void* record);
  QUORVANE_EXPORT void* LastChild(void* record);
  QUORVANE_EXPORT void* MemoryFirstRecord();            // in z-order
  QUORVANE_EXPORT void* MemoryNextRecord(void* record);  // along the allocation chain
  QUORVANE_EXPORT void* FirstSelected();
  QUORVANE_EXPORT void* NextSelected(void* record);

  QUORVANE_EXPORT long ExpandTree(void* record);
  QUORVANE_EXPORT long CompressTree(void* record);
  QUORVANE_EXPORT long SelectRecord(void* record, short on);
  QUORVANE_EXPORT unsigned long Hide();

  unsigned long parent;
  unsigned long container;

 private:
  void* QueryRecord(void* record, unsigned short command);
  long RemoveOne(void* record, unsigned short flags);
};
