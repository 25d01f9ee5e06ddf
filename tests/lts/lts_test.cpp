// tests/lts/lts_test.cpp: the start-up of the lts folder.
#include "lts/lts.h"

#include <gtest/gtest.h>

#include "foundation/memstat.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

// The statistics report lists kinds in registration order, so the order is output.
TEST(lts, StartUpRegistersOnlyTheIntervalRecord) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  RegisterRecordType("left over", 4);
  lts_Init();
  ASSERT_EQ(RecordTypeCount(), 1);
  EXPECT_EQ(RecordType(1).name, "ips record");
  EXPECT_EQ(RecordType(1).size, 8);
  EXPECT_EQ(RecordType(1).count, 0);
}

}  // namespace
}  // namespace qur
