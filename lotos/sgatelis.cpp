// lotos/sgatelis.cpp
#include "lotos/sgatelis.h"

#include <limits>
#include <string>

#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/util.h"
#include "lotos/spretty.h"

namespace qur {
namespace {
// Provides lists of gate ids as linked cells, and sets of gate ids on top of the general set
// routines. NewCell is the one source of list cells: it checks the gate, counts new storage and
// stamps a fresh serial, and gate_list_free returns cells to the pool. Lists grow at the head, so
// gates added one by one are read back last first. The two reference sets for interleaving and
// full synchronisation are made once and kept in the module state.
constexpr int GateListCellBytes = 6;  // a gate id and a link

struct State {
  Pool<gate_list_record> cells;  // released cells are reused, never given back
  int kind = 0;                  // record-kind index of "gate_list"
  std::uint32_t last_serial = 0;
  gate_set interleave = nullptr;  // made on first use (never empty once made)
  gate_set full_sync = nullptr;
};
State g;

gate_list NewCell(gate_id gate) {
  sgatelis_Check(gate < 0 || gate > NoGate, [&] { return "gate id out of range in gate list: " + IntToStr(gate); });
  // Asked before Get, because afterwards the answer would be about the following cell.
  bool from_heap = g.cells.WillGrow();  // only new storage counts in the statistics
  gate_list cell = g.cells.Get();
  if (from_heap) CountAllocation(g.kind);
  cell->gate = gate;
  // A wrapped serial would give two lists one identity.
  sgatelis_Check(g.last_serial == std::numeric_limits<std::uint32_t>::max(), "too many gate list cells made");
  // The first cell gets serial 1. A reused cell gets a new serial as well, so it is not taken for
  // the list that held it before.
  cell->serial = ++g.last_serial;
  return cell;
}

// Every name but the last is one word with ", " appended, so the writer may break after a comma.
void PrintName(pretty_file out, gate_id gate, bool last) {
  pretty_word(out, last ? gate_name(gate) : gate_name(gate) + ", ");
}
}  // namespace

void sgatelis_Init() {
  g = State{};
  g.kind = RegisterRecordType("gate_list", GateListCellBytes);
}

void sgatelis_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("sgatelist", message.Text());
}

void gate_list_add(gate_list& list, gate_id gate) {
  gate_list cell = NewCell(gate);
  cell->next = list;
  list = cell;
}

int gate_list_length(gate_list list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

bool gate_list_member(gate_list list, gate_id gate) {
  for (; list != nullptr; list = list->next) {
    if (list->gate == gate) return true;
  }
  return false;
}

gate_list gate_list_last(gate_list list) {
  if (list == nullptr) return nullptr;
  while (list->next != nullptr) list = list->next;
  return list;
}

bool gate_list_equal(gate_list a, gate_list b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (a->gate != b->gate) return false;
  }
  // The loop stops as soon as either list ends; only when both have ended are the lengths equal.
  return a == nullptr && b == nullptr;
}

gate_list gate_list_copy(gate_list list) {
  gate_list copy = nullptr;
  // Each gate is put in front of the copy, so the order is reversed: 3, 5, 7 becomes 7, 5, 3.
  for (gate_list p = list; p != nullptr; p = p->next) gate_list_add(copy, p->gate);
  sgatelis_Check(gate_list_length(copy) != gate_list_length(list), "gate_list_copy - error");
  return copy;
}

gate_list gate_list_invisible(gate_list list) {
  gate_list result = nullptr;
  // Only the length of the list counts here; its gates are not read.
  for (gate_list p = list; p != nullptr; p = p->next) gate_list_add(result, gate_i);
  sgatelis_Check(gate_list_length(result) != gate_list_length(list), "gate_list_invisible - error");
  return result;
}

gate_list gate_list_delta() {
  gate_list list = nullptr;
  gate_list_add(list, gate_delta);
  return list;
}

void gate_list_free(gate_list& list) {
  while (list != nullptr) {
    gate_list next = list->next;
    list->next = nullptr;
    g.cells.Put(list);
    list = next;
  }
}

void gate_list_print(pretty_file out, gate_list list) {
  for (; list != nullptr; list = list->next) PrintName(out, list->gate, list->next == nullptr);
}

gate_set gate_list_to_set(gate_list list) {
  gate_set set = EmptySet();
  // A gate that is listed twice enters the set once, and the list order is lost.
  for (; list != nullptr; list = list->next) IncludeElem(set, list->gate);
  return set;
}

bool gate_set_equal(gate_set a, gate_set b) { return EqualSets(a, b); }

bool gate_set_member(gate_set set, gate_id gate) { return InSet(set, gate); }

void gate_set_add(gate_set& set, gate_id gate) { IncludeElem(set, gate); }

gate_set gate_set_delta() {
  gate_set set = EmptySet();
  IncludeElem(set, gate_delta);
  return set;
}

gate_set gate_set_visible() {
  gate_set set = MakeRangeSet(0, MaxGate);
  // Three reserved ids are taken out of the full range; gate_delta is not among them, so it counts
  // as visible here.
  ExcludeElem(set, gate_i);
  ExcludeElem(set, gate_error);
  ExcludeElem(set, gate_catastrophe);
  return set;
}

bool gate_set_is_interleave(gate_set set) {
  // The set made here serves all later calls, so it must not be changed or cleared.
  if (g.interleave == nullptr) g.interleave = gate_set_delta();
  return EqualSets(set, g.interleave);
}

bool gate_set_is_full_sync(gate_set set) {
  if (g.full_sync == nullptr) g.full_sync = gate_set_visible();
  return EqualSets(set, g.full_sync);
}

bool gate_set_for_all(gate_set set, gate_predicate predicate, std::int32_t argument) {
  // TakeFirst removes what it returns, so the walk uses up a copy and leaves the caller's set
  // whole.
  gate_set rest = CopySet(set);
  while (!IsEmptySet(rest)) {
    if (!predicate(static_cast<gate_id>(TakeFirst(rest)), argument)) {
      // On an early stop the copy can still hold gates and has to be cleared; after a full walk it
      // is already empty.
      ClearSet(rest);
      return false;
    }
  }
  return true;
}

void gate_set_print(pretty_file out, gate_set set) {
  gate_set rest = CopySet(set);
  while (!IsEmptySet(rest)) {
    gate_id gate = static_cast<gate_id>(TakeFirst(rest));
    // The gate has already been taken out, so an empty rest marks the last name, which gets no
    // comma.
    PrintName(out, gate, IsEmptySet(rest));
  }
}

}  // namespace qur
