// behaviour/sbprint.h
// Printing of processes, behaviour expressions and transition lists in a LOTOS-like syntax, through
// the pretty-print writer; numbers the process list and the transition list for the commands that
// pick an entry by number.
#pragma once
#include <cstdint>
#include <string_view>

#include "behaviour/sbehexpr.h"
#include "behaviour/sstates.h"
#include "lotos/spretty.h"

namespace qur {

void sbprint_Init();
void sbprint_Check(bool failed, std::string_view message);

void pretty_print_process_body(pretty_file out, bexpr node);
void print_process(pretty_file out, const process_definition_record* definition);
void print_process_list(pretty_file out);
// Process and transition indexes are 16-bit: a larger one is never found.
inline constexpr std::int32_t MaxIndex = 65535;
// 0 is the first process defined, k > 0 the k-th of the list counted from the newest; nil (after the
// not-found line) when there is none.
process_definition_record* process_with_index(pretty_file out, std::int32_t k);
transition transition_with_index(transition list, std::int32_t k);  // counted from 1
void print_transitions(pretty_file out, state s);

}  // namespace qur
