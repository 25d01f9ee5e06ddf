// tests/foundation/blockstore_test.cpp
#include "foundation/blockstore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qur {
namespace {

struct Rec {
  std::uint32_t value = 0;
  std::uint32_t other = 7;
};

// Records keep their place and contents across block boundaries, start value-initialised, and
// a cleared store numbers from 1 again.
TEST(blockstore, NumbersFromOneAcrossBlocksAndAgainAfterClear) {
  BlockStore<Rec> store;
  EXPECT_EQ(store.Count(), 0u);
  constexpr std::uint32_t N = 3 * 65536 + 5;
  std::vector<Rec*> made;
  for (std::uint32_t n = 1; n <= N; ++n) {
    Rec* r = store.Add();
    ASSERT_EQ(store.Count(), n);
    ASSERT_EQ(store.At(n), r);
    ASSERT_EQ(r->value, 0u);
    ASSERT_EQ(r->other, 7u);
    r->value = n * 3;
    made.push_back(r);
  }
  for (std::uint32_t n : {1u, 65535u, 65536u, 65537u, 131072u, N}) EXPECT_EQ(store.At(n)->value, n * 3) << n;
  for (std::uint32_t n = 1; n <= N; ++n) ASSERT_EQ(store.At(n), made[n - 1]);
  EXPECT_TRUE(BlockStore<Rec>::Contiguous(1, 65535));
  EXPECT_FALSE(BlockStore<Rec>::Contiguous(65535, 65536));
  EXPECT_EQ(store.At(65535), store.At(1) + 65534);  // what Contiguous promises

  BlockStore<Rec> moved = std::move(store);
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(moved.At(N)->value, N * 3);
  moved.Clear();
  EXPECT_EQ(moved.Count(), 0u);
  EXPECT_EQ(moved.Add()->value, 0u);
  EXPECT_EQ(moved.Count(), 1u);
}

}  // namespace
}  // namespace qur
