// lotos/sfileid.cpp
#include "lotos/sfileid.h"

#include <array>

#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Keeps external file names in a fixed array, in order of registration. An id is the array index
// plus one, so the first name sits in slot 0 under id 1, and 0 is never valid. sfileid_Init
// empties the table, after which ids given out earlier no longer name an entry.
struct State {
  std::array<std::string, MaxFileId> table;
  int count = 0;
};
State g;

}  // namespace

void sfileid_Init() {
  CheckMemory();
  g = State{};
}

void sfileid_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("sfileid", message);
}

file_id register_file_id(std::string_view name) {
  sfileid_Check(name.size() > static_cast<std::size_t>(MaxFileIdName),
                "string too long: max len = " + IntToStr(MaxFileIdName));
  // A 21st id would name no entry: stop rather than share or wrap one.
  sfileid_Check(g.count >= MaxFileId, "too many external files: max = " + IntToStr(MaxFileId));
  g.table[g.count] = LowerStr(name);
  return ++g.count;
}

const std::string& file_id_name(file_id id) {
  sfileid_Check(id < 1 || id > g.count, "file id out of range: " + IntToStr(id));
  return g.table[id - 1];
}

}  // namespace qur
