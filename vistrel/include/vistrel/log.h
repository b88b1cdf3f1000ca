#pragma once
// C_LOG: a diagnostic log. Each Write appends one line, "mm:ss:hh->" (the
// current minutes, seconds and hundredths) and the message, with CR LF, to
// the log file; the first line is "Log Open", the last "Log Closed". Mode 0
// logs nothing, 1 to the file, 2 to the file and a debug console window.
//
// Order: construct, Open once, Write, Close, destroy. Write outside Open
// and Close does nothing. No lock is taken: for the thread that owns the
// console's queue.
#include <vistrel/export.h>

#include <cstdio>

class C_WINDOW_DEBUG;

class VISTREL_EXPORT C_LOG {
 public:
  // Mode 2 sets the console object up (its window comes with Open).
  C_LOG(const char* fileName, int mode);
  // Destroys the console window and object; does not close the file.
  ~C_LOG();

  // Deletes any file of the name (in every mode), then, unless mode is 0,
  // starts a new one and, in mode 2, shows the console.
  void Open();
  // Writes "Log Closed" and closes the file; the console is hidden, not
  // destroyed, and keeps its lines.
  void Close();
  // Renders the format by printf rules (at most 4094 characters) as a line.
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

 protected:
  char fileName[256];
  FILE* file;
  int logMode;
  C_WINDOW_DEBUG* debugWindow;  // owned; null unless mode 2
  int logOpen;  // between Open and Close
};
