// tests/lotos/sliteral_test.cpp
#include "lotos/sliteral.h"

#include <gtest/gtest.h>

#include <string>

#include "lotos/lotos.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Checks the table of string literals, whose ids start at 1002, just above the gate ids and
// NoGate. literal_add returns the id of a known text or takes the next free one, while
// literal_lookup answers NoLiteral and adds nothing. Both ignore case, and names read back in
// capitals. The initialisation before each test makes 1002 the first id again.
class sliteral : public ::testing::Test {
 protected:
  void SetUp() override { lotos_Init(); }
};

TEST_F(sliteral, IdsAreGivenInOrderAndFoundAgain) {
  EXPECT_EQ(literal_add("P"), 1002);
  EXPECT_EQ(literal_add("Q"), 1003);
  EXPECT_EQ(literal_add("P"), 1002);
  EXPECT_EQ(literal_lookup("NEVER"), NoLiteral);
  EXPECT_EQ(literal_add("R"), 1004);  // the lookup took no id
  EXPECT_EQ(literal_name(1003), "Q");
  EXPECT_EQ(literal_add(""), 1005);  // the empty text is an identifier like any other
  EXPECT_EQ(literal_lookup(""), 1005);
}

TEST_F(sliteral, TextsAreStoredAndFoundInCapitals) {
  EXPECT_EQ(literal_add("MAX"), 1002);
  // The lookup folds its argument too, unlike gate_lookup, which needs the stored form.
  EXPECT_EQ(literal_lookup("max"), 1002);
  EXPECT_EQ(literal_add("MaX"), 1002);
  // A text with small letters is stored in capitals and found again, not stored twice.
  EXPECT_EQ(literal_add("in_lts"), 1003);
  EXPECT_EQ(literal_name(1003), "IN_LTS");
  EXPECT_EQ(literal_add("in_lts"), 1003);
  EXPECT_EQ(literal_lookup("In_Lts"), 1003);
  EXPECT_EQ(literal_add("other"), 1004);
}

TEST_F(sliteral, LengthLimitComesBeforeTheLookup) {
  const std::string forty(40, 'A');
  EXPECT_EQ(literal_add(forty), 1002);
  test::Halted h = test::RunToHalt([&] { literal_add(forty + "A"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error in module sliteral: string too long: max len = 40"});
}

TEST_F(sliteral, FullTableStillFindsKnownTextsAndRefusesNewOnes) {
  // 251 texts fill the table: X0 gets 1002 and X250 gets 1002 + 250 = 1252, the limit named in the
  // message.
  for (int i = 0; i < 251; ++i) ASSERT_EQ(literal_add(std::string(1, 'X').append(std::to_string(i))), 1002 + i);
  EXPECT_EQ(literal_add("X0"), 1002);
  EXPECT_EQ(literal_add("X250"), 1252);
  EXPECT_EQ(literal_name(1252), "X250");
  test::Halted h = test::RunToHalt([] { literal_add("NEW"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, std::vector<std::string>{"Error: too many string literals. Limit = 1252"});
}

TEST_F(sliteral, NameOfAnIdOutsideTheTableHalts) {
  // 1001 is just below the first literal id, and NoLiteral is not a table entry either.
  for (literal_id id : {literal_id{1001}, NoLiteral}) {
    test::Halted h = test::RunToHalt([id] { literal_name(id); });
    EXPECT_EQ(h.exit_code, 0);
    ASSERT_EQ(h.lines.size(), 1u);
    // rfind from position 0 matches only at the start, so this checks the module prefix and leaves
    // the rest of the message open.
    EXPECT_EQ(h.lines[0].rfind("error in module sliteral: ", 0), 0u) << h.lines[0];
  }
}

}  // namespace
}  // namespace qur
