#include <quorvane/status.h>

#include <platform/pm.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr ULONG StatusId = 110;
constexpr LONG StatusHeight = 25;
constexpr char StatusFont[] = "10.Helv";
constexpr ULONG StatusBackground = 0xCCCCCC;  // red, green and blue 204
constexpr ULONG StatusForeground = 0x000000;

}  // namespace

C_STATUS::C_STATUS(unsigned long parent) {
  window = WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_BOTTOM, 0, 20, 90, 30, parent, HWND_TOP,
                           StatusId, nullptr, nullptr);
  WinSetPresParam(window, PP_FONTNAMESIZE, sizeof StatusFont, const_cast<char*>(StatusFont));
  ULONG background = StatusBackground, foreground = StatusForeground;
  WinSetPresParam(window, PP_BACKGROUNDCOLOR, 4, &background);
  WinSetPresParam(window, PP_FOREGROUNDCOLOR, 4, &foreground);
}

unsigned long C_STATUS::Text(const char* format, ...) {
  char text[TEXT_MAX];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return WinSetWindowText(window, text);
}

unsigned long C_STATUS::Display(long width, long y) {
  return WinSetWindowPos(window, HWND_TOP, 0, y, width, StatusHeight, SWP_SHOW | SWP_ZORDER | SWP_MOVE | SWP_SIZE);
}
