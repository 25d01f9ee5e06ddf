// tests/lts/bconvert_test.cpp
#include "lts/bconvert.h"

#include <gtest/gtest.h>

namespace qur {
namespace {

TEST(bconvert, ElapsedTimeLine) {
  struct Case {
    std::int32_t start, now;
    const char* seconds;
  };
  const std::int32_t day = 86400000;
  const Case cases[] = {
      {1000, 3460, "  2.5"},           // 2.46 s: five columns, one decimal
      {0, 2360, "  2.4"},
      {5, 5, "  0.0"},
      {day - 1500, 1000, "  2.5"},      // across midnight the day is counted
      {0, 1234567, "1234.6"},           // a wider figure stays whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ElapsedTimeLine(c.start, c.now),
              std::string("   Total time used for processing = ") + c.seconds + " seconds");
  }
}

}  // namespace
}  // namespace qur
