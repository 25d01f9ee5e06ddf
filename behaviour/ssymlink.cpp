// behaviour/ssymlink.cpp
#include "behaviour/ssymlink.h"

#include "behaviour/sbehexpr.h"
#include "lotos/sgatepai.h"
#include "lotos/ssymbols.h"
#include "lotos/svalcons.h"

namespace qur {
namespace {
// Turns process calls into the process's behaviour by overwriting each recorded call node, through
// two functions handed to the symbol tables as callbacks.
bool is_process_call(bexpr node) { return node->op == process_call_op; }
}  // namespace

void ssymlink_Init() {
  call_operations operations;
  operations.is_process_call = is_process_call;
  operations.link_calls = link_calls_to_body;
  symbols_set_call_operations(operations);
}

void link_calls_to_body(scope_record* process) {
  ssymbols_Check(process->undefined, "process should be declared");
  ssymbols_Check(process->body == nullptr, "symbols: process body not defined");
  const bexpr body = process->body;
  const bexpr inner = body_of_bexpr(body);
  if (inner != body) {
    // The calls are going to point at inner, so the owner moves down to it.
    inner->owner = body->owner;
    body->owner = nullptr;
  }
  const gpl_index below = rename_chain_compose(body, inner);
  const int base = process->slot_base;
  const int n = process->param_count;
  for (const reference_cell* cell = process->references; cell != nullptr; cell = cell->next) {
    const bexpr call = cell->node;
    ssymbols_Check(call == nullptr, "change references to process body: nil pointer");
    ssymbols_Check(call->op != process_call_op, "process_call_op expected");
    ssymbols_Check(call->callee != process->name, "invalid ref-bexpr");
    // A process without parameters takes base here, so the comparison of the two bases below holds
    // and no let is built.
    const int arg_base = n > 0 ? call->arg_base : base;
    // The body's own relabellings first, then each formal gate to the call's actual gate.
    const gpl_index relabelling =
        gpl_compose(gpl_intern(gpl_allocate(process->formal_gates, call->actual_gates)), below);
    // A body that is itself a call is pointed to, not copied, so when that call is rewritten in
    // place later the change still shows through the pointer.
    if (relabelling == gpl_identity && inner->op != process_call_op && base == arg_base) {
      bexpr_replace(call, *inner);
      continue;
    }
    bexpr_record node = *call;  // keeps the call's owner: a body that is a call stays that body
    node.op = rename_op;
    node.relabelling = relabelling;
    node.body = inner;
    // One let per parameter, the one of parameter 0 outermost.
    for (int i = n - 1; i >= 0; --i) {
      // With base 3, arg_base 7 and two parameters, the call ends as let slot 3 = variable 7 in
      // let slot 4 = variable 8 in the relabelled body.
      const bexpr built = bexpr_make(node);
      node.op = local_definition_op;
      node.slot = static_cast<std::int16_t>(base + i);
      node.var_name = NoLiteral;
      node.value = vexpr_variable(arg_base + i);
      node.body = built;
    }
    bexpr_replace(call, node);
  }
}

}  // namespace qur
