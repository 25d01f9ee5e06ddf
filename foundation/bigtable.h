// foundation/bigtable.h
// Storage for large hash tables probed at random: blocks of 2 MB and more are aligned to 2 MB and
// asked of the host to be backed by huge pages, so a probe costs a cache miss but rarely a TLB miss
// as well. Smaller blocks come from the heap as usual. And the prefetch that such probes use.
#pragma once
#include <cstddef>

namespace qur {

// Asks for the cache line that holds p, ahead of a read from a table or a record it leads to. An
// instruction of its own, since the compiler drops __builtin_prefetch from loops doing nothing else.
inline void PrefetchLine(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

void* BigTableAllocate(std::size_t bytes);
void BigTableFree(void* block, std::size_t bytes);

template <class T>
struct BigTableAllocator {
  using value_type = T;
  BigTableAllocator() = default;
  template <class U>
  BigTableAllocator(const BigTableAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(BigTableAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { BigTableFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BigTableAllocator<U>&) const { return true; }
};

}  // namespace qur
