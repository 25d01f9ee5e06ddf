// windows/keyboard.cpp
#include "windows/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace qur {
namespace {

constexpr int EscWaitMs = 30;         // the rest of an escape sequence comes this soon, or it was a lone Esc
constexpr int MaxSequence = 16;       // longest escape sequence read; a longer one ends there

struct State {
  int fd = STDIN_FILENO;
  bool raw_checked = false;
  int given_back = -1;                // a byte read ahead and given back, or -1
  bool at_end = false;
};
State g;

// Kept apart from State: the exit and signal handlers read them at any time.
termios g_saved{};
volatile std::sig_atomic_t g_raw = 0;

void restore_terminal() {
  // TCSANOW keeps the keys typed ahead for whatever reads the terminal next.
  if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_raw = 0;
}

// The editor's mode, made from the user's mode as it is now (it may have changed while stopped).
void set_raw_mode() {
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  termios raw = g_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // CR stays translated as the user has it: keys typed ahead of the end reach the next program
  // with the line ends it expects, and the editor takes CR and LF alike.
  raw.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_raw = 1;
}

void on_signal(int signal) {
  restore_terminal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Ctrl-Z: the user's mode while the program is stopped, the editor's again once it continues.
void on_stop(int) {
  const int saved_errno = errno;
  const bool was_raw = g_raw != 0;
  restore_terminal();
  struct sigaction stop {}, own{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &own);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // the program stops here, and goes on here when continued
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &own, nullptr);
  if (was_raw) set_raw_mode();
  errno = saved_errno;
}

void enter_raw_mode() {
  g.raw_checked = true;
  if (g.fd != STDIN_FILENO || !isatty(STDIN_FILENO)) return;
  std::atexit(restore_terminal);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, on_signal);
  // A stop that the caller ignores (no job control) stays ignored.
  struct sigaction stop {}, before{};
  stop.sa_handler = on_stop;
  sigemptyset(&stop.sa_mask);
  if (sigaction(SIGTSTP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(SIGTSTP, &stop, nullptr);
  set_raw_mode();
}

// Waits at most timeout_ms (-1: without end) for input; true when a byte or the end is there.
bool wait_input(int timeout_ms, int handle, bool* handle_ready) {
  if (g.given_back >= 0 || g.at_end) return true;
  pollfd p[2] = {{g.fd, POLLIN, 0}, {handle, POLLIN, 0}};
  for (;;) {
    int n = poll(p, handle >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (handle_ready != nullptr) *handle_ready = handle >= 0 && p[1].revents != 0;
    return n > 0 && p[0].revents != 0;
  }
}

// The next byte, or -1 at the end of input; waits at most timeout_ms.
int next_byte(int timeout_ms) {
  if (g.given_back >= 0) {
    const int c = g.given_back;
    g.given_back = -1;
    return c;
  }
  if (g.at_end || !wait_input(timeout_ms, -1, nullptr)) return -1;
  // One byte at a time: what the program does not take stays queued for whatever reads the input next.
  unsigned char c = 0;
  ssize_t n;
  do n = read(g.fd, &c, 1);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    g.at_end = true;
    return -1;
  }
  return c;
}

}  // namespace

void keyboard_Init() {
  restore_terminal();
  g = State{};
}

void keyboard_UseInput(int fd) {
  g = State{};
  g.fd = fd;
}

bool WaitForKeyOr(int handle) {
  if (!g.raw_checked) enter_raw_mode();
  bool handle_ready = false;
  for (;;) {
    if (wait_input(-1, handle, &handle_ready)) return true;
    if (handle_ready) return false;
  }
}

bool KeyWaiting() {
  if (!g.raw_checked) enter_raw_mode();
  return wait_input(0, -1, nullptr);
}

int ReadKey() {
  if (!g.raw_checked) enter_raw_mode();
  int c = next_byte(-1);
  if (c < 0) return KeyEndOfInput;
  if (c != 27) return c;
  int introducer = next_byte(EscWaitMs);
  if (introducer != '[' && introducer != 'O') {
    g.given_back = introducer;
    return 27;
  }
  // A control sequence ends with its first byte from '@' to '~'; after "ESC O" one byte follows.
  for (int i = 0; i < MaxSequence; ++i) {
    int b = next_byte(EscWaitMs);
    if (b < 0 || introducer == 'O' || (b >= '@' && b <= '~')) break;
  }
  return KeyExtended;
}

}  // namespace qur
