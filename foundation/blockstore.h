// foundation/blockstore.h
// Records numbered from 1 in the order they were made, in blocks that never move: a number costs
// 4 bytes where a reference costs 8, and finding its record is a little arithmetic and one read of
// a short block table. Blocks double in size, so a small store stays small and a large one is made
// of few large blocks (those of 2 MB and more backed by huge pages). Records are never freed one by
// one: Clear drops them all.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/bigtable.h"

namespace qur {

template <class T>
class BlockStore {
  static_assert(std::is_trivially_destructible_v<T>, "records are dropped without their destructors");
  static constexpr unsigned FirstBits = 10;  // the first block holds 1024 records
  static constexpr int Blocks = 32 - FirstBits;
  T* blocks_[Blocks] = {};
  std::uint32_t count_ = 0;

  // Number n lies in block b at offset o, where n - 1 + 2^FirstBits = 2^(b + FirstBits) + o.
  static unsigned BlockOf(std::uint32_t place) { return static_cast<unsigned>(std::bit_width(place)) - FirstBits - 1; }
  static std::size_t BlockRecords(unsigned b) { return std::size_t{1} << (b + FirstBits); }

 public:
  // The most records a store holds: numbers fit 32 bits.
  static constexpr std::uint32_t MaxCount = UINT32_MAX - (1u << FirstBits);

  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;
  BlockStore(BlockStore&& other) noexcept { *this = std::move(other); }
  BlockStore& operator=(BlockStore&& other) noexcept {
    if (this != &other) {
      Clear();
      for (int b = 0; b < Blocks; ++b) blocks_[b] = std::exchange(other.blocks_[b], nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  ~BlockStore() { Clear(); }

  std::uint32_t Count() const { return count_; }
  bool Full() const { return count_ == MaxCount; }

  // The record numbered n, 1 <= n <= Count().
  T* At(std::uint32_t n) const {
    const std::uint32_t place = n - 1 + (1u << FirstBits);
    const unsigned b = BlockOf(place);
    return blocks_[b] + (place - (std::uint32_t{1} << (b + FirstBits)));
  }

  // A new record, value-initialised; its number is Count() afterwards. The caller checks Full first.
  T* Add() {
    const std::uint32_t place = count_ + (1u << FirstBits);
    const unsigned b = BlockOf(place);
    if (place == (std::uint32_t{1} << (b + FirstBits)))
      blocks_[b] = static_cast<T*>(BigTableAllocate(BlockRecords(b) * sizeof(T)));
    ++count_;
    return ::new (static_cast<void*>(At(count_))) T();
  }

  void Clear() {
    for (unsigned b = 0; b < Blocks && blocks_[b] != nullptr; ++b) {
      BigTableFree(blocks_[b], BlockRecords(b) * sizeof(T));
      blocks_[b] = nullptr;
    }
    count_ = 0;
  }
};

}  // namespace qur
