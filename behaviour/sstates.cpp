// behaviour/sstates.cpp
#include "behaviour/sstates.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/blockstore.h"
#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/prefetch.h"

namespace qur {

namespace {

// The (action, target) pairs of a state with many transitions, so that the duplicate test stays cheap.
using ArcSet = std::unordered_set<std::uint64_t>;

// The least and the greatest action number (0 for i) in a shared list: an action outside them is
// not in the list, which spares a walk along it.
struct ActionSpan {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

// A state's transition list is scanned for duplicates up to this length, and indexed beyond it.
constexpr std::int32_t ArcScanLimit = 8;

// Open-addressing index beside a list: finds the one equal record without walking the list. The
// slots keep each record's hash and the cheap part of its key (the behaviour of a state, the gate
// of an action, and the number of data slots or offers), so most probes touch no record at all.
template <class R>
struct Index {
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t size = 0;
    std::uintptr_t tag = 0;
    R* record = nullptr;
  };
  std::vector<Slot> slots;
  std::size_t count = 0;
  void Clear() {
    slots.assign(1024, Slot{});
    count = 0;
  }
  // equal(record) compares the rest of the key; a caller whose key has nothing more (no data, no
  // offers) passes complete.
  template <class Equal>
  R* Find(std::uint32_t hash, std::uintptr_t tag, std::int32_t size, bool complete, Equal equal) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.record == nullptr) return nullptr;
      if (slot.hash == hash && slot.tag == tag && slot.size == size && (complete || equal(slot.record)))
        return slot.record;
    }
  }
  void Prefetch(std::uint32_t hash) const { PrefetchLine(&slots[hash & (slots.size() - 1)]); }
  void Insert(std::uint32_t hash, std::uintptr_t tag, std::int32_t size, R* record) {
    if (4 * (count + 1) > 3 * slots.size()) Grow();
    Place(Slot{hash, size, tag, record});
    ++count;
  }
  void Place(const Slot& entry) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = entry.hash & mask;
    while (slots[i].record != nullptr) i = (i + 1) & mask;
    slots[i] = entry;
  }
  void Grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    for (const Slot& slot : old)
      if (slot.record != nullptr) Place(slot);
  }
};

struct State {
  // The three kinds come from the heap without the free-memory guard and are never reused one by
  // one: a clear drops them all. The stores never move what they hold.
  BlockStore<state_record> states;  // in list order
  // A bit for each state serial, set when the state gets its LTS number: a walk learns that a
  // target is numbered without reading its record.
  std::vector<std::uint64_t> numbered;
  std::deque<action_record> actions;
  std::vector<action> action_by_serial;  // nil for 0, the internal action
  BlockStore<transition_record> transitions;
  // By the serial of a state with indexed_arcs: few states have long lists, so their records do
  // not carry a reference each. Never iterated, so its order reaches no output.
  std::unordered_map<std::uint32_t, ArcSet> arc_sets;
  std::unordered_map<std::uint32_t, ActionSpan> shared_spans;  // by the serial of a state with a shared tail
  // Holds the transition to the root; serial 0.
  state_record state_sentinel;
  action_record* action_sentinel = nullptr;
  std::int32_t action_counter = 0;
  // Nodes get increasing serials, so a behaviour newer than every indexed one has no state yet:
  // the search for it is skipped (a state of a node just made is the common case).
  std::uint32_t newest_indexed_behaviour = 0;
  Index<state_record> state_index;
  Index<action_record> action_index;
  // Numbered states by their id, made when asked for: only the simulator's jumps need it.
  std::vector<state> by_id;
  std::uint64_t by_id_version = 0;
  std::uint64_t version = 0;
  std::uint64_t epoch = 0;  // of the store: one more at each clear
};
State g;

// The running hash is multiplied at each step, so the order of the values counts.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v) { return (h ^ v) * 0x9E3779B1u + (h >> 15); }

// Spreads every bit over the low bits that pick a slot.
std::uint32_t Finish(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  return h ^ (h >> 16);
}

std::uint32_t DataHash(std::uint32_t h, data_table d) {
  // Only the low 16 bits of a value enter the hash. Values that differ above them merely collide,
  // and the full comparison tells them apart.
  for (; d != nullptr; d = d->next) h = Mix(h, static_cast<std::uint16_t>(d->value));
  return h;
}

std::uint32_t SortHash(std::uint32_t h, sort_table t) {
  for (; t != nullptr; t = t->next) h = Mix(h, static_cast<std::uint16_t>(t->sort));
  return h;
}

std::uint32_t StateHash(bexpr behaviour, std::int16_t data_size, data_table data) {
  return Finish(DataHash(Mix(Mix(0, behaviour->serial), static_cast<std::uint16_t>(data_size)), data));
}

std::uint32_t ActionHash(gate_id gate, std::int16_t offer_count, sort_table sorts, data_table values) {
  return Finish(DataHash(SortHash(Mix(Mix(1, static_cast<std::uint16_t>(gate)), offer_count), sorts), values));
}

action ActionOf(std::uint32_t serial) { return g.action_by_serial[serial]; }
using sstates_view::StateOf;
using sstates_view::TransitionOf;

std::uint64_t ArcKey(std::uint32_t a, std::uint32_t target) { return (static_cast<std::uint64_t>(a) << 32) | target; }
std::uint64_t ArcKey(action a, state target) {
  return ArcKey(action_serial(a), target == nullptr ? 0 : target->serial);
}

bool ListHasArc(state s, std::uint32_t a, std::uint32_t target) {
  // A list made in one go lies in consecutive records, mostly in one block: scanned as an array.
  const std::uint32_t first = s->transitions;
  const std::uint32_t last = s->last_transition;
  if (first != 0 && !s->shared_tail && last - first + 1 == static_cast<std::uint32_t>(s->transition_count) &&
      g.transitions.Contiguous(first, last)) {
    for (const transition_record *t = g.transitions.At(first), *end = t + (last - first + 1); t != end; ++t)
      if (t->action == a && t->target == target) return true;
    return false;
  }
  for (transition t = TransitionOf(first); t != nullptr; t = TransitionOf(t->next))
    if (t->action == a && t->target == target) return true;
  return false;
}

ActionSpan SpanOf(state s) {
  if (s->shared_tail) return g.shared_spans.at(s->serial);
  ActionSpan span{UINT32_MAX, 0};
  for (transition t = TransitionOf(s->transitions); t != nullptr; t = TransitionOf(t->next)) {
    span.low = std::min(span.low, t->action);
    span.high = std::max(span.high, t->action);
  }
  return span;
}

bool HasArc(state s, action a, state target, const ActionSpan& span) {
  const std::uint32_t serial = action_serial(a);
  if (serial < span.low || serial > span.high) return false;
  if (s->indexed_arcs) return g.arc_sets.at(s->serial).contains(ArcKey(a, target));
  return ListHasArc(s, serial, target == nullptr ? 0 : target->serial);
}

// Every stored state keeps its behaviour alive through a collection.
void mark_stored_states() {
  for (std::uint32_t n = 1; n <= g.states.Count(); ++n) gc_mark_from(g.states.At(n)->behaviour);
}

}  // namespace

namespace sstates_view {
const BlockStore<state_record>& states = g.states;
const BlockStore<transition_record>& transitions = g.transitions;
const std::vector<action>& actions = g.action_by_serial;
const state_record& sentinel = g.state_sentinel;
const std::vector<std::uint64_t>& numbered = g.numbered;
}  // namespace sstates_view

void sstates_Init() {
  // The version never goes back, so a figure kept from before a restart cannot pass for current.
  const std::uint64_t version = g.version;
  const std::uint64_t epoch = g.epoch;
  g = State{};
  g.version = version;
  g.epoch = epoch;
  state_space_create();
  gc_register_roots(mark_stored_states);
}

void sstates_Halt(std::string_view message) {
  ConsoleLine("Error in state space: " + std::string(message));
  HaltProgram(ExitNormal);
}

// Store

void state_space_create() {
  g.state_sentinel = state_record{};
  g.action_sentinel = &g.actions.emplace_back();
  g.action_sentinel->next = g.action_sentinel->prev = g.action_sentinel;
  g.action_by_serial.assign(1, nullptr);
  g.action_counter = 0;
  ++g.version;
  ++g.epoch;
  g.state_index.Clear();
  g.action_index.Clear();
  g.newest_indexed_behaviour = 0;
  g.numbered.clear();
  g.by_id.clear();
  g.by_id_version = 0;
}

void state_space_clear() {
  for (std::uint32_t n = 1; n <= g.states.Count(); ++n) {
    state s = g.states.At(n);
    data_table_free(s->data);
    if (s->behaviour != nullptr && s->behaviour->no_data_state == n) s->behaviour->no_data_state = 0;
    if (s->behaviour != nullptr && s->behaviour->op == parallel_op) s->behaviour->relabelled_state = 0;
  }
  if (g.action_sentinel != nullptr) {
    action a = g.action_sentinel;
    do {
      data_table_free(a->values);
      a = a->next;
    } while (a != g.action_sentinel);
  }
  g.states.Clear();
  g.actions.clear();
  g.transitions.Clear();
  g.arc_sets.clear();
  g.shared_spans.clear();
  state_space_create();
}

// States

state state_new(bexpr behaviour, std::int16_t data_size, data_table data) {
  if (g.states.Full()) sstates_Check(true, "more states than the store numbers");
  state s = g.states.Add();
  s->behaviour = behaviour;
  s->data_size = data_size;
  s->data = data_size == 0 ? nullptr : data_table_new(data_size, data, data_size, 0);  // most states have none
  s->serial = g.states.Count();
  if ((s->serial >> 6) >= g.numbered.size()) g.numbered.push_back(0);
  if (!state_found_again(behaviour)) return s;
  if (data_size == 0) {
    // Found through its node, not the index: the first state made of the node stays the one found.
    if (behaviour->no_data_state == 0) behaviour->no_data_state = s->serial;
  } else {
    g.state_index.Insert(StateHash(behaviour, data_size, s->data), reinterpret_cast<std::uintptr_t>(behaviour),
                         data_size, s);
    if (behaviour->serial > g.newest_indexed_behaviour) g.newest_indexed_behaviour = behaviour->serial;
  }
  return s;
}

state state_find_or_new(bexpr behaviour, std::int16_t data_size, data_table data) {
  if (state_found_again(behaviour)) {
    if (data_size == 0 && data == nullptr) {
      if (behaviour->no_data_state != 0) return g.states.At(behaviour->no_data_state);
    } else if (behaviour->serial <= g.newest_indexed_behaviour) {
      state s = g.state_index.Find(StateHash(behaviour, data_size, data), reinterpret_cast<std::uintptr_t>(behaviour),
                                   data_size, false, [&](state r) { return data_table_equal(r->data, data); });
      if (s != nullptr) return s;
    }
  }
  return state_new(behaviour, data_size, data);
}

std::uint32_t state_serial_find_or_new(bexpr behaviour, std::int16_t data_size, data_table data) {
  if (data_size == 0 && data == nullptr && behaviour->no_data_state != 0 && state_found_again(behaviour))
    return behaviour->no_data_state;
  return state_find_or_new(behaviour, data_size, data)->serial;
}

void state_prefetch(bexpr behaviour, std::int16_t data_size, data_table data) {
  if (data_size > 0 && state_found_again(behaviour) && behaviour->serial <= g.newest_indexed_behaviour)
    g.state_index.Prefetch(StateHash(behaviour, data_size, data));
}

void relabelled_state_keep(bexpr composition, gpl_index relabelling, std::uint32_t serial) {
  if (composition->op != parallel_op) return;
  composition->relabelled_state = serial;
  composition->relabelled_by = relabelling;
}

std::int32_t state_id(state s) {
  sstates_Check(s == nullptr, "state_id(nil)");
  return s->id;
}

bexpr state_bexpr(state s) {
  sstates_Check(s == nullptr, "state_bexpr(nil)");
  return s->behaviour;
}

data_table state_data(state s) {
  sstates_Check(s == nullptr, "state_data(nil)");
  return s->data;
}

std::int16_t state_data_size(state s) {
  sstates_Check(s == nullptr, "state_data_size(nil)");
  return s->data_size;
}

void state_id_set(state s, std::int32_t number) {
  sstates_Check(s == nullptr, "state_id_set: nil pointer");
  if (s->id > 0) return;
  s->id = number;
  if (number <= 0) return;
  if (s->serial != 0) g.numbered[s->serial >> 6] |= std::uint64_t{1} << (s->serial & 63);
  ++g.version;
}

state state_with_id(std::int32_t number) {
  if (number > 0) {
    if (g.by_id_version != g.version) {
      g.by_id.clear();
      for (state s = first_state(); s != nullptr; s = next_state(s)) {
        if (s->id <= 0) continue;
        if (static_cast<std::size_t>(s->id) >= g.by_id.size()) g.by_id.resize(s->id + 1, nullptr);
        if (g.by_id[s->id] == nullptr) g.by_id[s->id] = s;
      }
      g.by_id_version = g.version;
    }
    return static_cast<std::size_t>(number) < g.by_id.size() ? g.by_id[number] : nullptr;
  }
  for (state s = first_state(); s != nullptr; s = next_state(s))
    if (s->id == number) return s;
  return nullptr;
}

// Actions

action action_find_or_new(gate_id gate, std::int16_t offer_count, sort_table sorts, data_table values) {
  if (gate == gate_i) return nullptr;
  std::uint32_t hash = ActionHash(gate, offer_count, sorts, values);
  bool complete = offer_count == 0 && sorts == nullptr && values == nullptr;
  action found = g.action_index.Find(hash, static_cast<std::uint16_t>(gate), offer_count, complete, [&](action r) {
    return sort_table_equal(r->sorts, sorts) && data_table_equal(r->values, values);
  });
  if (found != nullptr) return found;
  sstates_Check(g.action_sentinel == nullptr || g.action_sentinel->prev == nullptr, "action_new: nil pointer");
  action a = &g.actions.emplace_back();
  a->gate = gate;
  a->offer_count = offer_count;
  a->sorts = sort_table_new(offer_count);
  sort_table_copy(0, offer_count, sorts, a->sorts);
  a->values = data_table_new(offer_count, values, offer_count, 0);
  a->serial = static_cast<std::uint32_t>(g.action_by_serial.size());
  g.action_by_serial.push_back(a);
  a->next = g.action_sentinel;
  a->prev = g.action_sentinel->prev;
  a->prev->next = a;
  g.action_sentinel->prev = a;
  g.action_index.Insert(hash, static_cast<std::uint16_t>(gate), offer_count, a);
  return a;
}

void action_number(action a) {
  // The internal action and actions that already have a number are left as they are, so this may
  // be called for every arc passed.
  if (a == nullptr || a->id > 0) return;
  sstates_Check(g.action_counter >= MaxActions, "more than 32000 actions");
  a->id = ++g.action_counter;
  ++g.version;
}

std::uint64_t lts_version() { return g.version; }

std::uint64_t state_space_epoch() { return g.epoch; }

// One more than the numbers given out, for the internal action.
std::int32_t action_count() { return g.action_counter + 1; }
std::int32_t action_id(action a) { return a == nullptr ? 0 : a->id; }
gate_id action_gate(action a) { return a == nullptr ? gate_i : a->gate; }
std::int16_t action_offer_count(action a) { return a == nullptr ? 0 : a->offer_count; }

// Builds a new table for the caller, unlike transition_sorts, which hands out the one stored in
// the action.
sort_table action_sorts_copy(action a) {
  if (a == nullptr) return nullptr;
  sort_table t = sort_table_new(a->offer_count);
  sort_table_copy(0, a->offer_count, a->sorts, t);
  return t;
}

data_table action_values_copy(action a) {
  if (a == nullptr) return nullptr;
  return data_table_new(a->offer_count, a->values, a->offer_count, 0);
}

action first_action() { return next_action(g.action_sentinel); }
action next_action(action a) { return a->next == g.action_sentinel ? nullptr : a->next; }

// Transitions

void transition_add(state s, action a, state target) {
  transition_add_serial(s, a, target == nullptr ? 0 : target->serial);
}

void transition_add_serial(state s, action a, std::uint32_t target_serial) {
  if (s == nullptr) s = &g.state_sentinel;
  if (s->shared_tail) sstates_Check(true, "transition added to a shared list");
  const std::uint32_t a_serial = action_serial(a);
  if (s->indexed_arcs) {
    if (!g.arc_sets.at(s->serial).insert(ArcKey(a_serial, target_serial)).second) return;
  } else if (ListHasArc(s, a_serial, target_serial)) {
    return;
  }
  if (g.transitions.Full()) sstates_Check(true, "more transitions than the store numbers");
  ++g.version;
  transition t = g.transitions.Add();
  t->action = a_serial;
  t->target = target_serial;
  const std::uint32_t number = g.transitions.Count();
  if (s->last_transition == 0) s->transitions = number;
  else g.transitions.At(s->last_transition)->next = number;
  s->last_transition = number;
  if (++s->transition_count == ArcScanLimit + 1 && !s->indexed_arcs) {
    ArcSet& pairs = g.arc_sets[s->serial];
    s->indexed_arcs = true;
    for (transition u = TransitionOf(s->transitions); u != nullptr; u = TransitionOf(u->next))
      pairs.insert(ArcKey(u->action, u->target));
  }
}

void transitions_add_all(state s, std::span<const arc_numbers> arcs) {
  // A long list gets its pairs indexed as it grows, and a list begun is checked against: one by one.
  if (s == nullptr || s->transitions != 0 || s->shared_tail || s->indexed_arcs || arcs.size() > ArcScanLimit) {
    for (const arc_numbers& arc : arcs) transition_add_serial(s, ActionOf(arc.action), arc.target);
    return;
  }
  transition previous = nullptr;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const arc_numbers arc = arcs[i];
    bool repeated = false;
    for (std::size_t j = 0; j < i && !repeated; ++j)
      repeated = arcs[j].action == arc.action && arcs[j].target == arc.target;
    if (repeated) continue;
    if (g.transitions.Full()) sstates_Check(true, "more transitions than the store numbers");
    transition t = g.transitions.Add();
    t->action = arc.action;
    t->target = arc.target;
    if (previous == nullptr) s->transitions = g.transitions.Count();
    else previous->next = g.transitions.Count();
    previous = t;
    ++s->transition_count;
  }
  if (previous == nullptr) return;
  s->last_transition = g.transitions.Count();  // the records were added one after the other
  ++g.version;
}

void transitions_copy(state to, state from) {
  for (transition t = state_transitions(from); t != nullptr; t = transition_next(t))
    transition_add(to, ActionOf(t->action), StateOf(t->target));
}

void transitions_share(state to, state from) {
  if (from == nullptr || from->transitions == 0) return;
  sstates_Check(to->shared_tail, "transitions shared behind a shared list");
  const ActionSpan from_span = SpanOf(from);
  ActionSpan span = from_span;
  for (transition t = TransitionOf(to->transitions); t != nullptr; t = TransitionOf(t->next)) {
    if (HasArc(from, ActionOf(t->action), StateOf(t->target), from_span)) {
      transitions_copy(to, from);  // a copy leaves the duplicate out
      return;
    }
    span.low = std::min(span.low, t->action);
    span.high = std::max(span.high, t->action);
  }
  ++g.version;
  if (to->last_transition == 0) to->transitions = from->transitions;
  else g.transitions.At(to->last_transition)->next = from->transitions;
  to->last_transition = from->last_transition;
  to->transition_count += from->transition_count;
  to->shared_tail = true;
  g.shared_spans[to->serial] = span;
}

sort_table transition_sorts(transition t) {
  sstates_Check(t == nullptr, "transition_sorts: nil pointer");
  const action a = ActionOf(t->action);
  return a == nullptr ? nullptr : a->sorts;
}

data_table transition_data(transition t) {
  sstates_Check(t == nullptr, "transition_data: nil pointer");
  const action a = ActionOf(t->action);
  return a == nullptr ? nullptr : a->values;
}

std::int16_t transition_data_size(transition t) {
  sstates_Check(t == nullptr, "transition_data_size: nil pointer");
  return action_offer_count(ActionOf(t->action));
}

}  // namespace qur
