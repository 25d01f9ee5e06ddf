// foundation/memreport.h
// The report of the dynamic memory each record kind took, in the order the kinds were registered.
#pragma once

namespace qur {

void PrintMemoryStatistics();

}  // namespace qur
