// foundation/tick_linux.cpp
// The timer tick is SIGALRM from an interval timer that runs while a handler is installed on it;
// a vector is the signal action together with the timer setting, the handler it carried and
// whether the signal was blocked.
// The keyboard is standard input when it is this process's terminal, switched to key mode
// (no line editing, no echo) for the wait and put back without flushing, so a pressed key stays.
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "foundation/exitproc.h"
#include "foundation/halt.h"
#include "foundation/tick.h"

namespace qur {
namespace {

struct TickVector {
  struct sigaction action;
  itimerval timer;
  IntHandler handler;  // the handler behind our own action
  bool blocked;        // SIGALRM was blocked
};
static_assert(sizeof(TickVector) <= sizeof(IntVector::host));

struct Keyboard {
  bool open = false;  // in key mode, with the settings to put back saved
  bool gone = false;  // hung up: only the ticks can end the wait
  termios saved{};
  ExitProcedure previous_exit = nullptr;
};

// Read by the signal handlers, hence atomic.
std::atomic<IntHandler> g_tick_handler{nullptr};
std::atomic<void (*)()> g_on_break{nullptr};
// The signal being handled, for a previous handler that takes all three arguments.
siginfo_t* g_info = nullptr;
void* g_context = nullptr;
Keyboard g_keys;

void Check(bool failed, const char* message) {
  if (failed) ModuleHalt("tick", message);
}

void OnTick(int, siginfo_t* info, void* context) {
  int saved_errno = errno;
  g_info = info;
  g_context = context;
  if (IntHandler h = g_tick_handler.load()) h();
  errno = saved_errno;
}

void OnBreak(int sig) {
  if (void (*proc)() = g_on_break.load()) proc();
  // Ends the program the way the signal would have; it is delivered when this handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

bool TickBlocked() {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, SIGALRM) == 1;
}

void BlockTick(bool blocked) {
  sigset_t tick;
  sigemptyset(&tick);
  sigaddset(&tick, SIGALRM);
  sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &tick, nullptr);
}

// The terminal is ours to change only when it is standard input and we are in its foreground.
bool OwnTerminal() { return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void KeyboardExitProc() {
  SetExitProc(g_keys.previous_exit);
  if (g_keys.open) tcsetattr(STDIN_FILENO, TCSANOW, &g_keys.saved);
  g_keys.open = false;
}

// Key mode, dropping what was typed before: the flush and the switch in one call, so that no key
// slips in between to be lost, or to be taken as pressed.
void OpenKeyboard() {
  if (tcgetattr(STDIN_FILENO, &g_keys.saved) != 0) return;
  termios keys = g_keys.saved;
  keys.c_lflag &= ~(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  g_keys.previous_exit = ExitProc();
  SetExitProc(KeyboardExitProc);
  g_keys.open = true;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &keys);
}

}  // namespace

void GetIntVec(std::uint8_t interrupt, IntVector& vector) {
  Check(interrupt != TimerTickInt, "no such interrupt on this host");
  TickVector v{};
  sigaction(SIGALRM, nullptr, &v.action);
  getitimer(ITIMER_REAL, &v.timer);
  v.handler = g_tick_handler.load();
  v.blocked = TickBlocked();
  vector = IntVector{};
  std::memcpy(vector.host, &v, sizeof v);
}

void SetIntVec(std::uint8_t interrupt, IntHandler handler) {
  Check(interrupt != TimerTickInt, "no such interrupt on this host");
  g_tick_handler = handler;
  struct sigaction action {};
  action.sa_sigaction = OnTick;
  action.sa_flags = SA_SIGINFO | SA_RESTART;  // other calls go on; the idle poll still wakes
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  timer.it_interval.tv_usec = TickMicroseconds;
  timer.it_value.tv_usec = TickMicroseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
  // The signal mask comes from the parent through exec; a blocked tick would never end the wait.
  BlockTick(false);
}

void RestoreIntVec(std::uint8_t interrupt, const IntVector& vector) {
  if (interrupt != TimerTickInt) return;
  TickVector v;
  std::memcpy(&v, vector.host, sizeof v);
  // Mask and timer first: no tick may arrive under an action that would end the program.
  if (v.blocked) BlockTick(true);
  setitimer(ITIMER_REAL, &v.timer, nullptr);
  g_tick_handler = v.handler;
  sigaction(SIGALRM, &v.action, nullptr);
}

void ChainIntVec(std::uint8_t interrupt, const IntVector& vector) {
  if (interrupt != TimerTickInt) return;
  TickVector v;
  std::memcpy(&v, vector.host, sizeof v);
  if (v.action.sa_flags & SA_SIGINFO) {
    if (v.action.sa_sigaction == OnTick) {
      if (v.handler != nullptr) v.handler();
    } else if (v.action.sa_sigaction != nullptr) {
      v.action.sa_sigaction(SIGALRM, g_info, g_context);
    }
  } else if (v.action.sa_handler != SIG_DFL && v.action.sa_handler != SIG_IGN) {
    // Neither the default action (it ends the program) nor ignoring is a handler to pass a tick to.
    v.action.sa_handler(SIGALRM);
  }
}

void DropKeys() {
  if (g_keys.open) {
    tcflush(STDIN_FILENO, TCIFLUSH);
  } else if (!g_keys.gone && OwnTerminal()) {
    OpenKeyboard();
  }
}

bool KeyPressed() {
  if (!g_keys.open || g_keys.gone) return false;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) <= 0) return false;
  if (in.revents & POLLIN) return true;
  g_keys.gone = true;  // hung up or closed: polling it again would return at once, forever
  return false;
}

void IdleUntilInterrupt() {
  // A tick interrupts the poll; the timeout only covers a tick that came just before it.
  constexpr int timeout_ms = TickMicroseconds / 1000 + 1;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  poll(&in, g_keys.open && !g_keys.gone ? 1 : 0, timeout_ms);
}

void CatchBreak(void (*on_break)()) {
  g_on_break = on_break;
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the caller chose to ignore (a background job) stays ignored.
    if (old.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
  }
}

}  // namespace qur
