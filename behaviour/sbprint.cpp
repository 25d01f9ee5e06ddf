// behaviour/sbprint.cpp
#include "behaviour/sbprint.h"

#include <vector>

#include "behaviour/srecur.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "lotos/sfileid.h"
#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/ssymbols.h"
#include "lotos/svprint.h"

namespace qur {

namespace {

// Turns behaviour nodes, process definitions and transition lists into text on a pretty_file,
// keeping no state of its own between calls. print_node writes one node in its notation and hands
// the operands to print_operand, which recurses and decides on parentheses by comparing precedence
// levels. The recursion stops at an operand that has an owner, which appears as a process name, so
// a process that refers to itself still prints as finite text. The two listings number their
// entries along the same links that process_with_index and transition_with_index follow, so a
// printed number leads back to its entry as long as the list is unchanged.
constexpr int NoPrecedence = 0;

// A higher number binds tighter. The levels matter only relative to each other: print_operand adds
// parentheses when the operand's level is below the one its parent asks for, so a new operator has
// to be placed in this order as well as in print_node.
int precedence(bexpr n) {
  switch (n->op) {
    case action_op: return 7;
    case guard_op: return 6;
    case choice_op: return 5;
    case parallel_op: return 4;
    case disable_op: return 3;
    case enable_op: return 2;
    case rename_op:
    case local_definition_op:
    case value_choice_op:
    case ranged_sum_op: return 1;
    case stop_op:
    case error_op:
    case catastrophe_op:
    case lts_node_op:
    case process_call_op: return 8;
    // An operator without a case, such as state_node_op, ends up here. An owned operand does not,
    // because print_operand writes its name before asking for a precedence.
    default: sbprint_Check(true, "precedence error");
  }
  return NoPrecedence;
}

void print_node(pretty_file out, bexpr n);

// A process body met inside another behaviour prints as the process's name.
void print_operand(pretty_file out, bexpr m, int level) {
  // The owner test must come before the precedence test and the descent: following an owned body
  // would expand the other process in place, and a recursive one would never end.
  if (m != nullptr && m->owner != nullptr) {
    pretty_word(out, process_qualified_name(m->owner));
    return;
  }
  // A nil operand gets no parentheses and must not reach precedence, which reads the operator;
  // print_node writes the nil marker for it.
  bool parenthesised = m != nullptr && precedence(m) < level;
  // The open and close calls are made even with empty text, so they stay paired whether or not
  // parentheses are needed.
  pretty_word_open(out, parenthesised ? "(" : "");
  print_node(out, m);
  pretty_word_close(out, parenthesised ? ")" : "");
}

void print_node(pretty_file out, bexpr n) {
  if (n == nullptr) {
    pretty_word(out, " #nil# ");
    return;
  }
  int p = precedence(n);
  switch (n->op) {
    case stop_op: pretty_word(out, "stop"); break;
    case error_op: pretty_word(out, "@error"); break;
    case catastrophe_op: pretty_word(out, "@catastrophe"); break;
    case action_op:
      pretty_word(out, gate_name(n->gate));
      for (offer_list o = n->offers; o != nullptr; o = o->next) {
        pretty_word(out, "!");
        vexpr_print(out, o->value);
      }
      pretty_word(out, "; ");
      // The prefix asks for level 7, so a choice (5) after it is wrapped, as in a; (b [] c), while
      // another prefix (7) or stop (8) follows bare.
      print_operand(out, n->continuation, p);
      break;
    case rename_op:
      gpl_print(out, n->relabelling);
      pretty_word(out, " in ");
      // Level 1 is the lowest that precedence returns, so the body of a relabelling, let, value
      // choice or ranged sum is never parenthesised; it extends as far right as possible.
      print_operand(out, n->body, p);
      break;
    case choice_op:
      // Asking for p + 1 on the left and p on the right makes the bare form right-nested. With p =
      // 5, a choice on the left fails 5 < 6 and prints as (a [] b) [] c, while one on the right
      // prints as a [] b [] c.
      print_operand(out, n->left, p + 1);
      pretty_word(out, " [] ");
      print_operand(out, n->right, p);
      break;
    case guard_op:
      pretty_word(out, "[");
      vexpr_print(out, n->condition);
      pretty_word(out, "]->");
      print_operand(out, n->body, p);
      break;
    case parallel_op: {
      print_operand(out, n->left, p + 1);
      if (gate_set_is_interleave(n->sync_set)) {
        pretty_word(out, " ||| ");
      } else if (gate_set_is_full_sync(n->sync_set)) {
        pretty_word(out, " || ");
      } else {
        pretty_word_open(out, " |[");
        gate_set_print(out, n->sync_set);
        pretty_word_close(out, "]| ");
      }
      // Nested parallels drop their parentheses on the right only when both synchronise on equal
      // gate sets. With different sets the level becomes 5, so an inner parallel (4) is wrapped
      // and the grouping stays visible. The sets are compared by content, since equal sets can be
      // separate objects.
      bool same_set = n->right != nullptr && n->right->op == parallel_op &&
                      gate_set_equal(n->right->sync_set, n->sync_set);
      print_operand(out, n->right, same_set ? p : p + 1);
      break;
    }
    case disable_op:
      print_operand(out, n->left, p + 1);
      pretty_word(out, " [> ");
      print_operand(out, n->right, p);
      break;
    case enable_op:
      print_operand(out, n->left, p + 1);
      pretty_word(out, " >> ");
      print_operand(out, n->right, p);
      break;
    case local_definition_op:
      // The value is needed twice below, for the variable and for its definition, so nil is
      // refused before anything of the let is written.
      sbprint_Check(n->value == nullptr, "nil vexpr");
      pretty_word(out, "let ");
      var_print(out, n->slot, n->value, n->var_name);
      pretty_word(out, " = ");
      vexpr_print(out, n->value);
      pretty_word(out, " in ");
      print_operand(out, n->body, p);
      break;
    case value_choice_op:
      pretty_word(out, "choice ");
      vexpr_print(out, n->variable);
      pretty_word(out, " [] ");
      print_operand(out, n->body, p);
      break;
    case ranged_sum_op:
      pretty_word(out, "choice ");
      var_name_of_slot(out, n->slot);
      pretty_word(out, " range ");
      pretty_integer(out, n->current);
      pretty_word(out, " .. ");
      pretty_integer(out, n->high);
      pretty_word(out, " [] ");
      print_operand(out, n->body, p);
      break;
    case lts_node_op:
      // Only the file and number are written, not the body: the arcs of an LTS can form cycles,
      // and following them would not end.
      pretty_word(out, "LTS " + file_id_name(n->file) + " node " + IntToStr(n->node_number) + " ");
      break;
    case process_call_op:
      pretty_word_open(out, literal_name(n->callee) + "[");
      gate_list_print(out, n->actual_gates);
      pretty_word_close(out, "]");
      break;
    default: sbprint_Check(true, "pretty_print_process_body: bad op");
  }
}

void print_qualified_name(pretty_file out, const process_definition_record* d) {
  // The parent links lead from the inside out, so the chain is collected first and printed
  // backwards: a process C within B within A appears as A.B.C.
  std::vector<const process_definition_record*> chain;
  for (const process_definition_record* p = d; p != nullptr; p = p->parent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) pretty_word(out, ".");
    pretty_word(out, process_name(*it));
  }
}

// Prefers the resolved sort, then the recorded sort name; with neither, the text is empty and the
// heading shows just the parameter name and a colon.
std::string sort_text(const data_record* parameter) {
  if (parameter->sort != nullptr) return literal_name(parameter->sort->name);
  return parameter->sort_name == NoLiteral ? std::string() : literal_name(parameter->sort_name);
}

// The name, gates and parameters of a definition, as PRINT and PRINT-ALL head it.
void print_heading(pretty_file out, const process_definition_record* d) {
  print_qualified_name(out, d);
  if (d->formal_gates != nullptr) {
    pretty_word_open(out, "[");
    gate_list_print(out, d->formal_gates);
    pretty_word_close(out, "]");
  }
  if (d->formal_params != nullptr) {
    // The parameters are printed in the reverse of their link order, hence the temporary vector.
    std::vector<const data_record*> params;
    for (const data_record* r = d->formal_params; r != nullptr; r = r->next) params.push_back(r);
    pretty_word_open(out, "(");
    bool first = true;
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
      // Names outside the literal range are skipped. The comma depends on the first flag rather
      // than on the position, so a skipped entry leaves no stray comma.
      if ((*it)->name < FirstLiteralId || (*it)->name > LastLiteralId) continue;
      if (!first) pretty_word(out, ",");
      first = false;
      pretty_word(out, literal_name((*it)->name));
      std::string sort = ":";
      sort += sort_text(*it);
      pretty_word(out, sort);
    }
    pretty_word_close(out, ")");
  }
}

}  // namespace

void sbprint_Init() {}

void sbprint_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("sbprint", message);
}

void pretty_print_process_body(pretty_file out, bexpr node) { print_node(out, node); }

void print_process(pretty_file out, const process_definition_record* d) {
  pretty_reset_empty(out);
  pretty_word(out, "PROCESS ");
  print_heading(out, d);
  pretty_word_open(out, ":=");
  pretty_newline(out);
  bexpr b = d->body;
  // Relabellings at the top are peeled off here instead of through print_operand, which would
  // print just a name if the node below had an owner. The remaining body goes straight to
  // print_node for the same reason: it is itself normally owned.
  while (b != nullptr && b->op == rename_op) {
    gpl_print(out, b->relabelling);
    pretty_word(out, " in ");
    b = b->body;
  }
  pretty_print_process_body(out, b);
  pretty_word_close(out, "");
  pretty_newline(out);
  pretty_word(out, "ENDPROC");
  pretty_reset_empty(out);
}

void print_process_list(pretty_file out) {
  pretty_reset_empty(out);
  pretty_word(out, "ID: PROCESS NAME:");
  pretty_newline(out);
  std::int32_t k = 0;
  for (process_definition_record* d = process_definitions(); d != nullptr; d = d->next) {
    sbprint_Check(d->body == nullptr, "process body nil");
    // Counting starts at 1 with the newest definition; process_with_index must keep the same
    // order.
    pretty_word(out, IntToStr(++k) + "   ");
    print_heading(out, d);
    pretty_newline(out);
  }
}

process_definition_record* process_with_index(pretty_file out, std::int32_t k) {
  process_definition_record* found = nullptr;
  std::int32_t i = 0;
  for (process_definition_record* d = process_definitions(); d != nullptr && k <= MaxIndex; d = d->next) {
    ++i;
    if (k == 0 ? d->next == nullptr : i == k) {
      found = d;
      break;
    }
  }
  if (found == nullptr) {
    pretty_word(out, " process with index " + IntToStr(k) + " not found ");
    pretty_newline(out);
  }
  return found;
}

transition transition_with_index(transition list, std::int32_t k) {
  if (k <= 0 || k > MaxIndex) return nullptr;
  for (std::int32_t i = 1; list != nullptr; list = transition_next(list), ++i)
    if (i == k) return list;
  return nullptr;
}

void print_transitions(pretty_file out, state s) {
  pretty_reset_empty(out);
  std::int32_t k = 0;
  for (transition t = state_transitions(s); t != nullptr; t = transition_next(t)) {
    pretty_word(out, IntToStr(++k) + " ");
    action a = transition_action(t);
    pretty_word(out, gate_name(action_gate(a)));
    if (a != nullptr) {
      sort_table st = a->sorts;
      for (data_table d = a->values; d != nullptr; d = d->next, st = st->next) {
        pretty_word(out, "!");
        const_print(out, d->value, st->sort);
      }
    }
    pretty_word_open(out, "  -> ");
    if (transition_target(t)->id > 0) pretty_word(out, IntToStr(transition_target(t)->id));
    pretty_reset_empty(out);
  }
  pretty_reset_empty(out);
}

}  // namespace qur
