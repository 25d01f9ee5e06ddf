// behaviour/strgen.h
// The operational semantics: the outgoing transitions of a state, derived from those of its operand
// states, which are computed first through an explicit phase stack. Owns the phase stack.
#pragma once
#include <string_view>

#include "behaviour/sstates.h"

namespace qur {

enum strgen_mode { generation_mode = 0, simulation_mode = 1 };

void strgen_Init();  // registers "state_space_stack"
// Checked on every step: the test is inline, the halt is not.
[[noreturn]] void strgen_Halt(std::string_view message);
inline void strgen_Check(bool failed, std::string_view message) {
  if (failed) [[unlikely]]
    strgen_Halt(message);
}

// Computes the transitions of the state and of every operand state below it that has none yet.
// In generation mode a composition that only the relabelling above it reads is left without a
// list of its own; it gets one when anything else takes it up.
// A $CATASTROPHE state met on the way sets incomplete. In simulation mode, display_data is given
// the data of each state that holds more slots than it (the caller owns display_data).
void compute_state_transitions(state s, bool& incomplete, strgen_mode mode, data_table& display_data);

// The two steps for one state, exposed for the generator's tests.
void get_substates(state s, state& left, state& right, bool& incomplete);
void compute_transitions(state s, state left, state right);

}  // namespace qur
