// foundation/prefetch.h
// The early request for memory that the stores' probes and walks use.
#pragma once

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

}  // namespace qur
