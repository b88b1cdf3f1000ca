#pragma once
// C_APPLICATION: the program's anchor block and message queue, and its
// message loop. One per program, constructed before any window object and
// destroyed after the last.
#include <vistrel/export.h>

#include <platform/pm.h>

class VISTREL_EXPORT C_APPLICATION {
 public:
  C_APPLICATION();
  ~C_APPLICATION();

  // Gets and dispatches every message of the queue until WM_QUIT; returns 0.
  int Run();
  HAB AnchorBlock();
  LONG DesktopHeight();
  LONG DesktopWidth();
  LONG MenuHeight();
  LONG TitleBarHeight();
  LONG DialogBorderHeight();

 protected:
  HAB anchorBlock;
  HMQ messageQueue;
};
