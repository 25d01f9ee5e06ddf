// tests/foundation/pool_test.cpp
#include "foundation/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qur {

namespace {

struct Cell {
  std::uint64_t value = 0;
  std::uint64_t other = 0;
};

// Far more records than the first blocks hold: every record keeps its own storage and content
// while the blocks grow, and the pool counts what it built.
TEST(pool, RecordsKeepTheirStorageWhileBlocksGrow) {
  Pool<Cell> pool;
  constexpr std::size_t Records = 300000;  // about 4.8 MB, past the largest block size
  std::vector<Cell*> cells;
  for (std::size_t k = 0; k < Records; ++k) {
    EXPECT_TRUE(pool.WillGrow());
    cells.push_back(pool.Get());
    EXPECT_EQ(cells.back()->value, 0u);
    cells.back()->value = k;
  }
  EXPECT_EQ(pool.Allocated(), Records);
  EXPECT_EQ(std::set<Cell*>(cells.begin(), cells.end()).size(), Records);
  std::size_t changed = 0;
  for (std::size_t k = 0; k < Records; ++k) changed += cells[k]->value != k;
  EXPECT_EQ(changed, 0u);
}

// A record of a cache line's size lies in one line, in the first blocks and the large ones.
TEST(pool, RecordsOfALinesSizeLieEachInOneLine) {
  struct Line {
    std::uint64_t words[8] = {};
  };
  Pool<Line> pool;
  std::size_t off_line = 0;
  for (std::size_t k = 0; k < 100000; ++k) off_line += reinterpret_cast<std::uintptr_t>(pool.Get()) % 64 != 0;
  EXPECT_EQ(off_line, 0u);
}

TEST(pool, ReleasedRecordsComeBackLastInFirstOutAndCleared) {
  Pool<Cell> pool;
  Cell* a = pool.Get();
  Cell* b = pool.Get();
  a->value = 1;
  b->value = 2;
  EXPECT_TRUE(pool.Put(a));
  EXPECT_TRUE(pool.Put(b));
  EXPECT_EQ(pool.FreeCount(), 2u);
  EXPECT_FALSE(pool.WillGrow());
  EXPECT_EQ(pool.Get(), b);
  Cell* again = pool.Get();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->value, 0u);
  EXPECT_TRUE(pool.WillGrow());
  EXPECT_EQ(pool.Allocated(), 2u);

  pool.SetFreeLimit(1);
  EXPECT_TRUE(pool.Put(a));
  EXPECT_FALSE(pool.Put(b));  // dropped
  EXPECT_EQ(pool.FreeCount(), 1u);
}

// Records with resources of their own are destroyed once, by Clear or with the pool, in every block.
TEST(pool, ClearAndMoveKeepOwnershipOfEveryBlock) {
  Pool<std::string> pool;
  for (int k = 0; k < 5000; ++k) *pool.Get() = std::string(40, 'x');  // past the first block
  Pool<std::string> moved(std::move(pool));
  EXPECT_EQ(moved.Allocated(), 5000u);
  EXPECT_EQ(pool.Allocated(), 0u);
  EXPECT_EQ(*pool.Get(), "");  // the emptied pool starts over
  moved.Clear();
  EXPECT_EQ(moved.Allocated(), 0u);
  EXPECT_EQ(moved.FreeCount(), 0u);
  *moved.Get() = std::string(40, 'y');
}

}  // namespace
}  // namespace qur
