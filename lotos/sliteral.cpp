// lotos/sliteral.cpp
#include "lotos/sliteral.h"

#include <array>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {
namespace {

constexpr int TableSize = LastLiteralId - FirstLiteralId + 1;

struct State {
  std::array<std::string, TableSize> table;
  int next_free = FirstLiteralId;  // wider than an id, so a full table cannot wrap it
};
State g;

}  // namespace

void sliteral_Init() {
  CheckMemory();
  g = State{};
}

void sliteral_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("sliteral", message.Text());
}

literal_id literal_lookup(std::string_view text) {
  const std::string key = UpperStr(text);
  for (int id = FirstLiteralId; id < g.next_free; ++id) {
    if (g.table[id - FirstLiteralId] == key) return static_cast<literal_id>(id);
  }
  return NoLiteral;
}

literal_id literal_add(std::string_view text) {
  // Checked before the lookup: a long text is refused even when its first 40 characters are known.
  sliteral_Check(text.size() > static_cast<std::size_t>(MaxLiteralLength),
                 "string too long: max len = " + IntToStr(MaxLiteralLength));
  const literal_id found = literal_lookup(text);
  if (found != NoLiteral) return found;
  if (g.next_free > LastLiteralId) {
    ConsoleLine("Error: too many string literals. Limit = " + IntToStr(LastLiteralId));
    HaltProgram(ExitNormal);
  }
  // Stored in capitals, as the lookup compares in capitals: a text with small letters must find
  // its entry again instead of taking a new id each time.
  g.table[g.next_free - FirstLiteralId] = UpperStr(text);
  return static_cast<literal_id>(g.next_free++);
}

const std::string& literal_name(literal_id id) {
  sliteral_Check(id < FirstLiteralId || id > LastLiteralId, [&] { return "literal id out of range: " + IntToStr(id); });
  return g.table[id - FirstLiteralId];
}

}  // namespace qur
