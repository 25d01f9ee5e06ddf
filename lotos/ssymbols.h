// lotos/ssymbols.h
// The symbol tables of a LOTOS specification: processes, sorts and data (enumeration constants and
// variables) in nested scopes looked up in the innermost scope only, the gates in scope, the typing
// of operator expressions and the linking of process calls to bodies. Owns every symbol record,
// reference cell, pending cell and typing-queue entry.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/halt.h"
#include "lotos/sgatelis.h"
#include "lotos/sliteral.h"
#include "lotos/svalexpr.h"

namespace qur {

// Behaviour nodes live in the behaviour store, whose process definitions include this header; a
// declaration is all the records here need.
struct bexpr_record;
using bexpr = bexpr_record*;

inline constexpr int MaxSymbolText = 60;      // name texts are cut to this before they are interned
inline constexpr int MaxSymbolFile = 80;      // file name of a record's position
inline constexpr int MaxSymbolColumn = 128;   // columns of positions are 0..MaxSymbolColumn
inline constexpr int MaxSymbolCounter = 32000;  // slots, sort numbers, counts and constants per sort
inline constexpr int MaxProcessNumber = 1000;   // process numbers are the caller numbers of call nodes

// Kinds of a datum, as the opcode of its body frame.
inline constexpr int DataConstant = 1;
inline constexpr int DataVariable = 2;

struct scope_record;
struct sort_record;
struct data_record;

// Cells of the lists that wait for a name to be resolved.
struct reference_cell {  // a process-call node that names a process
  bexpr node = nullptr;
  reference_cell* next = nullptr;
};
struct pending_cell {  // a value-expression frame that waits for a sort or a datum
  vexpr frame = nullptr;
  pending_cell* next = nullptr;
};

// The head every symbol record begins with: where the name belongs and where it stands in the source.
struct symbol_head {
  scope_record* owner = nullptr;  // nil for the root scope
  literal_id name = NoLiteral;
  std::string file;
  std::uint16_t line = 0;
  std::uint8_t col = 0;
  std::uint16_t end_line = 0;
  std::uint8_t end_col = 0;
};

// A process, and the scope it opens. The root scope is the nameless process 0.
struct scope_record : symbol_head {
  std::uint8_t undefined = 1;          // 1 until the process is defined
  std::int16_t gate_count = -1;        // -1 while unknown
  std::int16_t param_count = -1;       // -1 while unknown
  data_record* formal_params = nullptr;
  gate_list formal_gates = nullptr;
  reference_cell* references = nullptr;  // call nodes naming this process, newest first
  bexpr body = nullptr;
  scope_record* next = nullptr;        // next process of the owner scope
  std::int16_t process_number = 0;
  scope_record* processes = nullptr;   // processes of this scope
  sort_record* sorts = nullptr;        // sorts of this scope
  data_record* data = nullptr;         // data of this scope, newest first
  std::int16_t max_slot = 0;           // highest slot counter while this scope was current
  std::int16_t slot_base = 0;          // first slot of the formal parameters
};

struct sort_record : symbol_head {
  std::uint8_t undefined = 1;          // 1 until the sort is registered
  pending_cell* pending = nullptr;     // frames that wait for this sort's number and card
  std::int16_t number = 0;             // 1 BOOL, 2 INT, 3.. registered sorts; 0 while undefined
  std::int16_t card = 0;               // constants declared in the sort
  sort_record* next = nullptr;         // next sort of the owner scope
  sort_record* next_global = nullptr;  // next registered sort, newest first
};

// A constant when its body's opcode is 1, a variable when 2, only used (undefined) when 3.
struct data_record : symbol_head {
  vexpr body = nullptr;
  vexpr assigned_value = nullptr;      // let bindings and state-machine variables
  pending_cell* pending = nullptr;     // placeholders to rewrite when the datum is resolved
  sort_record* sort = nullptr;         // nil while the datum is only used
  literal_id sort_name = NoLiteral;    // kept with the parser's copies of formal parameters
  data_record* next = nullptr;         // next record of a list or of the owner's data
};

// What variable_undeclare gives back.
struct undeclared_variable {
  vexpr frame = nullptr;
  vexpr value = nullptr;
};

void ssymbols_Init();  // registers "dataptr"; every free list and the typing queue empty
void ssymbols_Check(bool failed, CheckMessage message);

// Start and scopes
void symbols_init();                 // the root scope with BOOL and INT, opened
void scope_open(scope_record* process);  // the process's owner must be the current scope
void scope_close();                  // resolves the closed scope's records outward
void symbols_close();                // closes the root at the end of the specification
scope_record* root_scope();
scope_record* current_scope();
scope_record* current_scope_owner();
int current_process_number();
int slot_counter();                  // the next free variable slot

// Lookups in the current scope; nil when absent
scope_record* process_lookup(literal_id name);
sort_record* sort_lookup(literal_id name);
data_record* data_lookup(literal_id name);
scope_record* process_find_or_add(std::string_view text, int line, int col);
sort_record* sort_find_or_add(std::string_view text);
data_record* data_find_or_add(literal_id name, int line, int col, int end_col);
sort_record* sort_by_number(int number);  // among the registered sorts

// Declarations
void sort_register(sort_record* sort);
void constant_declare(std::string_view text, sort_record* sort);
void scope_data_declare(data_record* record, int kind, sort_record* sort, int value);

// Variable lists: records linked through next, not in any scope until declared
void variables_add(data_record*& list, std::string_view text);  // appended at the end
void variables_set_sort(data_record* list, sort_record* sort);
void variables_set_value(data_record* list, vexpr value);
void variables_prepend(data_record*& list, data_record* front);  // front, then what list held
int variables_declare(data_record* list);  // frames and slots; the records join the current scope
undeclared_variable variable_undeclare();  // the newest variable of the current scope leaves it
data_record* data_mark();
void undeclare_to(data_record* mark);

// Processes
void check_definition(scope_record* process, scope_record* external);  // external nil when none
void process_define(scope_record* process, int line, int col);
void proc_set_gate_count(scope_record* process, int n);
void proc_set_arg_count(scope_record* process, int n, data_record* parameters);
void process_add_reference(scope_record* process, bexpr call);  // in front, unless already there

// The gates in scope: one gate list that grows at its end
void gate_scope_set(gate_list list);
gate_list gate_scope_last();
void gate_scope_append(gate_list cell, gate_list list);
void gate_scope_cut(gate_list cell);
bool gate_in_scope(std::string_view text);

// Typing and call linking
vexpr binary_operator(std::string_view text);  // infix NAME; operands 1 and 3 set by the caller
vexpr function_call(std::string_view text, int line, int col);  // NAME(...): conversion or prefix operator
void typify_later(vexpr expression, std::string_view file, int line, int col);
void typify_expression(vexpr expression);
void typify_expressions();  // one pass over the typing queue
// Each call of a defined process becomes its body under the relabelling of the formal gates to
// the call's gates, with one let per value parameter, rewritten in place for every holder.
void change_references_to_body(scope_record* process);

// Reports added to the error listing
void process_report(const scope_record* process, int mode);  // mode 1 gate count, 2 parameter count
void sort_report(const sort_record* sort);
void data_report(const data_record* data);

// Texts
std::string qualified_name(const symbol_head* record);  // "$nil" for none
std::string data_image(const sort_record* sort, int value);
std::string value_image(int value, int sort_number);  // "5:INT", "TRUE:BOOL", "$3:9$"

}  // namespace qur
