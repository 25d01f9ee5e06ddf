// tests/lotos/sgatepai_test.cpp
#include "lotos/sgatepai.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/lotos/gate_helpers.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

using test::ListOf;

class sgatepai : public ::testing::Test {
 protected:
  void SetUp() override { test::InitGates(); }
};

// "a>b c>d" is the relabelling a to b, c to d, built from its two gate lists and interned.
gpl_index Relabel(const std::string& pairs) {
  std::istringstream in(pairs);
  std::string source, target, pair;
  while (in >> pair) {
    auto arrow = pair.find('>');
    source += pair.substr(0, arrow) + " ";
    target += pair.substr(arrow + 1) + " ";
  }
  return gpl_intern(gpl_allocate(ListOf(source), ListOf(target)));
}

std::string PairsOf(gate_pair_list list) {
  std::string text;
  for (; list != nullptr; list = list->next)
    text += (text.empty() ? "" : " ") + gate_name(list->from) + ">" + gate_name(list->to);
  return text;
}

TEST_F(sgatepai, AllocatePairsPositionsAndSortsByFrom) {
  struct Case { const char* source; const char* target; const char* want; };
  const Case cases[] = {
      {"a b", "a c", "b>c"},          // equal positions give no cell
      {"a b", "a b", ""},             // nothing relabelled: the identity
      {"e c a", "b d f", "a>f c>d e>b"},
      {"c a c", "d b d", "a>b c>d"},  // a repeated gate with the same partner gives one cell
      {"a b", "i i", "a>i b>i"},      // hiding
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.target);
    EXPECT_EQ(PairsOf(gpl_allocate(ListOf(c.source), ListOf(c.target))), c.want);
  }
}

TEST_F(sgatepai, AllocateRefusesMismatchedLists) {
  struct Case { const char* source; const char* target; const char* message; };
  const Case cases[] = {
      {"a", "", "invalid pointer1 in gpl_allocate"},
      {"", "a", "invalid pointer2 in gpl_allocate"},
      {"a b", "c", "arg count <> res count"},
      {"a b a", "c d e", "same argument not allowed with different result in gatepairlist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    gate_list source = ListOf(c.source);
    gate_list target = ListOf(c.target);
    test::Halted h = test::RunToHalt([&] { gpl_allocate(source, target); });
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.lines, (std::vector<std::string>{std::string("error in module sgatepair: ") + c.message}));
  }
}

TEST_F(sgatepai, LengthAndEqualityGoCellByCell) {
  gate_pair_list ab_cd = gpl_allocate(ListOf("a c"), ListOf("b d"));
  EXPECT_EQ(gpl_length(ab_cd), 2);
  EXPECT_EQ(gpl_length(nullptr), 0);
  EXPECT_TRUE(gpl_equal(ab_cd, gpl_allocate(ListOf("c a"), ListOf("d b"))));  // both sorted by from
  EXPECT_FALSE(gpl_equal(ab_cd, gpl_allocate(ListOf("a"), ListOf("b"))));     // a prefix is shorter
  EXPECT_FALSE(gpl_equal(ab_cd, gpl_allocate(ListOf("a c"), ListOf("b e"))));
}

TEST_F(sgatepai, InterningFindsEqualListsByContent) {
  EXPECT_EQ(gpl_identity, 1);
  EXPECT_EQ(Relabel("a>a"), gpl_identity);
  gpl_index ab_cd = Relabel("a>b c>d");
  EXPECT_EQ(ab_cd, 2);
  EXPECT_EQ(Relabel("c>d a>b"), ab_cd);  // built separately, in another order
  EXPECT_EQ(Relabel("a>b"), 3);
  EXPECT_EQ(PairsOf(gpl_table_get(ab_cd)), "a>b c>d");
  EXPECT_EQ(gpl_table_get(gpl_identity), nullptr);
}

TEST_F(sgatepai, ComposeAppliesSecondThenFirst) {
  struct Case { const char* first; const char* second; const char* want; };
  const Case cases[] = {
      {"a>b", "c>a", "a>b c>b"},
      {"a>c", "c>a", "a>c"},          // c goes to a and back to c: no cell for c
      {"a>b", "a>c", "a>c"},          // the first pair for a is superseded
      {"a>b", "b>a", "a>b"},          // b goes to a and back to b
      {"a>i b>i", "c>a", "a>i b>i c>i"},
      {"b>c", "a>b b>a", "a>c b>a"},
      {"d>e", "a>b", "a>b d>e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " after " + c.second);
    gpl_index first = Relabel(c.first);
    gpl_index second = Relabel(c.second);
    EXPECT_EQ(PairsOf(gpl_table_get(gpl_compose(first, second))), c.want);
  }
}

TEST_F(sgatepai, ComposeWithTheIdentityInternsNothing) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  gpl_index r = Relabel("a>b");
  const std::int32_t cells = test::AllocationsOf("gate_pair_list");
  EXPECT_EQ(gpl_compose(gpl_identity, r), r);
  EXPECT_EQ(gpl_compose(r, gpl_identity), r);
  EXPECT_EQ(gpl_compose(gpl_identity, gpl_identity), gpl_identity);
  EXPECT_EQ(test::AllocationsOf("gate_pair_list"), cells);
  EXPECT_EQ(Relabel("b>c"), r + 1);
}

TEST_F(sgatepai, ComposeAgreesWithApplyingInTurn) {
  const char* relabellings[] = {"",        "a>b",        "a>b b>a",     "a>c c>a",
                                "a>i b>i", "c>d d>e e>c", "f>a",         "b>$delta1 $delta1>b"};
  std::vector<gpl_index> r;
  for (const char* pairs : relabellings) r.push_back(Relabel(pairs));
  for (gpl_index first : r) {
    for (gpl_index second : r) {
      gpl_index c = gpl_compose(first, second);
      for (gate_id g = 0; g <= 10; ++g)
        ASSERT_EQ(gpl_apply(g, c), gpl_apply(gpl_apply(g, second), first))
            << PairsOf(gpl_table_get(first)) << " after " << PairsOf(gpl_table_get(second)) << ", gate " << g;
    }
  }
  // A chain of three comes out as one interned relabelling whichever way it is grouped.
  for (int k = 1; k + 2 < static_cast<int>(r.size()); ++k) {
    EXPECT_EQ(gpl_compose(gpl_compose(r[k], r[k + 1]), r[k + 2]),
              gpl_compose(r[k], gpl_compose(r[k + 1], r[k + 2])));
  }
}

TEST_F(sgatepai, ApplyAndImage) {
  gpl_index r = Relabel("a>b c>i");
  struct Case { const char* gate; const char* image; bool in_image; };
  const Case cases[] = {
      {"a", "b", false},  // a is renamed and nothing is sent to it
      {"b", "b", true},   // b is the image of a (and of itself)
      {"c", "i", false}, {"i", "i", true}, {"d", "d", true},  // d is unrelated
      {"$delta", "$delta", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    EXPECT_EQ(gate_name(gpl_apply(gate_add(c.gate), r)), c.image);
    EXPECT_EQ(gpl_in_image(gate_add(c.gate), r), c.in_image);
  }
  EXPECT_EQ(gpl_apply(NoGate, r), NoGate);
  EXPECT_TRUE(gpl_in_image(gate_add("a"), Relabel("b>a a>b")));
}

TEST_F(sgatepai, PrintingWritesNewOverOld) {
  struct Case { const char* pairs; const char* want; };
  const Case cases[] = {{"a>b c>d", "b/a, d/c"}, {"", ""}, {"b>i a>i", "i/a, i/b"}, {"e>$delta", "$delta/e"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    gpl_index r = Relabel(c.pairs);
    EXPECT_EQ(test::Printed([&] { gpl_print(pretty_stdout, r); }), c.want);
  }
}

TEST_F(sgatepai, RecordStatistics) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  // The relabelling table registers "gate_table" again: its size replaces the gate table's.
  const RecordTypeEntry& table = RecordType(FindRecordType("gate_table"));
  EXPECT_EQ(table.size, 1004);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(RecordType(FindRecordType("gate_pair_list")).size, 8);
  EXPECT_EQ(test::AllocationsOf("gate_pair_list"), 0);
  Relabel("a>b c>d");
  EXPECT_EQ(test::AllocationsOf("gate_pair_list"), 2);
  Relabel("c>d a>b");  // found again, but its cells were taken all the same
  EXPECT_EQ(test::AllocationsOf("gate_pair_list"), 4);
}

TEST_F(sgatepai, TableHolds251Relabellings) {
  // Relabellings a to g1, a to g2, ... are all distinct.
  for (int n = 2; n <= MaxGplIndex; ++n)
    ASSERT_EQ(Relabel(std::string("a>g").append(std::to_string(n))), n);
  EXPECT_EQ(Relabel("a>g251"), 251);
  test::Halted h = test::RunToHalt([] { Relabel("b>a"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module sgatepair: too many different relabellings. Limit = 251"}));
}

}  // namespace
}  // namespace qur
