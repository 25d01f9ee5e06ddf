// tests/foundation/bigtable_test.cpp
#include "foundation/bigtable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qur {
namespace {

// A table that outgrows a huge page moves its entries into an aligned block and keeps them.
TEST(bigtable, GrowingTableKeepsEntriesAndLargeBlocksAreHugePageAligned) {
  std::vector<std::uint64_t, BigTableAllocator<std::uint64_t>> table;
  for (std::uint64_t i = 0; i < (std::uint64_t{1} << 19); ++i) table.push_back(i * 3);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % (std::uintptr_t{2} << 20), 0u);
  for (std::uint64_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i], i * 3);
  std::vector<int, BigTableAllocator<int>> small(10, 7);
  EXPECT_EQ(small[9], 7);
}

}  // namespace
}  // namespace qur
