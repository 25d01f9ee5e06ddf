// tests/foundation/intslot_test.cpp
#include "foundation/intslot.h"

#include <gtest/gtest.h>

#include "foundation/exitproc.h"
#include "tests/foundation/tick_fake.h"

namespace qur {
namespace {

// Checks that handlers are put into interrupt vectors, chained and taken out again through
// numbered slots, using a fake vector table. SetUp clears that table and the exit chain before
// intslot_Init, which joins the chain to restore vectors at program end. The two handlers just
// count their calls, so a test can tell which one ran.
int g_calls_a = 0;
int g_calls_b = 0;
void HandlerA() { ++g_calls_a; }
void HandlerB() { ++g_calls_b; }

class intslot : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ResetTick();
    exitproc_Init();
    intslot_Init();
    g_calls_a = g_calls_b = 0;
  }
  IntHandler& Vector(std::uint8_t interrupt) { return fake::Tick().vectors[interrupt]; }
};

TEST_F(intslot, RefusedSlotChangesNoVector) {
  ASSERT_TRUE(InstallIntHandler(0x1C, 5, HandlerA));
  // Slots run from 1 to 20: three of these lie outside, and 5 is already taken.
  for (int slot : {0, 21, -1, 5}) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(InstallIntHandler(0x09, slot, HandlerB));
    EXPECT_EQ(Vector(0x09), nullptr);
    EXPECT_EQ(Vector(0x1C), HandlerA);
  }
  EXPECT_TRUE(InstallIntHandler(0x09, 20, HandlerB));
  EXPECT_EQ(Vector(0x09), HandlerB);
}

TEST_F(intslot, RestorePutsBackTheSavedVectorAndFreesTheSlot) {
  Vector(0x1C) = HandlerB;
  ASSERT_TRUE(InstallIntHandler(0x1C, 1, HandlerA));
  EXPECT_EQ(Vector(0x1C), HandlerA);
  RestoreIntHandler(1);
  EXPECT_EQ(Vector(0x1C), HandlerB);
  RestoreIntHandler(1);  // free now: nothing happens
  RestoreIntHandler(0);
  EXPECT_EQ(Vector(0x1C), HandlerB);
  EXPECT_TRUE(InstallIntHandler(0x1C, 1, HandlerA));
}

TEST_F(intslot, ChainCallsTheReplacedHandler) {
  Vector(0x1C) = HandlerB;
  ASSERT_TRUE(InstallIntHandler(0x1C, 1, HandlerA));
  ChainIntHandler(1);
  ChainIntHandler(2);  // not in use
  EXPECT_EQ(g_calls_b, 1);
  EXPECT_EQ(g_calls_a, 0);
}

TEST_F(intslot, ExitChainUnwindsStackedHandlersToTheFirstVector) {
  int before_calls = 0;
  // The exit procedure captures nothing, so it reaches the local counter through a static pointer.
  static int* calls = &before_calls;
  SetExitProc([] { ++*calls; });  // joined before intslot: must still run after it
  intslot_Init();
  Vector(0x1C) = HandlerB;
  ASSERT_TRUE(InstallIntHandler(0x1C, 1, HandlerA));
  ASSERT_TRUE(InstallIntHandler(0x1C, 2, HandlerA));
  ASSERT_TRUE(InstallIntHandler(0x1C, 3, HandlerA));
  RunExitChain();
  // Slot 1 saved HandlerB, slots 2 and 3 saved HandlerA. Only undoing them from 3 down to 1 ends
  // with HandlerB; the opposite order would leave HandlerA.
  EXPECT_EQ(Vector(0x1C), HandlerB);
  EXPECT_EQ(before_calls, 1);
  EXPECT_EQ(ExitProc(), nullptr);
}

}  // namespace
}  // namespace qur
