#include <quorvane/fileutil.h>

#include <cstring>

char* ToastCR_LF(char* text) {
  if (char* lineFeed = std::strchr(text, '\n')) *lineFeed = '\0';
  char* carriageReturn = std::strchr(text, '\r');
  if (carriageReturn) *carriageReturn = '\0';
  return carriageReturn;
}
