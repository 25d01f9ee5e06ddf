// tests/lts/ips_unit_test.cpp
#include "lts/ips_unit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/textout.h"
#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using IpsUnit = test::ModelTest;
using test::IntervalText;
using test::Set;

// "+x" includes x, "-x" excludes it, in order, starting from the empty set.
IpsSet Apply(const std::string& ops) {
  IpsSet s = EmptySet();
  std::istringstream in(ops);
  std::string op;
  while (in >> op) {
    // The number starts after the operator and may have its own sign, so "+-3" includes -3. It
    // must fit in 16 bits, or the cast would change it.
    auto x = static_cast<std::int16_t>(std::stoi(op.substr(1)));
    if (op[0] == '+') {
      IncludeElem(s, x);
    } else {
      ExcludeElem(s, x);
    }
  }
  return s;
}

// The expected texts show interval bounds and not elements, so neighbours left unjoined, such as
// "1..2 3..3", fail although they hold the same elements as "1..3".
TEST_F(IpsUnit, IncludeAndExcludeKeepIntervalsDisjointAndNotAdjacent) {
  struct Case {
    const char* ops;
    const char* want;
  };
  // Including 2 between 1..1 and 3..3 touches both and joins them to 1..3; excluding it splits
  // them again. In the nine-element case 5 first stands alone, 4 joins 1..3 with it to 1..5, and 6
  // closes the gap to 7..9.
  const Case cases[] = {
      {"+1 +3 +2", "1..3"},
      {"+1 +3 +2 -2", "1..1 3..3"},
      {"+1 +2 +3 +7 +8 +9 +5", "1..3 5..5 7..9"},
      {"+1 +2 +3 +7 +8 +9 +5 +4 +6", "1..9"},
      {"+5 +4", "4..5"},           // lowers the first Lo
      {"+5 +3", "3..3 5..5"},      // new first interval
      {"+5 +6 +5 +6", "5..6"},     // already in
      {"+1 +9 +5 +6 +4", "1..1 4..6 9..9"},
      {"+1 +2 +3 -7", "1..3"},     // not in the set
      {"+4 -4", "-"},              // the only element
      {"+1 +2 +3 -1", "2..3"},
      {"+1 +2 +3 -3", "1..2"},
      {"+1 +5 -5 -1", "-"},
      {"+0 +1000 +999", "0..0 999..1000"},
      {"+32767 +32766 -32767", "32766..32766"},
      {"+-3 +-1 +-2", "-3..-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    EXPECT_EQ(IntervalText(Apply(c.ops)), c.want);
  }
}

TEST_F(IpsUnit, QueriesAndCursor) {
  IpsSet s = Set({1, 2, 3, 7, 8, 9});
  // The size counts elements and not intervals: 1..3 and 7..9 give 3 + 3 = 6.
  EXPECT_EQ(SetSize(s), 6);
  EXPECT_EQ(SetSize(EmptySet()), 0);
  EXPECT_EQ(FirstElem(s), 1);
  // 0 can also be an element, so this result alone does not tell an empty set from one that starts
  // at 0.
  EXPECT_EQ(FirstElem(EmptySet()), 0);
  EXPECT_TRUE(InSet(s, 8));
  // 5 lies in the gap between the two intervals, and 10 lies just past the last Hi.
  EXPECT_FALSE(InSet(s, 5));
  EXPECT_FALSE(InSet(s, 10));
  EXPECT_FALSE(InSet(EmptySet(), 0));
  // The result is the record in front of the interval that holds the element: null for 1 in the
  // first interval, and the 1..3 record, which is s itself, for 8 in 7..9.
  EXPECT_EQ(IntervalBefore(s, 1), nullptr);
  EXPECT_EQ(IntervalBefore(s, 8), s);

  std::vector<std::int16_t> elements;
  ForEachElem(s, [&](std::int16_t e) { elements.push_back(e); });
  EXPECT_EQ(elements, (std::vector<std::int16_t>{1, 2, 3, 7, 8, 9}));

  // NextInterval moves the pointer it is given, so it gets a copy and s keeps the head of the
  // list.
  IpsRecord* cursor = s;
  std::int16_t lo = 0, hi = 0;
  NextInterval(cursor, lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  NextInterval(cursor, lo, hi);
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 9);
  for (int i = 0; i < 2; ++i) {  // an exhausted cursor says so every time
    NextInterval(cursor, lo, hi);
    EXPECT_EQ(lo, 32767);
    EXPECT_EQ(hi, 32767);
  }
}

TEST_F(IpsUnit, ForEachElemHandsTheFileOnInAscendingOrder) {
  const std::string path = test::ScratchPath("elements.txt");
  TextOut file;
  ASSERT_TRUE(file.Open(path));
  ForEachElemF(Set({9, 1, 2, 3}), [](std::int16_t e, TextOut& out) { out.Line(std::to_string(e)); }, file);
  ForEachElemF(EmptySet(), [](std::int16_t, TextOut& out) { out.Line("none"); }, file);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadWholeFile(path), "1\r\n2\r\n3\r\n9\r\n");
}

TEST_F(IpsUnit, CopyIsIndependentAndTakeFirstRemovesTheLeast) {
  IpsSet s = Set({2, 3, 5});
  IpsSet copy = CopySet(s);
  EXPECT_NE(copy, s);
  EXPECT_TRUE(EqualSets(copy, s));
  // Taking 2 shrinks 2..3 to 3..3, and taking 3 removes that interval, so copy then starts at
  // 5..5. The records of s must stay as they were.
  EXPECT_EQ(TakeFirst(copy), 2);
  EXPECT_EQ(TakeFirst(copy), 3);
  EXPECT_EQ(IntervalText(copy), "5..5");
  EXPECT_EQ(IntervalText(s), "2..3 5..5");
  EXPECT_FALSE(EqualSets(copy, s));
  EXPECT_TRUE(EqualSets(EmptySet(), EmptySet()));
  // Both sets are one interval with the same Lo, so only the comparison of Hi tells them apart.
  EXPECT_FALSE(EqualSets(Set({1, 2}), Set({1, 2, 3})));
  EXPECT_EQ(IntervalText(MakeRangeSet(4, 9)), "4..9");
  DisposeSet(s);
  EXPECT_EQ(s, nullptr);
  ClearSet(copy);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(IpsUnit, SetLessEqIsLexicographicOnElementSequences) {
  struct Case {
    std::initializer_list<int> a, b;
    bool want;
  };
  // The first differing element decides, not the size: {1,2,3,4} comes before {1,2,4} because 3 <
  // 4 in third place. When one sequence is the start of the other, the shorter comes first.
  // Comparing interval bounds alone would go wrong here, as 1..4 has a larger Hi than 1..2.
  const Case cases[] = {
      {{1, 2}, {1, 3}, true},   {{1, 3}, {1, 2}, false}, {{1}, {1, 2}, true},
      {{1, 2}, {1}, false},     {{2}, {2}, true},        {{1, 2, 3}, {1, 2, 3}, true},
      {{1, 2, 3, 4}, {1, 2, 4}, true},                   {{1, 2, 4}, {1, 2, 3, 4}, false},
      {{1, 5, 9}, {1, 5, 6}, false},                     {{3}, {1, 9}, false},
      {{1, 3, 4}, {1, 3, 5}, true},                      {{7, 8}, {7, 8, 9}, true},
  };
  for (const Case& c : cases) {
    IpsSet a = Set(c.a), b = Set(c.b);
    SCOPED_TRACE(IntervalText(a) + " <= " + IntervalText(b));
    EXPECT_EQ(SetLessEq(a, b), c.want);
  }
}

TEST_F(IpsUnit, IsSubset) {
  struct Case {
    std::initializer_list<int> a, b;
    bool want;
  };
  // Intervals need not match one to one: {1,5} has two intervals inside the single 1..5. {1,2,3}
  // against {1,3} has both ends present but lacks 2, so testing only Lo and Hi would wrongly
  // accept it.
  const Case cases[] = {
      {{2, 3, 4}, {1, 2, 3, 4, 5}, true}, {{2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, false},
      {{0}, {1, 2, 3, 4, 5}, false},      {{}, {1}, true},
      {{}, {}, true},                     {{1}, {}, false},
      {{1, 5}, {1, 2, 3, 4, 5}, true},    {{1, 2, 3}, {1, 3}, false},
      {{4, 9}, {1, 4, 7, 9}, true},       {{4, 8}, {1, 4, 7, 9}, false},
  };
  for (const Case& c : cases) {
    IpsSet a = Set(c.a), b = Set(c.b);
    SCOPED_TRACE(IntervalText(a) + " in " + IntervalText(b));
    EXPECT_EQ(IsSubset(a, b), c.want);
  }
}

TEST_F(IpsUnit, SetFromAscendingMergesRepeatsAndNeighbours) {
  const std::vector<std::int16_t> values{1, 1, 2, 4, 5, 5, 7, 9, 10};
  // The second 1 adds nothing and 2 lengthens 1..1 to 1..2; 4 opens a new interval because 3 is
  // missing.
  EXPECT_EQ(IntervalText(SetFromAscending(values)), "1..2 4..5 7..7 9..10");
  EXPECT_EQ(SetFromAscending({}), nullptr);
}

TEST_F(IpsUnit, EmptySetsHaltTakeFirstAndSetLessEq) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    test::Halted h = test::RunToHalt([which] {
      IpsSet empty = EmptySet();
      IpsSet one = Set({1});
      if (which == 0) TakeFirst(empty);
      if (which == 1) SetLessEq(empty, one);
      if (which == 2) SetLessEq(one, empty);
    });
    EXPECT_EQ(h.lines, std::vector<std::string>{"error in module ips_unit: Error: nil pointer in IPS_UNIT"});
    // This halt ends with code 0, so the console line is what tells it from a normal end.
    EXPECT_EQ(h.exit_code, 0);
  }
}

TEST_F(IpsUnit, FreeListHoldsAtMostTenThousandRecords) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  std::vector<IpsRecord*> records;
  for (int i = 0; i <= MaxFreeIntervals; ++i) records.push_back(NewInterval(1, 1));
  EXPECT_EQ(IntervalHeapCount(), MaxFreeIntervals + 1);
  const RecordTypeEntry& kind = RecordType(FindRecordType("ips record"));
  EXPECT_EQ(kind.size, 8);
  EXPECT_EQ(kind.count, MaxFreeIntervals + 1);
  for (IpsRecord*& r : records) DisposeInterval(r);
  EXPECT_EQ(records.back(), nullptr);
  EXPECT_EQ(IntervalFreeCount(), MaxFreeIntervals);  // the 10001st went back to the heap

  // Reuse comes first: only the record beyond the free list is new.
  for (IpsRecord*& r : records) r = NewInterval(2, 3);
  EXPECT_EQ(IntervalFreeCount(), 0);
  EXPECT_EQ(IntervalHeapCount(), MaxFreeIntervals + 2);
  EXPECT_EQ(kind.count, MaxFreeIntervals + 2);
  EXPECT_EQ(records.front()->Lo, 2);
  EXPECT_EQ(records.front()->Next, nullptr);
}

}  // namespace
}  // namespace qur
