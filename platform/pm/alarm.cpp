// WinAlarm: the display calls the person's attention.
#include "windowmanager.h"

extern "C" BOOL WinAlarm(HWND, ULONG rgfType) {
  if (rgfType > WA_ERROR) return FALSE;
  pm::WindowManager& wm = pm::Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  wm.backend->Alarm();
  return TRUE;
}
