// behaviour/ssymlink.h
// The symbol tables' work on behaviour nodes: telling a process call from other nodes, and
// linking every call of a defined process to its body by rewriting the call node in place.
// Lent to the symbol tables at start-up, since they sit a folder below the nodes.
#pragma once

namespace qur {

struct scope_record;

void ssymlink_Init();  // lends both operations to the symbol tables

// Each call of the process becomes its body under the relabelling of the formal gates to the
// call's gates, with one let per value parameter; every holder of the call node sees the change.
void link_calls_to_body(scope_record* process);

}  // namespace qur
