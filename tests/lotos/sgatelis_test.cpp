// tests/lotos/sgatelis_test.cpp
#include "lotos/sgatelis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lotos/gate_helpers.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

using test::ListOf;
using test::NamesOf;

// Checks linked gate lists, the sets built from them, and the printing of both. List cells come
// from a shared free list before the heap, so the tests that count cells or compare addresses
// depend on the exact order of earlier calls. InitGates runs before each test and leaves the gates
// a to f with the ids 5 to 10, after the predefined 0 to 4; the expected sets are written with
// these numbers.
class sgatelis : public ::testing::Test {
 protected:
  void SetUp() override { test::InitGates(); }
};

TEST_F(sgatelis, AddPrependsAndCopyReverses) {
  gate_list list = nullptr;
  for (const char* name : {"a", "b", "c"}) gate_list_add(list, gate_add(name));
  EXPECT_EQ(NamesOf(list), "c b a");
  // A copy comes out in reverse order, so code that needs the original order has to copy twice, as
  // the next check does.
  gate_list copy = gate_list_copy(list);
  EXPECT_EQ(NamesOf(copy), "a b c");
  EXPECT_EQ(NamesOf(gate_list_copy(copy)), "c b a");
  EXPECT_EQ(NamesOf(list), "c b a");  // the source is left alone
  EXPECT_EQ(gate_list_copy(nullptr), nullptr);

  EXPECT_EQ(gate_list_length(list), 3);
  EXPECT_EQ(gate_list_last(list)->gate, gate_add("a"));
  EXPECT_EQ(gate_list_last(nullptr), nullptr);
  EXPECT_TRUE(gate_list_member(list, gate_add("b")));
  EXPECT_FALSE(gate_list_member(list, gate_add("d")));
  EXPECT_EQ(NamesOf(gate_list_delta()), "$delta");
}

TEST_F(sgatelis, EqualityIsPositional) {
  struct Case { const char* a; const char* b; bool want; };
  const Case cases[] = {{"a b", "b a", false}, {"", "", true}, {"a b", "a b", true},
                        {"a", "a b", false},   {"a b", "a", false}, {"a a", "a a", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(gate_list_equal(ListOf(c.a), ListOf(c.b)), c.want);
  }
}

TEST_F(sgatelis, InvisibleListHasOneIPerGate) {
  EXPECT_EQ(gate_list_invisible(nullptr), nullptr);
  EXPECT_EQ(NamesOf(gate_list_invisible(ListOf("a b a"))), "i i i");
}

TEST_F(sgatelis, OnlyCellsNewlyTakenFromTheHeapAreCounted) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  gate_list list = ListOf("a b c");  // three cells for a reversed draft, three for the list
  EXPECT_EQ(test::AllocationsOf("gate_list"), 6);
  gate_list_free(list);
  EXPECT_EQ(list, nullptr);
  gate_list reuse = nullptr;
  for (int n = 0; n < 6; ++n) gate_list_add(reuse, gate_i);  // all six come from the free list
  EXPECT_EQ(test::AllocationsOf("gate_list"), 6);
  gate_list_add(reuse, gate_i);
  EXPECT_EQ(test::AllocationsOf("gate_list"), 7);
  EXPECT_EQ(NamesOf(reuse), "i i i i i i i");
}

// Freeing puts each cell, first to last, in front of the free list, so the last cell comes back first;
// a cell taken again is a new list cell and gets a new serial.
TEST_F(sgatelis, FreedCellsComeBackLastFirstWithNewSerials) {
  gate_list list = ListOf("a b c");
  const gate_list_record* first = list;
  const gate_list_record* second = list->next;
  const gate_list_record* third = list->next->next;
  // Serials may rise or fall along the list, depending on the order in which it was built, but the
  // newest cell is at one of its ends.
  const std::uint32_t newest = third->serial > first->serial ? third->serial : first->serial;
  gate_list_free(list);
  gate_list again = nullptr;
  gate_list_add(again, gate_add("d"));
  EXPECT_EQ(again, third);
  EXPECT_GT(again->serial, newest);
  gate_list_add(again, gate_add("e"));
  EXPECT_EQ(again, second);
  gate_list_add(again, gate_add("f"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(NamesOf(again), "f e d");
}

// The serial belongs to the cell and not to its content: two lists of the same gate still differ,
// and 0 is not given to a live cell.
TEST_F(sgatelis, ListsCarryDistinctCreationSerials) {
  gate_list first = ListOf("a");
  gate_list second = ListOf("a");
  EXPECT_NE(first->serial, 0u);
  EXPECT_NE(first->serial, second->serial);
}

std::vector<gate_id> Elements(gate_set set) {
  std::vector<gate_id> out;
  // TakeFirst removes the element it returns, so the loop empties a copy and the caller's set
  // stays whole. Elements come out in ascending order.
  for (gate_set rest = CopySet(set); !IsEmptySet(rest);) out.push_back(TakeFirst(rest));
  return out;
}

TEST_F(sgatelis, SetsFromListsAndSingleGates) {
  // The repeated c counts once and list order is lost: c a c, with the ids 7 5 7, becomes {5, 7}.
  gate_set set = gate_list_to_set(ListOf("c a c"));
  EXPECT_EQ(Elements(set), (std::vector<gate_id>{5, 7}));
  gate_set_add(set, gate_add("b"));
  EXPECT_EQ(Elements(set), (std::vector<gate_id>{5, 6, 7}));
  EXPECT_TRUE(gate_set_member(set, 6));
  EXPECT_FALSE(gate_set_member(set, 8));
  EXPECT_TRUE(gate_set_equal(set, gate_list_to_set(ListOf("b c a"))));
  EXPECT_FALSE(gate_set_equal(set, gate_list_to_set(ListOf("b c"))));
  EXPECT_EQ(gate_list_to_set(nullptr), EmptySet());
}

TEST_F(sgatelis, FixedSynchronisationSets) {
  gate_set visible = gate_set_visible();
  // The ids 0 to 1000 are 1001 gates; without i (0), $catastrophe (3) and $error (4), 998 remain.
  EXPECT_EQ(SetSize(visible), 998);
  for (gate_id g : {0, 3, 4}) EXPECT_FALSE(gate_set_member(visible, g)) << g;
  for (gate_id g : {1, 2, 5, 1000}) EXPECT_TRUE(gate_set_member(visible, g)) << g;
  EXPECT_TRUE(gate_set_is_full_sync(visible));
  // Taking out any one of these samples, from the lowest to the highest member, must end full
  // synchronisation; so must adding i below.
  for (gate_id g : {1, 2, 5, 500, 1000}) {
    gate_set less = gate_set_visible();
    ExcludeElem(less, g);
    EXPECT_FALSE(gate_set_is_full_sync(less)) << g;
  }
  gate_set more = gate_set_visible();
  gate_set_add(more, gate_i);
  EXPECT_FALSE(gate_set_is_full_sync(more));

  EXPECT_EQ(Elements(gate_set_delta()), (std::vector<gate_id>{1}));
  EXPECT_TRUE(gate_set_is_interleave(gate_set_delta()));
  EXPECT_TRUE(gate_set_is_interleave(gate_list_to_set(gate_list_delta())));
  // An interleaving still synchronises on $delta, so its set is exactly {1}: neither the empty set
  // nor a larger one counts.
  EXPECT_FALSE(gate_set_is_interleave(EmptySet()));
  EXPECT_FALSE(gate_set_is_interleave(gate_list_to_set(ListOf("$delta a"))));
  EXPECT_FALSE(gate_set_is_full_sync(gate_set_delta()));
}

// The callback receives just a gate and a number, so the visits are recorded here. The vector must
// be cleared before each run.
std::vector<gate_id> visited;
bool BelowLimit(gate_id gate, std::int32_t limit) {
  visited.push_back(gate);
  return gate < limit;
}

TEST_F(sgatelis, ForAllVisitsInAscendingOrderAndStopsAtTheFirstFalse) {
  gate_set set = gate_list_to_set(ListOf("f b d a"));
  visited.clear();
  EXPECT_TRUE(gate_set_for_all(set, BelowLimit, 100));
  EXPECT_EQ(visited, (std::vector<gate_id>{5, 6, 8, 10}));
  visited.clear();
  // 5 and 6 pass, 8 < 8 is false and ends the walk. Gate 8 is still recorded, because BelowLimit
  // stores the gate before it compares; 10 is not reached.
  EXPECT_FALSE(gate_set_for_all(set, BelowLimit, 8));
  EXPECT_EQ(visited, (std::vector<gate_id>{5, 6, 8}));
  EXPECT_EQ(Elements(set), (std::vector<gate_id>{5, 6, 8, 10}));  // it worked on a copy
  visited.clear();
  EXPECT_TRUE(gate_set_for_all(EmptySet(), BelowLimit, 0));
  EXPECT_TRUE(visited.empty());
}

TEST_F(sgatelis, PrintingSeparatesNamesByCommas) {
  gate_list list = nullptr;
  for (const char* name : {"a", "b", "c"}) gate_list_add(list, gate_add(name));
  EXPECT_EQ(test::Printed([&] { gate_list_print(pretty_stdout, list); }), "c, b, a");  // list order
  gate_set set = gate_list_to_set(ListOf("c $catastrophe a"));  // {7, 3, 5}
  EXPECT_EQ(test::Printed([&] { gate_set_print(pretty_stdout, set); }), "$catastrophe, a, c");
  EXPECT_EQ(Elements(set), (std::vector<gate_id>{3, 5, 7}));
  EXPECT_EQ(test::Printed([] { gate_list_print(pretty_stdout, nullptr); }), "");
  EXPECT_EQ(test::Printed([] { gate_set_print(pretty_stdout, EmptySet()); }), "");
  // A name and its comma are one word, so a long list breaks only after a comma.
  const std::string x(30, 'x'), y(30, 'y'), z(30, 'z');
  // x, its comma and blank, y and its comma take 30 + 2 + 30 + 1 = 63 columns. Another blank and
  // 30 more would pass the line width, so z moves to the next line, shown as "|".
  gate_list long_names = ListOf(x + " " + y + " " + z);
  EXPECT_EQ(test::Printed([&] { gate_list_print(pretty_stdout, long_names); }), x + ", " + y + ",|" + z);
}

}  // namespace
}  // namespace qur
