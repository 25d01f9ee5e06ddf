// behaviour/sbehcons.h
// The constructors of behaviour expressions. Each applies the simplifying laws of its operator
// before it asks the store for the node, so behaviours equal by those laws are one node (one state).
#pragma once
#include <cstdint>
#include <string_view>

#include "behaviour/sbehexpr.h"

namespace qur {

void sbehcons_Init();

bool is_internal_prefix(bexpr node);

bexpr bexpr_stop();
bexpr bexpr_error();
bexpr bexpr_catastrophe();
bexpr bexpr_action(gate_id gate, offer_list offers, vexpr aux_value_1, vexpr aux_value_2, bexpr continuation);
bexpr bexpr_exit(offer_list offers);  // $delta with the offers, then stop
bexpr bexpr_internal_prefix(bexpr body);
bexpr bexpr_rename(gpl_index relabelling, bexpr body);
// True, with the lookup prepared, when bexpr_rename(relabelling, body) looks first for the node of
// lookup.templ: a caller asks early for what that lookup reads (bexpr_lookup_prefetch) and then
// finishes with bexpr_rename_make, which gives what bexpr_rename would. Changes nothing.
bool bexpr_rename_prepare(gpl_index relabelling, bexpr body, bexpr_lookup& lookup);
bexpr bexpr_rename_make(const bexpr_lookup& lookup);
bexpr bexpr_relabel_gates(gate_list gates, gate_list new_gates, bexpr body);
bexpr bexpr_hide(gate_list gates, bexpr body);
bexpr bexpr_choice(bexpr a, bexpr b);
bexpr bexpr_guard(vexpr condition, bexpr body);
// The node keeps the set it is given; when an equal node exists the set is not used.
bexpr bexpr_parallel(gate_set sync_set, bexpr a, bexpr b);
// bexpr_parallel in two steps: the node a law gives, or nil and the lookup prepared (lookup fresh)
// that bexpr_lookup_make then finishes.
bexpr bexpr_parallel_prepare(gate_set sync_set, bexpr a, bexpr b, bexpr_lookup& lookup);
bexpr bexpr_interleave(bexpr a, bexpr b);
bexpr bexpr_full_sync(bexpr a, bexpr b);
bexpr bexpr_sync_on(gate_list gates, bexpr a, bexpr b);
bexpr bexpr_disable(bexpr a, bexpr b);
// bexpr_let writes a "Reduction rule:" line for each law it applies (the parser's); the quiet one
// (the transition computation's) writes none and moves an internal prefix of the body out.
bexpr bexpr_let(int slot, literal_id var_name, vexpr value, bexpr body);
bexpr bexpr_let_quiet(int slot, literal_id var_name, vexpr value, bexpr body);
bexpr bexpr_value_choice(vexpr variable, bexpr body);
bexpr bexpr_ranged_sum(int slot, bexpr body, int current, int high);
bexpr bexpr_state_node(int file, int state_number, bexpr body);
bexpr bexpr_lts_node(int file, int node_number, bexpr body);
bexpr bexpr_process_call(literal_id callee, gate_list actual_gates, int caller_number, int arg_base);

}  // namespace qur
