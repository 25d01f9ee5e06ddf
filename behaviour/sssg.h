// behaviour/sssg.h
// The state-space generator: explores the states of the root process depth-first, numbering states
// in discovery order from 1 and actions in the order their transitions are first traversed.
// Owns the root state, the state counter, the incomplete flag and the stack of transitions.
#pragma once
#include <cstdint>
#include <string_view>

#include "behaviour/sstates.h"

namespace qur {

void sssg_Init();
void sssg_Check(bool failed, std::string_view message);

// Root
void set_root_process(bexpr body);
void state_space_reset();
bool root_defined();
state root_state();
bool lts_incomplete();

// Expansion of one state, for the generator and the simulator
void expand_state(state s, bool& incomplete);
void simulate_state(state s, data_table& display_data);
// A state the simulator steps to: simulated, and when it has no data of its own it keeps a copy
// of display_data to show, beside the store, so that it shows the same however it is reached.
void simulate_target(state s, data_table& display_data);
// What DATA shows for s: the copy kept when the simulator first stepped to it, else its data.
data_table state_shown_data(state s);

// Generation; progress marks and the size lines go to standard output.
void generate_lts();
void generate_state_space();
void print_lts_size();
// Arcs between numbered states that the walk did not follow (it stopped at a catastrophe, or the
// simulator explored them) get their actions numbered too, so that each is written with its symbol.
void number_untraversed_actions();
void show_progress(std::int32_t n);

// Sizes: numbered states, transitions between numbered states, actions with i.
struct lts_size {
  std::int32_t states = 0;
  std::int32_t transitions = 0;
  std::int32_t actions = 0;
};
lts_size ss_size();

}  // namespace qur
