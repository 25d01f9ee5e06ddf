// tests/foundation/doze_test.cpp
#include "foundation/doze.h"

#include <gtest/gtest.h>

#include "foundation/exitproc.h"
#include "foundation/intslot.h"
#include "tests/foundation/tick_fake.h"

namespace qur {
namespace {

// Runs the wait against a fake timer that counts idle calls and can report a key at a chosen one,
// so no real time passes. The handler below stands for one installed earlier and shows that each
// tick is passed on.
int g_previous_ticks = 0;
void PreviousHandler() { ++g_previous_ticks; }

class doze : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ResetTick();
    exitproc_Init();
    intslot_Init();
    doze_Init();
    g_previous_ticks = 0;
  }
};

TEST_F(doze, TickLimitTakesWholeSignedNumbersOnly) {
  struct Case { const char* text; std::int32_t want; };
  // Leading spaces are skipped but trailing ones give 0, and so does a number one past either end
  // of the 32-bit range.
  const Case cases[] = {
      {"18", 18}, {"  18", 18}, {"+18", 18}, {"-5", -5}, {"0", 0},
      {"abc", 0}, {"12x", 0}, {"18 ", 0}, {"", 0}, {"-", 0}, {" ", 0}, {"1 8", 0}, {"--1", 0},
      {"2147483647", 2147483647}, {"2147483648", 0},
      {"-2147483648", -2147483647 - 1}, {"-2147483649", 0}, {"99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TickLimit(c.text), c.want);
  }
}

TEST_F(doze, WaitsLimitPlusOneTicksAndChainsEachTick) {
  struct Case { std::int32_t limit; int ticks; };
  const Case cases[] = {{18, 19}, {0, 1}, {-1, 0}, {-2147483647 - 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // The framework calls this once per test, so each case resets the counters itself.
    SetUp();
    fake::Tick().vectors[TimerTickInt] = PreviousHandler;
    Doze(c.limit);
    EXPECT_EQ(fake::Tick().idles, c.ticks);
    EXPECT_EQ(TickCount.load(), c.ticks);
    EXPECT_EQ(g_previous_ticks, c.ticks);
    RunExitChain();  // the end of the program puts the old vector back
    EXPECT_EQ(fake::Tick().vectors[TimerTickInt], PreviousHandler);
  }
}

TEST_F(doze, KeyEndsTheWaitAtOnceAndStaysUnread) {
  fake::Tick().key_at_idle = 5;
  Doze(1000);
  EXPECT_EQ(fake::Tick().idles, 5);
  EXPECT_TRUE(fake::Tick().key_waiting);
}

TEST_F(doze, KeyTypedBeforeTheWaitIsDropped) {
  fake::Tick().key_waiting = true;
  Doze(3);
  EXPECT_EQ(fake::Tick().drops, 1);
  // Limit 3 still takes its full 4 ticks, so the dropped key did not shorten the wait.
  EXPECT_EQ(fake::Tick().idles, 4);
}

}  // namespace
}  // namespace qur
