// tests/foundation/memstat_test.cpp
#include "foundation/memstat.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/foundation.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

class memstat : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
    foundation_Init();
  }
};

// The Windows forms keep the calls and count nothing.
TEST(memstat_windows, RecordStatisticsCountNothing) {
  if (!WindowsFlavour) GTEST_SKIP() << "the console forms count the records";
  foundation_Init();
  EXPECT_EQ(RegisterRecordType("gate_table", 41041), 0);
  CountAllocation(0);  // the index the stub gave out must be accepted
  EXPECT_EQ(RecordTypeCount(), 0);
  EXPECT_EQ(FindRecordType("gate_table"), 0);
}

TEST_F(memstat, RegisterFindAndCount) {
  EXPECT_EQ(FindRecordType("ips record"), 0);
  EXPECT_EQ(FindRecordType(""), 0);
  EXPECT_EQ(RegisterRecordType("ips record", 8), 1);
  EXPECT_EQ(RegisterRecordType("gate_table", 41041), 2);
  CountAllocation(2);
  EXPECT_EQ(RegisterRecordType("gate_table", 1004), 2);  // keeps its count, takes the new size
  CountAllocation(2);
  CountAllocation(1);
  EXPECT_EQ(FindRecordType("Gate_table"), 0);  // case counts
  ASSERT_EQ(RecordTypeCount(), 2);
  EXPECT_EQ(RecordType(1).name, "ips record");
  EXPECT_EQ(RecordType(1).count, 1);
  EXPECT_EQ(RecordType(2).size, 1004);
  EXPECT_EQ(RecordType(2).count, 2);
  memstat_Init();
  EXPECT_EQ(RecordTypeCount(), 0);
  EXPECT_EQ(FindRecordType("ips record"), 0);
}

TEST_F(memstat, LimitsStopTheProgram) {
  // Nothing is registered yet, so even index 1 is out of range.
  test::Halted index = test::RunToHalt([] { CountAllocation(1); });
  EXPECT_EQ(index.lines, std::vector<std::string>{"error in module memstat: record kind index out of range"});
  EXPECT_EQ(index.exit_code, 0);

  for (int i = 1; i <= MaxRecordTypes; ++i) EXPECT_EQ(RegisterRecordType("kind" + std::to_string(i), 4), i);
  EXPECT_EQ(RegisterRecordType("kind100", 6), 100);  // a known name still registers
  // The loop filled all 100 places; a new name needs place 101 and halts.
  test::Halted full = test::RunToHalt([] { RegisterRecordType("kind101", 4); });
  EXPECT_EQ(full.lines, std::vector<std::string>{"error in module memstat: more than 100 record kinds"});
}

}  // namespace
}  // namespace qur
