// lotos/svprint.h
// Printing of value expressions as words of the pretty-print writer, with the names of
// variables, constants and sorts. Keeps no state.
#pragma once
#include "lotos/sliteral.h"
#include "lotos/spretty.h"
#include "lotos/svalexpr.h"

namespace qur {

struct sort_record;

void svprint_Init();

void vexpr_print(pretty_file out, vexpr expression);
// "a".."z" for slots 0..25, then "a1", "b1", ...: the name of a variable that has none.
void var_name_of_slot(pretty_file out, int slot);
// The variable's name (after a blank) or its slot's name, then the suffix of the expression's sort.
void var_print(pretty_file out, int slot, vexpr expression, literal_id name);
// The constant's name in its sort, else the number, then the sort's suffix.
void const_print(pretty_file out, int value, int sort);
// ":" and the qualified sort name; the empty word for no sort.
void sort_suffix_print(pretty_file out, const sort_record* sort);

}  // namespace qur
