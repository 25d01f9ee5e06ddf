// behaviour/sstates.h
// The generated LTS and the part of it the simulator has explored: states (a behaviour with its
// variable environment), actions (LTS symbols) and the outgoing transitions of each state.
// Owns the three record kinds; states and actions keep their creation order, which reaches the file.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include <vector>
#include "behaviour/sbehexpr.h"

#include "foundation/blockstore.h"
#include "foundation/prefetch.h"
#include "lotos/sdatat.h"
#include "lotos/sgates.h"

namespace qur {

struct state_record;
struct action_record;
struct transition_record;
using state = state_record*;
using action = action_record*;  // nil is the internal action i
using transition = transition_record*;

// Transitions, states and actions lie in stores of numbered records (1 up; 0 is none), and a
// transition holds the numbers, which halves it.
struct transition_record {
  std::uint32_t action = 0;  // 0 is the internal action i
  std::uint32_t target = 0;
  std::uint32_t next = 0;
};

struct state_record {
  std::int32_t id = 0;  // 0 new, -1..-4 while its transitions are computed, > 0 its LTS node number
  std::int16_t data_size = 0;  // before the behaviour, so the record has no gaps
  bool shared_tail = false;    // the list ends in another state's list: it gets no transition more
  bool indexed_arcs = false;   // the store keeps its (action, target) pairs, since the list is long
  bexpr behaviour = nullptr;
  data_table data = nullptr;
  // Beside the fields above, the store keeps what makes lookups cheap.
  std::uint32_t transitions = 0;  // the first and the last of its list
  std::uint32_t last_transition = 0;
  std::int32_t transition_count = 0;
  std::uint32_t serial = 0;  // its number in the store: the states are listed in that order
};

struct action_record {
  std::int32_t id = 0;  // 0 until the generator numbers it
  gate_id gate = 0;
  std::int16_t offer_count = 0;
  sort_table sorts = nullptr;
  data_table values = nullptr;
  action next = nullptr;
  action prev = nullptr;
  std::uint32_t serial = 0;  // its number in the store
};

inline constexpr std::int32_t MaxActions = 32000;

void sstates_Init();
// Checked on every step: the test is inline, the halt is not.
[[noreturn]] void sstates_Halt(std::string_view message);
inline void sstates_Check(bool failed, std::string_view message) {
  if (failed) [[unlikely]]
    sstates_Halt(message);
}

// Store
void state_space_create();
void state_space_clear();
// One more at every create and clear: a state serial of another epoch may now be another state's.
std::uint64_t state_space_epoch();

// States
// Whether a lookup can find a state of the behaviour made before: a choice over values gets a new
// one each time.
inline bool state_found_again(bexpr behaviour) { return behaviour->op != value_choice_op; }
state state_find_or_new(bexpr behaviour, std::int16_t data_size, data_table data);
state state_new(bexpr behaviour, std::int16_t data_size, data_table data);
// The serial of the state state_find_or_new gives: a state found through its node is not read.
std::uint32_t state_serial_find_or_new(bexpr behaviour, std::int16_t data_size, data_table data);
// Asks the processor early for the index slot state_find_or_new will read; changes nothing.
void state_prefetch(bexpr behaviour, std::int16_t data_size, data_table data);
// The serial of the state without data of a composition node relabelled, kept by the node since
// the state was found; 0 when not known. Only a composition that is a stored state's behaviour
// keeps one, and a clear of the store forgets them.
inline std::uint32_t relabelled_state_known(bexpr composition, gpl_index relabelling) {
  return composition->op == parallel_op && composition->relabelled_by == relabelling ? composition->relabelled_state
                                                                                     : 0;
}
void relabelled_state_keep(bexpr composition, gpl_index relabelling, std::uint32_t serial);
std::int32_t state_id(state s);
bexpr state_bexpr(state s);
data_table state_data(state s);
std::int16_t state_data_size(state s);
void state_id_set(state s, std::int32_t number);  // only while the id is 0 or negative
state state_with_id(std::int32_t number);
inline std::uint32_t state_count();  // the serial of the newest state: serials count from 1
inline state first_state();          // nil when the list is empty
inline state next_state(state s);    // nil after the last

// Actions
action action_find_or_new(gate_id gate, std::int16_t offer_count, sort_table sorts, data_table values);
void action_number(action a);
std::int32_t action_count();  // the last number given out, plus one for i
std::int32_t action_id(action a);
gate_id action_gate(action a);
std::int16_t action_offer_count(action a);
sort_table action_sorts_copy(action a);
data_table action_values_copy(action a);
action first_action();
action next_action(action a);

// Changes with every numbered state, numbered action and added transition, and with every clear:
// a figure derived from the LTS is still right while this stays the same.
std::uint64_t lts_version();

// Transitions
void transition_add(state s, action a, state target);  // nil state: the sentinel
void transition_add_serial(state s, action a, std::uint32_t target);  // the target by its serial
// A transition as its record holds it: the action's serial (0 for i) and the target's.
struct arc_numbers {
  std::uint32_t action = 0;
  std::uint32_t target = 0;
};
inline std::uint32_t action_serial(action a) { return a == nullptr ? 0 : a->serial; }
// The arcs as s's whole list, in order, each repeat left out: what one transition_add_serial after
// the other gives, in one go. s has no transition yet.
void transitions_add_all(state s, std::span<const arc_numbers> arcs);
void transitions_copy(state to, state from);
// The transitions of from after to's own, as transitions_copy gives them. When none of from's is
// one of to's own, to's list continues into from's list instead of copying it: from's list must
// be complete, and to gets no transition after this.
void transitions_share(state to, state from);
inline transition state_transitions(state s);  // nil state: the sentinel
inline transition transition_next(transition t);
inline state transition_target(transition t);
inline action transition_action(transition t);
inline gate_id transition_gate(transition t);
sort_table transition_sorts(transition t);
data_table transition_data(transition t);
std::int16_t transition_data_size(transition t);

// The stores as the reads above and the walks below see them; only the store changes them.
namespace sstates_view {
extern const BlockStore<state_record>& states;
extern const BlockStore<transition_record>& transitions;
extern const std::vector<action>& actions;  // by serial, nil for 0
extern const state_record& sentinel;
extern const std::vector<std::uint64_t>& numbered;  // bit n: state n has its LTS number
inline transition TransitionOf(std::uint32_t number) { return number == 0 ? nullptr : transitions.At(number); }
inline state StateOf(std::uint32_t serial) { return serial == 0 ? nullptr : states.At(serial); }
}  // namespace sstates_view

inline std::uint32_t state_count() { return sstates_view::states.Count(); }
inline state first_state() { return sstates_view::states.Count() == 0 ? nullptr : sstates_view::states.At(1); }
inline state next_state(state s) {
  return s->serial < sstates_view::states.Count() ? sstates_view::states.At(s->serial + 1) : nullptr;
}
inline transition state_transitions(state s) {
  return sstates_view::TransitionOf(s == nullptr ? sstates_view::sentinel.transitions : s->transitions);
}
inline transition transition_next(transition t) { return t == nullptr ? nullptr : sstates_view::TransitionOf(t->next); }
inline state transition_target(transition t) { return t == nullptr ? nullptr : sstates_view::StateOf(t->target); }
// Whether the target has its LTS number, without reading the target (false: it may have it).
inline bool transition_target_numbered(transition t) {
  return (sstates_view::numbered[t->target >> 6] >> (t->target & 63)) & 1;
}
inline action transition_action(transition t) {
  sstates_Check(t == nullptr, "transition_action: nil pointer");
  return sstates_view::actions[t->action];
}
inline gate_id transition_gate(transition t) {
  sstates_Check(t == nullptr, "transition_gate: nil pointer");
  return t->action == 0 ? gate_i : sstates_view::actions[t->action]->gate;
}

// Walks in list order; each stops at the first false and returns whether it ran to the end.
template <class F>
bool for_each_state(F&& f) {
  for (state s = first_state(); s != nullptr; s = next_state(s))
    if (!f(s)) return false;
  return true;
}
template <class F>
bool for_each_action(F&& f) {
  for (action a = first_action(); a != nullptr; a = next_action(a))
    if (!f(a)) return false;
  return true;
}
template <class F>
bool for_each_transition(state s, F&& f) {
  for (transition t = state_transitions(s); t != nullptr; t = transition_next(t))
    if (!f(s, transition_action(t), transition_target(t))) return false;
  return true;
}
// Arcs between numbered states, state by state in list order, each state's in list order. States
// are listed as they were found and their transitions made as they were expanded, so the lists lie
// apart: the first transitions of the states some places ahead are asked for early, and the targets
// of the states a few places ahead, so reading the numbers rarely waits for memory.
template <class F>
void for_each_numbered_arc(F&& f) {
  constexpr int TargetsAhead = 8;
  constexpr int ListsAhead = 16;
  auto prefetch_list = [](state a) {
    if (a->id > 0 && a->transitions != 0) PrefetchLine(state_transitions(a));
  };
  auto prefetch_targets = [](state a) {
    if (a->id > 0)
      for (transition t = state_transitions(a); t != nullptr; t = transition_next(t))
        PrefetchLine(transition_target(t));
  };
  state list_ahead = first_state();
  for (int i = 0; i < ListsAhead && list_ahead != nullptr; ++i, list_ahead = next_state(list_ahead))
    prefetch_list(list_ahead);
  state ahead = first_state();
  for (int i = 0; i < TargetsAhead && ahead != nullptr; ++i, ahead = next_state(ahead)) prefetch_targets(ahead);
  for (state s = first_state(); s != nullptr; s = next_state(s)) {
    if (list_ahead != nullptr) {
      prefetch_list(list_ahead);
      list_ahead = next_state(list_ahead);
    }
    if (ahead != nullptr) {
      prefetch_targets(ahead);
      ahead = next_state(ahead);
    }
    if (s->id <= 0) continue;
    for (transition t = state_transitions(s); t != nullptr; t = transition_next(t))
      if (transition_target(t)->id > 0) f(s, t);
  }
}
template <class F>
bool for_each_arc(F&& f) {
  for (state s = first_state(); s != nullptr; s = next_state(s))
    if (!for_each_transition(s, f)) return false;
  return true;
}

}  // namespace qur
