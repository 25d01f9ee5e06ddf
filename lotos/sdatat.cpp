// lotos/sdatat.cpp
#include "lotos/sdatat.h"

#include <string>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Builds, reads, compares and prints slot tables as linked lists whose cells come from two pools
// in one module state. The single-slot put and get routines reach their cell through Slot, which
// walks from the head, so access takes longer as the index grows. Data cells return to their pool
// through data_table_free, while sort cells are kept. sdatat_Init must run first, because it
// registers the record kinds that each new cell is counted under.
constexpr int SortCellBytes = 6;  // a link and a sort
constexpr int DataCellBytes = 8;  // a link, a name and a value
constexpr int MaxCells = MaxValue + 1;  // slots 0..32000

struct State {
  Pool<sort_table_cell> sort_cells;  // never released
  Pool<data_table_cell> data_cells;  // freed cells are reused
  int sort_kind = 0;
  int data_kind = 0;
};
State g;

void CheckSlot(int k) {
  sdatat_Check(k < MinValue || k > MaxValue, [&] { return "slot index beyond -32000..32000: " + IntToStr(k); });
}

void CheckValue(int value) {
  sdatat_Check(value < MinValue || value > MaxValue,
               [&] { return "value beyond -32000..32000: " + IntToStr(value); });
}

template <class Cell>
Cell* Slot(Cell* table, int k, std::string_view no_table, std::string_view out_of_range) {
  CheckSlot(k);
  // Comes after the range check, so -5 is taken as slot 0 while -32001 still stops the program.
  if (k < 0) k = 0;  // a negative slot addresses the first cell
  sdatat_Check(table == nullptr, no_table);
  for (int i = 0; i < k; ++i) {
    table = table->next;
    // Tested after every step, before the next one follows the link: a 3-cell table serves k = 2
    // and stops at k = 3.
    sdatat_Check(table == nullptr, out_of_range);
  }
  return table;
}

// Every cell counts as a new allocation: a freed data table went back to the heap, so its
// reuse would have been a new allocation too.
sort_table_cell* NewSortCell() {
  sort_table_cell* cell = g.sort_cells.Get();
  CountAllocation(g.sort_kind);
  return cell;
}

data_table_cell* NewDataCell() {
  data_table_cell* cell = g.data_cells.Get();
  CountAllocation(g.data_kind);
  return cell;
}

// Equal when both walks meet the same cell at the same step (both ending together, or reaching a
// shared tail) with the compared field equal on the way.
template <class Cell, class Field>
bool SameCells(const Cell* a, const Cell* b, Field Cell::*field) {
  while (a != b) {
    // One side being nil alone means the lengths differ. Both nil tests must stand before the
    // field comparison, which reads through the pointers.
    if (a == nullptr || b == nullptr || a->*field != b->*field) return false;
    a = a->next;
    b = b->next;
  }
  return true;
}

void CheckCount(int count) {
  sdatat_Check(count > MaxCells, [&] { return "table of more than 32001 slots: " + IntToStr(count); });
}

}  // namespace

void sdatat_Init() {
  g = State{};
  // The kinds are set after the reset, which would put them back to 0.
  g.sort_kind = RegisterRecordType("sort_table", SortCellBytes);
  g.data_kind = RegisterRecordType("data_table", DataCellBytes);
}

void sdatat_Check(bool failed, CheckMessage message) {
  if (!failed) return;
  std::string line = "**** Error in data table: ";
  line.append(message.Text());
  ConsoleLine(line);
  HaltProgram(ExitNormal);
}

sort_table sort_table_new(int n) {
  CheckCount(n);
  sort_table first = nullptr;
  // Points at the link to fill next, first the head and then the newest cell's next, so cells are
  // appended in slot order with no special case for the first.
  sort_table* end = &first;
  for (int i = 0; i < n; ++i) {
    *end = NewSortCell();
    end = &(*end)->next;
  }
  return first;
}

void sort_put(sort_table table, int k, int sort) {
  // Checked as an int, before the cast to 16 bits could turn 70000 into 4464.
  sdatat_Check(sort < MinValue || sort > MaxValue, [&] { return "sort beyond -32000..32000: " + IntToStr(sort); });
  Slot(table, k, "sort_put: no target", "sort_put: index out of range")->sort = static_cast<std::int16_t>(sort);
}

std::int16_t sort_get(sort_table table, int k) {
  return Slot(table, k, "sort_get: no table", "sort_get: index out of range")->sort;
}

void sort_table_copy(int from, int count, sort_table source, sort_table target) {
  // Both lists are walked from the head for each slot, so the work grows with the square of count.
  // The target must already have count cells.
  for (int i = 0; i < count; ++i) sort_put(target, i, sort_get(source, from + i));
}

bool sort_table_equal(sort_table a, sort_table b) { return SameCells(a, b, &sort_table_cell::sort); }

// Two cursors run over the source, p from its head and q from slot skip. With source values 5, 6,
// 7, 8 and count 4, n 1, skip 2, the result is 5, 7, 8, 0.
data_table data_table_new(int count, data_table source, int n, int skip) {
  CheckCount(count);
  data_table q = source;
  for (int i = 0; i < skip && q != nullptr; ++i) q = q->next;
  data_table p = source;
  data_table first = nullptr;
  data_table* end = &first;
  for (int i = 0; i < count; ++i) {
    data_table cell = NewDataCell();
    // When the source has fewer than n cells, p turns nil early and the slots left are filled from
    // q too.
    if (i < n && p != nullptr) {
      cell->value = p->value;
      cell->name = p->name;
      p = p->next;
    } else if (q != nullptr) {
      cell->value = q->value;
      cell->name = q->name;
      q = q->next;
    }
    *end = cell;
    end = &cell->next;
  }
  return first;
}

void data_put(data_table table, int k, literal_id name, int value) {
  sdatat_Check(name < FirstLiteralId || name > NoLiteral, [&] { return "name out of range: " + IntToStr(name); });
  CheckValue(value);
  data_table cell = Slot(table, k, "data_put: no target", "data_put: index out of range");
  cell->name = name;
  cell->value = static_cast<int_value>(value);
}

int_value data_get(data_table table, int k, literal_id* name) {
  data_table cell = Slot(table, k, "value assignment of variable missing", "data_get: index out of range");
  if (name != nullptr) *name = cell->name;
  return cell->value;
}

bool data_table_equal(data_table a, data_table b) { return SameCells(a, b, &data_table_cell::value); }

void data_table_free(data_table& table) {
  while (table != nullptr) {
    // The link is saved before Put hands the cell to the pool. Other pointers into the table must
    // not be used afterwards, since its cells may be handed out again.
    data_table next = table->next;
    g.data_cells.Put(table);
    table = next;
  }
}

void data_table_print(pretty_file out, data_table table) {
  pretty_word(out, "* Datatable:");
  pretty_newline(out);
  if (table == nullptr) {
    pretty_word(out, "   nil");
    pretty_newline(out);
    return;
  }
  int slot = 0;
  for (; table != nullptr; table = table->next, ++slot) {
    // Names outside the literal range, such as NoLiteral, have no text to look up, so the slot
    // number labels the line, starting with VariableListItem0.
    if (table->name >= FirstLiteralId && table->name <= LastLiteralId) {
      pretty_word(out, literal_name(table->name));
    } else {
      pretty_word(out, "VariableListItem" + IntToStr(slot));
    }
    pretty_word(out, " = ");
    pretty_word(out, IntToStr(table->value));
    pretty_newline(out);
  }
}

}  // namespace qur
