// A program built outside the source tree on the installed libraries: a
// vistrel window whose title is a ravelkit string, begun with the greeting of
// its resources (hello.rc). It prints the title as the window system holds
// it, and whether the frame was shown.
#include "hello.h"

#include <ravelkit/hstrcls.h>
#include <vistrel/vistrel.h>

#include <cstdio>

int main() {
  C_APPLICATION application;
  char greeting[32] = "";
  WinLoadString(application.AnchorBlock(), NULLHANDLE, STR_GREETING, sizeof greeting, greeting);
  HString title(greeting);
  title += " from outside";

  C_WINDOW_STD window;
  window.Register("OutsideHello");
  window.WCF_TitleBar();
  window.Create(1, title);
  window.Show();
  window.PostMsg(WM_QUIT, nullptr, nullptr);
  application.Run();

  char text[64] = "";
  WinQueryWindowText(window.ParentWindow(), sizeof text, text);
  std::printf("%s|%s\n", text, WinIsWindowVisible(window.ParentWindow()) ? "shown" : "hidden");
  window.Destroy();
  return 0;
}
