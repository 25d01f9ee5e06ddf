// behaviour/sfilein.h
// The reader of external LTS processes: every node of an LTS file becomes an external-LTS node
// whose body chooses among one action prefix per outgoing arc, each leading to the node of the
// arc's target. Labels are read back into a gate and its offers (gate!value:sort!value:sort).
#pragma once
#include <string_view>

#include "behaviour/sbehexpr.h"

namespace qur {

inline constexpr int MaxExternalLabel = 1000;
inline constexpr int MaxExternalLtsName = 80;

void sfilein_Init();
// "**** Error in external LTS file " + the current file + ":", then "**** " + message, exit code 0.
void sfilein_Check(bool failed, std::string_view message);

// The node of the LTS's root; a root without outgoing arcs is a node whose body is stop.
// Labels may use the given gates, $delta and $error.
bexpr read_external_lts(std::string_view name, gate_list gates);

}  // namespace qur
