// lotos/sparser.cpp
#include "lotos/sparser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

// The parser builds behaviour nodes, which live in the store of the folder above.
#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "behaviour/sfilein.h"
#include "foundation/console.h"
#include "foundation/fileread.h"
#include "foundation/host.h"
#include "foundation/memstat.h"
#include "foundation/util.h"
#include "lotos/serror.h"
#include "lotos/sfileid.h"
#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/sgates.h"
#include "lotos/sliteral.h"
#include "lotos/svalcons.h"
#include "lotos/svalexpr.h"

namespace qur {
namespace {

constexpr int QueryRecordBytes = 70;
constexpr int GateTokenRecordBytes = 66;

struct State {
  std::vector<std::string> open_files;  // the LOTOS files being read, outermost first
  std::vector<std::string> files_read;
  int query_kind = 0;
  int gate_token_kind = 0;
  int nesting = 0;  // levels under way
  int max_nesting = MaxNesting;
};
State g;

// Token operations: which tokens are tested, accepted or noted before an error decides the
// "expected:" list, so their order below is part of the language.
bool accept(token_code t) { return accept_token(t); }
bool test(const token_set& s) { return check_token(s); }
void expect(token_code t) { expect_token(t); }
// Compares and leaves expected_tokens alone, so a production that peeks uses note or set to get
// its alternatives into the error message.
bool peek(token_code t) { return current_token == t; }
void note(const token_set& s) { expected_tokens |= s; }
void set(const token_set& s) { expected_tokens = s; }

// Does not return, so the code after a call may rely on the tested condition being false.
[[noreturn]] void mark_error(std::string_view message) {
  mark_token_position("error");
  end_error_message(message);
  error_halt();
}

// One level of nesting, as the writer counts it, for as long as a production runs.
class NestingLevel {
 public:
  NestingLevel() {
    if (g.nesting == g.max_nesting) mark_error("nesting too deep: max = " + IntToStr(g.max_nesting));
    ++g.nesting;
  }
  ~NestingLevel() { --g.nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

// A production called for what the writer sees as one level deeper: the operand after a prefix,
// a guard or an operator.
template <class Production>
auto nested(Production production) {
  NestingLevel level;
  return production();
}

// The caller owns the new cell and has to free it.
gate_list single_gate(gate_id gate) {
  gate_list list = nullptr;
  gate_list_add(list, gate);
  return list;
}

// The two one-cell lists exist just to call gpl_allocate, which copies the gate ids into pair
// cells, so both can be freed here. Equal gates give an empty pair list and therefore the identity
// index.
gpl_index relabelling_of(gate_id from, gate_id to) {
  gate_list source = single_gate(from);
  gate_list target = single_gate(to);
  gpl_index r = gpl_intern(gpl_allocate(source, target));
  gate_list_free(source);
  gate_list_free(target);
  return r;
}

// The gates of a stored list (newest first) in the order they were written.
std::vector<gate_id> written_order(gate_list list) {
  std::vector<gate_id> gates;
  for (gate_list p = list; p != nullptr; p = p->next) gates.insert(gates.begin(), p->gate);
  return gates;
}

// The copies of an expanded gate choice or PAR take the actual gates first, last, second, last
// but one, and so on.
std::vector<gate_id> outside_in(const std::vector<gate_id>& gates) {
  // Gates a b c d e come out as a e b d c. The second test inside the loop keeps the middle gate
  // of an odd count from being taken twice.
  std::vector<gate_id> order;
  std::size_t low = 0;
  std::size_t high = gates.size();
  while (low < high) {
    order.push_back(gates[low++]);
    if (low < high) order.push_back(gates[--high]);
  }
  return order;
}

// Ties scope record, body and definition together. The body must not be null, and it needs its
// owner because parent_definition finds the parent of a nested process through body->owner.
void set_body(scope_record* proc, process_definition_record* def, bexpr body) {
  proc->body = body;
  body->owner = def;
  def->body = body;
}

// The definition that owns the body of the process whose scope holds proc: the parent of a new
// definition. A process of the root scope has none.
process_definition_record* parent_definition(const scope_record* owner) {
  if (owner == nullptr || owner->body == nullptr) {
    // A missing owner, or one whose body is not set yet, is accepted only while
    // current_scope_owner gives null; otherwise parsing halts here.
    parser_error(current_scope_owner() != nullptr, "root scope expected");
    return nullptr;
  }
  return owner->body->owner;
}

// The order of the tests matters: each one halts on a null pointer that the next would follow.
void check_process_body(const scope_record* proc, bool specification) {
  parser_error(proc->body == nullptr, specification ? "specification body nil" : "process body nil");
  parser_error(proc->body->owner == nullptr,
               specification ? "specification definition record nil" : "process definition record nil");
  parser_error(proc->body->owner->body == nullptr,
               specification ? "specification body nil2" : "process body nil2");
}

// Undeclares the newest variable, which must have no value (choices, ACCEPT, ANY and "?").
vexpr undeclare_choice_variable() {
  undeclared_variable u = variable_undeclare();
  parser_error(u.frame == nullptr, "nil vexpr");
  parser_error(u.value != nullptr, "not nil vexpr");
  return u.frame;
}

// Lists --------------------------------------------------------------------------------------

struct gate_names_result {
  // Newest gate first, as gate_list_add puts new cells in front; written_order turns it round.
  gate_list gates = nullptr;
  int count = 0;
};

// count starts at 1 and rises at each comma, so an empty synchronisation list also returns 1; the
// callers that allow one use the gates and ignore the count.
gate_names_result gate_names(int known, bool duplicates_allowed, bool scope_checked) {
  gate_names_result r;
  r.count = 1;
  bool more = false;
  do {
    more = false;
    note({tok_identifier});
    if (peek(tok_identifier)) {
      if (scope_checked && !gate_in_scope(token_text)) mark_error("unbound gate name");
      gate_id gate = gate_add(token_text);
      if (!duplicates_allowed && gate_list_member(r.gates, gate)) {
        mark_error("same gate not allowed twice in the gate list");
      }
      gate_list_add(r.gates, gate);
      expect(tok_identifier);
      // Reading stops once the known count is reached, but a further comma still raises count.
      // With known 2 and "a, b, c", the loop ends after b with count 3, and that mismatch is what
      // the count check sees.
      more = known != r.count;
      if (peek(sym_comma)) ++r.count;
    } else if (peek(sym_rbracket_bar)) {
      // an empty synchronisation list
    } else {
      expect(tok_identifier);
    }
    if (more) more = accept(sym_comma);
  } while (more);
  return r;
}

// known is the gate count fixed by the first use of the process, -1 while unknown.
gate_names_result gate_list_part(int known, bool duplicates_allowed, bool scope_checked) {
  gate_names_result r;
  if (known != 0) {
    if (accept(sym_lbracket)) {
      r = gate_names(known, duplicates_allowed, scope_checked);
      // With a known count reached early or missed, "]" stays unread: the count check reports it.
      if (known == -1 || known == r.count) expect(sym_rbracket);
    }
  } else if (peek(sym_lbracket)) {
    // The process is known to have no gates, so the list is not read; a count of 1 merely differs
    // from the known 0.
    r.count = 1;
  }
  return r;
}

struct variable_group_result {
  data_record* list = nullptr;
  int count = 0;
};

// single: a "?" offer, where only one variable can become the offer.
variable_group_result variable_group(int known, bool single = false) {
  variable_group_result r;
  // As in gate_list_part, a count of 1 against a known 0 signals a surplus without reading any
  // name.
  if (known == 0) {
    r.count = 1;
    return r;
  }
  bool more = false;
  do {
    variables_add(r.list, token_text);
    expect(tok_identifier);
    ++r.count;
    more = false;
    // known is -1 when the number is open, which no count equals, so reading goes on as long as
    // commas follow.
    if (r.count != known) {
      syntax_error(single && peek(sym_comma), "one variable expected after '?'");
      more = accept(sym_comma);
    }
  } while (r.count != known && more);
  if (test({sym_colon})) {
    expect(sym_colon);
    // Copied before expect moves the scanner on and token_text changes.
    std::string sort_name = token_text;
    expect(tok_identifier);
    variables_set_sort(r.list, sort_find_or_add(sort_name));
  }
  return r;
}

struct parameters_result {
  data_record* list = nullptr;
  int count = 0;
};

parameters_result formal_parameters(int known) {
  parameters_result r;
  if (known == 0) {
    r.count = 1;
    return r;
  }
  do {
    variable_group_result group = variable_group(known);
    // Copies are made before variables_declare gets the group, so the parameter list returned for
    // the process record has data records of its own, apart from the declared variables.
    for (data_record* v = group.list; v != nullptr; v = v->next) {
      data_record* copy = nullptr;
      variables_add(copy, literal_name(v->name));
      copy->sort = v->sort;
      copy->sort_name = v->sort != nullptr ? v->sort->name : NoLiteral;
      variables_prepend(r.list, copy);
    }
    r.count += variables_declare(group.list);
  } while (accept(sym_comma));
  return r;
}

void functionality() {
  note({sym_colon});
  if (!peek(sym_colon)) return;
  expect(sym_colon);
  set({kw_exit, kw_noexit});
  if (peek(kw_noexit)) {
    expect(kw_noexit);
    return;
  }
  expect(kw_exit);
  if (!peek(sym_lparen)) return;
  expect(sym_lparen);
  // The sort names are read and not kept.
  while (peek(tok_identifier) || peek(sym_comma)) expect(current_token);
  expect(sym_rparen);
}

// Returns false with nothing consumed when no sort definition follows, which is how the loops in
// specification and definition_block end.
bool sort_definition() {
  if (!test({kw_dollar_sort})) return false;
  expect(kw_dollar_sort);
  std::string name = token_text;
  sort_record* sort = sort_find_or_add(name);
  parser_error(sort == nullptr, "symbol table error with sort " + name);
  sort_register(sort);
  expect(tok_identifier);
  expect(kw_is);
  expect(sym_lparen);
  do {
    if (test({tok_special_identifier, tok_identifier})) {
      constant_declare(token_text, sort);
      // Passing the current token to expect moves past either kind of identifier accepted above.
      expect(current_token);
    } else {
      expect(tok_identifier);
    }
  } while (accept(sym_comma));
  expect(sym_rparen);
  return true;
}

// Definitions --------------------------------------------------------------------------------

void process_definition(scope_record* external);
void external_definition(scope_record* proc);
void state_machine_definition(scope_record* proc);

bool definition_item() {
  if (test({kw_process})) {
    process_definition(nullptr);
    return true;
  }
  return sort_definition();
}

// The definition record is made first, then the scope opened, the body read and tied in, and the
// WHERE part read last. With a null body the behaviour is read from the source here.
void definition_block(scope_record* proc, bexpr body) {
  parser_error(proc->owner == nullptr, "definition_block: nil pointer");
  process_definition_record* def = process_definition_new(
      proc->name, proc->formal_gates, proc->formal_params, parent_definition(proc->owner));
  scope_open(proc);
  if (body == nullptr) body = behaviour_expression();
  // Must come before the WHERE part: the processes defined there look up their parent through this
  // body and its owner.
  set_body(proc, def, body);
  note({kw_where});
  if (peek(kw_where)) {
    expect(kw_where);
    while (definition_item()) {
    }
  }
  scope_close();
}

struct definition_heading {
  scope_record* proc = nullptr;
  int params = 0;
};

// Everything before ":=". Kept out of line, so that its locals do not stay on the stack through
// every definition and file nested inside.
[[gnu::noinline]] definition_heading process_heading(scope_record* external) {
  expect(kw_process);
  std::string name = token_text;
  int line = line_number;
  int col = token_column;
  scope_record* proc = process_find_or_add(name, line, col);
  check_definition(proc, external);
  expect(tok_identifier);
  gate_names_result gates = gate_list_part(proc->gate_count, false, false);
  if (external != nullptr && external->gate_count > 0 && !gate_list_equal(external->formal_gates, gates.gates)) {
    syntax_error(true, "the gatelist of external definition is not equal to the definition");
  }
  proc_set_gate_count(proc, gates.count);
  int k = 0;
  if (accept(sym_lparen)) {
    parameters_result params = formal_parameters(proc->param_count);
    proc_set_arg_count(proc, params.count, params.list);
    k = params.count;
    expect(sym_rparen);
  } else {
    proc_set_arg_count(proc, 0, nullptr);
  }
  functionality();
  proc->formal_gates = gates.gates;
  gate_scope_set(gates.gates);
  if (external == nullptr) process_define(proc, line, col);
  return {proc, k};
}

[[gnu::noinline]] void process_ending(scope_record* proc, bool is_external) {
  if (is_external) {
    syntax_error(!peek(kw_endproc), "ENDPROC expected, which was not required by old syntax.");
    expect(kw_endproc);
  } else {
    expect(kw_endproc);
  }
  check_process_body(proc, false);
}

void process_definition(scope_record* external) {
  NestingLevel level;  // a definition inside another, or in a file another file takes it from
  const definition_heading heading = process_heading(external);
  scope_record* proc = heading.proc;
  expect(sym_assign);
  bool is_external = false;
  if (test({kw_dollar_external})) {
    is_external = true;
    external_definition(proc);
  } else if (test({kw_dollar_statemachine}) || test({kw_dollar_var})) {
    state_machine_definition(proc);
  } else {
    definition_block(proc, nullptr);
  }
  for (int i = 0; i < heading.params; ++i) variable_undeclare();
  process_ending(proc, is_external);
}

void specification() {
  // Without the SPECIFICATION keyword the file is taken as a bare series of process and sort
  // definitions that must run to its end.
  if (!accept(kw_specification)) {
    while (definition_item()) {
    }
    expect(tok_eof);
    return;
  }
  std::string name = token_text;
  int line = line_number;
  int col = token_column;
  scope_record* proc = process_find_or_add(name, line, col);
  check_definition(proc, nullptr);
  expect(tok_identifier);
  gate_names_result gates = gate_list_part(proc->gate_count, false, false);
  proc_set_gate_count(proc, gates.count);
  if (test({sym_lparen})) {
    mark_token_position("");
    end_error_message("No parameters allowed on the specification level");
    error_halt();
  }
  proc_set_arg_count(proc, 0, nullptr);
  functionality();
  proc->formal_gates = gates.gates;
  gate_scope_set(gates.gates);
  while (sort_definition()) {
  }
  process_define(proc, line, col);
  expect(kw_behaviour);
  definition_block(proc, nullptr);
  expect(kw_endspec);
  check_process_body(proc, true);
  parser_error(!bexpr_equal(*proc->body->owner->body, *proc->body), "specification definition error");
}

// Behaviour expressions ----------------------------------------------------------------------

bexpr enable_expression();
bexpr action_expression();

// A group "=" value: every variable of the group is bound to one ofsort frame over the value.
data_record* bound_group() {
  variable_group_result group = variable_group(-1);
  expect(sym_equal);
  vexpr node = binary_operator("ofsort");
  vexpr v = value_expression();
  // Only the binding's own frame takes the name: the value may be a shared constant or another
  // variable, which must keep its own name and hash chain.
  vexpr_set_name(node, group.list->name);
  // Operand 3 stays open for now; let_of_newest_variable later puts the frame of the undeclared
  // variable there.
  vexpr_set_operand(node, 1, v);
  variables_set_value(group.list, node);
  return group.list;
}

// The newest variable, which has a bound value, leaves the scope as a let over b.
bexpr let_of_newest_variable(bexpr b) {
  undeclared_variable u = variable_undeclare();
  parser_error(u.frame == nullptr || u.value == nullptr, "nil vexpr");
  vexpr_set_operand(u.value, 3, u.frame);
  // The first argument is the slot of the variable, which its frame holds in value; the calls with
  // argument lets pass base + k in the same place.
  return bexpr_let(u.frame->value, u.value->name, u.value, b);
}

// The bindings are read in full before the variables are declared, so a value cannot refer to a
// variable of the same LET.
bexpr let_expression() {
  expect(kw_let);
  data_record* declarations = nullptr;
  do {
    variables_prepend(declarations, bound_group());
  } while (accept(sym_comma));
  expect(kw_in);
  int declared = variables_declare(declarations);
  bexpr b = behaviour_expression();
  // Works from the newest variable back, so the let of the variable declared first ends up
  // outermost.
  for (int i = 0; i < declared; ++i) b = let_of_newest_variable(b);
  return b;
}

bexpr gate_choice(const std::vector<std::string>& names) {
  gate_list formals = nullptr;
  for (const std::string& name : names) {
    gate_id gate = gate_add(name);
    if (gate_list_member(formals, gate)) mark_error("same gate not allowed twice in the gate list");
    gate_list_add(formals, gate);
  }
  gate_list scope_end = gate_scope_last();
  // The scope receives cells of its own, so formals can be searched and freed independently.
  // Without this step an action on a formal gate inside the body would halt as unbound.
  gate_scope_append(scope_end, gate_list_copy(formals));
  expect(kw_in);
  expect(sym_lbracket);
  gate_names_result actual = gate_names(-1, false, false);
  expect(sym_rbracket);
  expect(sym_choice);
  bexpr d = behaviour_expression();
  const std::vector<gate_id> order = outside_in(written_order(actual.gates));
  // Each formal gate in turn replaces d by a choice of renamed copies, one for each actual gate.
  // The next formal then works on that whole choice, so two formals over three actual gates give 3
  // * 3 = 9 copies of the body.
  for (gate_id formal : written_order(formals)) {
    bexpr result = nullptr;
    for (gate_id to : order) {
      bexpr copy = bexpr_rename(relabelling_of(formal, to), d);
      result = result == nullptr ? copy : bexpr_choice(result, copy);
    }
    d = result;
  }
  gate_scope_cut(scope_end);
  gate_list_free(formals);
  gate_list_free(actual.gates);
  return d;
}

// choice_expression has already read the first names, because only the colon after them showed
// that values are chosen. Every group needs its own sort.
bexpr value_choice(const std::vector<std::string>& first_names) {
  data_record* declarations = nullptr;
  data_record* group = nullptr;
  for (const std::string& name : first_names) variables_add(group, name);
  while (true) {
    expect(sym_colon);
    std::string sort_name = token_text;
    expect(tok_identifier);
    variables_set_sort(group, sort_find_or_add(sort_name));
    variables_prepend(declarations, group);
    if (!accept(sym_comma)) break;
    // Starts a fresh group, so that the next sort is given to the new names and not to those
    // already stored in declarations.
    group = nullptr;
    do {
      variables_add(group, token_text);
      next_token();
    } while (accept(sym_comma));
  }
  int declared = variables_declare(declarations);
  expect(sym_choice);
  bexpr b = behaviour_expression();
  // Each pass takes the newest variable and wraps one more value choice round the body, leaving
  // the first declared variable outermost.
  for (int i = 0; i < declared; ++i) b = bexpr_value_choice(undeclare_choice_variable(), b);
  return b;
}

// Gate choice and value choice begin alike, so the names are gathered first; IN then leads to
// gates and a colon to values.
bexpr choice_expression() {
  expect(kw_choice);
  std::vector<std::string> names;
  do {
    names.push_back(token_text);
    CountAllocation(g.gate_token_kind);
    next_token();
  } while (accept(sym_comma));
  if (peek(kw_in)) return gate_choice(names);
  if (peek(sym_colon)) return value_choice(names);
  syntax_error(true, "IN or : expected");
  return nullptr;
}

bexpr par_expression() {
  expect(kw_par);
  gate_list scope_end = gate_scope_last();
  gate_list formals = nullptr;
  do {
    gate_id gate = gate_add(token_text);
    if (gate_list_member(formals, gate)) mark_error("same gate not allowed twice in the gate list");
    // Each copy renames one formal gate; a second one would stay unrenamed in every copy.
    syntax_error(formals != nullptr, "only one gate allowed after PAR");
    gate_list_add(formals, gate);
    next_token();
  } while (accept(sym_comma));
  syntax_error(!peek(kw_in), "IN expected");
  // The formal gate is in scope only for the reading of the body; gate_scope_cut goes back to the
  // remembered end afterwards.
  gate_scope_append(scope_end, gate_list_copy(formals));
  expect(kw_in);
  expect(sym_lbracket);
  gate_names_result actual = gate_names(-1, false, false);
  expect(sym_rbracket);
  // Stays null for the form with a gate list, and combine then synchronises on sync instead.
  bexpr (*op)(bexpr, bexpr) = nullptr;
  gate_list sync = nullptr;
  if (peek(sym_interleave)) {
    expect(sym_interleave);
    op = bexpr_interleave;
  } else if (peek(sym_parallel)) {
    expect(sym_parallel);
    op = bexpr_full_sync;
  } else if (peek(sym_bar_lbracket)) {
    expect(sym_bar_lbracket);
    sync = gate_names(-1, true, true).gates;
    expect(sym_rbracket_bar);
  } else {
    parser_error(true, "||, |||, or |[ expected");
  }
  bexpr b = behaviour_expression();
  auto combine = [&](bexpr x, bexpr y) { return op != nullptr ? op(x, y) : bexpr_sync_on(sync, x, y); };
  std::vector<bexpr> copies;
  // The body is read once, and each actual gate gets a renamed copy of it.
  for (gate_id to : outside_in(written_order(actual.gates))) {
    copies.push_back(bexpr_rename(relabelling_of(formals->gate, to), b));
  }
  // A single actual gate needs no operator. For gates a b c d the copies stand in the order a d b
  // c, and the result is c op (b op (a op d)).
  bexpr result = copies[0];
  if (copies.size() > 1) {
    result = combine(copies[0], copies[1]);
    for (std::size_t j = 2; j < copies.size(); ++j) result = combine(copies[j], result);
  }
  gate_scope_cut(scope_end);
  gate_list_free(sync);
  gate_list_free(formals);
  gate_list_free(actual.gates);
  return result;
}

bexpr hide_expression() {
  expect(kw_hide);
  gate_names_result gates = gate_names(-1, false, false);
  expect(kw_in);
  gate_list scope_end = gate_scope_last();
  // Hidden gates must be visible to the body, or an action on one of them would halt as unbound.
  // The scope gets a copy, as bexpr_hide still needs the list after the body has been read.
  gate_scope_append(scope_end, gate_list_copy(gates.gates));
  bexpr b = behaviour_expression();
  bexpr result = bexpr_hide(gates.gates, b);
  gate_scope_cut(scope_end);
  gate_list_free(gates.gates);
  return result;
}

// The names after ACCEPT are only read: the values go into variables named "$", which no name in
// the expression after IN can reach.
struct accept_result {
  offer_list offers = nullptr;
  int declared = 0;
};

// Names are counted first and declared once their sort is known, since the sort follows the names.
// One "$" variable is made for each name and offered in the order of the names.
accept_result accept_list() {
  accept_result r;
  expect(sym_lparen);
  sort_record* sort = nullptr;
  bool first = true;
  while (test({tok_identifier})) {
    int names = 0;
    do {
      CountAllocation(g.query_kind);
      ++names;
      expect(tok_identifier);
    } while (accept(sym_comma));
    if (test({sym_colon})) {
      expect(sym_colon);
      std::string sort_name = token_text;
      expect(tok_identifier);
      sort = sort_find_or_add(sort_name);
    } else {
      // A group without sort takes the sort of the group before it; the first has none to take.
      syntax_error(first, "Expected ': <sort declaration>'");
    }
    first = false;
    for (int i = 0; i < names; ++i) {
      data_record* variable = nullptr;
      variables_add(variable, "$");
      variables_set_sort(variable, sort);
      // The running total tells enable_expression how many variables it has to undeclare once the
      // right side has been read.
      r.declared += variables_declare(variable);
      add_value_offer(r.offers, variable->body);
    }
    if (peek(sym_comma)) expect(sym_comma);
  }
  expect(sym_rparen);
  return r;
}

bexpr disable_expression();

bexpr enable_expression() {
  bexpr b1 = disable_expression();
  if (!accept(sym_enable)) return b1;
  const gpl_index to_delta1 = relabelling_of(gate_delta, gate_delta1);
  const gpl_index to_delta = relabelling_of(gate_delta1, gate_delta);
  // B1's exit is its $delta action, on which "|||" synchronises; hidden, it becomes the step into
  // B2, whose own exits are kept apart as $delta1 meanwhile.
  accept_result accepted;
  if (accept(kw_accept)) {
    accepted = accept_list();
    expect(kw_in);
  }
  bexpr b2 = nested(enable_expression);
  bexpr step = bexpr_action(gate_delta, accepted.offers, nullptr, nullptr, bexpr_rename(to_delta1, b2));
  for (int i = 0; i < accepted.declared; ++i) step = bexpr_value_choice(undeclare_choice_variable(), step);
  gate_list delta = gate_list_delta();
  bexpr result = bexpr_rename(to_delta, bexpr_hide(delta, bexpr_interleave(b1, step)));
  gate_list_free(delta);
  return result;
}

bexpr parallel_expression();

bexpr disable_expression() {
  bexpr b1 = parallel_expression();
  if (!accept(sym_disable)) return b1;
  bexpr b2 = nested(disable_expression);
  return bexpr_disable(b1, b2);
}

bexpr alternative_expression();

bexpr parallel_expression() {
  bexpr b1 = alternative_expression();
  note({sym_bar_lbracket, sym_parallel, sym_interleave});
  if (peek(sym_interleave)) {
    expect(sym_interleave);
    bexpr b2 = nested(parallel_expression);
    return bexpr_interleave(b1, b2);
  }
  if (peek(sym_parallel)) {
    expect(sym_parallel);
    bexpr b2 = nested(parallel_expression);
    return bexpr_full_sync(b1, b2);
  }
  if (peek(sym_bar_lbracket)) {
    expect(sym_bar_lbracket);
    gate_list gates = gate_names(-1, true, true).gates;
    expect(sym_rbracket_bar);
    bexpr b2 = nested(parallel_expression);
    bexpr result = bexpr_sync_on(gates, b1, b2);
    gate_list_free(gates);
    return result;
  }
  return b1;
}

bexpr guarded_expression();

bexpr alternative_expression() {
  bexpr b1 = guarded_expression();
  if (!accept(sym_choice)) return b1;
  bexpr b2 = nested(alternative_expression);
  parser_error(b1 == nullptr, "left side of choice expression empty or stop");
  parser_error(b2 == nullptr, "right side of choice expression empty or stop");
  return bexpr_choice(b1, b2);
}

bexpr guarded_expression() {
  if (!accept(sym_lbracket)) return action_expression();
  vexpr condition = guard_value();
  expect(sym_rbracket);
  expect(sym_arrow);
  syntax_error(peek(kw_dollar_external), "Process not declared as $external call process");
  bexpr b = nested(guarded_expression);
  return bexpr_guard(condition, b);
}

bexpr primary();

bexpr action_expression() {
  note({kw_i, tok_identifier});
  if (peek(kw_i)) {
    expect(kw_i);
    expect(sym_semicolon);
    bexpr b = nested(action_expression);
    return bexpr_internal_prefix(b);
  }
  if (!peek(tok_identifier)) return primary();
  const std::string name = token_text;
  const int line = line_number;
  const int col = token_column;
  expect(tok_identifier);
  if (!test({sym_exclamation, sym_semicolon, sym_question})) return process_call(name, line, col);
  if (!gate_in_scope(name)) {
    mark_error_position(source_name, static_cast<std::uint16_t>(line), col, '!');
    append_error_text("error:");
    end_error_message("unbound gate name");
    error_halt();
  }
  data_record* mark = data_mark();
  offer_list offers = nullptr;
  int questions = 0;
  while (test({sym_exclamation, sym_question})) {
    vexpr offer = nullptr;
    if (accept(sym_exclamation)) {
      offer = value_expression();
    } else {
      expect(sym_question);
      variable_group_result group = variable_group(-1, true);
      variables_declare(group.list);
      offer = group.list->body;
      ++questions;
    }
    add_value_offer(offers, offer);
  }
  vexpr predicate = nullptr;
  if (accept(sym_lbracket)) {
    predicate = guard_value();
    expect(sym_rbracket);
  }
  expect(sym_semicolon);
  gate_id gate = gate_add(name);
  bexpr b = nested(action_expression);
  bexpr a = bexpr_action(gate, offers, nullptr, nullptr, b);
  if (predicate != nullptr) a = bexpr_guard(predicate, a);
  for (int i = 0; i < questions; ++i) a = bexpr_value_choice(undeclare_choice_variable(), a);
  undeclare_to(mark);
  return a;
}

// Each ANY is offered as a nameless "$" variable of the given sort, and a value choice over it is
// put round the exit. So exit(any S, 3) becomes a choice over one variable of an exit offering
// that variable and 3.
bexpr exit_expression() {
  expect(kw_exit);
  if (!accept(sym_lparen)) return bexpr_exit(nullptr);
  data_record* mark = data_mark();
  offer_list offers = nullptr;
  int any = 0;
  do {
    vexpr offer = nullptr;
    if (accept(kw_any)) {
      data_record* variable = nullptr;
      variables_add(variable, "$");
      std::string sort_name = token_text;
      expect(tok_identifier);
      variables_set_sort(variable, sort_find_or_add(sort_name));
      variables_declare(variable);
      offer = variable->body;
      ++any;
    } else {
      offer = value_expression();
    }
    add_value_offer(offers, offer);
  } while (accept(sym_comma));
  expect(sym_rparen);
  bexpr b = bexpr_exit(offers);
  for (int i = 0; i < any; ++i) b = bexpr_value_choice(undeclare_choice_variable(), b);
  undeclare_to(mark);
  return b;
}

bexpr primary() {
  // Adds the tokens that can start a primary, so that report_expected can list them when none of
  // the branches applies.
  note({sym_lparen, kw_dollar_catastrophe, kw_dollar_error, kw_exit, kw_stop});
  if (peek(sym_lparen)) {
    expect(sym_lparen);
    bexpr b = behaviour_expression();
    expect(sym_rparen);
    return b;
  }
  if (peek(kw_dollar_error)) {
    expect(kw_dollar_error);
    return bexpr_error();
  }
  if (peek(kw_dollar_catastrophe)) {
    expect(kw_dollar_catastrophe);
    return bexpr_catastrophe();
  }
  if (peek(kw_stop)) {
    expect(kw_stop);
    return bexpr_stop();
  }
  if (peek(kw_exit)) return exit_expression();
  mark_token_position("error");
  report_expected();
  error_halt();
}

struct actual_parameters_result {
  bexpr b = nullptr;
  int count = 0;
};

// The let of the last argument is outermost.
actual_parameters_result actual_parameters(bexpr call, int base, int known) {
  actual_parameters_result r;
  r.b = call;
  if (!peek(sym_lparen)) return r;
  // The process is known to take no arguments, so the bracket is left unread and a count of 1 is
  // handed to the count check.
  if (known == 0) {
    r.count = 1;
    return r;
  }
  do {
    // Passes the opening bracket in the first round and a comma in the later ones.
    expect(current_token);
    vexpr v = value_expression();
    // Argument k goes into slot base + k. For P(5, 7) with base 10 the result is a let of slot 11
    // to 7 over a let of slot 10 to 5 over the call.
    r.b = bexpr_let(base + r.count, NoLiteral, v, r.b);
    ++r.count;
    // Stops at the known number; a comma after it raises the count once more, so three arguments
    // for a process of two are counted as 3.
    if (r.count == known) break;
  } while (test({sym_comma}));
  // A differing count is reported by the count check; the list is not read further.
  if (test({sym_comma})) {
    set({sym_rparen});
    ++r.count;
  } else if (known == -1 || r.count >= known) {
    expect(sym_rparen);
  } else {
    set({sym_comma});
  }
  return r;
}

// Value expressions ---------------------------------------------------------------------------

vexpr simple_expression() {
  NestingLevel level;
  vexpr node = nullptr;
  if (test({tok_number})) {
    // A literal beyond the value range is refused rather than wrapped.
    if (token_value > MaxValue) mark_error("number too large: max = " + IntToStr(MaxValue));
    node = vexpr_constant(IntSort, token_value);
    next_token();
  } else if (test({tok_special_identifier, tok_identifier})) {
    const std::string name = token_text;
    const int line = line_number;
    const int col = token_column;
    next_token();
    if (accept(sym_lparen)) {
      node = function_call(name, line, col);
      vexpr_set_operand(node, 1, value_expression());
      if (accept(sym_comma)) {
        // Arguments of the prefix form fill the operands 1, 2 and 3 in turn, unlike the infix form
        // in value_expression, which uses 1 and 3.
        vexpr_set_operand(node, 2, value_expression());
        if (accept(sym_comma)) vexpr_set_operand(node, 3, value_expression());
      }
      expect(sym_rparen);
    } else {
      // Last column of the name: three letters starting at column 5 end at 5 + 3 - 1 = 7.
      const int end_col = col + static_cast<int>(name.size()) - 1;
      // literal_add compares in capitals, so value names that differ in case alone share one
      // entry.
      node = data_find_or_add(literal_add(name), line, col, end_col)->body;
    }
  } else {
    expect(sym_lparen);
    node = value_expression();
    expect(sym_rparen);
  }
  parser_error(node == nullptr, "simple_expression:nil");
  return node;
}

// External bodies ----------------------------------------------------------------------------

// A file-name token holds at most MaxTokenText characters: a longer name must not open another file.
void check_name_not_cut() {
  const int written = token_value - token_column;  // columns between the quotes
  int quotes = 0;
  // A quote in the name takes two columns in the source. A stored text of 10 characters with one
  // quote therefore fills 11 columns, and only a wider span shows that the name was cut.
  for (char c : token_text) quotes += c == '\'' ? 1 : 0;
  syntax_error(written > static_cast<int>(token_text.size()) + quotes,
               "file name too long: max len = " + IntToStr(MaxTokenText));
}

// The existing file that the current file-name token names; the token stays current.
std::string external_file_name() {
  syntax_error(current_token != tok_string, "File name expected");
  check_name_not_cut();
  return resolve_external_name(token_text);
}

vexpr guard_prefix() {
  expect(sym_lbracket);
  vexpr guard = guard_value();
  expect(sym_rbracket);
  expect(sym_arrow);
  // Only one guard can take effect on a file.
  syntax_error(peek(sym_lbracket), "one guard expected before a file");
  return guard;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  // equivalent recognises one file under two spellings of its path, such as a.lot and ./a.lot.
  // With the error argument it returns false instead of throwing when the files cannot be
  // examined.
  return a == b || std::filesystem::equivalent(a, b, error);
}

// The parts of an external body around the nested parse are kept out of line, so that their
// locals do not stay on the stack through every file nested inside.
[[gnu::noinline]] void check_not_being_read(const std::string& name) {
  for (const std::string& open : g.open_files) {
    // Reading a file that is being read would never end.
    syntax_error(same_file(open, name), "file " + name + " includes itself");
  }
}

void external_lotos_process(scope_record* proc, const std::string& name) {
  check_not_being_read(name);
  expect(tok_string);
  expect(sym_semicolon);
  const token_code after = current_token;
  push_scanner_state();
  g.open_files.push_back(name);
  g.files_read.push_back(name);
  open_source(name);
  current_token = get_token();
  process_definition(proc);
  close_source();
  g.open_files.pop_back();
  pop_scanner_state();
  current_token = after;
}

bexpr external_lts_entry(scope_record* proc, const std::string& name, vexpr guard) {
  const token_code after = current_token;
  push_scanner_state();
  g.files_read.push_back(name);
  bexpr b = read_external_lts(name, proc->formal_gates);
  if (guard != nullptr) b = bexpr_guard(guard, b);
  pop_scanner_state();
  current_token = after;
  return b;
}

void external_lts_definition(scope_record* proc, std::string name, vexpr guard);

void external_definition(scope_record* proc) {
  expect(kw_dollar_external);
  vexpr guard = nullptr;
  if (peek(sym_lbracket)) {
    guard = guard_prefix();
    if (peek(kw_dollar_external)) expect(kw_dollar_external);
  }
  const std::string name = external_file_name();
  if (!IsLTSFile(name)) {
    // The process comes whole from the other file: a guard would have nothing to guard.
    syntax_error(guard != nullptr, "no guard allowed before a LOTOS file");
    external_lotos_process(proc, name);
    return;
  }
  external_lts_definition(proc, name, guard);
}

[[gnu::noinline]] void external_lts_definition(scope_record* proc, std::string name, vexpr guard) {
  expect(tok_string);
  expect(sym_semicolon);
  bexpr behaviour = external_lts_entry(proc, name, guard);
  while (accept(sym_lbracket)) {
    guard = guard_value();
    expect(sym_rbracket);
    expect(sym_arrow);
    if (peek(kw_dollar_external)) expect(kw_dollar_external);
    name = external_file_name();
    expect(tok_string);
    expect(sym_semicolon);
    behaviour = bexpr_choice(behaviour, external_lts_entry(proc, name, guard));
  }
  const scope_record* outer = current_scope()->owner;
  process_definition_record* parent = outer != nullptr && outer->body != nullptr ? outer->body->owner : nullptr;
  set_body(proc, process_definition_new(proc->name, proc->formal_gates, nullptr, parent), behaviour);
}

// State machines -----------------------------------------------------------------------------

struct state_variable {
  literal_id name = NoLiteral;
  std::string sort_name;
};

struct machine {
  scope_record* proc = nullptr;
  std::string name;  // P, the prefix of every state process
  file_id file = 0;
  std::vector<state_variable> variables;  // process parameters first, then $VAR names, as written
};

// The state variables as a parameter list, newest first as formal parameters are kept.
data_record* state_variable_copy(const machine& m) {
  data_record* list = nullptr;
  for (const state_variable& v : m.variables) {
    data_record* copy = nullptr;
    variables_add(copy, literal_name(v.name));
    copy->sort = sort_find_or_add(v.sort_name);
    copy->sort_name = copy->sort->name;
    // Walking the variables in written order and prepending each one yields the newest-first
    // order.
    variables_prepend(list, copy);
  }
  return list;
}

vexpr state_variable_value(const state_variable& v) {
  // The variable is not written in the source at this point, so the position of the current token
  // is used for it.
  const int end_col = token_column + static_cast<int>(literal_name(v.name).size()) - 1;
  return data_find_or_add(v.name, line_number, token_column, end_col)->body;
}

// The lets that give each state variable's value to the argument slots of a call.
bexpr keep_state_variables(const machine& m, bexpr call, int base) {
  // Variable k goes into slot base + k, the same layout actual_parameters gives to written
  // arguments, so a call looks alike whether its values are written or carried over.
  for (std::size_t k = 0; k < m.variables.size(); ++k) {
    call = bexpr_let(base + static_cast<int>(k), NoLiteral, state_variable_value(m.variables[k]), call);
  }
  return call;
}

scope_record* state_process(const machine& m, std::string_view state, int line, int col) {
  // State 3 of machine P becomes the process P_3. It may be called before it is defined, as the
  // record is found or added by name.
  return process_find_or_add(m.name + "_" + std::string(state), line, col);
}

void state_var_declarations(machine& m) {
  std::vector<data_record*> groups;
  expect(kw_dollar_var);
  do {
    data_record* group = bound_group();
    // Every name of the group is a state variable, so the slots of the state variables stay
    // consecutive and state variable k is argument k of every state process.
    for (data_record* d = group; d != nullptr; d = d->next) {
      m.variables.push_back({d->name, d->sort != nullptr ? literal_name(d->sort->name) : std::string()});
    }
    groups.push_back(group);
  } while (accept(kw_dollar_var));
  data_record* all = nullptr;
  // Prepending from the last group to the first leaves the first written group in front;
  // let_expression prepends while reading and gets the opposite order.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) variables_prepend(all, *it);
  // Declared after the last group has been read, so an initial value cannot use another variable
  // of the same $VAR part.
  variables_declare(all);
}

bool is_transition_end(const bexpr_record* b) {
  while (b->op == local_definition_op) b = b->body;
  return b->op == stop_op || b->op == guard_op || b->op == action_op || b->op == choice_op ||
         b->op == process_call_op;
}

// bexpr_replace puts this record into an existing node, which lets a state gain transitions while
// pointers to its node remain usable.
bexpr_record state_node_template(file_id file, literal_id state, bexpr body) {
  bexpr_record t;
  t.op = state_node_op;
  t.file = static_cast<std::uint8_t>(file);
  t.state_number = state;
  t.body = body;
  return t;
}

// explicit_target: the transition names its target; otherwise it takes the one of the transition
// before. True when the transition is an EXIT or a STOP.
bool state_transition(const machine& m, literal_id state, const std::string& target, bool explicit_target) {
  vexpr guard = nullptr;
  if (accept(sym_lbracket)) {
    guard = guard_value();
    expect(sym_rbracket);
    expect(sym_arrow);
  }
  const std::string word = token_text;
  const token_code kind = current_token;
  const bool terminal = kind == kw_exit || kind == kw_stop;
  // Only a guard lets a transition take the target of the one before: any other token here is
  // stray, and taking it for the action would make up a transition.
  if (guard == nullptr && !explicit_target && !terminal && !target.empty()) expect(sym_lbracket);
  // EXIT and STOP leave the machine: they never go to a state.
  syntax_error(terminal && explicit_target, "EXIT and STOP take no target state");
  expect(current_token);
  const bool targeted = !target.empty() && !terminal;
  gate_id gate = NoGate;
  if (targeted) {
    gate = gate_add(word);
  } else {
    syntax_error(!terminal, "Exit or Stop expected");
  }
  offer_list offers = nullptr;
  // The internal action carries no values: a "!" after I is left for the ";" to refuse.
  while (kind != kw_i && test({sym_exclamation})) {
    syntax_error(terminal, "no values allowed after EXIT or STOP");
    accept(sym_exclamation);
    add_value_offer(offers, value_expression());
  }
  bexpr a = nullptr;
  if (targeted) {
    expect(sym_semicolon);
    if (!gate_in_scope(word) && kind != kw_i) {
      mark_token_position("Error");
      end_error_message(" Unbound gate name " + word + " in state machine process");
      error_halt();
    }
    scope_record* next = state_process(m, target, line_number, token_column);
    proc_set_gate_count(next, m.proc->gate_count);
    const int base = slot_counter();
    bexpr call = bexpr_process_call(next->name, m.proc->formal_gates, current_process_number(), base);
    process_add_reference(next, call);
    int k = 0;
    if (peek(sym_lparen)) {
      do {
        expect(current_token);
        call = bexpr_let(base + k, NoLiteral, value_expression(), call);
        ++k;
      } while (test({sym_comma}));
      expect(sym_rparen);
    } else {
      call = keep_state_variables(m, call, base);
      k = static_cast<int>(m.variables.size());
    }
    proc_set_arg_count(next, k, nullptr);
    a = kind == kw_i ? bexpr_internal_prefix(call) : bexpr_action(gate, offers, nullptr, nullptr, call);
  } else {
    a = kind == kw_exit ? bexpr_exit(nullptr) : bexpr_stop();
  }
  if (guard != nullptr) a = bexpr_guard(guard, a);
  bexpr node = state_node_lookup(state, m.file);
  if (node != nullptr) {
    parser_error(!is_transition_end(node->body), "Bad operator in state machine process");
    bexpr_replace(node, state_node_template(m.file, state, bexpr_choice(a, node->body)));
  } else {
    bexpr_state_node(m.file, state, a);
  }
  return terminal;
}

// A state node, and those met directly below it, become their bodies in place.
void unwrap_state_nodes(bexpr n) {
  while (n != nullptr) {
    if (n->op == state_node_op) {
      bexpr_record t = *n->body;
      // The links next and owner belong to the place of the copied body, not to n. After the
      // replacement n is looked at again, as the body may itself have been a state node.
      t.next = nullptr;
      t.owner = nullptr;
      bexpr_replace(n, t);
      continue;
    }
    switch (n->op) {
      case local_definition_op:
      case guard_op:
        n = n->body;
        break;
      case action_op:
        n = n->continuation;
        break;
      case choice_op:
        // Recursion takes the left side and the loop the right. As state_transition nests its
        // choices to the right, the depth of recursion stays small even with many transitions.
        unwrap_state_nodes(n->left);
        n = n->right;
        break;
      default:
        return;
    }
  }
}

struct state_name {
  std::string text;  // empty when none is pending
  int line = 0;
  int col = 0;
};

// Reads the states one after another and makes each a process of its own. Whether a word is a
// target or the label of the next state shows only at the colon behind it, so a label met while
// reading transitions is held in pending and opens the next round.
void state_list(machine& m, const state_name& initial) {
  m.file = register_file_id(m.name);
  state_name pending = initial;
  bool first = true;
  bool machine_ends = false;
  while (!machine_ends && (!pending.text.empty() || test({tok_number, tok_identifier, kw_exit, kw_stop}))) {
    state_name name = pending;
    // The first label has already been read by state_machine_definition and arrives as initial, so
    // just its colon is left.
    if (first) {
      expect(sym_colon);
    } else if (pending.text.empty()) {
      name = {token_text, line_number, token_column};
      next_token();
      expect(sym_colon);
    }
    first = false;
    pending = {};
    const std::string& state = name.text;
    const int line = name.line;
    const int col = name.col;
    scope_record* p = state_process(m, state, line, col);
    p->formal_gates = m.proc->formal_gates;
    proc_set_gate_count(p, m.proc->gate_count);
    // Every state process takes all state variables as parameters, with a fresh list of records
    // for each.
    proc_set_arg_count(p, static_cast<int>(m.variables.size()), state_variable_copy(m));
    process_define(p, line, col);
    const scope_record* outer = current_scope()->owner;
    parser_error(outer == nullptr, "root scope expected");
    process_definition_record* parent = outer->body != nullptr ? outer->body->owner : nullptr;
    process_definition_record* def = process_definition_new(p->name, p->formal_gates, p->formal_params, parent);
    const literal_id state_id = literal_add(state);
    std::string target;
    int transitions = 0;
    while (true) {
      if (test({kw_endproc})) {
        machine_ends = true;
        break;
      }
      bool explicit_target = false;
      if (test({kw_exit}) || test({kw_stop})) {
        target.clear();
      } else if (test({tok_number}) || test({tok_identifier})) {
        state_name word{token_text, line_number, token_column};
        next_token();
        if (test({sym_colon})) {
          expect(sym_colon);
          pending = word;
          break;
        }
        // Stays in force for following transitions that name none: in "2 [c] -> a; [d] -> b;" the
        // second begins with a bracket and also goes to state 2.
        target = word.text;
        explicit_target = true;
      }
      // After EXIT or STOP the target is dropped, so the next transition has to name its own.
      if (state_transition(m, state_id, target, explicit_target)) target.clear();
      ++transitions;
    }
    // Without a transition the state would have no behaviour at all.
    syntax_error(transitions == 0, "state " + state + " has no transition");
    bexpr body = state_node_lookup(state_id, m.file);
    // Must precede set_body: the replacement clears the owner of the node, which set_body then
    // fills in.
    unwrap_state_nodes(body);
    set_body(p, def, body);
  }
}

// The process itself becomes one call of the initial state, with lets for its arguments, and the
// states become separate processes. The $VAR variables are bound round that call at the end.
void state_machine_definition(scope_record* proc) {
  process_definition_record* def = process_definition_new(proc->name, proc->formal_gates, proc->formal_params,
                                                          parent_definition(proc->owner));
  scope_open(proc);
  gate_scope_set(proc->formal_gates);
  machine m;
  m.proc = proc;
  m.name = literal_name(proc->name);
  // The formal parameters are kept newest first; the state variables go in written order.
  for (data_record* d = proc->formal_params; d != nullptr; d = d->next) {
    m.variables.insert(m.variables.begin(), {d->name, d->sort_name != NoLiteral ? literal_name(d->sort_name) : ""});
  }
  // Taken before $VAR adds its names, so that the last loop can tell the process parameters from
  // the variables declared here.
  const int parameters = static_cast<int>(m.variables.size());
  if (test({kw_dollar_statemachine})) {
    expect(kw_dollar_statemachine);
  } else if (test({kw_dollar_var})) {
    state_var_declarations(m);
    expect(kw_dollar_statemachine);
  }
  const int base = slot_counter();
  // The call is needed before the initial state has been read, so it is built under a temporary
  // name and gets its real callee below.
  bexpr call_node = bexpr_process_call(literal_add(m.name + "_TMP_TMP_TMP"), proc->formal_gates,
                                       current_process_number(), base);
  bexpr body = keep_state_variables(m, call_node, base);
  state_name initial;
  if (test({tok_identifier}) || test({tok_number})) {
    initial = {token_text, line_number, token_column};
    next_token();
  } else {
    parser_error(true, "Identifier or number expected");
  }
  bexpr_record call = *call_node;
  call.next = nullptr;
  call.callee = literal_add(m.name + "_" + initial.text);
  // The call is changed in place because the lets in body already lead to this node.
  bexpr_replace(call_node, call);
  scope_record* first = state_process(m, initial.text, initial.line, initial.col);
  first->formal_gates = proc->formal_gates;
  proc_set_gate_count(first, proc->gate_count);
  proc_set_arg_count(first, static_cast<int>(m.variables.size()), state_variable_copy(m));
  process_add_reference(first, call_node);
  state_list(m, initial);
  // Binds and undeclares the $VAR variables alone, newest first; the process parameters are left
  // for process_definition to undeclare.
  for (int i = static_cast<int>(m.variables.size()); i > parameters; --i) body = let_of_newest_variable(body);
  set_body(proc, def, body);
  scope_close();
}

}  // namespace

// Entries -------------------------------------------------------------------------------------

void sparser_Init() {
  g = State{};
  g.query_kind = RegisterRecordType("query_record", QueryRecordBytes);
  g.gate_token_kind = RegisterRecordType("gate_token_record", GateTokenRecordBytes);
}

// condition is the error case: true prints the message at the current token and halts, false does
// nothing.
void syntax_error(bool condition, std::string_view message) {
  if (!condition) return;
  mark_token_position("");
  end_error_message("Syntax error: " + std::string(message));
  error_halt();
}

void parser_error(bool condition, std::string_view message) {
  if (!condition) return;
  mark_token_position("");
  end_error_message("Error in parser: " + std::string(message));
  error_halt();
}

bool parse_file(std::string_view name) {
  // A longer name would be cut and might open another file.
  if (name.size() > static_cast<std::size_t>(MaxLotosFileName)) {
    ConsoleLine("file name " + std::string(name) + " too long: max len = " + IntToStr(MaxLotosFileName));
    return false;
  }
  const std::string file(name);
  if (!FileExists(file)) {
    ConsoleLine(file.empty() ? "filename not specified" : "file " + file + " not found");
    return false;
  }
  symbols_init();
  // Each level of nesting is a few productions calling each other: deeper input is refused before
  // it could run the stack out, and a stack too small for every level takes fewer.
  g.max_nesting = static_cast<int>(std::min<std::size_t>(MaxNesting, HostStackBytes() / StackBytesPerLevel));
  g.open_files = {file};
  g.files_read = {file};
  open_source(file);
  current_token = get_token();
  if (current_token != tok_eof) specification();
  symbols_close();
  close_source();
  return true;
}

bool file_was_read(const std::string& name) {
  for (const std::string& read : g.files_read) {
    if (same_file(read, name)) return true;
  }
  return false;
}

std::string resolve_external_name(std::string_view name) {
  std::string found(name);
  if (FileExists(found)) return found;
  // A file that is there but does not open (at the open-file limit, say) is not called missing.
  std::error_code error;
  bool present = std::filesystem::exists(found, error);
  // Names are case-sensitive here: the LTS kind goes before the LOTOS kind, each extension in
  // upper case before lower case.
  for (std::string_view ext : {"LTS", "lts", "LOT", "lot"}) {
    ChangeExt(found, ext);
    if (FileExists(found)) return found;
    present = present || std::filesystem::exists(found, error);
  }
  mark_token_position("Error during parsing");
  end_error_message("external file " + std::string(name) + (present ? " cannot be opened" : " does not exist"));
  error_halt();
}

// LET, CHOICE, PAR and HIDE read a whole behaviour expression as their body, so they reach as far
// right as possible: hide g in a ||| b hides g in both sides. Otherwise the levels run from the
// loosest operator, >>, to the action prefix.
bexpr behaviour_expression() {
  NestingLevel level;
  if (test({kw_let}) || test({kw_dollar_var})) return let_expression();
  if (test({kw_choice})) return choice_expression();
  if (test({kw_par})) return par_expression();
  if (test({kw_hide})) return hide_expression();
  return enable_expression();
}

// Infix operators have no precedence and group to the left: 1 + 2 * 3 is read as (1 + 2) * 3. The
// left side goes into operand 1 and the right side into operand 3.
vexpr value_expression() {
  vexpr left = simple_expression();
  while (test({tok_special_identifier, tok_identifier})) {
    vexpr node = binary_operator(token_text);
    vexpr_set_operand(node, 1, left);
    next_token();
    vexpr_set_operand(node, 3, simple_expression());
    left = node;
  }
  parser_error(left == nullptr, "value_expression:nil");
  return left;
}

// Either form yields a single operator node with the left value in operand 1 and the right one in
// operand 3, as for infix operators.
vexpr guard_value() {
  vexpr left = value_expression();
  vexpr node = nullptr;
  vexpr right = nullptr;
  if (test({sym_equal})) {
    node = binary_operator("=");
    expect(sym_equal);
    right = value_expression();
  } else {
    // A guard without "=" must be a BOOL that is TRUE.
    node = binary_operator("ofsort");
    right = data_find_or_add(literal_add("TRUE"), line_number, token_column, token_column)->body;
  }
  vexpr_set_operand(node, 1, left);
  vexpr_set_operand(node, 3, right);
  return node;
}

// The process may be called before its definition: the record is found or added, and the first use
// fixes the gate and argument counts that later uses are read against.
bexpr process_call(std::string_view name, int line, int col) {
  scope_record* proc = process_find_or_add(name, line, col);
  gate_names_result gates = gate_list_part(proc->gate_count, true, true);
  proc_set_gate_count(proc, gates.count);
  // Taken before the arguments are read, because the call and the lets of its arguments must agree
  // on the first slot.
  const int base = slot_counter();
  bexpr call = bexpr_process_call(proc->name, gates.gates, current_process_number(), base);
  actual_parameters_result args = actual_parameters(call, base, proc->param_count);
  proc_set_arg_count(proc, args.count, nullptr);
  process_add_reference(proc, call);
  return args.b;
}

}  // namespace qur
