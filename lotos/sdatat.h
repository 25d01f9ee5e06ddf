// lotos/sdatat.h
// The slot-indexed tables of the state-space engine: a data table is the variable environment of
// a state or the offered values of an action, a sort table the sorts of an action's offers.
// Both are singly linked lists addressed by a 0-based slot; nil is the empty table.
#pragma once
#include <cstdint>

#include "foundation/halt.h"
#include "lotos/sliteral.h"
#include "lotos/spretty.h"
#include "lotos/svalexpr.h"

namespace qur {

struct sort_table_cell {
  sort_table_cell* next = nullptr;
  std::int16_t sort = NoSort;
};
using sort_table = sort_table_cell*;

struct data_table_cell {
  data_table_cell* next = nullptr;
  literal_id name = NoLiteral;
  int_value value = 0;
};
using data_table = data_table_cell*;

void sdatat_Init();  // registers "sort_table" and "data_table"
void sdatat_Check(bool failed, CheckMessage message);  // "**** Error in data table: " + message, exit 0

// Sort tables: cells live as long as the program.
sort_table sort_table_new(int n);  // n cells of sort 0; nil for n <= 0
void sort_put(sort_table table, int k, int sort);
std::int16_t sort_get(sort_table table, int k);
void sort_table_copy(int from, int count, sort_table source, sort_table target);
bool sort_table_equal(sort_table a, sort_table b);

// Data tables. A negative slot addresses slot 0; a table never grows after it is made.
// count cells: the source's first n slots, then its slots from skip on, then zeros.
data_table data_table_new(int count, data_table source, int n, int skip);
void data_put(data_table table, int k, literal_id name, int value);
int_value data_get(data_table table, int k, literal_id* name = nullptr);
bool data_table_equal(data_table a, data_table b);  // values only, names are not compared
void data_table_free(data_table& table);
void data_table_print(pretty_file out, data_table table);

}  // namespace qur
