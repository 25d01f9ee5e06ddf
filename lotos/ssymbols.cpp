// lotos/ssymbols.cpp: records, lookups, declarations, the gate scope, reports and texts.
#include "lotos/ssymbols.h"

#include <cstdint>
#include <string>

#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/util.h"
#include "lotos/serror.h"
#include "lotos/sgates.h"
#include "lotos/ssymbols_state.h"
#include "lotos/sscanner.h"
#include "lotos/svalcons.h"

namespace qur {
namespace ssymbols_detail {
// Keeps the names of a specification in a tree of scopes, each scope holding linked lists of its
// processes, sorts and data. A name gets a record at its first use, and a later declaration
// completes that record and patches the value frames that were waiting for it. Lookups search the
// current scope alone, and new records are pushed at the head of their list, which the undeclaring
// methods rely on. ssymbols_Init must run before symbols_init, which builds the root scope. Errors
// in the specification are listed and end the program, while broken internal rules go through
// ssymbols_Check.
State g;
}  // namespace ssymbols_detail

using namespace ssymbols_detail;

namespace {
constexpr int DataRecordBytes = 115;

// Names are cut before they become literals, so two names that agree in their first MaxSymbolText
// characters are one symbol.
std::string_view cut_name(std::string_view text) { return text.substr(0, MaxSymbolText); }

// The range test comes before the cast, which would otherwise wrap a large column into a small one
// without notice.
std::uint8_t checked_column(int column, int limit = MaxSymbolColumn) {
  ssymbols_Check(column < 0 || column > limit,
                 [&] { return "column beyond " + IntToStr(limit) + ": " + IntToStr(column); });
  return static_cast<std::uint8_t>(column);
}

// An end column counts on from a column by the length of a token, which may reach past the
// last column of a line; it only has to fit its field.
std::uint8_t checked_end_column(int column) { return checked_column(column, UINT8_MAX); }

std::int16_t checked_counter(int value, std::string_view what) {
  ssymbols_Check(value < -MaxSymbolCounter || value > MaxSymbolCounter,
                 [&] { return std::string(what) + " beyond " + IntToStr(MaxSymbolCounter); });
  return static_cast<std::int16_t>(value);
}

int token_length() { return static_cast<int>(token_text.size()); }

// Where the scanner stands: the file, the line, and the token from its column on.
void position_at_token(symbol_head& r, int end_col) {
  r.file = source_name.substr(0, MaxSymbolFile);
  r.line = static_cast<std::uint16_t>(line_number);
  r.col = checked_column(token_column);
  r.end_line = static_cast<std::uint16_t>(line_number);
  r.end_col = checked_end_column(end_col);
}

scope_record* scope_record_new() {
  scope_record* r = g.scopes.Get();
  r->owner = g.current_scope;
  position_at_token(*r, token_column + token_length());
  return r;
}

sort_record* sort_new(literal_id name) {
  sort_record* r = g.sorts.Get();
  r->owner = g.current_scope;
  r->name = name;
  position_at_token(*r, token_column + token_length());
  r->next = g.current_scope->sorts;
  g.current_scope->sorts = r;
  return r;
}

data_record* data_record_new(literal_id name) {
  // Has to be asked before Get, which may use up the last free record and so change the answer.
  const bool from_heap = g.data.WillGrow();  // only new storage counts in the statistics
  data_record* r = g.data.Get();
  if (from_heap) CountAllocation(g.data_kind);
  r->owner = g.current_scope;
  r->name = name;
  position_at_token(*r, token_column + token_length());
  return r;
}

// Numbers start at 1 after symbols_init. The test is made before counting, so MaxProcessNumber
// itself is still given out and the next process halts.
scope_record* process_new(literal_id name) {
  // Process numbers become the caller numbers of call nodes, which stop at MaxProcessNumber.
  ssymbols_Check(g.process_counter >= MaxProcessNumber,
                 [] { return "too many processes: max = " + IntToStr(MaxProcessNumber); });
  scope_record* r = scope_record_new();
  r->name = name;
  r->process_number = static_cast<std::int16_t>(++g.process_counter);
  r->next = g.current_scope->processes;
  g.current_scope->processes = r;
  return r;
}

void symbols_syntax_error(std::string_view message) {
  mark_token_position("");
  end_error_message("Syntax error: " + std::string(message));
  error_halt();
}

const char* count_word(int mode) { return mode == 1 ? "gate" : "parameter"; }

// kind name is defined|used at line L of F [with N gates], then the record's start and end marked.
void symbol_report(std::string_view kind, const symbol_head& r, bool defined, int mode, int count) {
  std::string text(kind);
  text += " ";
  if (r.name != NoLiteral) text += literal_name(r.name);
  text += defined ? " is defined" : " is used";
  text += " at line " + IntToStr(r.line) + " of " + r.file;
  // Mode 1 counts gates and mode 2 parameters; other modes leave the count out. The counts 0, 1
  // and 3 read "no gates", "1 gate" and "3 gates".
  if (mode == 1 || mode == 2) {
    text += " with " + (count == 0 ? std::string("no") : IntToStr(count)) + " " + count_word(mode);
    if (count != 1) text += "s";
  }
  append_error_text(text);
  mark_error_position(r.file, r.line, r.col, '!');
  mark_error_position(r.file, r.end_line, r.end_col - 1, '!');
}

// The first that applies: none given, none expected, fewer, more.
std::string count_mismatch(const char* what, int known, int n) {
  // Here known is the recorded count and n the one just met. With known 3, n = 0 gives "gate list
  // expected:" and n = 2 "gate list too short:". With known 0, n = 2 gives "no gate list
  // expected:".
  std::string list = std::string(what) + " list ";
  if (n == 0) return list + "expected:";
  if (known == 0) return "no " + list + "expected:";
  return list + (n < known ? "too short:" : "too long:");
}

// Builds the path from the inside out. For Q inside P inside an unnamed root it grows from Q to
// P.Q and then to .P.Q, and qualified_name removes that leading dot.
std::string owner_path(const scope_record* scope) {
  if (scope == nullptr || scope->name == NoLiteral) return "";
  std::string path = literal_name(scope->name);
  for (const scope_record* s = scope->owner; s != nullptr; s = s->owner) {
    path = "." + path;
    if (s->name != NoLiteral) path = literal_name(s->name) + path;
  }
  return path;
}

bool is_opcode(vexpr frame, std::uint8_t opcode) { return frame != nullptr && frame->opcode == opcode; }
}  // namespace

namespace ssymbols_detail {

// The successor is read before Put, since the cell belongs to the pool afterwards. The list ends
// up null and the frames it pointed at are left alone.
void release_pending(pending_cell*& list) {
  while (list != nullptr) {
    pending_cell* next = list->next;
    g.pendings.Put(list);
    list = next;
  }
}

void pending_add(pending_cell*& list, vexpr frame) {
  pending_cell* cell = g.pendings.Get();
  cell->frame = frame;
  cell->next = list;
  list = cell;
}

// Gives back the gates, the references and the record itself. The sorts, data and inner processes
// of the scope are not touched, so the caller must have dealt with them.
void release_scope(scope_record* record) {
  gate_list_free(record->formal_gates);
  while (record->references != nullptr) {
    reference_cell* next = record->references->next;
    g.references.Put(record->references);
    record->references = next;
  }
  g.scopes.Put(record);
}

void release_sort(sort_record* record) {
  // Not handed out again: the parser's copies of formal parameters keep pointing at the sort
  // record they were declared with, and a reused record would give them another sort.
  release_pending(record->pending);
}

void release_data(data_record* record) {
  release_pending(record->pending);
  g.data.Put(record);
}

}  // namespace ssymbols_detail

void ssymbols_Init() {
  g = State{};
  g.data_kind = RegisterRecordType("dataptr", DataRecordBytes);
}

// A true condition means failure. The message text is built only then, so callers can pass a
// lambda that composes it at no cost in the normal case.
void ssymbols_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("ssymbols", message.Text());
}

// Start and scopes

void symbols_init() {
  g.global_sorts = nullptr;
  g.process_counter = 0;
  g.depth = 0;
  // Must be null before the root is made: the root takes it as its owner, and scope_open then
  // compares that owner with the current scope.
  g.current_scope = nullptr;
  g.gate_scope = nullptr;
  // The predefined records carry an empty position.
  source_name.clear();
  line_number = 0;
  token_column = 1;
  token_text.clear();
  g.root_scope = scope_record_new();
  scope_open(g.root_scope);

  sort_record* boolean = sort_find_or_add("BOOL");
  sort_register(boolean);
  // Replaces the number given by sort_register. This has to happen before the constants are
  // declared, because scope_data_declare copies the sort number into their frames.
  boolean->number = BoolSort;
  constant_declare("FALSE", boolean);
  constant_declare("TRUE", boolean);
  sort_record* integer = sort_find_or_add("INT");
  sort_register(integer);
  integer->number = IntSort;
  g.slot_counter = 0;
}

// A scope can be opened only from the scope in which its process was created, so nested scopes
// must be entered one level at a time.
void scope_open(scope_record* process) {
  ssymbols_Check(process->owner != g.current_scope, "owner is not outer scope");
  g.current_scope = process;
  ++g.depth;
}

scope_record* root_scope() { return g.root_scope; }
scope_record* current_scope() { return g.current_scope; }
scope_record* current_scope_owner() { return g.current_scope->owner; }
int current_process_number() { return g.current_scope->process_number; }
int slot_counter() { return g.slot_counter; }

// Lookups

scope_record* process_lookup(literal_id name) {
  // Compares literal ids, not texts, and does not look in outer scopes: a null result means only
  // that the name is not in this scope.
  for (scope_record* r = g.current_scope->processes; r != nullptr; r = r->next) {
    if (r->name == name) return r;
  }
  return nullptr;
}

sort_record* sort_lookup(literal_id name) {
  for (sort_record* r = g.current_scope->sorts; r != nullptr; r = r->next) {
    if (r->name == name) return r;
  }
  return nullptr;
}

data_record* data_lookup(literal_id name) {
  for (data_record* r = g.current_scope->data; r != nullptr; r = r->next) {
    if (r->name == name) return r;
  }
  return nullptr;
}

scope_record* process_find_or_add(std::string_view text, int /*line*/, int /*col*/) {
  const literal_id name = literal_add(cut_name(text));
  scope_record* r = process_lookup(name);
  return r != nullptr ? r : process_new(name);
}

sort_record* sort_find_or_add(std::string_view text) {
  const literal_id name = literal_add(cut_name(text));
  sort_record* r = sort_lookup(name);
  return r != nullptr ? r : sort_new(name);
}

// A new name gets an undefined frame that is also its first pending entry, so uses before the
// declaration can share a frame that is filled in later. For a known name the position arguments
// are ignored and the record keeps its own.
data_record* data_find_or_add(literal_id name, int line, int col, int end_col) {
  data_record* r = data_lookup(name);
  if (r != nullptr) return r;
  r = data_record_new(name);
  r->line = static_cast<std::uint16_t>(line);
  r->col = checked_column(col);
  r->end_line = static_cast<std::uint16_t>(line);
  r->end_col = checked_end_column(end_col);
  r->body = vexpr_undefined();
  vexpr_set_name(r->body, name);
  pending_add(r->pending, r->body);
  r->next = g.current_scope->data;
  g.current_scope->data = r;
  return r;
}

// Searches the registered sorts of all scopes through the global chain. A sort that has only been
// used is not in it.
sort_record* sort_by_number(int number) {
  for (sort_record* s = g.global_sorts; s != nullptr; s = s->next_global) {
    if (s->number == number) return s;
  }
  return nullptr;
}

// Declarations

void sort_register(sort_record* sort) {
  if (!sort->undefined) {
    mark_token_position("error");
    end_error_message("duplicate definition:");
    sort_report(sort);
    error_halt();
  }
  // The head of the chain is the newest sort, so its number plus one is free. The first
  // registration, or one that follows a number below FirstEnumSort, starts at FirstEnumSort.
  const int newest = g.global_sorts == nullptr ? 0 : g.global_sorts->number;
  sort->number = checked_counter(newest < FirstEnumSort ? FirstEnumSort : newest + 1, "sort number");
  sort->next_global = g.global_sorts;
  g.global_sorts = sort;
  sort->undefined = 0;
}

void constant_declare(std::string_view text, sort_record* sort) {
  const std::string_view name_text = cut_name(text);
  data_record* r =
      data_find_or_add(literal_add(name_text), line_number, token_column, token_column + token_length());
  // A name declared twice is the specification's error, so it is listed like the other duplicates.
  if (r->sort != nullptr) {
    mark_token_position("error");
    end_error_message("duplicate definition:");
    data_report(r);
    error_halt();
  }
  // The number of constants so far is the value of the new one, so it is read before it is raised:
  // with a count of 0, FALSE gets 0, TRUE gets 1 and the count ends at 2.
  scope_data_declare(r, DataConstant, sort, sort->card);
  sort->card = checked_counter(sort->card + 1, "constants of a sort");
}

void scope_data_declare(data_record* record, int kind, sort_record* sort, int value) {
  if (kind == DataConstant) {
    ssymbols_Check(sort->undefined, "declaring constant of undefined sort");
    vexpr_key key;
    key.sort = sort->number;
    key.card = CardNone;
    key.opcode = vop_constant;
    key.value = checked_counter(value, "constant value");
    // Frames are changed in place, so expressions that already hold them see the constant. The
    // record's own body is among them, as data_find_or_add put it there.
    for (pending_cell* c = record->pending; c != nullptr; c = c->next) vexpr_replace(c->frame, key);
    release_pending(record->pending);
  } else {
    ssymbols_Check(kind != DataVariable, "invalid opc in scope_data_declare");
  }
  record->sort = sort;
  position_at_token(*record, token_column + token_length() - 1);
}

// Variable lists

void variables_add(data_record*& list, std::string_view text) {
  // Appends, so the list keeps the order in which the names were written. The record is not yet in
  // the scope's data, and data_lookup cannot find it before variables_declare has run.
  data_record* r = data_record_new(literal_add(cut_name(text)));
  data_record** end = &list;
  while (*end != nullptr) end = &(*end)->next;
  *end = r;
}

// Gives one sort to a whole group such as x, y. The group must not yet be joined to a list that
// already has sorts, or the check halts; variables_prepend does the joining afterwards.
void variables_set_sort(data_record* list, sort_record* sort) {
  for (data_record* r = list; r != nullptr; r = r->next) {
    ssymbols_Check(r->sort != nullptr, "variables_set_sort: already sort");
    r->sort = sort;
  }
}

// The whole group shares the one value expression; it is not copied for each variable.
void variables_set_value(data_record* list, vexpr value) {
  for (data_record* r = list; r != nullptr; r = r->next) {
    ssymbols_Check(r->assigned_value != nullptr, "variables_set_value: already value");
    r->assigned_value = value;
  }
}

void variables_prepend(data_record*& list, data_record* front) {
  if (front == nullptr) return;
  data_record* last = front;
  while (last->next != nullptr) last = last->next;
  last->next = list;
  list = front;
}

// Hands out slots in list order but pushes the records at the head of the scope. With slot_counter
// at 4, the list x, y gets slots 4 and 5, the counter and max_slot end at 6 or more for max_slot,
// and y stands before x in the scope.
int variables_declare(data_record* list) {
  int count = 0;
  scope_record* scope = g.current_scope;
  for (data_record* r = list; r != nullptr;) {
    data_record* next = r->next;  // the record is relinked into the scope below
    ssymbols_Check(r->body != nullptr, "variables_declare: already body");
    // A missing sort is an error of the specification and is listed, whereas the body tested just
    // above can be set only by a wrong call.
    if (r->sort == nullptr) symbols_syntax_error("Expected ': <sort declaration>'");
    r->body = vexpr_variable(g.slot_counter);
    vexpr_set_name(r->body, r->name);
    // A sort known here gives the frame its sort now; an unresolved one hands it over when it is resolved.
    if (r->sort->undefined) {
      pending_add(r->sort->pending, r->body);
    } else {
      vexpr_set_sort(r->body, r->sort->number, r->sort->card);
    }
    g.slot_counter = checked_counter(g.slot_counter + 1, "variable slot");
    // Keeps the highest count reached, which does not fall again when variables are undeclared and
    // their slots are reused.
    if (scope->max_slot < g.slot_counter) scope->max_slot = static_cast<std::int16_t>(g.slot_counter);
    r->owner = scope;
    r->next = scope->data;
    scope->data = r;
    ++count;
    r = next;
  }
  return count;
}

// Takes back the variable declared last, the first one from the head. Undefined names and
// constants in front of it are stepped over and stay. The body and value are copied out before
// release_data gives the record back to the pool.
undeclared_variable variable_undeclare() {
  data_record** link = &g.current_scope->data;
  while (*link != nullptr && !is_opcode((*link)->body, vop_variable)) link = &(*link)->next;
  ssymbols_Check(*link == nullptr, "variable_undeclare: no variables");
  data_record* r = *link;
  *link = r->next;
  const undeclared_variable result{r->body, r->assigned_value};
  release_data(r);
  --g.slot_counter;
  return result;
}

// The head of the data list serves as a bookmark: whatever is declared later stands in front of
// it, where undeclare_to finds it.
data_record* data_mark() { return g.current_scope->data; }

void undeclare_to(data_record* mark) {
  data_record** link = &g.current_scope->data;
  while (*link != nullptr && *link != mark) {
    data_record* r = *link;
    // A name still undefined stays in the scope, because its declaration may yet follow. Variables
    // are removed, and anything else in front of the mark halts. The mark itself must still be in
    // the list, or the walk runs on to its end.
    if (is_opcode(r->body, vop_undefined)) {
      link = &r->next;
      continue;
    }
    ssymbols_Check(!is_opcode(r->body, vop_variable), "unexpected data usage");
    *link = r->next;
    release_data(r);
  }
}

// Processes

void check_definition(scope_record* process, scope_record* external) {
  if (external != nullptr) {
    // For an external body, being the expected process is enough, and the test for a second
    // definition is skipped.
    if (process == external) return;
    mark_token_position("error");
    end_error_message("name mismatch in external file:");
    process_report(external, 0);
    error_halt();
  }
  if (process->undefined) return;
  mark_token_position("Error");
  end_error_message(" duplicate definition:");
  process_report(process, 0);
  error_halt();
}

void process_define(scope_record* process, int line, int col) {
  // Has to run before undefined is cleared, or the process would be reported as its own duplicate.
  // The position then moves from the first use to the definition.
  check_definition(process, nullptr);
  process->undefined = 0;
  process->file = source_name.substr(0, MaxSymbolFile);
  process->line = static_cast<std::uint16_t>(line);
  process->col = checked_column(col);
  process->end_line = static_cast<std::uint16_t>(line_number);
  process->end_col = checked_end_column(token_column + token_length() - 1);
}

void proc_set_gate_count(scope_record* process, int n) {
  // A count of -1 means not yet known. Whichever comes first, a call or the definition, fixes the
  // count, and later ones must agree with it.
  if (process->gate_count == -1) {
    process->gate_count = checked_counter(n, "gate count");
    process->end_line = static_cast<std::uint16_t>(line_number);
    process->end_col = checked_end_column(token_column);
    return;
  }
  if (process->gate_count == n) return;
  process_report(process, 1);
  mark_token_position("error");
  end_error_message(count_mismatch("gate", process->gate_count, n));
  error_halt();
}

void proc_set_arg_count(scope_record* process, int n, data_record* parameters) {
  // Only a definition hands over its parameters; a call (none given) must leave the definition's
  // first slot alone, since its lets are bound to that slot when the call is linked.
  if (parameters != nullptr) {
    ssymbols_Check(parameters->sort == nullptr, "proc_set_arg_count: nil pointer");
    process->formal_params = parameters;
    // The parameters must already have their slots, and be the last n given out: with slot_counter
    // at 7 and n = 3 they occupy 4 to 6, so the base is 4.
    process->slot_base = checked_counter(g.slot_counter - n, "variable slot");
  }
  if (process->param_count == -1) {
    process->param_count = checked_counter(n, "parameter count");
    return;
  }
  if (process->param_count == n) return;
  mark_token_position("error");
  end_error_message(count_mismatch("parameter", process->param_count, n));
  process_report(process, 2);
  error_halt();
}

// The gates in scope

void gate_scope_set(gate_list list) { g.gate_scope = list; }

// Take this cell before gate_scope_append adds inner gates and pass the same cell to
// gate_scope_cut to remove them. Null stands for a scope that was empty.
gate_list gate_scope_last() { return gate_list_last(g.gate_scope); }

void gate_scope_append(gate_list cell, gate_list list) {
  if (cell == nullptr) {
    g.gate_scope = list;
  } else {
    cell->next = list;
  }
}

void gate_scope_cut(gate_list cell) {
  if (cell == nullptr) {
    // The list that was put into the empty scope is only let go here. Its cells are not freed,
    // unlike gates that were appended behind a cell.
    g.gate_scope = nullptr;
    return;
  }
  gate_list_free(cell->next);
}

bool gate_in_scope(std::string_view text) { return gate_list_member(g.gate_scope, gate_add(cut_name(text))); }

// Reports

void process_report(const scope_record* process, int mode) {
  const int count = mode == 1 ? process->gate_count : process->param_count;
  symbol_report("process", *process, !process->undefined, mode, count);
}

void sort_report(const sort_record* sort) { symbol_report("sort", *sort, !sort->undefined, 0, 0); }

void data_report(const data_record* data) {
  symbol_report("variable or constant", *data, data->sort != nullptr, 0, 0);
}

// Texts

std::string qualified_name(const symbol_head* record) {
  if (record == nullptr) return "$nil";
  // For X in process Q of P under an unnamed root, the text is .P.Q.X and loses its first dot. For
  // X in that root, the path is empty and .X becomes X.
  std::string name = owner_path(record->owner) + ".";
  if (record->name != NoLiteral) name += literal_name(record->name);
  return name[0] == '.' ? name.substr(1) : name;
}

std::string data_image(const sort_record* sort, int value) {
  if (sort == nullptr) return IntToStr(value);
  ssymbols_Check(sort->owner == nullptr, "data_image: nil pointer");
  // Constants are looked for in the scope that owns the sort. A value without a constant is shown
  // as its number.
  for (const data_record* d = sort->owner->data; d != nullptr; d = d->next) {
    if (d->sort == sort && is_opcode(d->body, vop_constant) && d->body->value == value) {
      return literal_name(d->name);
    }
  }
  return IntToStr(value);
}

std::string value_image(int value, int sort_number) {
  // Only sorts of the root scope are known here. Value 5 of an unknown sort 9 becomes $5:9$, while
  // value 1 of BOOL becomes TRUE:BOOL.
  const sort_record* sort = g.root_scope->sorts;
  while (sort != nullptr && sort->number != sort_number) sort = sort->next;
  if (sort == nullptr) {
    std::string unknown = "$";
    unknown += IntToStr(value) + ":" + IntToStr(sort_number) + "$";
    return unknown;
  }
  std::string text = IntToStr(value);
  // Values outside the sort's constants skip the search and keep their number, so INT, which has
  // no constants, shows 5 as 5:INT.
  if (value >= 0 && value < sort->card) {
    for (const data_record* d = g.root_scope->data; d != nullptr; d = d->next) {
      if (d->sort == sort && d->body != nullptr && d->body->value == value) {
        text = literal_name(d->name);
        break;
      }
    }
  }
  return text + ":" + literal_name(sort->name);
}

}  // namespace qur
