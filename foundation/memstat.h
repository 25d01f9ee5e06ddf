// foundation/memstat.h
// The table of record kinds that the modules take from the heap: each kind's name, record size and
// number of records allocated so far (records reused from a free list are not counted).
// Sizes are the fixed figures each module registers, not sizeof, so the report is the same everywhere.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qur {

inline constexpr int MaxRecordTypes = 100;

struct RecordTypeEntry {
  std::string name;
  std::int32_t size = 0;  // bytes; wider than 16 bits, since "gate_table" takes 41041
  std::int32_t count = 0;
};

void memstat_Init();  // empties the table
void memstat_Check(bool failed, std::string_view message);

// The index (from 1) of the kind with exactly that name; 0 when it is not registered.
int FindRecordType(std::string_view name);
// Adds the kind when it is new (count 0); sets its size in both cases; returns its index.
// The Windows flavour keeps the table empty: this returns 0, and CountAllocation and memstat_Init
// do nothing.
int RegisterRecordType(std::string_view name, std::int32_t size);
void CountAllocation(int index);

// The report
int RecordTypeCount();                        // kinds registered, in registration order
const RecordTypeEntry& RecordType(int index);  // 1..RecordTypeCount()

}  // namespace qur
