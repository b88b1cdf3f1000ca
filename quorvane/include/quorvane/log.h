#pragma once
// A timestamped log file, safe for several writing threads, with an optional
// console window that shows every line as it is written.
#include <quorvane/export.h>

#include <cstdio>

class C_EDITOR;

class C_LOG {
 public:
  // mode 0: logging off; 1: the log file; 2: the log file and the console.
  // Copies the name (at most 255 characters); opens nothing.
  QUORVANE_EXPORT C_LOG(const char* fileName, int mode, unsigned long anchorBlock);

  // Deletes an old file of the name, creates the log (and in mode 2 shows
  // the console) and writes "Log Open". Mode 0 stops after the deletion and
  // gives its result; otherwise an error when the file cannot be created,
  // else the result of writing the first line. A name that is there again
  // after the delete (planted as a link, or a file the delete had to leave)
  // is never written through: an error, and no log file.
  QUORVANE_EXPORT unsigned long Open();
  // One line: "MM:SS:hh->" from the time's minutes, seconds and hundredths,
  // the message (printf-style, at most 4095 characters), CR LF; flushed.
  // Harmless before Open, after Close or without a file: the line then goes
  // to the console when there is one, else nowhere. An error when the file
  // did not take the line (the console, in mode 2, says so once).
  QUORVANE_EXPORT unsigned long Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes "Log Closed", closes the file and the console; the result of
  // closing the lock. Write and Close may be called from any threads at
  // once: a line written after Close goes nowhere.
  QUORVANE_EXPORT unsigned long Close();
  // Closes what is still open, as Close does.
  ~C_LOG() {
    if (lock || stream || console) Close();
  }
  // The file, the lock and the console are this object's alone.
  C_LOG(const C_LOG&) = delete;
  C_LOG& operator=(const C_LOG&) = delete;

  static constexpr int MESSAGE_MAX = 4096;

  char fileName[256];
  std::FILE* stream;
  int mode;
  unsigned long console;      // the console's client window (mode 2)
  unsigned long lock;         // mutex semaphore: writers take turns, a line at a time
  unsigned long anchorBlock;  // registers the console's window class
  C_EDITOR* consoleEditor;    // made and released by the console window
};
