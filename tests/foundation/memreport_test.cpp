// tests/foundation/memreport_test.cpp
#include "foundation/memreport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/foundation.h"
#include "foundation/memstat.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

TEST(memreport, CountedKindsInRegistrationOrder) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  foundation_Init();
  memstat_Init();
  int bexprs = RegisterRecordType("bexpr_record", 34);
  RegisterRecordType("never_used", 99);
  int ips = RegisterRecordType("ips record", 8);
  for (int k = 0; k < 3; ++k) CountAllocation(ips);
  for (int k = 0; k < 12; ++k) CountAllocation(bexprs);
  EXPECT_EQ(test::CaptureLines([] { PrintMemoryStatistics(); }),
            (std::vector<std::string>{"", "DYNAMICAL MEMORY ALLOCATION STATISTICS", std::string(38, '-'),
                                      "12 bexpr_records, accumulated size 408", "3 ips records, accumulated size 24",
                                      "total size = 432"}));
}

}  // namespace
}  // namespace qur
