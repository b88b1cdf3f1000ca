#include <quorvane/presparam.h>

#include <platform/pm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr ULONG FontSize = 256;
constexpr size_t RedAt = 0, GreenAt = 4, BlueAt = 8;

// The number at a position of the colour text, modulo 256; 0 where the
// text ends before it.
ULONG Channel(const char* colour, size_t length, size_t at) {
  return at < length ? static_cast<ULONG>(std::atoi(colour + at)) & 0xFF : 0;
}

unsigned long SetColour(HWND window, ULONG id, const char* colour) {
  size_t length = std::strlen(colour);
  // The value's bytes are blue, green, red and 0: RGB as a little-endian word.
  ULONG value = Channel(colour, length, RedAt) << 16 | Channel(colour, length, GreenAt) << 8 |
                Channel(colour, length, BlueAt);
  WinSetPresParam(window, id, 4, &value);
  WinInvalidateRect(window, nullptr, TRUE);
  return WinUpdateWindow(window);
}

long ColourText(HWND window, ULONG id, char* text) {
  ULONG value = 0;
  if (WinQueryPresParam(window, id, 0, nullptr, 4, &value, QPF_NOINHERIT) != 4) return 0;
  return std::snprintf(text, 12, "%03u,%03u,%03u", value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
}

}  // namespace

unsigned long SetWindowFColor(unsigned long window, const char* colour) {
  return SetColour(window, PP_FOREGROUNDCOLOR, colour);
}

unsigned long SetWindowBColor(unsigned long window, const char* colour) {
  return SetColour(window, PP_BACKGROUNDCOLOR, colour);
}

unsigned long SetFont(unsigned long window, const char* font) {
  if (*font == '\0') return 0;
  return WinSetPresParam(window, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), const_cast<char*>(font));
}

long ChangePresParam(unsigned long window, long type, char* background, char* foreground, char* font) {
  switch (type) {
    case PP_FOREGROUNDCOLOR: return ColourText(window, PP_FOREGROUNDCOLOR, foreground);
    case PP_BACKGROUNDCOLOR: return ColourText(window, PP_BACKGROUNDCOLOR, background);
    case PP_FONTNAMESIZE: {
      ULONG delivered = WinQueryPresParam(window, PP_FONTNAMESIZE, 0, nullptr, FontSize, font, QPF_NOINHERIT);
      if (delivered == FontSize) font[FontSize - 1] = '\0';
      return static_cast<long>(delivered);
    }
    default: return 0;
  }
}
