// lotos/sgatelis.h
// Gate lists (ordered, may repeat a gate) and gate sets (interval sets of gate ids), with the
// synchronisation sets of interleaving and full synchronisation. Owns every gate-list cell.
#pragma once
#include <cstdint>
#include <string_view>

#include "foundation/halt.h"
#include "lotos/sgates.h"
#include "lotos/spretty.h"
#include "lts/ips_unit.h"

namespace qur {

struct gate_list_record {
  gate_id gate = 0;
  gate_list_record* next = nullptr;
  std::uint32_t serial = 0;  // creation number: the identity of a list (its first cell) in hashes
};
using gate_list = gate_list_record*;  // the first cell; nil is the empty list
using gate_set = IpsSet;

void sgatelis_Init();
void sgatelis_Check(bool failed, CheckMessage message);

// Lists
void gate_list_add(gate_list& list, gate_id gate);  // new cell in front
int gate_list_length(gate_list list);
bool gate_list_member(gate_list list, gate_id gate);
gate_list gate_list_last(gate_list list);
bool gate_list_equal(gate_list a, gate_list b);
gate_list gate_list_copy(gate_list list);       // reverse order
gate_list gate_list_invisible(gate_list list);  // as many cells, each holding i
gate_list gate_list_delta();
void gate_list_free(gate_list& list);
void gate_list_print(pretty_file out, gate_list list);

// Sets
gate_set gate_list_to_set(gate_list list);
bool gate_set_equal(gate_set a, gate_set b);
bool gate_set_member(gate_set set, gate_id gate);
void gate_set_add(gate_set& set, gate_id gate);
gate_set gate_set_delta();    // {$delta}: the synchronisation set of "|||"
gate_set gate_set_visible();  // 0..1000 less i, $error, $catastrophe: that of "||"
bool gate_set_is_interleave(gate_set set);
bool gate_set_is_full_sync(gate_set set);
using gate_predicate = bool (*)(gate_id gate, std::int32_t argument);
// TRUE when the predicate holds for every gate, visited in ascending order; stops at the first FALSE.
bool gate_set_for_all(gate_set set, gate_predicate predicate, std::int32_t argument);
void gate_set_print(pretty_file out, gate_set set);

}  // namespace qur
