// behaviour/sssg.cpp
#include "behaviour/sssg.h"

#include <unordered_map>
#include <vector>

#include "behaviour/strgen.h"
#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/prefetch.h"
#include "foundation/util.h"

namespace qur {

namespace {

struct State {
  state root = nullptr;
  std::int32_t state_counter = 0;
  bool done = false;
  bool incomplete = false;
  std::vector<transition> tstack;
  lts_size last_size;
  // The LTS version at which last_size was counted, and at which every arc between numbered
  // states last had its action numbered; 0 when never.
  std::uint64_t size_version = 0;
  std::uint64_t numbered_version = 0;
  // By state serial: the data shown for a state stepped to without data of its own. Kept out of
  // the state, whose data is part of its identity in the store.
  std::unordered_map<std::uint32_t, data_table> shown;
};
State g;

void tstack_push(transition t) { g.tstack.push_back(t); }

transition tstack_pop() {
  sssg_Check(g.tstack.empty(), "Can NOT pop from empty tstack");
  transition t = g.tstack.back();
  g.tstack.pop_back();
  return t;
}

void number_state(state s) {
  // Tested before the increment, which would otherwise overflow a signed integer.
  sssg_Check(g.state_counter == INT32_MAX, "more states than a state number holds");
  state_id_set(s, ++g.state_counter);
}

}  // namespace

void sssg_Init() { g = State{}; }

void sssg_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("sssg", message);
}

// Root

void set_root_process(bexpr body) {
  // The reset puts the former root back into the store as an unnumbered state; the new root is
  // then added, or found if it has the same behaviour.
  state_space_reset();
  g.root = state_find_or_new(body, 0, nullptr);
}

void state_space_reset() {
  for (auto& [serial, data] : g.shown) data_table_free(data);
  g.shown.clear();
  bexpr behaviour = g.root == nullptr ? nullptr : g.root->behaviour;
  state_space_clear();
  g.state_counter = 0;
  g.done = false;
  g.incomplete = false;
  g.root = behaviour == nullptr ? nullptr : state_find_or_new(behaviour, 0, nullptr);
}

bool root_defined() { return g.root != nullptr; }
state root_state() { return g.root; }
bool lts_incomplete() { return g.incomplete; }

// Expansion

namespace {

// A positive id marks a state as already expanded, so a second call changes nothing. The state is
// numbered even when its transitions came out incomplete, and g.incomplete then stays set until
// the next reset.
void expand(state s, bool& incomplete, strgen_mode mode, data_table& display_data) {
  if (s->id > 0) return;
  compute_state_transitions(s, incomplete, mode, display_data);
  number_state(s);
  if (incomplete) g.incomplete = true;
}

}  // namespace

void expand_state(state s, bool& incomplete) {
  data_table unused = nullptr;
  expand(s, incomplete, generation_mode, unused);
}

void simulate_state(state s, data_table& display_data) {
  bool incomplete = false;
  expand(s, incomplete, simulation_mode, display_data);
}

void simulate_target(state s, data_table& display_data) {
  simulate_state(s, display_data);
  if (s->data != nullptr || display_data == nullptr) return;
  auto [kept, fresh] = g.shown.try_emplace(s->serial, nullptr);
  if (!fresh) return;
  int n = 0;
  for (data_table d = display_data; d != nullptr; d = d->next) ++n;
  kept->second = data_table_new(n, display_data, n, 0);
}

data_table state_shown_data(state s) {
  auto it = g.shown.find(s->serial);
  return it != g.shown.end() ? it->second : s->data;
}

// Generation

void generate_lts() {
  if (!root_defined()) {
    ConsoleLine("root process is not defined");
    return;
  }
  generate_state_space();
}

void generate_state_space() {
  state_space_reset();
  g.tstack.clear();
  transition_add(nullptr, nullptr, g.root);
  transition cursor = state_transitions(nullptr);
  std::int64_t arcs = 0;  // of the numbered states
  g.done = false;
  while (!g.done) {
    while (cursor != nullptr) {
      action_number(transition_action(cursor));
      state t = transition_target(cursor);
      // Most targets are met again, numbered: their bits say so, and their records are not read.
      if (!transition_target_numbered(cursor) && t->id <= 0) {
        tstack_push(cursor);
        bool incomplete = false;
        expand_state(t, incomplete);
        arcs += t->transition_count;
        cursor = state_transitions(t);
        // Each target not known to be numbered is read in turn to see whether it is new: ask for
        // them together.
        for (transition u = cursor; u != nullptr; u = transition_next(u))
          if (!transition_target_numbered(u)) PrefetchLine(transition_target(u));
        show_progress(g.state_counter);
      } else {
        cursor = transition_next(cursor);
      }
    }
    if (g.tstack.empty() || g.incomplete) {
      g.done = true;
    } else {
      cursor = transition_next(tstack_pop());
      // The rest of a list taken up again was made long ago: ask for its targets together.
      for (transition u = cursor; u != nullptr; u = transition_next(u))
        if (!transition_target_numbered(u)) PrefetchLine(transition_target(u));
    }
  }
  if (!g.incomplete && arcs <= INT32_MAX) {
    // A walk that ran to the end followed every arc of every numbered state, numbering its action
    // and its target: the figures are known without another walk.
    g.last_size = lts_size{g.state_counter, static_cast<std::int32_t>(arcs), action_count()};
    g.size_version = g.numbered_version = lts_version();
  }
  number_untraversed_actions();
  ConsoleLine("");
  print_lts_size();
}

void number_untraversed_actions() {
  if (g.numbered_version == lts_version()) return;
  for_each_numbered_arc([](state, transition t) { action_number(transition_action(t)); });
  g.numbered_version = lts_version();
}

void print_lts_size() {
  lts_size n = ss_size();
  ConsoleLine(PadLeft(IntToStr(n.states), 7) + " states in LTS");
  ConsoleLine(PadLeft(IntToStr(n.transitions), 7) + " transitions in LTS");
  ConsoleLine(PadLeft(IntToStr(n.actions), 7) + " actions in LTS");
}

void show_progress(std::int32_t n) {
  if (n % 50 != 0) {
    const char mark = n % 10 == 0 ? static_cast<char>('0' + n / 10 % 10) : n % 5 == 0 ? '*' : '.';
    ConsoleWrite(std::string_view(&mark, 1));
    return;
  }
  std::string line = n % 100 == 0 ? "0" : "5";
  line.append(PadLeft(IntToStr(n), 6)).append(" s, ").append(PadLeft(IntToStr(bexpr_in_use()), 6)).append(" b");
  ConsoleLine(line);
}

lts_size ss_size() {
  // Counting walks the whole store, so the last result is reused until the version changes.
  if (g.size_version != lts_version()) {
    lts_size n;
    for (state s = first_state(); s != nullptr; s = next_state(s))
      if (s->id > 0) ++n.states;
    for_each_numbered_arc([&n](state, transition) { ++n.transitions; });
    n.actions = action_count();
    g.last_size = n;
    g.size_version = lts_version();
  }
  // After a complete run the states counted must match the numbers given out. For an incomplete
  // LTS the comparison is skipped.
  sssg_Check(g.last_size.states != g.state_counter && !g.incomplete, "ss_size result error");
  return g.last_size;
}

}  // namespace qur
