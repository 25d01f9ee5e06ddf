// foundation/bigtable.cpp
#include "foundation/bigtable.h"

#include <cstdlib>
#include <new>

#include "foundation/host.h"

namespace qur {
namespace {
constexpr std::size_t HugePage = std::size_t{2} << 20;
}

void* BigTableAllocate(std::size_t bytes) {
  if (bytes < HugePage) return ::operator new(bytes);
  const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
  void* block = std::aligned_alloc(HugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  HostAdviseHugePages(block, rounded);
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
