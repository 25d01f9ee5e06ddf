// behaviour/sbehcons.cpp
#include "behaviour/sbehcons.h"

#include <string>
#include <utility>

#include "foundation/console.h"
#include "foundation/util.h"
#include "lotos/svalexpr.h"

namespace qur {
namespace {

// Builds behaviour nodes: each constructor tests the laws of its operator, fills a template record
// on the stack and passes it to bexpr_make, which returns the stored equal node or a new one.
// Operands must themselves be stored nodes, since the laws compare them by address and read their
// hash. Choice and parallel put their operands in one order first, so that swapped operands with
// different hashes meet in one node. The small node builders apply no laws; the public functions
// do that before calling them. Nothing is kept here between calls.
bexpr_record Template(bexpr_operator op) {
  bexpr_record t;
  t.op = op;
  return t;
}

bool IsStop(bexpr n) { return n->op == stop_op; }
bool IsError(bexpr n) { return n->op == error_op; }
bool IsCatastrophe(bexpr n) { return n->op == catastrophe_op; }
// Relies on the order of the operator enum: the three operators without operands come first, up to
// catastrophe_op.
bool IsSpecial(bexpr n) { return n->op <= catastrophe_op; }  // stop, $ERROR or $CATASTROPHE
bool IsChoice(bexpr n) { return n->op == choice_op; }

// Tests the range itself, so the message string is built only when the check is about to fail.
void CheckRange(int value, int low, int high, std::string_view what) {
  if (value < low || value > high) sbehexpr_Check(true, std::string(what) + " out of range: " + IntToStr(value));
}

bexpr_record Binary(bexpr_operator op, bexpr left, bexpr right) {
  bexpr_record t = Template(op);
  t.left = left;
  t.right = right;
  return t;
}
// Joins two operands as they stand; bexpr_choice calls it after its own laws and ordering are
// done.
bexpr ChoiceNode(bexpr left, bexpr right) { return bexpr_make(Binary(choice_op, left, right)); }

bexpr RenameNode(gpl_index relabelling, bexpr body) {
  bexpr_record t = Template(rename_op);
  t.relabelling = relabelling;
  t.body = body;
  return bexpr_make(t);
}

// A relabelling node of r over body, with a relabelling at the top of body composed into it.
bexpr ComposedRenameNode(gpl_index relabelling, bexpr body) {
  if (body->op != rename_op) return RenameNode(relabelling, body);
  if (body->relabelling == gpl_identity) return RenameNode(relabelling, body->body);
  gpl_index composed = gpl_compose(relabelling, body->relabelling);
  return composed == gpl_identity ? body->body : RenameNode(composed, body->body);
}

bexpr LetNode(int slot, literal_id var_name, vexpr value, bexpr body) {
  bexpr_record t = Template(local_definition_op);
  t.slot = static_cast<std::int16_t>(slot);
  t.var_name = var_name;
  t.value = value;
  t.body = body;
  return bexpr_make(t);
}

// The operand with the smaller hash first (the second when both are equal), unless that puts an
// internal prefix second or a choice first: choices stay right, internal prefixes in front.
std::pair<bexpr, bexpr> order_operands(bexpr a, bexpr b) {
  // With hashes 12 for a and 7 for b, b comes first, whichever way round the two were passed.
  bexpr first = a->hash < b->hash ? a : b;
  bexpr second = first == a ? b : a;
  // Two choices, or two internal prefixes, are swapped as well; the result still does not depend
  // on argument order when the hashes differ.
  if (is_internal_prefix(second) || IsChoice(first)) std::swap(first, second);
  return {first, second};
}

// Has the shape gate_set_for_all calls: the gate to test, then the relabelling passed through as a
// plain integer.
bool NotAnImage(gate_id gate, std::int32_t relabelling) {
  return !gpl_in_image(gate, static_cast<gpl_index>(relabelling));
}

// A stop beside a relabelled process that can show none of the synchronisation gates leaves
// that process alone.
bool HidesAllOf(gate_set sync_set, bexpr n) {
  return n->op == rename_op && gate_set_for_all(sync_set, NotAnImage, n->relabelling);
}

// Such an action needs its partner to take part, so beside a stop it can never happen.
bool OnSyncGate(gate_set sync_set, bexpr n) { return n->op == action_op && gate_set_member(sync_set, n->gate); }

// A state of a state machine or a node of an external LTS: a numbered node of a file.
bexpr FileNode(bexpr_operator op, int file, int number, bexpr body, std::string_view file_what,
               std::string_view number_what) {
  // Both ranges are checked before the casts below narrow the numbers to 8 and 16 bits, where an
  // overflow would name another node.
  CheckRange(file, 1, MaxFileNumber, file_what);
  CheckRange(number, 0, MaxNodeNumber, number_what);
  bexpr_record t = Template(op);
  t.file = static_cast<std::uint8_t>(file);
  (op == state_node_op ? t.state_number : t.node_number) = static_cast<std::int16_t>(number);
  t.body = body;
  return bexpr_make(t);
}

enum class LetTrace { loud, quiet };

// The let of value in slot over body, or body where the binding cannot matter.
bexpr SimplifiedLet(int slot, literal_id var_name, vexpr value, bexpr body, LetTrace trace) {
  if (IsSpecial(body)) return body;
  sbehexpr_Check(value == nullptr, "nil vexpr");
  const bool loud = trace == LetTrace::loud;
  bexpr result = nullptr;
  if (value->opcode == vop_variable && value->value == slot) {
    if (loud) ConsoleLine("Reduction rule: let A : ... = A in ...");
    result = body;
  } else {
    bool stays = true;
    for (bexpr n = body;;) {
      if (n->op == local_definition_op && n->value->opcode == vop_constant) {
        if (n->slot == slot) {
          if (loud) ConsoleLine("Reduction rule: let A : ... = ... in A : ... = y (const) in");
          stays = false;
          break;
        }
        n = n->body;
      } else if (n->op == local_definition_op && n->value->opcode == vop_variable) {
        if (n->value->value == slot) break;
        if (n->slot == slot) {
          if (loud) ConsoleLine("Reduction rule: let A : ... = ... in A : ... = y (var) in");
          stays = !loud;
          break;
        }
        n = n->body;
      } else if (n->op == rename_op) {
        n = n->body;
      } else if (IsStop(n)) {
        if (loud) ConsoleLine("Reduction rule: stop_op found");
        stays = false;
        break;
      } else {
        break;
      }
    }
    result = stays ? LetNode(slot, var_name, value, body) : body;
  }
  return result;
}

bexpr Let(int slot, literal_id var_name, vexpr value, bexpr body, LetTrace trace) {
  bexpr result = SimplifiedLet(slot, var_name, value, body, trace);
  // The internal step moves in front, and the let behind it is simplified as any other: a cycle
  // through the step would otherwise keep one more binding on every turn.
  if (trace == LetTrace::quiet && result->op == local_definition_op && is_internal_prefix(result->body)) {
    result = bexpr_internal_prefix(
        SimplifiedLet(result->slot, result->var_name, result->value, result->body->continuation, trace));
  }
  return result;
}

}  // namespace

void sbehcons_Init() {}

bool is_internal_prefix(bexpr node) { return node != nullptr && node->op == action_op && node->gate == gate_i; }

bexpr bexpr_stop() { return bexpr_make(Template(stop_op)); }
bexpr bexpr_error() { return bexpr_make(Template(error_op)); }
bexpr bexpr_catastrophe() { return bexpr_make(Template(catastrophe_op)); }

// The gate is checked against the id range first. The node refers to the given offer list without
// copying it, and the store counts it as a holder only if a new node is made.
bexpr bexpr_action(gate_id gate, offer_list offers, vexpr aux_value_1, vexpr aux_value_2, bexpr continuation) {
  CheckRange(gate, 0, NoGate, "gate id");
  bexpr_record t = Template(action_op);
  t.gate = gate;
  // The length is kept in the node because the hash uses it.
  t.offer_count = static_cast<std::int16_t>(offer_list_length(offers));
  t.offers = offers;
  t.aux_value_1 = aux_value_1;
  t.aux_value_2 = aux_value_2;
  t.continuation = continuation;
  return bexpr_make(t);
}

bexpr bexpr_exit(offer_list offers) { return bexpr_action(gate_delta, offers, nullptr, nullptr, bexpr_stop()); }

// Repeated internal steps collapse: i; i; B gives i; B. A choice with an internal prefix as a
// direct operand is also returned as it is.
bexpr bexpr_internal_prefix(bexpr body) {
  if (is_internal_prefix(body)) return body;
  if (IsChoice(body) && (is_internal_prefix(body->left) || is_internal_prefix(body->right))) return body;
  return bexpr_action(gate_i, nullptr, nullptr, nullptr, body);
}

namespace {

// A relabelling cannot rename i, so the internal step moves in front. A relabelling behind it is
// composed with this one, or a cycle through the step would nest one more on every turn.
bexpr InternalStepInFront(bexpr result) {
  sbehexpr_Check(result == nullptr, "FuncResult should be non nil");
  if (result->op == rename_op && is_internal_prefix(result->body)) {
    result = bexpr_internal_prefix(ComposedRenameNode(result->relabelling, result->body->continuation));
  }
  return result;
}

}  // namespace

bexpr bexpr_rename(gpl_index relabelling, bexpr body) {
  if (IsSpecial(body)) return body;
  return InternalStepInFront(relabelling == gpl_identity ? body : ComposedRenameNode(relabelling, body));
}

bool bexpr_rename_prepare(gpl_index relabelling, bexpr body, bexpr_lookup& lookup) {
  // A relabelling over a relabelling is composed first, which may make a new one: left to the call.
  if (IsSpecial(body) || relabelling == gpl_identity || body->op == rename_op) return false;
  lookup.templ = Template(rename_op);
  lookup.templ.relabelling = relabelling;
  lookup.templ.body = body;
  bexpr_lookup_prepare(lookup);
  return true;
}

bexpr bexpr_rename_make(const bexpr_lookup& lookup) { return InternalStepInFront(bexpr_lookup_make(lookup)); }

bexpr bexpr_relabel_gates(gate_list gates, gate_list new_gates, bexpr body) {
  return bexpr_rename(gpl_intern(gpl_allocate(gates, new_gates)), body);
}

// Hiding is a relabelling that maps each listed gate to its invisible counterpart.
bexpr bexpr_hide(gate_list gates, bexpr body) { return bexpr_relabel_gates(gates, gate_list_invisible(gates), body); }

bexpr bexpr_choice(bexpr a, bexpr b) {
  // The tests run in a fixed order: equal operands, then stop as the neutral element, then $ERROR
  // before $CATASTROPHE. So $ERROR beside $CATASTROPHE gives $ERROR.
  if (a == b) return a;
  if (IsStop(a)) return b;
  if (IsStop(b)) return a;
  if (IsError(a)) return a;
  if (IsError(b)) return b;
  if (IsCatastrophe(a)) return a;
  if (IsCatastrophe(b)) return b;
  auto [first, second] = order_operands(a, b);
  if (is_internal_prefix(first)) return ChoiceNode(first, second);
  if (IsChoice(second)) {
    // Keeps an internal prefix leftmost: x [] (i; p [] y) becomes i; p [] (x [] y).
    if (is_internal_prefix(second->left)) return ChoiceNode(second->left, ChoiceNode(first, second->right));
    // After the ordering, first is a choice only if both are. The left one is opened, so (a [] b)
    // [] c becomes a [] (b [] c) and chains lean to the right.
    if (IsChoice(first)) return ChoiceNode(first->left, ChoiceNode(first->right, second));
  }
  return ChoiceNode(first, second);
}

bexpr bexpr_guard(vexpr condition, bexpr body) {
  // Only stop absorbs the guard; an error body keeps it.
  if (IsStop(body)) return body;
  bexpr_record t = Template(guard_op);
  t.condition = condition;
  t.body = body;
  return bexpr_make(t);
}

namespace {

// The operand a law gives as the composition, or nil and the node to look up in t, a fresh
// template. Its fields are set one by one: a whole record built and copied in would be read back
// before its byte stores land.
bexpr ParallelLaws(gate_set sync_set, bexpr a, bexpr b, bexpr_record& t) {
  // The stop laws come before the error laws. The second and third say that a stop blocks a
  // partner whose first action is on a synchronisation gate, so the composition is stop.
  if (IsStop(a) && IsStop(b)) return a;
  if (IsStop(b) && OnSyncGate(sync_set, a)) return b;
  if (IsStop(a) && OnSyncGate(sync_set, b)) return a;
  if (IsStop(a) && HidesAllOf(sync_set, b)) return b;
  if (IsStop(b) && HidesAllOf(sync_set, a)) return a;
  if (IsError(a)) return a;
  if (IsError(b)) return b;
  if (IsCatastrophe(a)) return a;
  if (IsCatastrophe(b)) return b;
  auto [first, second] = order_operands(a, b);
  t.op = parallel_op;
  t.left = first;
  t.right = second;
  t.sync_set = sync_set;
  return nullptr;
}

}  // namespace

bexpr bexpr_parallel(gate_set sync_set, bexpr a, bexpr b) {
  bexpr_record t;
  bexpr by_law = ParallelLaws(sync_set, a, b, t);
  return by_law != nullptr ? by_law : bexpr_make(t);
}

bexpr bexpr_parallel_prepare(gate_set sync_set, bexpr a, bexpr b, bexpr_lookup& lookup) {
  bexpr by_law = ParallelLaws(sync_set, a, b, lookup.templ);
  if (by_law == nullptr) bexpr_lookup_prepare(lookup);
  return by_law;
}

// Only $delta is synchronised, so the two sides run independently but must terminate together.
bexpr bexpr_interleave(bexpr a, bexpr b) {
  if (IsError(a)) return a;
  if (IsError(b)) return b;
  if (IsCatastrophe(a)) return a;
  if (IsCatastrophe(b)) return b;
  return bexpr_parallel(gate_set_delta(), a, b);
}

bexpr bexpr_full_sync(bexpr a, bexpr b) { return bexpr_parallel(gate_set_visible(), a, b); }

bexpr bexpr_sync_on(gate_list gates, bexpr a, bexpr b) {
  gate_set sync_set = gate_list_to_set(gates);
  // $delta is added to the set so that both sides also terminate together.
  gate_set_add(sync_set, gate_delta);
  return bexpr_parallel(sync_set, a, b);
}

// Disabling is not symmetric, so the operands keep their places: stop [> b gives b, and a [> stop
// gives a.
bexpr bexpr_disable(bexpr a, bexpr b) {
  if (IsStop(a)) return b;
  if (IsStop(b)) return a;
  if (IsError(a)) return a;
  if (IsError(b)) return b;
  if (IsCatastrophe(a)) return a;
  if (IsCatastrophe(b)) return b;
  return bexpr_make(Binary(disable_op, a, b));
}

bexpr bexpr_let(int slot, literal_id var_name, vexpr value, bexpr body) {
  return Let(slot, var_name, value, body, LetTrace::loud);
}

bexpr bexpr_let_quiet(int slot, literal_id var_name, vexpr value, bexpr body) {
  return Let(slot, var_name, value, body, LetTrace::quiet);
}

bexpr bexpr_value_choice(vexpr variable, bexpr body) {
  // Choosing a value for a stop leaves stop.
  if (IsStop(body)) return body;
  bexpr_record t = Template(value_choice_op);
  t.variable = variable;
  t.body = body;
  return bexpr_make(t);
}

// No law applies; current is part of the node's equality, so each position in the range is a node
// of its own.
bexpr bexpr_ranged_sum(int slot, bexpr body, int current, int high) {
  bexpr_record t = Template(ranged_sum_op);
  t.slot = static_cast<std::int16_t>(slot);
  t.body = body;
  t.current = static_cast<std::int16_t>(current);
  t.high = static_cast<std::int16_t>(high);
  return bexpr_make(t);
}

bexpr bexpr_state_node(int file, int state_number, bexpr body) {
  return FileNode(state_node_op, file, state_number, body, "state machine file id", "state number");
}

bexpr bexpr_lts_node(int file, int node_number, bexpr body) {
  return FileNode(lts_node_op, file, node_number, body, "external LTS file id", "external LTS node number");
}

// A call has no operand nodes; the callee is named by its id, not linked. The two numbers are
// range-checked before they are narrowed to 16 bits.
bexpr bexpr_process_call(literal_id callee, gate_list actual_gates, int caller_number, int arg_base) {
  CheckRange(caller_number, 0, MaxCallerNumber, "caller number");
  CheckRange(arg_base, MinValue, MaxValue, "argument base slot");
  bexpr_record t = Template(process_call_op);
  t.callee = callee;
  t.actual_gates = actual_gates;
  t.caller_number = static_cast<std::int16_t>(caller_number);
  t.arg_base = static_cast<std::int16_t>(arg_base);
  return bexpr_make(t);
}

}  // namespace qur
