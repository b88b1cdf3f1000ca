#pragma once
// A multi-line editor control made or adopted, with its editing, searching,
// loading and saving as single calls.
#include <quorvane/export.h>

#include <platform/pm.h>

#include <string>

class C_STATUS;

class C_EDITOR {
 public:
  // Creates a visible editor with border and scroll bars as a child of the
  // parent, which owns it: at 10, 10, 390 by 50, showing "Loading message...".
  QUORVANE_EXPORT C_EDITOR(unsigned long parent, int id);
  // Adopts an existing editor, for instance one of a dialog; id 100.
  QUORVANE_EXPORT C_EDITOR(unsigned long parent, unsigned long editor);

  QUORVANE_EXPORT unsigned long Display(long x, long y, long width, long height);
  QUORVANE_EXPORT unsigned long Display(long width, long height);
  QUORVANE_EXPORT unsigned long Hide();
  QUORVANE_EXPORT long ReadOnlyStatus(short on);

  // The message wrappers give the message's result.
  QUORVANE_EXPORT long Copy();
  QUORVANE_EXPORT long Cut();
  QUORVANE_EXPORT long Paste();
  QUORVANE_EXPORT long Clear();
  QUORVANE_EXPORT long BufferLength();
  QUORVANE_EXPORT long DisableRefresh();
  QUORVANE_EXPORT long EnableRefresh();
  // Inserts at the cursor, in place of the selection.
  QUORVANE_EXPORT long Insert(const char* text);
  QUORVANE_EXPORT long Delete(long start, long count);
  QUORVANE_EXPORT long Select(long anchor, long cursor);
  QUORVANE_EXPORT void Selection(long* anchor, long* cursor);
  QUORVANE_EXPORT long TransferBuffer(char* buffer, long size);
  QUORVANE_EXPORT long ExportBuffer(long* start, long* count);

  // Selects the first match of the text, ignoring case, or beeps. The text
  // must stay valid for the FindNext calls that follow.
  QUORVANE_EXPORT long FindFirst(const char* text);
  // Selects the next match behind the cursor, or beeps.
  QUORVANE_EXPORT long FindNext();

  QUORVANE_EXPORT long Line(long point);
  QUORVANE_EXPORT long Column(long line);
  QUORVANE_EXPORT long NumberOfLines();

  // Replaces the text by the file's (a text file with CR LF or LF line
  // ends; lines of more than 511 characters arrive as several lines), the
  // cursor at the start. A status line, when set, shows "Loading..." and
  // then "Loading Complete...". A name that is no file (missing, a
  // directory, a FIFO) leaves the editor empty. A file that is there but
  // cannot be read, or a name too long for a file, leaves the text as it
  // was and the status line showing "Cannot open <file>": false.
  QUORVANE_EXPORT bool Load(const char* file);
  // Writes the text to the file, every line (empty ones too) ended by CR LF,
  // in place of the file's old text, which stays whole when the file cannot
  // be written. A file that cannot be read or written stays as it is; a
  // symbolic link stays one, and the file it leads to takes the text. 0, or
  // EOF when nothing was saved.
  QUORVANE_EXPORT long Save(const char* file);

  // The editor window, for the library's own use.
  unsigned long Window() const { return editor; }

  unsigned long parent;
  unsigned long editor;
  C_STATUS* status;  // set by owners that want Load's progress reported
  int id;
  MLE_SEARCHDATA search;

 private:
  long Search();
  std::string ExportLine(long line, char* buffer);
};
