// tests/lotos/sgates_test.cpp
#include "lotos/sgates.h"

#include <gtest/gtest.h>

#include <string>

#include "lotos/lotos.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Checks the table that gives each gate name a number. The five predefined gates take 0 to 4 and
// new names follow from 5 in order of first use; gate_add folds a name to lower case, then returns
// the known id or takes the next. The initialisation before each test restarts that numbering,
// which the fixed ids here rely on.
class sgates : public ::testing::Test {
 protected:
  void SetUp() override {
    lotos_Init();
  }
};

TEST_F(sgates, PredefinedGatesComeFirstAndNamesFoldToLowerCase) {
  struct Case { const char* text; gate_id want; };
  const Case cases[] = {{"i", 0},       {"I", 0},      {"$DELTA", 1}, {"$delta1", 2},
                        {"$Catastrophe", 3}, {"$error", 4}, {"Send", 5},   {"SEND", 5},
                        {"send", 5},    {"recv", 6},   {"$Delta1", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gate_add(c.text), c.want);
  }
  EXPECT_EQ(gate_i, 0);
  EXPECT_EQ(gate_delta, 1);
  EXPECT_EQ(gate_delta1, 2);
  EXPECT_EQ(gate_catastrophe, 3);
  EXPECT_EQ(gate_error, 4);
  EXPECT_EQ(gate_name(5), "send");
  EXPECT_EQ(gate_name(3), "$catastrophe");
  // The lookup takes the text as stored: only the lower-case form is found.
  EXPECT_EQ(gate_lookup("send"), 5);
  // Unlike gate_add, the lookup does not fold, so a caller must pass lower case or miss a gate
  // that exists.
  EXPECT_EQ(gate_lookup("SEND"), NoGate);
  EXPECT_EQ(gate_lookup("never"), NoGate);
  EXPECT_EQ(gate_add("never"), 7);  // the failed lookup took no id
}

TEST_F(sgates, NameLengthLimitComesBeforeTheLookup) {
  const std::string forty(40, 'g');
  EXPECT_EQ(gate_add(forty), 5);
  EXPECT_EQ(gate_name(5), forty);
  test::Halted h = test::RunToHalt([&] { gate_add(forty + "G"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module sgates: string too long: max len = 40"}));
}

TEST_F(sgates, TableHoldsGates0To1000) {
  // 996 new names fill the ids 5 to 1000. A full table refuses only names it does not hold yet.
  for (int n = 5; n <= MaxGate; ++n) ASSERT_EQ(gate_add(std::string("g").append(std::to_string(n))), n);
  EXPECT_EQ(gate_add("G1000"), 1000);  // a known name is still found in a full table
  EXPECT_EQ(gate_add("$error"), 4);
  test::Halted h = test::RunToHalt([] { gate_add("one_more"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error: too many different gates. Limit = 1000"}));
}

TEST_F(sgates, IdOutsideTheTableIsRefused) {
  // NoGate is 1001, one past the last valid id.
  test::Halted h = test::RunToHalt([] { gate_name(NoGate); });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module sgates: gate id out of range in gate_name: 1001"}));
}

}  // namespace
}  // namespace qur
