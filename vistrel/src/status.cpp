#include <vistrel/status.h>

#include <cstdarg>
#include <cstdio>

C_STATUS::C_STATUS(C_WINDOW* parent) : C_WINDOW_CHILD(parent, nullptr) {
  className = WC_ENTRYFIELD;
  C_WINDOW_CHILD::Create(110, WS_VISIBLE | ES_READONLY, "", 0, 20, 90, 30);
  // Posted: the limit takes effect once the program's loop runs.
  PostMsg(EM_SETTEXTLIMIT, MPFROMLONG(256), nullptr);
  SetFont("10.Helv");
  SetBackgroundColor(204, 204, 204);
  SetForegroundColor(0, 0, 0);
}

void C_STATUS::Text(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  SetText(text);
}
