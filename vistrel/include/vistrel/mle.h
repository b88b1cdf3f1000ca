#pragma once
// C_MLE: a wrapper of PM's multi-line entry field, with a search that
// beeps when nothing is found and loading and saving of text files with
// progress shown in a status line. Unless said otherwise, each operation
// sends one MLE message and returns the control's answer unchanged.
#include <vistrel/windowchild.h>

class C_DIALOG;
class C_STATUS;

class VISTREL_EXPORT C_MLE : public C_WINDOW_CHILD {
 public:
  // A new MLE holding a single space, with the style as given (include
  // WS_VISIBLE to see it).
  C_MLE(C_WINDOW* parent, int id, int style);
  // A new, empty MLE with border and both scroll bars, visible.
  C_MLE(C_WINDOW* parent, int id);
  // The MLE of a dialog; nothing is created.
  C_MLE(C_DIALOG* dialog, int id);

  long ReadOnlyStatus(short readOnly);
  long Copy();
  long Cut();
  long Paste();
  long Clear();  // deletes the selection
  long BufferLength();
  long DisableRefresh();
  long EnableRefresh();
  // At the insertion point, replacing the selection.
  long Insert(const char* text);
  long Delete(long start, long count);
  long Select(long anchor, long cursor);
  void QuerySelection(long* anchor, long* cursor);
  long TransferBuffer(char* buffer, long size);
  // PM advances start and reduces count by what it copied.
  long ExportBuffer(long* start, long* count);
  // Searches from the start, without regard to case, and selects the match;
  // beeps when there is none. The text is kept by pointer for FindNext.
  long FindFirst(const char* text);
  // Searches on from the cursor; beeps when nothing more is found or no
  // search was started.
  long FindNext();
  long Line(long point);
  long Column(long line);
  long NumberOfLines();
  // Replaces the text by the file's (lines cut at 511 characters); the
  // status line, when given, shows "Loading..." and "Loading Complete...".
  // A name that is no file (missing, a directory, a FIFO) gives an empty
  // text. A file that is there but cannot be read, or a name too long for a
  // file, leaves the text as it was and the status line showing "Cannot
  // open <file>": false.
  bool Load(C_STATUS* status, const char* file);
  // Writes the text to the file, each line ending with CR LF, replacing the
  // file in one step; the status line, when given, shows "Saving file..."
  // and then "Save complete" or why the file could not be written. A file
  // that cannot be read or written stays as it is; a symbolic link stays
  // one, and the file it leads to takes the text. True when it was saved.
  bool Save(C_STATUS* status, const char* file);

 protected:
  MLE_SEARCHDATA searchData;
};
