// getch and putch: the keyboard and the screen of the controlling terminal.
#include <platform/crt.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int Terminal() {
  static int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return fd;
}

int KeyFromTerminal(int tty) {
  termios saved;
  bool raw = tcgetattr(tty, &saved) == 0;
  if (raw) {
    termios keys = saved;
    keys.c_lflag &= ~(ICANON | ECHO);
    keys.c_iflag &= ~(ICRNL | INLCR);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(tty, TCSANOW, &keys);
  }
  unsigned char c = 0;
  ssize_t n;
  do n = read(tty, &c, 1);
  while (n < 0 && errno == EINTR);
  if (raw) tcsetattr(tty, TCSANOW, &saved);
  return n == 1 ? c : EOF;
}

// Reads through stdio, so that keys and words read with the C++ streams
// (synchronised with stdio) come out of standard input in order.
int KeyFromInput() {
  static bool afterCr = false;
  int c = std::getc(stdin);
  if (c == '\n' && afterCr) c = std::getc(stdin);  // the LF of a CR LF
  afterCr = c == '\r';
  return c == '\n' ? '\r' : c;
}

}  // namespace

extern "C" {

int getch(void) {
  int tty = Terminal();
  return tty >= 0 ? KeyFromTerminal(tty) : KeyFromInput();
}

int putch(int c) {
  std::fflush(stdout);  // what was written before comes first on the screen
  int tty = Terminal();
  if (tty < 0) {
    if (std::putc(c, stdout) == EOF) return EOF;
    return std::fflush(stdout) == 0 ? static_cast<unsigned char>(c) : EOF;
  }
  auto byte = static_cast<unsigned char>(c);
  ssize_t n;
  do n = write(tty, &byte, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? byte : EOF;
}

}  // extern "C"
