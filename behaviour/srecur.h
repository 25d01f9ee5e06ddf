// behaviour/srecur.h
// The recursion check: a process that can reach itself again without passing an action prefix
// would make the transition computation loop, so such a specification is refused after parsing.
#pragma once
#include <string>
#include <string_view>

#include "behaviour/sbehexpr.h"

namespace qur {

void srecur_Init();
void srecur_Check(bool failed, std::string_view message);

void check_recursion();

std::string process_name(const process_definition_record* definition);  // empty for a nameless one
// The names of the enclosing definitions, each followed by ".", then the definition's own name.
std::string process_qualified_name(const process_definition_record* definition);

}  // namespace qur
