// foundation/pool.h
// Free lists: one pool template for every record kind. Released records are reused
// (last in, first out) before new storage is taken; the pool owns all its storage.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qur {

void CheckMemory();  // foundation/util.h; declared here so a pool needs no more

template <class T>
class Pool {
  // New records are built in blocks that never move, so a record costs no heap block of its own and
  // dropping the pool frees a few blocks, not every record. The blocks double from 16 KB up to 2 MB:
  // a small pool stays small and a large one asks the heap rarely. A block starts on a cache line,
  // so records of a line's size each lie in one line.
  static constexpr std::size_t FirstBlockBytes = 16384;
  static constexpr int Doublings = 7;  // to 2 MB
  static constexpr std::align_val_t BlockAlignment{64};
  static_assert(alignof(T) <= static_cast<std::size_t>(BlockAlignment), "blocks are aligned for a cache line");
  static std::size_t BlockBytes(std::size_t index) {
    const std::size_t bytes = FirstBlockBytes << std::min<std::size_t>(index, Doublings);
    return std::max(bytes, sizeof(T));
  }
  static std::size_t BlockRecords(std::size_t index) { return BlockBytes(index) / sizeof(T); }

  std::vector<T*> blocks_;
  std::size_t built_ = 0;          // records built in the blocks, in order
  std::size_t built_in_last_ = 0;  // of them in the last block
  std::vector<T*> free_;
  std::size_t free_limit_ = static_cast<std::size_t>(-1);

  void Release() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if constexpr (!std::is_trivially_destructible_v<T>) {
        std::destroy_n(blocks_[b], b + 1 == blocks_.size() ? built_in_last_ : BlockRecords(b));
      }
      ::operator delete(blocks_[b], BlockAlignment);
    }
    blocks_.clear();
    built_ = 0;
    built_in_last_ = 0;
  }

 public:
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  Pool(Pool&& other) noexcept { *this = std::move(other); }
  Pool& operator=(Pool&& other) noexcept {
    if (this != &other) {
      Release();
      blocks_ = std::exchange(other.blocks_, {});
      built_ = std::exchange(other.built_, 0);
      built_in_last_ = std::exchange(other.built_in_last_, 0);
      free_ = std::exchange(other.free_, {});
      free_limit_ = std::exchange(other.free_limit_, static_cast<std::size_t>(-1));
    }
    return *this;
  }
  ~Pool() { Release(); }

  // True when the next Get takes new storage (the record-kind statistics count only those).
  bool WillGrow() const { return free_.empty(); }

  T* Get() {
    if (free_.empty()) {
      CheckMemory();
      if (blocks_.empty() || built_in_last_ == BlockRecords(blocks_.size() - 1)) {
        blocks_.push_back(static_cast<T*>(::operator new(BlockBytes(blocks_.size()), BlockAlignment)));
        built_in_last_ = 0;
      }
      T* r = blocks_.back() + built_in_last_;
      ::new (static_cast<void*>(r)) T();
      ++built_in_last_;
      ++built_;
      return r;
    }
    T* r = free_.back();
    free_.pop_back();
    *r = T{};
    return r;
  }

  // Returns false when the free list is full; the record is then dropped, as if given back to the heap.
  bool Put(T* r) {
    if (free_.size() >= free_limit_) return false;
    free_.push_back(r);
    return true;
  }

  void SetFreeLimit(std::size_t limit) { free_limit_ = limit; }
  std::size_t FreeCount() const { return free_.size(); }
  std::size_t Allocated() const { return built_; }
  void Clear() {
    Release();
    free_.clear();
  }
};

}  // namespace qur
