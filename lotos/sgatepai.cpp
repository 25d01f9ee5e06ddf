// lotos/sgatepai.cpp
#include "lotos/sgatepai.h"

#include <array>
#include <string>

#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/util.h"
#include "lotos/spretty.h"

namespace qur {

// Builds, interns and composes gate relabellings as sorted linked lists of from/to pairs.
// gpl_allocate turns two parallel gate lists into a pair list, gpl_intern maps equal lists to one
// index, and later operations fetch their list through that index. sgatepai_Init must run first:
// it interns the empty list as index 1, on which the shortcuts of gpl_compose rest.
gpl_index gpl_identity = 1;

namespace {
constexpr int PairCellBytes = 8;                   // two gate ids and a link
constexpr int GplTableBytes = MaxGplIndex * 4;     // the list heads, as the statistics show it
constexpr std::string::size_type MaxPairText = 80;  // printed text of one cell

struct State {
  Pool<gate_pair_record> cells;  // cells are never released: an interned list lives for the run
  int cell_kind = 0;
  std::array<gate_pair_list, MaxGplIndex + 1> table{};  // entries 1..count
  int count = 0;
};
State g;

gate_pair_list gpl_cell_new(gate_id from, gate_id to, gate_pair_list next) {
  gate_pair_list cell = g.cells.Get();
  CountAllocation(g.cell_kind);
  cell->from = from;
  cell->to = to;
  cell->next = next;
  return cell;
}

void CheckIndex(gpl_index index) {
  sgatepai_Check(index < 1 || index > MaxGplIndex, [&] { return "relabelling index out of range: " + IntToStr(index); });
}

// Keeps the list ascending by from, with no from twice. The walk ends at the last cell whose from
// is not above the new one, so a duplicate can only be that cell: the same to is ignored, a
// different one halts. Inserting 5 into 2, 7 ends at 2 and links the new cell behind it.
void gpl_insert(gate_pair_list& list, gate_id from, gate_id to) {
  if (list == nullptr || from < list->from) {
    list = gpl_cell_new(from, to, list);
    return;
  }
  gate_pair_list p = list;
  while (p->next != nullptr && p->next->from <= from) p = p->next;
  if (p->from == from) {
    sgatepai_Check(p->to != to, "same argument not allowed with different result in gatepairlist");
    return;
  }
  p->next = gpl_cell_new(from, to, p->next);
}

// The image of a cell of the second relabelling under the whole first one.
void gpl_compose_pair(gate_pair_list& result, const gate_pair_record& p, gate_pair_list first) {
  for (gate_pair_list q = first; q != nullptr; q = q->next) {
    if (q->from == p.to) {
      // A pair that leads back to its own gate is dropped, as lists hold no identity pairs: 3 to 5
      // followed by 5 to 3 leaves 3 unrenamed.
      if (q->to != p.from) gpl_insert(result, p.from, q->to);
      return;
    }
  }
  gpl_insert(result, p.from, p.to);
}
}  // namespace

void sgatepai_Init() {
  g = State{};
  g.cell_kind = RegisterRecordType("gate_pair_list", PairCellBytes);
  CountAllocation(RegisterRecordType("gate_table", GplTableBytes));
  gpl_identity = gpl_intern(nullptr);
}

void sgatepai_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("sgatepair", message.Text());
}

gate_pair_list gpl_allocate(gate_list source, gate_list target) {
  sgatepai_Check(target == nullptr && source != nullptr, "invalid pointer1 in gpl_allocate");
  sgatepai_Check(source == nullptr && target != nullptr, "invalid pointer2 in gpl_allocate");
  sgatepai_Check(gate_list_length(source) != gate_list_length(target), "arg count <> res count");
  gate_pair_list list = nullptr;
  for (; source != nullptr; source = source->next, target = target->next) {
    // Leaving out identity pairs makes relabellings of equal effect compare equal: sources 3, 4
    // with targets 3, 7 give just 4 to 7.
    if (source->gate != target->gate) gpl_insert(list, source->gate, target->gate);
  }
  return list;
}

// Stores the list itself, not a copy, so the caller must not change it afterwards. The table limit
// of 251 keeps the index within its 8 bits.
gpl_index gpl_intern(gate_pair_list list) {
  for (int k = 1; k <= g.count; ++k) {
    if (gpl_equal(g.table[k], list)) return static_cast<gpl_index>(k);
  }
  sgatepai_Check(g.count >= MaxGplIndex,
                 "too many different relabellings. Limit = " + IntToStr(MaxGplIndex));
  g.table[++g.count] = list;
  return static_cast<gpl_index>(g.count);
}

gate_pair_list gpl_table_get(gpl_index index) {
  CheckIndex(index);
  return g.table[index];
}

int gpl_length(gate_pair_list list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

bool gpl_equal(gate_pair_list a, gate_pair_list b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (a->from != b->from || a->to != b->to) return false;
  }
  return a == nullptr && b == nullptr;
}

// Merges both lists by from. A gate renamed by second has its image sent on through first; a gate
// renamed by first alone keeps that pair. With second 2 to 3 and first 3 to 4, the result is 2 to
// 4 and 3 to 4.
gpl_index gpl_compose(gpl_index first, gpl_index second) {
  if (first == gpl_identity) return second;
  if (second == gpl_identity) return first;
  gate_pair_list q_list = gpl_table_get(first);
  gate_pair_list p = gpl_table_get(second);
  // q moves along with the merge, while q_list stays at the head because gpl_compose_pair searches
  // the whole list.
  gate_pair_list q = q_list;
  gate_pair_list result = nullptr;
  while (p != nullptr || q != nullptr) {
    if (q == nullptr || (p != nullptr && p->from < q->from)) {
      gpl_compose_pair(result, *p, q_list);
      p = p->next;
    } else if (p != nullptr && p->from == q->from) {
      // The pair of the first relabelling for this gate is superseded.
      gpl_compose_pair(result, *p, q_list);
      p = p->next;
      q = q->next;
    } else {
      gpl_insert(result, q->from, q->to);
      q = q->next;
    }
  }
  return gpl_intern(result);
}

gate_id gpl_apply(gate_id gate, gpl_index index) {
  for (gate_pair_list p = gpl_table_get(index); p != nullptr && p->from <= gate; p = p->next) {
    if (p->from == gate) return p->to;
  }
  return gate;
}

// A gate with no pair maps to itself and so counts as an image. With the single pair 2 to 3, gates
// 3 and 9 are in the image and 2 is not.
bool gpl_in_image(gate_id gate, gpl_index index) {
  bool renamed = false;
  for (gate_pair_list p = gpl_table_get(index); p != nullptr; p = p->next) {
    if (p->to == gate) return true;
    if (p->from == gate) renamed = true;
  }
  return !renamed;
}

void gpl_print(pretty_file out, gpl_index index) {
  for (gate_pair_list p = gpl_table_get(index); p != nullptr; p = p->next) {
    std::string text = (gate_name(p->to) + "/" + gate_name(p->from)).substr(0, MaxPairText);
    pretty_word(out, p->next == nullptr ? text : text + ", ");
  }
}

}  // namespace qur
