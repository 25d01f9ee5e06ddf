// tests/lotos/sdatat_test.cpp
#include "lotos/sdatat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/memstat.h"
#include "lotos/lotos.h"
#include "lotos/sliteral.h"
#include "lotos/spretty.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

using test::Halted;

// Checks the sort tables and data tables: slot access, copying, comparison, freeing and printing.
// TableOf builds a data table from plain numbers and ValuesOf reads one back along its next links,
// so most expectations are lists of numbers. Error cases run the call until it halts and then
// compare the line it wrote. SetUp calls lotos_Init before each test, and the allocation counts
// are compared as absolute numbers on that ground.
class sdatat : public ::testing::Test {
 protected:
  void SetUp() override { lotos_Init(); }
};

// The slots get no name. Values must stay within -32000 to 32000, or data_put halts.
data_table TableOf(const std::vector<int>& values) {
  data_table t = data_table_new(static_cast<int>(values.size()), nullptr, 0, 0);
  for (std::size_t k = 0; k < values.size(); ++k) data_put(t, static_cast<int>(k), NoLiteral, values[k]);
  return t;
}

// A null table gives an empty vector, which is how the tests see a table of no slots.
std::vector<int> ValuesOf(data_table t) {
  std::vector<int> values;
  for (; t != nullptr; t = t->next) values.push_back(t->value);
  return values;
}

// Counts the cells made since the start-up, not tables; freeing does not lower it.
std::int32_t AllocationsOf(const char* kind) { return RecordType(FindRecordType(kind)).count; }

TEST_F(sdatat, SortTableSlots) {
  sort_table t = sort_table_new(3);
  EXPECT_EQ(sort_get(t, 0), NoSort);
  sort_put(t, 2, 5);
  EXPECT_EQ(sort_get(t, 2), 5);
  sort_put(t, -4, 7);  // a negative slot is slot 0
  EXPECT_EQ(sort_get(t, 0), 7);
  EXPECT_EQ(sort_table_new(0), nullptr);
  EXPECT_EQ(sort_table_new(-2), nullptr);

  sort_table u = sort_table_new(2);
  sort_table_copy(1, 2, t, u);
  EXPECT_EQ(sort_get(u, 0), NoSort);
  EXPECT_EQ(sort_get(u, 1), 5);
  sort_table_copy(0, 0, nullptr, nullptr);  // nothing to copy, so no table is needed
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  EXPECT_EQ(AllocationsOf("sort_table"), 5);
  EXPECT_EQ(RecordType(FindRecordType("sort_table")).size, 6);
  EXPECT_EQ(RecordType(FindRecordType("data_table")).size, 8);
}

TEST_F(sdatat, SlotAccessErrors) {
  // Three slots have the indices 0 to 2 and the two data slots 0 and 1, so the reads at 3 and 2
  // below are just past the end.
  sort_table sorts = sort_table_new(3);
  data_table data = TableOf({1, 2});
  struct Case { std::function<void()> access; const char* message; };
  const Case cases[] = {
      {[&] { (void)sort_get(sorts, 3); }, "sort_get: index out of range"},
      {[&] { (void)sort_get(nullptr, 0); }, "sort_get: no table"},
      {[&] { sort_put(sorts, 9, 1); }, "sort_put: index out of range"},
      {[&] { sort_put(nullptr, 0, 1); }, "sort_put: no target"},
      {[&] { (void)data_get(data, 2); }, "data_get: index out of range"},
      {[&] { (void)data_get(nullptr, 0); }, "value assignment of variable missing"},
      {[&] { data_put(data, 5, NoLiteral, 0); }, "data_put: index out of range"},
      {[&] { data_put(nullptr, 0, NoLiteral, 0); }, "data_put: no target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Halted h = test::RunToHalt(c.access);
    EXPECT_EQ(h.lines, (std::vector<std::string>{std::string("**** Error in data table: ") + c.message}));
    // The exit code is 0 even for an error, so the line written is what tells it apart.
    EXPECT_EQ(h.exit_code, 0);
  }
}

TEST_F(sdatat, ValuesBeyondTheLimitsHalt) {
  data_table data = TableOf({0});
  sort_table sorts = sort_table_new(1);
  // Values and sorts halt at 32001, and so does a name of 1001. The index -32001 halts as well,
  // unlike the slot -4 of a sort table above, which is taken as slot 0.
  const std::function<void()> cases[] = {
      [&] { data_put(data, 0, NoLiteral, 32001); },
      [&] { data_put(data, 0, NoLiteral, -32001); },
      [&] { data_put(data, 0, 1001, 0); },
      [&] { sort_put(sorts, 0, 32001); },
      [&] { (void)data_get(data, -32001); },
  };
  for (const auto& access : cases) {
    Halted h = test::RunToHalt(access);
    ASSERT_EQ(h.lines.size(), 1u);
    // rfind from position 0 finds only a match at the very start, so this tests the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(h.lines[0].rfind("**** Error in data table: ", 0), 0u);
  }
  data_put(data, 0, NoLiteral, -32000);
  EXPECT_EQ(data_get(data, 0), -32000);
}

TEST_F(sdatat, NewTableTakesTheFirstSlotsThenSkipsAndPads) {
  // The new table has count slots: up to n from the start of the source, then the source from slot
  // skip on, then zeros. With count 4, n 2 and skip 3, the source 10 to 14 gives 10, 11, then 13,
  // 14. A count of 0 or less gives no table.
  struct Case { int count; std::vector<int> source; int n; int skip; std::vector<int> want; };
  const Case cases[] = {
      {4, {10, 11, 12, 13, 14}, 2, 3, {10, 11, 13, 14}},
      {4, {10, 11, 12}, 2, 3, {10, 11, 0, 0}},
      {3, {10}, 2, 0, {10, 10, 0}},  // a source shorter than n continues from the skip at once
      {5, {10, 11}, 5, 5, {10, 11, 0, 0, 0}},
      {2, {10, 11, 12}, 0, 1, {11, 12}},
      {0, {10}, 1, 0, {}},
      {-1, {10}, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ValuesOf(data_table_new(c.count, TableOf(c.source), c.n, c.skip)), c.want);
  }
}

TEST_F(sdatat, NewTableCopiesNames) {
  const literal_id x = literal_add("X");
  data_table source = TableOf({4, 5});
  data_put(source, 1, x, 5);
  data_table copy = data_table_new(2, source, 2, 0);
  literal_id name = 0;
  EXPECT_EQ(data_get(copy, 1, &name), 5);
  EXPECT_EQ(name, x);
  // name still holds x from the call before, so this also shows that data_get overwrites it for a
  // slot without a name.
  EXPECT_EQ(data_get(copy, 0, &name), 4);
  EXPECT_EQ(name, NoLiteral);
}

TEST_F(sdatat, EqualityComparesValuesAndLengths) {
  data_table a = TableOf({1, 2});
  data_table b = TableOf({1, 2});
  data_put(b, 0, literal_add("Y"), 1);
  EXPECT_TRUE(data_table_equal(a, b));  // names are not compared
  // A last slot of 0 still counts: tables of different length are unequal even if the extra slot
  // holds only the padding value.
  EXPECT_FALSE(data_table_equal(a, TableOf({1, 2, 0})));
  EXPECT_FALSE(data_table_equal(TableOf({1}), a));
  EXPECT_FALSE(data_table_equal(a, TableOf({1, 3})));
  EXPECT_FALSE(data_table_equal(a, nullptr));
  EXPECT_TRUE(data_table_equal(nullptr, nullptr));
  EXPECT_TRUE(data_table_equal(a, a));

  sort_table s = sort_table_new(2);
  sort_table t = sort_table_new(2);
  EXPECT_TRUE(sort_table_equal(s, t));
  sort_put(t, 1, 3);
  EXPECT_FALSE(sort_table_equal(s, t));
  EXPECT_FALSE(sort_table_equal(s, sort_table_new(3)));
  EXPECT_TRUE(sort_table_equal(nullptr, nullptr));
}

TEST_F(sdatat, FreeEmptiesTheVariableAndEveryNewCellCounts) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  data_table t = TableOf({1, 2, 3});
  EXPECT_EQ(AllocationsOf("data_table"), 3);
  data_table_free(t);
  EXPECT_EQ(t, nullptr);
  data_table u = TableOf({7, 8});
  EXPECT_EQ(ValuesOf(u), (std::vector<int>{7, 8}));
  EXPECT_EQ(AllocationsOf("data_table"), 5);
  data_table none = nullptr;
  data_table_free(none);
}

TEST_F(sdatat, PrintListsNamedAndUnnamedSlots) {
  data_table t = TableOf({3, 0});
  data_put(t, 0, literal_add("X"), 3);
  // Each table prints its heading on a new line, hence the empty first line. A named slot prints
  // its name, and the unnamed slot 1 prints as VariableListItem1.
  std::vector<std::string> lines = test::CaptureLines([&] {
    pretty_reset_empty(pretty_stdout);
    data_table_print(pretty_stdout, t);
    data_table_print(pretty_stdout, nullptr);
  });
  // The writer takes the first blank of "   nil" as its spacing mark, and a line start writes none.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "* Datatable:", "X = 3", "VariableListItem1 = 0", "* Datatable:",
                                             "  nil"}));
}

}  // namespace
}  // namespace qur
