// foundation/pool.h
// Free lists: one pool template for every record kind. Released records are reused
// (last in, first out) before new storage is taken; the pool owns all its storage.
#pragma once
#include <cstddef>
#include <deque>
#include <vector>

namespace qur {

void CheckMemory();  // foundation/util.h; declared here so a pool needs no more

template <class T>
class Pool {
  std::deque<T> store_;  // a deque never moves what it holds
  std::vector<T*> free_;
  std::size_t free_limit_ = static_cast<std::size_t>(-1);

 public:
  // True when the next Get takes new storage (the record-kind statistics count only those).
  bool WillGrow() const { return free_.empty(); }

  T* Get() {
    if (free_.empty()) {
      CheckMemory();
      return &store_.emplace_back();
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
  std::size_t Allocated() const { return store_.size(); }
  void Clear() {
    store_.clear();
    free_.clear();
  }
};

}  // namespace qur
