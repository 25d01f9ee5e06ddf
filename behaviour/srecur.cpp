// behaviour/srecur.cpp
#include "behaviour/srecur.h"

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"

namespace qur {

namespace {

// A definition's mark goes from NotExamined to OnWalk when the walk enters one of its nodes, and
// to Done when that node is popped or the process is found to be guarded.
constexpr std::uint8_t NotExamined = 0;
constexpr std::uint8_t OnWalk = 1;
constexpr std::uint8_t Done = 2;

// Cell flags of the walk: the left operand is being examined, or the right one (or none is left).
constexpr std::uint8_t LeftNext = 0;
constexpr std::uint8_t RightNext = 1;

struct State {
  process_definition_record* current = nullptr;  // the definition of the outer loop, named in the message
  bool allowance = true;                         // one meeting of a process on the walk is let through
};
State g;

[[noreturn]] void uncontrolled_recursion() {
  pretty_reset_empty(pretty_stdout);
  ConsoleLine("error: process " + process_qualified_name(g.current) + " has uncontrolled recursion");
  HaltProgram(ExitNormal);
}

// Tells whether the walk should step into n. A node without an owner is always entered; otherwise
// the owner's mark decides, and a Done process is not walked twice.
bool check_visit(bexpr n) {
  process_definition_record* owner = n->owner;
  if (owner == nullptr) return true;
  if (n->op == action_op) {
    owner->recursion_mark = Done;  // its body is guarded
    return false;
  }
  if (owner->recursion_mark == Done) return false;
  if (owner->recursion_mark == NotExamined) {
    owner->recursion_mark = OnWalk;
    return true;
  }
  // check_body pushes its starting node without a visit. After that, the first meeting of a
  // process marks it OnWalk, a second one uses up the allowance, and the next meeting of a process
  // still OnWalk halts the program. The allowance is shared by all processes of one walk.
  if (g.allowance) {
    g.allowance = false;
    return true;
  }
  uncontrolled_recursion();
}

void check_body(bexpr body) {
  if (body == nullptr) return;  // canonicalisation reports a definition without a body
  bstack stack = nullptr;
  bstack_push(stack, body, LeftNext);
  g.allowance = true;
  while (!bstack_empty(stack)) {
    bexpr n = bstack_top(stack);
    // Nothing behind an action prefix is followed, and of an enable_op only the left operand is. A
    // prefix without an owner may still be pushed, but it adds no children and is popped again.
    bool left_examined = n->op != action_op;
    bool right_examined = n->op != action_op && n->op != enable_op;
    bexpr l = bexpr_left(n, false);
    bexpr r = bexpr_right(n, false);
    bool pushed = false;
    if (l != nullptr) {
      if (bstack_top_flag(stack) == RightNext || !left_examined) {
        if (r != nullptr && right_examined && check_visit(r)) {
          bstack_push(stack, r, LeftNext);
          pushed = true;
        }
      } else if (check_visit(l)) {
        bstack_push(stack, l, LeftNext);
        pushed = true;
      }
    }
    if (pushed) continue;
    // Nothing was pushed, so the walk backs up. Nodes whose right operand has had its turn are
    // popped; the first node still at LeftNext is switched to RightNext and looked at again. A
    // leaf therefore takes two rounds: one to switch its flag, one to be popped together with any
    // finished parents.
    while (!bstack_empty(stack)) {
      if (bstack_top_flag(stack) == RightNext) {
        bexpr popped = bstack_pop(stack);
        if (popped->owner != nullptr) popped->owner->recursion_mark = Done;
      } else {
        bstack_set_top_flag(stack, RightNext);
        break;
      }
    }
  }
}

}  // namespace

void srecur_Init() { g = State{}; }

void srecur_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("srecur", message);
}

void check_recursion() {
  // The marks live in the definitions themselves, so those of an earlier check have to be wiped
  // before the first walk.
  for (process_definition_record* p = process_definitions(); p != nullptr; p = p->next) p->recursion_mark = NotExamined;
  for (process_definition_record* p = process_definitions(); p != nullptr; p = p->next) {
    // Each walk empties its stack and marks the owners it pops as Done, so OnWalk must not be seen
    // between two walks.
    srecur_Check(p->recursion_mark == OnWalk, "process definition status invalid");
    if (p->recursion_mark == NotExamined) {
      g.current = p;
      check_body(p->body);
      p->recursion_mark = Done;
    }
  }
}

std::string process_name(const process_definition_record* definition) {
  literal_id id = definition->proc_name;
  return id >= FirstLiteralId && id <= LastLiteralId ? literal_name(id) : std::string();
}

std::string process_qualified_name(const process_definition_record* definition) {
  if (definition == nullptr) return "";
  std::string name = process_name(definition);
  // Goes from the inside outwards, putting each parent in front: R inside Q inside P gives "R",
  // then "Q.R", then "P.Q.R".
  for (const process_definition_record* p = definition->parent; p != nullptr; p = p->parent)
    name = process_name(p) + "." + name;
  return name;
}

}  // namespace qur
