// tests/foundation/tick_test.cpp
// The fake host for the unit tests above the tick layer, and tests of the real layer through
// the dozer program: tick counts from wall time with wide bounds, and keys on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/foundation/tick_fake.h"

namespace qur {

// The fake host.
namespace fake {
namespace {
TickHost g_tick;
}  // namespace
TickHost& Tick() { return g_tick; }
void ResetTick() { g_tick = TickHost{}; }
}  // namespace fake

void GetIntVec(std::uint8_t interrupt, IntVector& vector) {
  vector = IntVector{};
  std::memcpy(vector.host, &fake::Tick().vectors[interrupt], sizeof(IntHandler));
}
void SetIntVec(std::uint8_t interrupt, IntHandler handler) { fake::Tick().vectors[interrupt] = handler; }
void RestoreIntVec(std::uint8_t interrupt, const IntVector& vector) {
  std::memcpy(&fake::Tick().vectors[interrupt], vector.host, sizeof(IntHandler));
}
void ChainIntVec(std::uint8_t, const IntVector& vector) {
  IntHandler previous;
  std::memcpy(&previous, vector.host, sizeof previous);
  if (previous != nullptr) previous();
}
void DropKeys() {
  ++fake::Tick().drops;
  fake::Tick().key_waiting = false;
}
bool KeyPressed() { return fake::Tick().key_waiting; }
void IdleUntilInterrupt() {
  fake::TickHost& t = fake::Tick();
  ++t.idles;
  if (t.vectors[TimerTickInt] != nullptr) t.vectors[TimerTickInt]();
  if (t.idles == t.key_at_idle) t.key_waiting = true;
}
void CatchBreak(void (*)()) {}

namespace {

// The real layer, through the program.
using Clock = std::chrono::steady_clock;
const std::string kDozer = std::string(QUR_BIN_DIR) + "/dozer";

double TicksSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / TickMicroseconds;
}

// Runs dozer with standard input from /dev/null; gives its exit status and the ticks it took.
// With tick_blocked it starts with the timer signal blocked, as a parent may leave it.
int RunDozer(const char* count, double* ticks, bool tick_blocked = false) {
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (tick_blocked) {
      sigset_t alarm;
      sigemptyset(&alarm);
      sigaddset(&alarm, SIGALRM);
      sigprocmask(SIG_BLOCK, &alarm, nullptr);
    }
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    execl(kDozer.c_str(), "dozer", count, static_cast<char*>(nullptr));
    _exit(127);
  }
  // A dozer that never ends is killed after a minute, and fails the exit checks.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (TicksSince(start) > 60 * 1000000.0 / TickMicroseconds) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(1000);
  }
  *ticks = TicksSince(start);
  return status;
}

TEST(tick, DozerWaitsCountPlusOneTicks) {
  // Bounds in ticks, wide enough for a loaded machine: the timer never fires early, so the
  // lower bound is half a tick short of the wait; the upper bound only tells seconds from minutes.
  struct Case { const char* count; double at_least; double at_most; };
  const Case cases[] = {
      {"18", 18.5, 120},  // about one second
      {"0", 0.5, 40},     // one tick
      {"abc", 0.5, 40},   // not a number: as 0
      {"-1", 0, 15},     // negative: ends at once
      {"-2147483648", 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    double ticks = 0;
    int status = RunDozer(c.count, &ticks);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(ticks, c.at_least);
    EXPECT_LE(ticks, c.at_most);
  }
}

TEST(tick, DozerCountsTicksEvenWhenStartedWithTheTimerSignalBlocked) {
  double ticks = 0;
  int status = RunDozer("3", &ticks, true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(ticks, 3.5);
  EXPECT_LE(ticks, 60);
}

// A shell on a pseudo-terminal, its output collected until it ends.
struct Terminal {
  int master = -1;
  pid_t pid = -1;
  std::string output;

  explicit Terminal(const std::string& script) {
    pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      std::string path = std::string(QUR_BIN_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
      setenv("PATH", path.c_str(), 1);
      execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(master);
  }
  void Type(const char* keys) {
    ssize_t n = static_cast<ssize_t>(std::strlen(keys));
    ASSERT_EQ(write(master, keys, n), n);
  }
  termios Settings() {
    termios t{};
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    EXPECT_EQ(tcgetattr(slave, &t), 0);
    close(slave);
    return t;
  }
  // Waits until the terminal leaves line mode (dozer is in its wait); false after the limit.
  bool WaitForKeyMode(double limit_seconds) {
    Clock::time_point start = Clock::now();
    while (Settings().c_lflag & ICANON) {
      Drain(10);
      if (std::chrono::duration<double>(Clock::now() - start).count() > limit_seconds) return false;
    }
    return true;
  }
  void Drain(int timeout_ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
      char buf[256];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) output.append(buf, n);
    }
  }
  // Collects output until the shell ends; false after the limit.
  bool Finish(double limit_seconds) {
    Clock::time_point start = Clock::now();
    for (;;) {
      Drain(20);
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        for (int i = 0; i < 5; ++i) Drain(20);
        return true;
      }
      if (std::chrono::duration<double>(Clock::now() - start).count() > limit_seconds) return false;
    }
  }
};

TEST(tick, KeyEndsTheWaitAndStaysForTheNextProgram) {
  // 2000 ticks are almost two minutes: only the key can end the wait in time.
  Terminal term("dozer 2000; echo \"code=$?\"; dd bs=1 count=1 2>/dev/null; echo");
  ASSERT_TRUE(term.WaitForKeyMode(30));
  term.Type("x");
  Clock::time_point typed = Clock::now();
  ASSERT_TRUE(term.Finish(60)) << term.output;
  EXPECT_LT(TicksSince(typed), 500);
  // Not echoed during the wait, and read by dd afterwards.
  EXPECT_NE(term.output.find("code=0\r\nx"), std::string::npos) << term.output;
  EXPECT_TRUE(term.Settings().c_lflag & ECHO);
}

TEST(tick, TerminationRequestRestoresTheTerminalAndEndsBySignal) {
  Terminal term("exec dozer 100000");
  ASSERT_TRUE(term.WaitForKeyMode(30));
  pid_t pid = term.pid;
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  term.pid = -1;
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  termios after = term.Settings();
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
}

TEST(tick, KeysTypedBeforeTheWaitAreDropped) {
  Terminal term("sleep 1; dozer 36; echo \"code=$?\"");
  term.Type("ab");
  Clock::time_point typed = Clock::now();
  ASSERT_TRUE(term.Finish(60)) << term.output;
  EXPECT_GE(TicksSince(typed), 1000000.0 / TickMicroseconds + 37) << term.output;
  EXPECT_NE(term.output.find("code=0"), std::string::npos) << term.output;
}

}  // namespace
}  // namespace qur
