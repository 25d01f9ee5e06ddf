// lotos/ssymbols_state.h
// The state of the symbol tables, shared by the module's own sources only (declarations, typing,
// closing scopes); every other module goes through lotos/ssymbols.h.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/pool.h"
#include "lotos/ssymbols.h"

namespace qur::ssymbols_detail {

// An operator expression that waits until its operands have sorts.
struct typing_entry {
  vexpr expression = nullptr;
  typing_entry* next = nullptr;
  std::string file;  // position of the operator, for the report
  std::uint16_t line = 0;
  std::uint8_t col = 0;
};

struct State {
  Pool<scope_record> scopes;
  Pool<sort_record> sorts;
  Pool<data_record> data;
  Pool<reference_cell> references;
  Pool<pending_cell> pendings;
  Pool<typing_entry> entries;
  int data_kind = 0;  // record-kind index of "dataptr"

  scope_record* root_scope = nullptr;
  scope_record* current_scope = nullptr;
  int depth = 0;
  int process_counter = 0;
  int slot_counter = 0;
  sort_record* global_sorts = nullptr;  // registered sorts, newest first
  gate_list gate_scope = nullptr;
  typing_entry* typing_queue = nullptr;  // newest first
};
extern State g;

// Releasing records to their free lists
void release_scope(scope_record* record);  // frees its formal gates and reference cells too
void release_sort(sort_record* record);  // drops its pending cells; the record itself stays as it is
void release_data(data_record* record);
void release_pending(pending_cell*& list);
void pending_add(pending_cell*& list, vexpr frame);  // in front

// Typing: the report of what the last pass could not type
void report_untyped();

}  // namespace qur::ssymbols_detail
