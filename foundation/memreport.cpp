// foundation/memreport.cpp
#include "foundation/memreport.h"

#include <cstdint>
#include <string>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/util.h"

namespace qur {

namespace {

constexpr std::int64_t MaxTotal = INT32_MAX;  // the report's figures are 32-bit

}  // namespace

void PrintMemoryStatistics() {
  ConsoleLine("");
  ConsoleLine("DYNAMICAL MEMORY ALLOCATION STATISTICS");
  ConsoleLine(std::string(38, '-'));
  std::int64_t total = 0;
  for (int i = 1; i <= RecordTypeCount(); ++i) {
    const RecordTypeEntry& kind = RecordType(i);
    // A kind that was registered but never allocated gets no line.
    if (kind.count <= 0) continue;
    // Widened before multiplying: 100000 records of 41041 bytes make 4104100000, which a 32-bit
    // product could not hold.
    std::int64_t size = static_cast<std::int64_t>(kind.count) * kind.size;
    total += size;
    // Checked before the line is written and after each addition, so the sum is tested long before
    // 64 bits could overflow.
    memstat_Check(size > MaxTotal || total > MaxTotal, "accumulated size beyond 32 bits");
    ConsoleLine(IntToStr(kind.count) + " " + kind.name + "s, accumulated size " + IntToStr(size));
  }
  ConsoleLine("total size = " + IntToStr(total));
}

}  // namespace qur
