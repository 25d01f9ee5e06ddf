// behaviour/strgen.cpp
#include "behaviour/strgen.h"

#include <algorithm>
#include <span>
#include <vector>

#include "behaviour/sbehcons.h"
#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/prefetch.h"
#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/svalcomp.h"
#include "lotos/svalcons.h"

namespace qur {

namespace {

// Phase p of a state is kept in its id as 1 - p; a numbered state counts as done.
constexpr int PhaseNew = 1;
// The phase is raised before its step runs, so it names the step last begun. A fresh state has id
// 0, hence phase 1; starting on its left operand makes that phase 2 and id -1.
constexpr int PhaseLeft = 2;
constexpr int PhaseRight = 3;
constexpr int PhaseOwn = 4;
constexpr int PhaseDone = 5;

// One unfinished state. The saved field holds the right operand while the left one is computed,
// and from then on the finished left operand.
struct StackCell {
  state s = nullptr;
  state saved = nullptr;
  StackCell* link = nullptr;
};

// Below this many nodes the store stays in the caches, and asking for memory early only costs.
constexpr std::int32_t PrefetchFromNodes = 1 << 15;

// One transition of a parallel composition: its action and the operands of its target.
struct ParallelStep {
  action a = nullptr;
  bexpr left = nullptr;
  bexpr right = nullptr;
  state left_state = nullptr;  // the operands' states the step goes to
  state right_state = nullptr;
  bexpr behaviour = nullptr;  // given by a law, or made from the lookup
  bexpr_lookup lookup;
  std::uint32_t target = 0;  // its serial
};

// One transition of a relabelled state, from one of the operand's.
struct RenameStep {
  action from = nullptr;  // the operand's transition: its action and target
  std::uint32_t from_target = 0;
  bexpr body = nullptr;   // the behaviour of the transition's target
  bool prepared = false;  // the lookup is the one the relabelling's node begins with
  bexpr_lookup lookup;
  bexpr behaviour = nullptr;
  action a = nullptr;
  std::uint32_t target = 0;  // its serial
};

struct State {
  Pool<StackCell> cells;
  std::vector<ParallelStep> steps;  // of the composition being computed; kept for its storage
  std::vector<RenameStep> rename_steps;  // likewise
  std::vector<arc_numbers> arcs;         // of the steps, likewise
  // The steps of the composition computed last: its state and the store they were made in.
  std::size_t steps_count = 0;
  std::uint32_t steps_state = 0;
  std::uint64_t steps_epoch = 0;
  // A composition under a relabelling gets no list: the relabelling's turn, which comes right
  // after, reads the steps instead (a repeated arc gives a repeat the relabelling leaves out).
  bool for_relabelling = false;  // the composition computed next is one of those
  // By state serial: the compositions done without a list. Any other reader of such a list gets
  // it made first, from the operands, whose lists are complete.
  std::vector<std::uint64_t> left_out;
  std::size_t left_out_count = 0;
  std::uint64_t epoch = 0;  // of the store the marks are about
  StackCell* top = nullptr;
  state last = nullptr;  // the state the last push found finished, or the last pop removed
  int stack_kind = 0;
};
State g;

int phase(state s) { return s->id > 0 ? PhaseDone : 1 - s->id; }

void set_phase(state s, int p) {
  strgen_Check(p < PhaseNew || p > PhaseDone, "trying to set an invalid phase");
  // Writing a phase over a positive id would lose the LTS node number, so a numbered state keeps
  // its id.
  if (s->id <= 0) s->id = 1 - p;
}

// Whether s is a composition done without its list (see leave_out_list below).
bool list_left_out(state s) {
  if (s == nullptr || g.left_out_count == 0) return false;
  const std::size_t word = s->serial >> 6;
  return word < g.left_out.size() && ((g.left_out[word] >> (s->serial & 63)) & 1) != 0;
}

void make_left_out_list(state s);

void stack_push(state s) {
  g.last = nullptr;
  if (s == nullptr) return;
  if (s->id > 0) {
    g.last = s;
    return;
  }
  // A composition whose list was left out is done: it goes on as a done state would.
  if (s->id == 0 && list_left_out(s)) make_left_out_list(s);
  strgen_Check(s->behaviour == nullptr, "stack_push: nil pointer");
  strgen_Check(phase(s) == PhaseLeft, "uncontrolled recursion left");
  strgen_Check(phase(s) == PhaseRight && s->behaviour->op != value_choice_op, "uncontrolled recursion right");
  if (g.cells.WillGrow()) CountAllocation(g.stack_kind);
  StackCell* c = g.cells.Get();
  c->s = s;
  c->link = g.top;
  g.top = c;
}

// An operand that needs no turn of its own on the stack: none, numbered, or finished.
bool finished_operand(state s) { return s == nullptr || s->id > 0 || phase(s) == PhaseDone; }

// What pushing and popping a finished operand leaves: a numbered one is not pushed; another takes a
// cell and gives it back, which the record count sees.
void pass_finished_operand(state s) {
  if (s == nullptr || s->id > 0) return;
  if (g.cells.WillGrow()) CountAllocation(g.stack_kind);
  g.cells.Put(g.cells.Get());
}

void stack_pop() {
  strgen_Check(g.top == nullptr, "stack underflow");
  StackCell* c = g.top;
  g.last = c->s;
  strgen_Check(c->s->id != 1 - PhaseDone, "stack pop phase error");
  g.top = c->link;
  g.cells.Put(c);
}

// The list of a composition done without one, until a reader has it made.
void leave_out_list(state s) {
  const std::size_t word = s->serial >> 6;
  if (word >= g.left_out.size()) g.left_out.resize(word + 1, 0);
  g.left_out[word] |= std::uint64_t{1} << (s->serial & 63);
  ++g.left_out_count;
}

// Whether the steps are those of s, computed last and left out of a list.
bool steps_kept_for(state s) {
  return g.steps_state == s->serial && g.steps_epoch == state_space_epoch() && list_left_out(s);
}

// The serials above are those of the store they were taken in: a cleared store makes them others'.
void forget_cleared_store() {
  const std::uint64_t epoch = state_space_epoch();
  if (epoch == g.epoch) return;
  g.epoch = epoch;
  g.left_out.clear();
  g.left_out_count = 0;
}

int data_length(data_table d) {
  int n = 0;
  for (; d != nullptr; d = d->next) ++n;
  return n;
}

// The operand as a state of its own: an external-LTS node stands for its body.
bexpr unwrap(bexpr b) { return b != nullptr && b->op == lts_node_op ? b->body : b; }

// The operand sees the same variables as s. Equal behaviour and data lead to the same state, so a
// shared operand is computed once.
state operand_state(bexpr b, state s) { return state_find_or_new(b, s->data_size, s->data); }

// A state of b whose data is s's data grown to slot + 1 slots, with slot set to (name, value).
// The grown slots are fresh zero cells: copies of s's first slots would pass for bindings.
state bound_state(bexpr b, state s, int slot, literal_id name, int value) {
  int size = std::max<int>(s->data_size, slot + 1);
  data_table d = data_table_new(size, s->data, size, size);
  data_put(d, slot, name, value);
  state r = state_find_or_new(b, static_cast<std::int16_t>(size), d);
  data_table_free(d);
  return r;
}

bool is_bool_true(vexpr v) { return v != nullptr && v->opcode == vop_constant && v->sort == BoolSort && v->value == 1; }

bool is_comparison(vexpr v) { return v->opcode >= vop_less && v->opcode <= vop_greater; }

// The range is half open: low is the first value tried and high the first one not tried, so x <= 5
// is kept as high 6.
struct Bounds {
  bool has_low = false;
  bool has_high = false;
  int low = 0;
  int high = 0;
};

// k < x is x > k, and so on: the comparison seen from the variable's side.
std::uint8_t mirrored(std::uint8_t opcode) {
  switch (opcode) {
    case vop_less: return vop_greater;
    case vop_less_equal: return vop_greater_equal;
    case vop_greater: return vop_less;
    default: return vop_less_equal;
  }
}

// Takes only comparisons between the variable in slot and a constant, either way round; anything
// else leaves the bounds alone. For 3 < x, k is 3 and the mirrored opcode is vop_greater, so low
// becomes 4.
void compare_bound(vexpr e, int slot, Bounds& b) {
  if (e == nullptr || !is_comparison(e) || e->operand1 == nullptr || e->operand3 == nullptr) return;
  auto is_x = [slot](vexpr v) { return v->opcode == vop_variable && v->value == slot; };
  auto is_k = [](vexpr v) { return v->opcode == vop_constant; };
  std::uint8_t opcode = e->opcode;
  int k = 0;
  if (is_x(e->operand1) && is_k(e->operand3)) {
    k = e->operand3->value;
  } else if (is_k(e->operand1) && is_x(e->operand3)) {
    k = e->operand1->value;
    opcode = mirrored(opcode);
  } else {
    return;
  }
  switch (opcode) {  // x > k, x >= k, x < k, x <= k
    case vop_greater: b.has_low = true, b.low = k + 1; break;
    case vop_greater_equal: b.has_low = true, b.low = k; break;
    case vop_less: b.has_high = true, b.high = k; break;
    case vop_less_equal: b.has_high = true, b.high = k + 1; break;
  }
}

void collect_int_bounds(vexpr c, int slot, Bounds& b) {
  if (c == nullptr || c->opcode != vop_ofsort || !is_bool_true(c->operand3)) return;
  vexpr e = c->operand1;
  if (e == nullptr) return;
  if (e->opcode != vop_and) {
    compare_bound(e, slot, b);
    return;
  }
  // Follows the conjunction down its first operands and tests the other side at each level, so (x
  // >= 2 and x < 5) and p yields low 2 and high 5. A conjunction nested in the third operand is
  // not entered.
  for (vexpr n = e; n != nullptr && (n->opcode == vop_and || is_comparison(n)) && !(b.has_low && b.has_high);
       n = n->operand1) {
    if (n->operand1 != nullptr && n->operand1->opcode != vop_and) compare_bound(n->operand1, slot, b);
    if (n->operand3 != nullptr && n->operand3->opcode != vop_and) compare_bound(n->operand3, slot, b);
  }
}

// The INT range of a choice variable, read from the guards right below the choice.
Bounds int_bounds(bexpr choice, int slot) {
  Bounds b;
  bexpr n = choice->body;
  while (n != nullptr && n->op == value_choice_op && n->variable->value != slot) n = n->body;
  if (n != nullptr && n->op == guard_op) {
    collect_int_bounds(n->condition, slot, b);
    if (n->body != nullptr && n->body->op == guard_op) collect_int_bounds(n->body->condition, slot, b);
  }
  strgen_Check(!b.has_low, "Minimum not defined for integer choice");
  strgen_Check(!b.has_high, "Maximum not defined for integer choice");
  return b;
}

// A null operand means there is nothing to add, as with a false guard or an empty range.
void copy_transitions(state to, state from) {
  if (from != nullptr) transitions_copy(to, from);
}

// The operand's transitions as the last of the state's: its list is shared once it is complete,
// so that states over one operand (the rest of a range above all) do not each hold a copy.
void share_transitions(state to, state from) {
  if (from == nullptr) return;
  if (phase(from) == PhaseDone)
    transitions_share(to, from);
  else
    transitions_copy(to, from);
}

// With last set no transition follows, so an unchanged binding shares l's list.
void compute_let_transitions(state s, state l, int slot, bool last) {
  literal_id name = NoLiteral;
  int_value v = data_get(l->data, slot, &name);
  if (slot < s->data_size) {
    int_value own = data_get(s->data, slot, &name);
    if (own == v) {
      if (last)
        share_transitions(s, l);
      else
        transitions_copy(s, l);
      return;
    }
  }
  vexpr k = vexpr_constant(NoSort, v);
  for (transition t = state_transitions(l); t != nullptr; t = transition_next(t))
    transition_add(s, transition_action(t),
                   operand_state(bexpr_let_quiet(slot, name, k, transition_target(t)->behaviour), s));
}

// The next of a composition's steps, in storage kept from the compositions before: only a new one
// is cleared, and a lookup's template keeps the zeros the fields of its operator leave alone.
template <class Step>
Step& NextStep(std::vector<Step>& store, std::size_t& count) {
  if (count == store.size()) store.emplace_back();
  return store[count++];
}

// The steps' transitions as the state's list.
template <class Step>
void add_arcs(state s, std::span<Step> steps) {
  g.arcs.resize(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) g.arcs[i] = arc_numbers{action_serial(steps[i].a), steps[i].target};
  transitions_add_all(s, g.arcs);
}

void compute_action_transitions(state s, bexpr b) {
  int n = b->offer_count;
  sort_table sorts = sort_table_new(n);
  data_table values = data_table_new(n, nullptr, 0, 0);
  offer_list o = b->offers;
  for (int j = 0; j < n; ++j) {
    strgen_Check(o == nullptr, "offer count error");
    strgen_Check(o->value == nullptr, "offer sort id = nil");
    sort_put(sorts, j, o->value->sort);
    // Offers are evaluated in s's data, so the action carries computed values, which a parallel
    // composition can later compare.
    data_put(values, j, o->value->name, vexpr_eval(o->value, s->data));
    o = o->next;
  }
  action a = action_find_or_new(b->gate, b->offer_count, sorts, values);
  data_table_free(values);
  transition_add(s, a, operand_state(unwrap(b->continuation), s));
}

// Each step's node is made, its state found and its transition added in list order, as one step
// after the other would; before, the memory every step will read is asked for, stage by stage, so
// the steps' cache misses overlap (see the parallel composition below).
void compute_rename_transitions(state s, state l, gpl_index relabelling) {
  std::size_t count = 0;
  const bool kept = steps_kept_for(l);
  if (kept) {
    for (std::size_t i = 0; i < g.steps_count; ++i) {
      RenameStep& step = NextStep(g.rename_steps, count);
      step.from = g.steps[i].a;
      step.from_target = g.steps[i].target;
      step.body = g.steps[i].behaviour;
    }
  } else {
    for (transition t = state_transitions(l); t != nullptr; t = transition_next(t)) {
      RenameStep& step = NextStep(g.rename_steps, count);
      step.from = transition_action(t);
      step.from_target = t->target;
      step.body = nullptr;
    }
  }
  const std::span<RenameStep> steps(g.rename_steps.data(), count);
  const bool prefetch = steps.size() > 1 && bexpr_in_use() > PrefetchFromNodes;
  // The operand is mostly the composition computed just before: its list is its steps in their
  // order (without repeated arcs), and they know the behaviours of its targets, which are then
  // not read. Another target is asked for first.
  const std::size_t known_steps =
      !kept && g.steps_state == l->serial && g.steps_epoch == state_space_epoch() ? g.steps_count : 0;
  std::size_t made = 0;
  for (RenameStep& step : steps) {
    if (step.body != nullptr) continue;
    while (made < known_steps && g.steps[made].target != step.from_target) ++made;
    if (made < known_steps) step.body = g.steps[made++].behaviour;
    if (prefetch && step.body == nullptr) PrefetchLine(sstates_view::StateOf(step.from_target));
  }
  // Without data a target is the state of the relabelled node alone: a composition keeps the one
  // it was relabelled to, and such a step needs neither a hash nor the node.
  const bool recall = s->data_size == 0 && s->data == nullptr;
  for (RenameStep& step : steps) {
    if (step.body == nullptr) step.body = sstates_view::StateOf(step.from_target)->behaviour;
    step.target = recall ? relabelled_state_known(step.body, relabelling) : 0;
    if (prefetch && step.target == 0) bexpr_prefetch_operand(step.body);
  }
  for (RenameStep& step : steps) {
    step.prepared = step.target == 0 && bexpr_rename_prepare(relabelling, step.body, step.lookup);
    if (prefetch && step.prepared) bexpr_lookup_prefetch(step.lookup, false);
  }
  // The actions need no node: they are found while the index slots are on their way. An action
  // whose gate stays is the step's own, the one action of its gate and values.
  for (RenameStep& step : steps) {
    const action from = step.from;
    const gate_id gate = from == nullptr ? gate_i : from->gate;
    const gate_id image = gpl_apply(gate, relabelling);
    step.a = image == gate ? from
                           : action_find_or_new(image, from == nullptr ? 0 : from->offer_count,
                                                from == nullptr ? nullptr : from->sorts,
                                                from == nullptr ? nullptr : from->values);
  }
  if (prefetch)
    for (const RenameStep& step : steps)
      if (step.prepared) bexpr_lookup_prefetch(step.lookup, true);
  for (RenameStep& step : steps) {
    if (step.target != 0) continue;
    step.behaviour = step.prepared ? bexpr_rename_make(step.lookup) : bexpr_rename(relabelling, step.body);
    if (prefetch) state_prefetch(step.behaviour, s->data_size, s->data);
  }
  const std::uint32_t known = state_count();
  for (RenameStep& step : steps) {
    if (step.target != 0) continue;
    step.target = state_serial_find_or_new(step.behaviour, s->data_size, s->data);
    if (prefetch && step.target <= known) PrefetchLine(sstates_view::StateOf(step.target));  // as below
    if (recall && state_found_again(step.behaviour)) relabelled_state_keep(step.body, relabelling, step.target);
  }
  add_arcs(s, steps);
  if (kept) state_id_set(l, 0);  // read once: whoever takes it up again has its list made
}

void compute_parallel_composisition_transitions(state s, state l, state r, gate_set sync) {
  g.steps_count = 0;  // the steps are overwritten: until they are complete, none is known
  std::size_t count = 0;
  const bool prefetch = bexpr_in_use() > PrefetchFromNodes;
  auto add_step = [&count](action a, state left, state right) {
    ParallelStep& step = NextStep(g.steps, count);
    step.behaviour = nullptr;
    step.a = a;
    step.left_state = left;
    step.right_state = right;
    step.left = left->behaviour;
    step.right = right->behaviour;
  };
  if (prefetch) {
    for (transition t = state_transitions(l); t != nullptr; t = transition_next(t)) PrefetchLine(transition_target(t));
    for (transition t = state_transitions(r); t != nullptr; t = transition_next(t)) PrefetchLine(transition_target(t));
  }
  for (transition tl = state_transitions(l); tl != nullptr; tl = transition_next(tl)) {
    gate_id gl = transition_gate(tl);
    if (gate_set_member(sync, gl)) {
      for (transition tr = state_transitions(r); tr != nullptr; tr = transition_next(tr))
        if (transition_gate(tr) == gl && sort_table_equal(transition_sorts(tl), transition_sorts(tr)) &&
            data_table_equal(transition_data(tl), transition_data(tr)))
          add_step(transition_action(tl), transition_target(tl), transition_target(tr));
    } else {
      add_step(transition_action(tl), transition_target(tl), r);
    }
  }
  for (transition tr = state_transitions(r); tr != nullptr; tr = transition_next(tr))
    if (!gate_set_member(sync, transition_gate(tr))) add_step(transition_action(tr), l, transition_target(tr));
  const std::span<ParallelStep> steps(g.steps.data(), count);
  // Each step's node, state and transition are made in step order, as one step after the other
  // would make them: a node lookup reads no state and a state lookup no transition. Going stage
  // by stage, each stage first asks for the memory of every step, so the steps' cache misses
  // overlap instead of following one another.
  if (prefetch && steps.size() > 1) {
    for (const ParallelStep& step : steps) {
      bexpr_prefetch_operand(step.left);
      bexpr_prefetch_operand(step.right);
    }
    for (ParallelStep& step : steps) {
      step.behaviour = bexpr_parallel_prepare(sync, step.left, step.right, step.lookup);
      if (step.behaviour == nullptr) bexpr_lookup_prefetch(step.lookup, false);
    }
    for (const ParallelStep& step : steps)
      if (step.behaviour == nullptr) bexpr_lookup_prefetch(step.lookup, true);
    for (ParallelStep& step : steps) {
      if (step.behaviour == nullptr) step.behaviour = bexpr_lookup_make(step.lookup);
      state_prefetch(step.behaviour, s->data_size, s->data);
    }
  } else {
    for (ParallelStep& step : steps) {
      step.behaviour = bexpr_parallel(sync, step.left, step.right);
      if (prefetch) state_prefetch(step.behaviour, s->data_size, s->data);
    }
  }
  // The targets by their serials: a target found through its node is not read.
  const std::uint32_t known = state_count();
  for (ParallelStep& step : steps) {
    step.target = state_serial_find_or_new(step.behaviour, s->data_size, s->data);
    // Whoever takes this list up next reads its targets (whether they are done, their nodes): one
    // found through its node has not been read yet.
    if (prefetch && step.target <= known) PrefetchLine(sstates_view::StateOf(step.target));
  }
  if (g.for_relabelling) {
    g.for_relabelling = false;
    leave_out_list(s);
  } else {
    add_arcs(s, steps);
  }
  g.steps_count = steps.size();
  g.steps_state = s->serial;
  g.steps_epoch = state_space_epoch();
  // A state made here is expanded soon, and its operands are then the states the step went to
  // (their nodes and data are its own): their lists are asked for now, a state ahead.
  if (prefetch)
    for (const ParallelStep& step : steps)
      if (step.target > known) {
        PrefetchLine(state_transitions(step.left_state));
        PrefetchLine(state_transitions(step.right_state));
      }
}

}  // namespace

void strgen_Init() {
  g = State{};
  // The kind is stored after the reset, which would otherwise wipe it.
  g.stack_kind = RegisterRecordType("state_space_stack", 12);
}

void strgen_Halt(std::string_view message) {
  ConsoleLine("*** Error in state space generation: " + std::string(message));
  HaltProgram(ExitNormal);
}

// Sets out which states s depends on; either result stays null when the operator has no such
// operand. The incomplete flag is only ever raised here, so the caller has to clear it beforehand.
void get_substates(state s, state& left, state& right, bool& incomplete) {
  left = right = nullptr;
  bexpr b = s->behaviour;
  switch (b->op) {
    case error_op:
      left = operand_state(bexpr_action(gate_error, nullptr, nullptr, nullptr, bexpr_stop()), s);
      break;
    case catastrophe_op:
      left = operand_state(bexpr_action(gate_catastrophe, nullptr, nullptr, nullptr, bexpr_stop()), s);
      incomplete = true;
      break;
    case action_op:
    case stop_op:
    case state_node_op:
    case process_call_op:
      break;
    case rename_op:
      strgen_Check(b->body == nullptr, "get_substates: rename.left = nil");
      left = operand_state(b->body, s);
      break;
    case choice_op:
      left = operand_state(unwrap(b->left), s);
      right = operand_state(unwrap(b->right), s);
      break;
    case guard_op:
      if (vexpr_eval(b->condition, s->data) == 1) left = operand_state(unwrap(b->body), s);
      break;
    case parallel_op:
      strgen_Check(b->left == nullptr, "get_substates: parallel.left = nil");
      strgen_Check(b->right == nullptr, "get_substates: parallel.right = nil");
      left = operand_state(b->left, s);
      right = operand_state(b->right, s);
      break;
    case disable_op:
    case enable_op:
      left = operand_state(b->left, s);
      right = operand_state(b->right, s);
      break;
    case local_definition_op:
      strgen_Check(b->body == nullptr, "get_substates: local_definition.left = nil");
      // The value is computed in s's data before the slot is bound, so let x = x + 1 reads the
      // outer x.
      left = bound_state(b->body, s, b->slot, b->value->name, vexpr_eval(b->value, s->data));
      break;
    // The choice becomes a ranged sum: for INT the guards supply the limits, for other sorts the
    // values run from 0 to card - 1.
    case value_choice_op: {
      vexpr y = b->variable;
      int slot = y->value;
      if (y->sort == IntSort) {
        Bounds r = int_bounds(b, slot);
        left = operand_state(bexpr_ranged_sum(slot, b->body, r.low, r.high), s);
      } else {
        left = operand_state(bexpr_ranged_sum(slot, b->body, 0, y->card), s);
      }
      break;
    }
    case ranged_sum_op:
      // Splits off one value at a time: with current 2 and high 5, left binds 2 and right is the
      // sum from 3. At current 4 there is no right, and an empty range gives neither.
      if (b->current < b->high) {
        left = bound_state(b->body, s, b->slot, NoLiteral, b->current);
        if (b->current < b->high - 1) {
          bexpr rest = bexpr_ranged_sum(b->slot, b->body, b->current + 1, b->high);
          strgen_Check(rest == nullptr, "get_subtransitions: ranged_sum.right = nil");
          right = operand_state(rest, s);
        }
      }
      break;
    case lts_node_op:
      left = operand_state(unwrap(b->body), s);
      break;
    default:
      break;
  }
}

void compute_transitions(state s, state left, state right) {
  bexpr b = s->behaviour;
  switch (b->op) {
    case stop_op:
    case enable_op:
      break;
    case error_op:
      share_transitions(s, left);
      break;
    case catastrophe_op:
      if (left != nullptr && state_transitions(left) != nullptr &&
          transition_gate(state_transitions(left)) == gate_catastrophe)
        for (transition t = state_transitions(left); t != nullptr; t = transition_next(t))
          transition_add(s, transition_action(t), operand_state(transition_target(t)->behaviour, s));
      break;
    case action_op:
      compute_action_transitions(s, b);
      break;
    case rename_op:
      strgen_Check(b->body == nullptr, "b_left should be non-nil3");
      compute_rename_transitions(s, left, b->relabelling);
      break;
    case choice_op:
      strgen_Check(left == nullptr, "compute_transitions: no left substate");
      strgen_Check(right == nullptr, "compute_transitions: no right substate");
      transitions_copy(s, left);
      share_transitions(s, right);
      break;
    case guard_op:
      share_transitions(s, left);
      break;
    case parallel_op:
      strgen_Check(left == nullptr, "compute_transitions: no left substate");
      strgen_Check(right == nullptr, "compute_transitions: no right substate");
      compute_parallel_composisition_transitions(s, left, right, b->sync_set);
      break;
    case disable_op:
      copy_transitions(s, right);
      for (transition t = state_transitions(left); t != nullptr; t = transition_next(t)) {
        bexpr target = transition_gate(t) == gate_delta ? transition_target(t)->behaviour
                                                        : bexpr_disable(transition_target(t)->behaviour, b->right);
        transition_add(s, transition_action(t), operand_state(target, s));
      }
      break;
    case local_definition_op:
      strgen_Check(left == nullptr, "compute_transitions: no left substate");
      compute_let_transitions(s, left, b->slot, true);
      break;
    case value_choice_op:
      share_transitions(s, left);
      break;
    case ranged_sum_op:
      if (left != nullptr) compute_let_transitions(s, left, b->slot, false);
      share_transitions(s, right);
      break;
    case lts_node_op:
      share_transitions(s, left);
      break;
    default:
      strgen_Check(true, "bad operator in compute transitions ");
  }
}

namespace {

// The list of a composition done without one, from its operands' complete lists; the state is
// then done.
void make_left_out_list(state s) {
  g.left_out[s->serial >> 6] &= ~(std::uint64_t{1} << (s->serial & 63));
  --g.left_out_count;
  strgen_Check(s->behaviour->op != parallel_op, "a list left out is not a composition's");
  state l = nullptr;
  state r = nullptr;
  bool incomplete = false;  // a composition's operands are states of its operands alone
  get_substates(s, l, r, incomplete);
  strgen_Check(phase(l) != PhaseDone || phase(r) != PhaseDone, "a composition's operands are not done");
  compute_transitions(s, l, r);
  set_phase(s, PhaseDone);
}

}  // namespace

void compute_state_transitions(state s, bool& incomplete, strgen_mode mode, data_table& display_data) {
  forget_cleared_store();
  g.for_relabelling = false;  // a halt may have left it
  stack_push(s);
  while (g.top != nullptr) {
    StackCell* c = g.top;
    state top = c->s;
    int p = phase(top);
    if (p != PhaseDone) set_phase(top, ++p);
    auto own_turn = [&](state left, state right) {
      if (mode == simulation_mode && data_length(display_data) < top->data_size) {
        data_table_free(display_data);
        display_data = data_table_new(top->data_size, top->data, top->data_size, 0);
      }
      // A composition under a relabelling is read once, by the relabelling's turn that follows: it
      // needs no list of its own.
      g.for_relabelling = mode == generation_mode && top->behaviour->op == parallel_op && c->link != nullptr &&
                          c->link->s->behaviour->op == rename_op;
      compute_transitions(top, left, right);
    };
    switch (p) {
      case PhaseLeft: {
        state l = nullptr;
        state r = nullptr;
        get_substates(top, l, r, incomplete);
        // The operands' lists are read when this state's own are made: ask for them now, so
        // their misses overlap each other and the walk of the operands.
        if (l != nullptr) PrefetchLine(state_transitions(l));
        if (r != nullptr) PrefetchLine(state_transitions(r));
        if (finished_operand(l) && finished_operand(r)) {
          // The operands' turns would only pass them back: the state's own turn comes now.
          pass_finished_operand(l);
          pass_finished_operand(r);
          set_phase(top, PhaseOwn);
          own_turn(l, r);
          break;
        }
        c->saved = r;
        stack_push(l);
        break;
      }
      case PhaseRight: {
        state r = c->saved;
        c->saved = g.last;
        stack_push(r);
        break;
      }
      case PhaseOwn:
        own_turn(c->saved, g.last);
        break;
      default:
        stack_pop();
        break;
    }
  }
}

}  // namespace qur
