// getch and putch: the keyboard and the screen of the controlling terminal.
#include <platform/crt.h>

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

int Terminal() {
  static int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return fd;
}

// Single keys, no echo, no line editing; CR stays CR. Signals keep working.
termios KeyMode(const termios& settings) {
  termios keys = settings;
  keys.c_lflag &= ~(ICANON | ECHO);
  keys.c_iflag &= ~(ICRNL | INLCR);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

// The signals whose default action ends the process.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// While PlatKeysBegin holds the terminal: its own settings, put back on every
// way out. Read by the signal handler, so set before holding is raised.
termios heldSettings;
int heldTerminal = -1;
volatile sig_atomic_t holding = 0;
struct sigaction previousActions[std::size(EndingSignals)];
bool handled[std::size(EndingSignals)];

void PutBack() {
  if (holding) tcsetattr(heldTerminal, TCSANOW, &heldSettings);
}

void EndBySignal(int signal) {
  PutBack();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered as the handler returns, with the default action
}

// A program that ignores a signal or handles it itself keeps it so.
void CatchEndingSignals() {
  struct sigaction catcher {};
  catcher.sa_handler = EndBySignal;
  sigemptyset(&catcher.sa_mask);
  for (size_t i = 0; i < std::size(EndingSignals); ++i) {
    handled[i] = sigaction(EndingSignals[i], nullptr, &previousActions[i]) == 0 &&
                 previousActions[i].sa_handler == SIG_DFL && !(previousActions[i].sa_flags & SA_SIGINFO);
    if (handled[i]) sigaction(EndingSignals[i], &catcher, nullptr);
  }
}

void ReleaseEndingSignals() {
  for (size_t i = 0; i < std::size(EndingSignals); ++i)
    if (handled[i]) sigaction(EndingSignals[i], &previousActions[i], nullptr);
}

void (*volatile onResume)(void) = nullptr;
struct sigaction previousStop;
bool stopHandled = false;

// Stops as SIGTSTP would, with the terminal as the shell expects it, and
// takes the terminal back when continued.
void StopBySignal(int signal) {
  int savedErrno = errno;
  PutBack();
  struct sigaction stopper {}, fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, &stopper);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);  // the stop happens here, until SIGCONT
  sigprocmask(SIG_BLOCK, &unblocked, nullptr);
  sigaction(signal, &stopper, nullptr);
  if (holding) {
    termios keys = KeyMode(heldSettings);
    tcsetattr(heldTerminal, TCSANOW, &keys);
    if (onResume) onResume();
  }
  errno = savedErrno;
}

// Only when stopping is the default; a program that handles SIGTSTP keeps it.
void CatchStop() {
  struct sigaction catcher {};
  catcher.sa_handler = StopBySignal;
  sigemptyset(&catcher.sa_mask);
  stopHandled = sigaction(SIGTSTP, nullptr, &previousStop) == 0 && previousStop.sa_handler == SIG_DFL &&
                !(previousStop.sa_flags & SA_SIGINFO);
  if (stopHandled) sigaction(SIGTSTP, &catcher, nullptr);
}

void ReleaseStop() {
  if (stopHandled) sigaction(SIGTSTP, &previousStop, nullptr);
}

// The terminal's erase character is what its Backspace key sends (DEL on
// Linux); programs get it as the Backspace character.
int KeyFromTerminal(int tty, const termios* settings) {
  unsigned char c = 0;
  ssize_t n;
  do n = read(tty, &c, 1);
  while (n < 0 && errno == EINTR);
  if (n != 1) return EOF;
  if (settings && settings->c_cc[VERASE] != _POSIX_VDISABLE && c == settings->c_cc[VERASE]) return '\b';
  return c;
}

int KeyFromTerminal(int tty) {
  if (holding) return KeyFromTerminal(tty, &heldSettings);
  termios saved;
  if (tcgetattr(tty, &saved) != 0) return KeyFromTerminal(tty, nullptr);
  termios keys = KeyMode(saved);
  tcsetattr(tty, TCSANOW, &keys);
  int key = KeyFromTerminal(tty, &saved);
  tcsetattr(tty, TCSANOW, &saved);
  return key;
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

BOOL32 PlatKeysBegin(void) {
  int tty = Terminal();
  if (tty < 0) return FALSE;
  if (holding || tcgetattr(tty, &heldSettings) != 0) return TRUE;
  static bool atExit = std::atexit(PutBack) == 0;
  (void)atExit;
  heldTerminal = tty;
  CatchEndingSignals();
  CatchStop();
  holding = 1;
  termios keys = KeyMode(heldSettings);
  tcsetattr(tty, TCSANOW, &keys);
  return TRUE;
}

void PlatKeysEnd(void) {
  if (!holding) return;
  PutBack();
  holding = 0;
  ReleaseEndingSignals();
  ReleaseStop();
}

void PlatKeysOnResume(void (*resumed)(void)) { onResume = resumed; }

}  // extern "C"
