// foundation/memstat.cpp
#include "foundation/memstat.h"

#include <array>
#include <limits>

#include "foundation/flavour.h"
#include "foundation/halt.h"

namespace qur {
namespace {

struct State {
  // The kind with index i is kept in entries[i - 1]; only the first used entries are registered.
  std::array<RecordTypeEntry, MaxRecordTypes> entries;
  int used = 0;
};
State g;

// Also refuses the 0 that FindRecordType gives for an unknown name, and every index while the
// table is empty.
void CheckIndex(int index) {
  memstat_Check(index < 1 || index > g.used, "record kind index out of range");
}

}  // namespace

// The Windows forms keep every call and count nothing; their qurssg prints no statistics.
void memstat_Init() {
  if constexpr (!WindowsFlavour) g = State{};
}

void memstat_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("memstat", message);
}

int FindRecordType(std::string_view name) {
  for (int i = 1; i <= g.used; ++i) {
    if (g.entries[i - 1].name == name) return i;
  }
  return 0;
}

int RegisterRecordType(std::string_view name, std::int32_t size) {
  if constexpr (WindowsFlavour) return 0;
  int index = FindRecordType(name);
  if (index == 0) {
    memstat_Check(g.used == MaxRecordTypes, "more than 100 record kinds");
    index = ++g.used;
    g.entries[index - 1] = RecordTypeEntry{std::string(name), 0, 0};
  }
  g.entries[index - 1].size = size;
  return index;
}

void CountAllocation(int index) {
  if constexpr (WindowsFlavour) return;
  CheckIndex(index);
  std::int32_t& count = g.entries[index - 1].count;
  memstat_Check(count == std::numeric_limits<std::int32_t>::max(), "allocation count beyond 32 bits");
  ++count;
}

int RecordTypeCount() { return g.used; }

// The reference points into the table itself, so later counts show through it.
const RecordTypeEntry& RecordType(int index) {
  CheckIndex(index);
  return g.entries[index - 1];
}

}  // namespace qur
