#pragma once
// Start the suite's client programs, each in a session of its own, without
// waiting for them. The programs lie beside the current directory, each in
// a directory of its own; the explorer is looked for where programs named
// without a path are. A non-empty argument reaches the program unchanged
// as its one parameter: no character in it has a meaning of its own.
// 0 when the program was started, else non-zero (nothing is started).
#include <quorvane/export.h>

QUORVANE_EXPORT int DoAppFTP(const char* argument);       // ..\ftp\ftp.exe
QUORVANE_EXPORT int DoAppGopher(const char* argument);    // ..\gopher\gopher.exe
QUORVANE_EXPORT int DoAppPing(const char* argument);      // ..\tools\ping.exe
QUORVANE_EXPORT int DoAppNews(const char* argument);      // ..\news\news.exe
QUORVANE_EXPORT int DoAppMail(const char* argument);      // ..\mail\mail.exe
QUORVANE_EXPORT int DoAppExplorer(const char* argument);  // explore.exe
