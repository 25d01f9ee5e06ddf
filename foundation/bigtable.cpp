// foundation/bigtable.cpp
#include "foundation/bigtable.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace qur {
namespace {
constexpr std::size_t HugePage = std::size_t{2} << 20;
}

void* BigTableAllocate(std::size_t bytes) {
  if (bytes < HugePage) return ::operator new(bytes);
  const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
  void* block = std::aligned_alloc(HugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: where huge pages are off the table works the same on small pages.
  madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void BigTableFree(void* block, std::size_t bytes) {
  if (bytes < HugePage) {
    ::operator delete(block);
  } else {
    std::free(block);
  }
}

}  // namespace qur
