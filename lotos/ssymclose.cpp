// lotos/ssymclose.cpp: closing scopes, which resolves names outward, and linking process calls.
#include "behaviour/sbehexpr.h"
#include "lotos/serror.h"
#include "lotos/sgatepai.h"
#include "lotos/ssymbols.h"
#include "lotos/ssymbols_state.h"
#include "lotos/svalcons.h"

namespace qur {

using namespace ssymbols_detail;

namespace {

// A record that stays in its closed scope goes back in front of that scope's list.
template <class Record>
void keep(Record*& list, Record* r) {
  // The old next pointer is lost here, so each loop that calls this must have read it beforehand.
  r->next = list;
  list = r;
}

// A record that is not known outside either moves there, to be matched at the next close.
template <class Record>
void move_outward(Record*& list, Record* r) {
  r->owner = g.current_scope;
  keep(list, r);
}

void deliver_sort(pending_cell*& pending, const sort_record* sort) {
  for (pending_cell* c = pending; c != nullptr; c = c->next) vexpr_set_sort(c->frame, sort->number, sort->card);
  release_pending(pending);
}

// Overwrites each placeholder frame in place, so expressions that hold it see the result. The
// cells stay linked, because close_data may still hand them to another list.
void rewrite_pending(const pending_cell* pending, vexpr found) {
  for (const pending_cell* c = pending; c != nullptr; c = c->next) vexpr_replace(c->frame, *found);
}

// Splices all of from in front of to. Leaving from nil keeps a later release of its record away
// from cells that now belong to the other list.
void move_pending(pending_cell*& from, pending_cell*& to) {
  if (from == nullptr) return;
  pending_cell* last = from;
  while (last->next != nullptr) last = last->next;
  last->next = to;
  to = from;
  from = nullptr;
}

[[noreturn]] void count_inconsistent(std::string_view message, const scope_record* found,
                                     const scope_record* closed, int mode) {
  end_error_message(message);
  process_report(found, mode);
  process_report(closed, mode);
  error_halt();
}

// A defined process is linked and stays with its scope. An undefined one stands for calls whose
// definition was not met here; the lookup sees just the enclosing scope, so the record climbs one
// scope per close until it meets its name.
void close_processes(scope_record* closed, scope_record* list) {
  while (list != nullptr) {
    scope_record* p = list;
    list = p->next;
    if (!p->undefined) {
      change_references_to_body(p);
      keep(closed->processes, p);
      continue;
    }
    scope_record* found = process_lookup(p->name);
    if (found == nullptr) {
      move_outward(g.current_scope->processes, p);
      continue;
    }
    // The counts are compared as they stand, so -1 for unknown agrees with nothing but -1. Calls
    // with 2 gates against a process with 3 end the run here.
    if (found->gate_count != p->gate_count) {
      count_inconsistent("error: length of the gate list is inconsistent", found, p, 1);
    }
    if (found->param_count != p->param_count) {
      count_inconsistent("error: length of the parameter list is inconsistent", found, p, 2);
    }
    // The calls now wait on the found record. p has to let go of the cells, since release_scope
    // frees the reference list it still holds.
    if (p->references != nullptr) {
      reference_cell* last = p->references;
      while (last->next != nullptr) last = last->next;
      last->next = found->references;
      found->references = p->references;
      p->references = nullptr;
    }
    release_scope(p);
  }
}

void close_data(scope_record* closed, data_record* list) {
  while (list != nullptr) {
    data_record* d = list;
    list = d->next;
    // A datum with a sort was declared in the closed scope: constants stay there, variables end
    // with it. One without a sort was merely used and is sought outside.
    if (d->sort != nullptr) {
      ssymbols_Check(d->body == nullptr, "declared data has no body");
      if (d->body->opcode == vop_constant) {
        keep(closed->data, d);
      } else {
        ssymbols_Check(d->body->opcode != vop_variable, "declared data not variable nor constant");
        release_data(d);
      }
      continue;
    }
    data_record* found = data_lookup(d->name);
    if (found == nullptr) {
      move_outward(g.current_scope->data, d);
      continue;
    }
    // Only used outside as well: the placeholders copy found's frame and join its waiting list, so
    // resolving found rewrites them too.
    if (found->sort == nullptr) {
      ssymbols_Check(found->body == nullptr, "scope close: nil pointer1");
      rewrite_pending(d->pending, found->body);
      move_pending(d->pending, found->pending);
    } else if (found->sort->undefined) {
      // Declared outside, but with a sort not yet registered: the copies lack its number and card,
      // so their cells wait on the sort for deliver_sort.
      ssymbols_Check(found->body == nullptr, "scope close: nil pointer2");
      rewrite_pending(d->pending, found->body);
      move_pending(d->pending, found->sort->pending);
    } else {
      ssymbols_Check(found->body == nullptr, "scope close: nil pointer3");
      if (found->body->opcode == vop_variable) {
        // A variable whose sort was known where it was declared already has its sort: the uses
        // become copies of it, so they read the same slot.
        rewrite_pending(d->pending, found->body);
      } else {
        scope_data_declare(d, found->body->opcode, found->sort, found->body->value);
      }
    }
    release_data(d);
  }
}

void close_sorts(scope_record* closed, sort_record* list) {
  while (list != nullptr) {
    sort_record* s = list;
    list = s->next;
    if (!s->undefined) {
      deliver_sort(s->pending, s);
      keep(closed->sorts, s);
      continue;
    }
    sort_record* found = sort_lookup(s->name);
    if (found == nullptr) {
      move_outward(g.current_scope->sorts, s);
      continue;
    }
    // Neither record has a number yet, so the frames go on waiting, now on the outer record.
    if (found->undefined) {
      move_pending(s->pending, found->pending);
    } else {
      deliver_sort(s->pending, found);
    }
    release_sort(s);
  }
}

}  // namespace

void scope_close() {
  ssymbols_Check(g.current_scope == g.root_scope, "closing root scope");
  scope_record* closed = g.current_scope;
  // Must come before any record is handled, because the lookups and move_outward work on the
  // current scope.
  g.current_scope = closed->owner;
  --g.depth;
  scope_record* processes = closed->processes;
  data_record* data = closed->data;
  sort_record* sorts = closed->sorts;
  // The lists are detached so that keep can rebuild them from empty. Pushing in front turns the
  // order: A, B, C come back as C, B, A.
  closed->processes = nullptr;
  closed->data = nullptr;
  closed->sorts = nullptr;
  close_processes(closed, processes);
  close_data(closed, data);
  close_sorts(closed, sorts);
  // Comes last, because the steps above may have given sorts to operands that queued operators
  // wait for.
  typify_expressions();
}

// No scope lies outside the root, so a name still unresolved here cannot move on and ends the run.
void symbols_close() {
  scope_record* root = g.root_scope;
  ssymbols_Check(g.current_scope != root, "scope_close error#1");
  ssymbols_Check(root->owner != nullptr, "scope_close error#2");
  ssymbols_Check(g.depth != 1, "scope_close error#3");
  for (scope_record* p = root->processes; p != nullptr; p = p->next) {
    if (p->undefined) {
      end_error_message("Error: undefined process");
      process_report(p, 0);
      error_halt();
    }
    change_references_to_body(p);
  }
  for (sort_record* s = root->sorts; s != nullptr; s = s->next) {
    if (s->undefined) {
      end_error_message("Error: undefined sort");
      sort_report(s);
      error_halt();
    }
    deliver_sort(s->pending, s);
  }
  for (data_record* d = root->data; d != nullptr; d = d->next) {
    ssymbols_Check(d->body == nullptr, "data body missing");
    if (d->body->opcode == vop_undefined) {
      end_error_message("Error: undefined variable or constant");
      data_report(d);
      error_halt();
    }
  }
  typify_expressions();
  report_untyped();
}

// Call linking

void process_add_reference(scope_record* process, bexpr call) {
  ssymbols_Check(call == nullptr || call->op != process_call_op, "process_call_op expected");
  for (const reference_cell* c = process->references; c != nullptr; c = c->next) {
    // A node listed twice would be rewritten twice, and the second turn would halt in
    // change_references_to_body, as the node is no longer a process call.
    if (c->node == call) return;
  }
  reference_cell* cell = g.references.Get();
  cell->node = call;
  cell->next = process->references;
  process->references = cell;
}

void change_references_to_body(scope_record* process) {
  ssymbols_Check(process->undefined, "process should be declared");
  ssymbols_Check(process->body == nullptr, "symbols: process body not defined");
  const bexpr body = process->body;
  const bexpr inner = body_of_bexpr(body);
  if (inner != body) {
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
    const int arg_base = n > 0 ? call->arg_base : base;
    // The body's own relabellings first, then each formal gate to the call's actual gate.
    const gpl_index relabelling =
        gpl_compose(gpl_intern(gpl_allocate(process->formal_gates, call->actual_gates)), below);
    // No relabelling or binding changes $ERROR or $CATASTROPHE, and the operators that absorb
    // them must see them, whatever the formal gates are called.
    const bool absorbing = inner->op == error_op || inner->op == catastrophe_op;
    if (absorbing || (relabelling == gpl_identity && inner->op != process_call_op && base == arg_base)) {
      bexpr_replace(call, *inner);
      continue;
    }
    bexpr_record node = *call;  // keeps the call's owner: a body that is a call stays that body
    node.op = rename_op;
    node.relabelling = relabelling;
    node.body = inner;
    // One let per parameter, the one of parameter 0 outermost.
    for (int i = n - 1; i >= 0; --i) {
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
