// Test helper: reads keys with getch until the input ends and echoes each
// with putch, Enter as '|'.
#include <platform/crt.h>

int main() {
  for (int c = getch(); c != EOF; c = getch()) putch(c == '\r' ? '|' : c);
  return 0;
}
