// lotos/ssymtype.cpp: operator expressions from names, and their typing through the typing queue.
#include <array>
#include <string>

#include "foundation/util.h"
#include "lotos/serror.h"
#include "lotos/sscanner.h"
#include "lotos/ssymbols.h"
#include "lotos/ssymbols_state.h"
#include "lotos/svalcons.h"

namespace qur {

using namespace ssymbols_detail;

namespace {
constexpr int SortVariables = 7;  // one per class digit 1..7 of the operator table

// Names are cut the same way before they are interned, so a longer name is found by its first
// MaxSymbolText characters.
std::string_view cut_name(std::string_view text) { return text.substr(0, MaxSymbolText); }

vexpr operand(vexpr e, int k) { return k == 1 ? e->operand1 : k == 2 ? e->operand2 : e->operand3; }

char operand_class(const operator_row& row, int k) {
  return k == 1 ? row.operand1 : k == 2 ? row.operand2 : row.operand3;
}

// Marks the first and last column of a name: column 10 with length 4 gives 10 and 13.
void mark_name(std::string_view file, int line, int col, int length) {
  mark_error_position(file, static_cast<std::uint16_t>(line), col, '!');
  mark_error_position(file, static_cast<std::uint16_t>(line), col + length - 1, '!');
}

// The result sort of the row for the operands' sorts, or 0 when the row does not fit them.
int row_result(const operator_row& row, vexpr e) {
  std::array<int, SortVariables + 1> bound{};  // index by class digit; 0 unbound
  // Digits 1 and 2 are bound beforehand and so demand exactly BOOL and INT. Digits 3 to 7 take the
  // sort of the first operand that carries them, and later operands with the same digit must match
  // it.
  bound[1] = BoolSort;
  bound[2] = IntSort;
  for (int k = 1; k <= 3; ++k) {
    const char c = operand_class(row, k);
    const vexpr op = operand(e, k);
    // A class of '-' demands that the operand is absent, and any other class that it is present.
    if (op == nullptr) {
      if (c != '-') return 0;
      continue;
    }
    if (c == '-') return 0;
    int& sort = bound[c - '0'];
    if (sort == 0) {
      sort = op->sort;
    } else if (sort != op->sort) {
      return 0;
    }
  }
  // Each digit admits sort kinds by its bits: 1 BOOL, 2 INT, 4 enumeration sorts.
  for (int digit = 1; digit <= SortVariables; ++digit) {
    // Digit 6, for example, admits INT and enumeration sorts, so BOOL bound to it fails the first
    // test. Digits that no operand carries are still 0 and are skipped.
    const int sort = bound[digit];
    if (sort == 0) continue;
    if (!(digit & 1) && sort == BoolSort) return 0;
    if (!(digit & 2) && sort == IntSort) return 0;
    if (!(digit & 4) && sort >= FirstEnumSort) return 0;
  }
  return bound[row.result - '0'];
}

std::string sort_text(vexpr e) { return qualified_name(e == nullptr ? nullptr : sort_by_number(e->sort)); }

bool operands_typed(vexpr e) {
  for (int k = 1; k <= 3; ++k) {
    const vexpr op = operand(e, k);
    if (op != nullptr && op->sort == NoSort) return false;
  }
  return true;
}
}  // namespace

vexpr binary_operator(std::string_view text) {
  for (const operator_row& row : operator_table) {
    // The first row with this name settles just the opcode; typify_expression later tries the rows
    // of that opcode. Typing has to wait, because the caller sets the operands after the return.
    if (row.name == text && operator_row_is_binary(row)) {
      vexpr e = vexpr_operator(row.opcode);
      typify_later(e, source_name, line_number, token_column);
      return e;
    }
  }
  mark_name(source_name, line_number, token_column, static_cast<int>(token_text.size()));
  end_error_message("Undefined operator " + std::string(text));
  error_halt();
}

vexpr function_call(std::string_view text, int line, int col) {
  const std::string_view name = cut_name(text);
  const literal_id id = literal_lookup(name);
  // A sort known in the current scope takes precedence over a prefix operator of the same name.
  sort_record* sort = id == NoLiteral ? nullptr : sort_lookup(id);
  if (sort != nullptr) {
    // Conversions are typed from the start; an unresolved sort hands them its number later.
    vexpr e = vexpr_convert(sort->number, sort->card);
    if (sort->undefined) pending_add(sort->pending, e);
    return e;
  }
  for (const operator_row& row : operator_table) {
    if (row.name == name && !operator_row_is_binary(row)) {
      vexpr e = vexpr_operator(row.opcode);
      typify_later(e, source_name, line, col);
      return e;
    }
  }
  mark_name(source_name, line, col, static_cast<int>(name.size()));
  end_error_message("Undefined function");
  error_halt();
}

void typify_later(vexpr expression, std::string_view file, int line, int col) {
  typing_entry* entry = g.entries.Get();
  entry->expression = expression;
  entry->file = std::string(file.substr(0, MaxSymbolFile));
  entry->line = static_cast<std::uint16_t>(line);
  // The column is stored in eight bits, so its range is checked before the cast.
  ssymbols_Check(col < 0 || col > MaxSymbolColumn,
                 [&] { return "column beyond " + IntToStr(MaxSymbolColumn) + ": " + IntToStr(col); });
  entry->col = static_cast<std::uint8_t>(col);
  entry->next = g.typing_queue;
  g.typing_queue = entry;
}

// Works from the operands upward and returns at once for a frame that has its sort, so repeated
// passes do no harm. When an operand is still untyped or no row fits, the frame keeps NoSort and
// its entry stays queued.
void typify_expression(vexpr e) {
  if (e->sort != NoSort) return;
  for (int k = 1; k <= 3; ++k) {
    if (operand(e, k) != nullptr) typify_expression(operand(e, k));
  }
  if (!operands_typed(e)) return;
  for (const operator_row& row : operator_table) {
    if (row.opcode != e->opcode) continue;
    // The first fitting row decides, so the order of rows with the same opcode matters wherever
    // more than one fits.
    const int sort = row_result(row, e);
    if (sort == NoSort) continue;
    const sort_record* record = sort_by_number(sort);
    ssymbols_Check(record == nullptr,
                   [&] { return "typify expression: sort " + IntToStr(sort) + " not registered"; });
    vexpr_set_sort(e, sort, record->card);
    return;
  }
}

void typify_expressions() {
  typing_entry* entry = g.typing_queue;
  // Detached first, because untyped entries are pushed onto the queue again during the walk. An
  // operator met before its operand types that operand by recursion; the operand's own entry is
  // then simply released.
  g.typing_queue = nullptr;
  while (entry != nullptr) {
    typing_entry* next = entry->next;
    ssymbols_Check(entry->expression == nullptr, "typify expressions: nil pointer");
    typify_expression(entry->expression);
    if (entry->expression->sort != NoSort) {
      g.entries.Put(entry);
    } else {
      // Put back in front: each pass turns the order of what stays untyped.
      entry->next = g.typing_queue;
      g.typing_queue = entry;
    }
    entry = next;
  }
}

namespace ssymbols_detail {

void report_untyped() {
  for (const typing_entry* entry = g.typing_queue; entry != nullptr; entry = entry->next) {
    const vexpr e = entry->expression;
    // An operator with an untyped operand is passed over, since the cause lies further down. The
    // first one whose operands are all typed is reported, and error_halt ends the run there.
    if (!operands_typed(e)) continue;
    mark_error_position(entry->file, entry->line, entry->col, '!');
    // Here operand3 supplies the sort demanded and operand1 the sort found.
    if (e->opcode == vop_ofsort) {
      append_error_text("Expression of sort ");
      append_error_text(sort_text(e->operand3));
      append_error_text(" expected, this is of sort ");
      append_error_text(sort_text(e->operand1));
    } else {
      append_error_text("Operator not defined for ");
      bool first = true;
      for (int k = 1; k <= 3; ++k) {
        const vexpr op = operand(e, k);
        if (op == nullptr) continue;
        if (!first) append_error_text(", ");
        append_error_text(sort_text(op));
        first = false;
      }
    }
    error_halt();
  }
}

}  // namespace ssymbols_detail
}  // namespace qur
