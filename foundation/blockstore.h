// foundation/blockstore.h
// Records numbered from 1 in the order they were made, in blocks that never move: a number costs
// 4 bytes where a reference costs 8, and finding its record is a shift, a mask and one read of the
// block table. A block is taken from the heap whole but its pages are touched only as records are
// made, so a small store costs little. Records are never freed one by one: Clear drops them all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qur {

template <class T>
class BlockStore {
  static_assert(std::is_trivially_destructible_v<T>, "records are dropped without their destructors");
  static constexpr unsigned BlockBits = 16;
  static constexpr std::uint32_t BlockMask = (1u << BlockBits) - 1;
  std::vector<T*> blocks_;
  std::uint32_t count_ = 0;

 public:
  // The most records a store holds: numbers fit 32 bits.
  static constexpr std::uint32_t MaxCount = UINT32_MAX;

  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;
  BlockStore(BlockStore&& other) noexcept { *this = std::move(other); }
  BlockStore& operator=(BlockStore&& other) noexcept {
    if (this != &other) {
      Clear();
      blocks_ = std::exchange(other.blocks_, {});
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  ~BlockStore() { Clear(); }

  std::uint32_t Count() const { return count_; }
  bool Full() const { return count_ == MaxCount; }

  // The record numbered n, 1 <= n <= Count().
  T* At(std::uint32_t n) const { return blocks_[n >> BlockBits] + (n & BlockMask); }

  // Whether the records first..last lie one after another in memory (in one block).
  static bool Contiguous(std::uint32_t first, std::uint32_t last) { return first >> BlockBits == last >> BlockBits; }

  // A new record, value-initialised; its number is Count() afterwards. The caller checks Full first.
  T* Add() {
    const std::uint32_t n = ++count_;
    if ((n & BlockMask) == 0 || n == 1)
      blocks_.push_back(static_cast<T*>(::operator new((std::size_t{BlockMask} + 1) * sizeof(T))));
    return ::new (static_cast<void*>(At(n))) T();
  }

  void Clear() {
    for (T* block : blocks_) ::operator delete(block);
    blocks_.clear();
    count_ = 0;
  }
};

}  // namespace qur
