// lotos/sgatepai.h
// Relabellings: sorted from/to pair lists interned in a table of at most 251 and referred to by
// index; hiding is a relabelling to i. Owns the pair cells and the table; interned lists never change.
#pragma once
#include <cstdint>
#include <string_view>

#include "foundation/halt.h"
#include "lotos/sgatelis.h"

namespace qur {

struct gate_pair_record {
  gate_id from = 0;
  gate_id to = 0;
  gate_pair_record* next = nullptr;
};
// Ascending in from, no from twice, no from equal to its to; nil is the identity.
using gate_pair_list = gate_pair_record*;
using gpl_index = std::uint8_t;
inline constexpr int MaxGplIndex = 251;

extern gpl_index gpl_identity;  // the empty list, interned first (1)

void sgatepai_Init();
void sgatepai_Check(bool failed, CheckMessage message);

// Building and interning
gate_pair_list gpl_allocate(gate_list source, gate_list target);  // i-th source gate to i-th target gate
gpl_index gpl_intern(gate_pair_list list);
gate_pair_list gpl_table_get(gpl_index index);
int gpl_length(gate_pair_list list);
bool gpl_equal(gate_pair_list a, gate_pair_list b);

// Use
gpl_index gpl_compose(gpl_index first, gpl_index second);  // second applied first, then first
gate_id gpl_apply(gate_id gate, gpl_index index);
bool gpl_in_image(gate_id gate, gpl_index index);  // some gate is sent to this one
void gpl_print(pretty_file out, gpl_index index);   // new/old, ...

}  // namespace qur
