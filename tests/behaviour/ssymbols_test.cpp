// tests/behaviour/ssymbols_test.cpp: closing scopes and linking process calls, driven as the
// parser drives the symbol tables, on behaviour nodes of the real store.
#include "lotos/ssymbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "lotos/sdatat.h"
#include "lotos/serror.h"
#include "lotos/sgatepai.h"
#include "lotos/sscanner.h"
#include "lotos/svalcomp.h"
#include "lotos/svalcons.h"
#include "tests/behaviour/bexpr_helpers.h"
#include "tests/lotos/scratch_file.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::Blanks;

const char* const Line3 = "   a; P [a] (x, 1) >> Q";

class ssymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitStore();
    symbols_init();
    file = test::ScratchFile("s.lot", std::string("\n\n") + Line3 + "\n");
  }
  void At(int line, int col, const char* text) {
    source_name = file;
    line_number = line;
    token_column = col;
    token_text = std::string(text);
  }
  static gate_list Gates(std::initializer_list<const char*> names) {  // in the order given
    gate_list list = nullptr;
    for (auto it = std::rbegin(names); it != std::rend(names); ++it) gate_list_add(list, test::Gate(*it));
    return list;
  }
  // A process of the current scope defined with the gates and the body; its scope is left open.
  scope_record* Define(const char* name, gate_list gates, bexpr body) {
    scope_record* p = process_find_or_add(name, 3, 7);
    proc_set_gate_count(p, gate_list_length(gates));
    if (p->param_count == -1) proc_set_arg_count(p, 0, nullptr);
    p->formal_gates = gates;
    process_define(p, 3, 7);
    process_definition_record* def = process_definition_new(p->name, gates, p->formal_params, nullptr);
    scope_open(p);
    p->body = body;
    body->owner = def;
    def->body = body;
    return p;
  }
  // A call of the process from the current scope, as the parser makes it.
  bexpr Call(const char* name, gate_list gates, int args) {
    scope_record* p = process_find_or_add(name, 3, 7);
    proc_set_gate_count(p, gate_list_length(gates));
    const bexpr call = bexpr_process_call(p->name, gates, current_process_number(), slot_counter());
    proc_set_arg_count(p, args, nullptr);
    process_add_reference(p, call);
    return call;
  }
  data_record* Parameters(std::initializer_list<const char*> names, const char* sort) {
    data_record* list = nullptr;
    for (const char* n : names) variables_add(list, n);
    variables_set_sort(list, sort_find_or_add(sort));
    variables_declare(list);
    return list;
  }
  std::string file;
};

TEST_F(ssymbols, ACallBeforeTheDefinitionIsLinkedWhenTheDefiningScopeCloses) {
  At(3, 7, "P");
  scope_record* s = Define("S", nullptr, bexpr_stop());
  const bexpr call = Call("Q", Gates({"a"}), 0);  // Q not yet known: undefined in S's scope
  EXPECT_EQ(call->op, process_call_op);
  const bexpr q_body = test::Prefix("g", bexpr_stop());
  Define("Q", Gates({"g"}), q_body);  // finds the record the call made
  scope_close();                       // Q's scope
  EXPECT_EQ(call->op, process_call_op);
  scope_close();  // S's scope links Q's calls
  EXPECT_EQ(call->op, rename_op);
  EXPECT_EQ(call->body, q_body);
  EXPECT_EQ(gpl_apply(test::Gate("g"), call->relabelling), test::Gate("a"));
  EXPECT_EQ(current_scope(), root_scope());
  EXPECT_EQ(s->processes->name, literal_lookup("Q"));  // a defined process stays in its scope
  symbols_close();
}

TEST_F(ssymbols, ACallWithTwoParametersBecomesTwoLetsOverTheRelabelledBody) {
  At(3, 7, "P");
  data_record* params = Parameters({"X", "Y"}, "INT");  // slots 0 and 1
  scope_record* p = process_find_or_add("P", 3, 7);
  proc_set_arg_count(p, 2, params);
  EXPECT_EQ(p->slot_base, 0);
  const bexpr body = test::Prefix("g", bexpr_stop());
  Define("P", Gates({"g", "h"}), body);
  scope_close();
  Parameters({"U", "V", "W"}, "INT");  // the caller's own variables: the arguments go to 5 and 6
  const bexpr call = Call("P", Gates({"b", "a"}), 2);
  EXPECT_EQ(call->arg_base, 5);
  EXPECT_EQ(p->slot_base, 0);
  change_references_to_body(p);

  ASSERT_EQ(call->op, local_definition_op);  // parameter 0 outermost
  EXPECT_EQ(call->slot, 0);
  EXPECT_EQ(call->var_name, NoLiteral);
  EXPECT_EQ(call->value->opcode, vop_variable);
  EXPECT_EQ(call->value->value, 5);
  const bexpr second = call->body;
  ASSERT_EQ(second->op, local_definition_op);
  EXPECT_EQ(second->slot, 1);
  EXPECT_EQ(second->value->value, 6);
  const bexpr renamed = second->body;
  ASSERT_EQ(renamed->op, rename_op);
  EXPECT_EQ(renamed->body, body);
  EXPECT_EQ(gpl_apply(test::Gate("g"), renamed->relabelling), test::Gate("b"));
  EXPECT_EQ(gpl_apply(test::Gate("h"), renamed->relabelling), test::Gate("a"));
}

TEST_F(ssymbols, ACallWithoutGatesOrParametersBecomesACopyOfTheBody) {
  At(3, 7, "P");
  const bexpr body = test::Prefix("a", bexpr_stop());
  scope_record* p = Define("P", nullptr, body);
  scope_close();
  const bexpr call = Call("P", nullptr, 0);
  change_references_to_body(p);
  EXPECT_EQ(call->op, action_op);
  EXPECT_EQ(call->gate, test::Gate("a"));
  EXPECT_EQ(call->continuation, bexpr_stop());

  // A body that is itself a call is not copied: the linked call relabels it, by the identity.
  const bexpr inner_call = bexpr_process_call(literal_add("R"), nullptr, 0, 0);
  scope_record* q = Define("Q", nullptr, inner_call);
  scope_close();
  const bexpr outer = Call("Q", nullptr, 0);
  change_references_to_body(q);
  EXPECT_EQ(outer->op, rename_op);
  EXPECT_EQ(outer->relabelling, gpl_identity);
  EXPECT_EQ(outer->body, inner_call);
}

TEST_F(ssymbols, NamesResolveOutwardOneScopeAtEachClose) {
  At(1, 7, "COLOUR");
  sort_record* colour = sort_find_or_add("COLOUR");
  sort_register(colour);
  for (const char* name : {"RED", "GREEN"}) constant_declare(name, colour);
  Define("P", nullptr, bexpr_stop());
  Define("Q", nullptr, bexpr_stop());
  const vexpr green = data_find_or_add(literal_add("GREEN"), 3, 14, 18)->body;
  const vexpr nowhere = data_find_or_add(literal_add("NOWHERE"), 3, 14, 18)->body;
  EXPECT_EQ(green->opcode, vop_undefined);
  scope_close();  // Q: the names move on to P
  EXPECT_EQ(green->opcode, vop_undefined);
  ASSERT_NE(data_lookup(literal_lookup("GREEN")), nullptr);
  scope_close();  // P: GREEN is found in the root
  EXPECT_EQ(green->opcode, vop_constant);
  EXPECT_EQ(green->value, 1);
  EXPECT_EQ(green->sort, 3);
  EXPECT_EQ(green->card, 0);
  EXPECT_EQ(nowhere->opcode, vop_undefined);
  ASSERT_NE(data_lookup(literal_lookup("NOWHERE")), nullptr);  // moved to the root, still undefined
}

TEST_F(ssymbols, AConstantDeclaredAfterANestedUseResolvesTheUse) {
  At(3, 7, "P");
  Define("S", nullptr, bexpr_stop());
  Define("P", nullptr, bexpr_stop());
  const vexpr use = data_find_or_add(literal_add("RED"), 3, 14, 16)->body;
  scope_close();  // P: RED moves to S, still undefined
  At(1, 7, "COLOUR");
  sort_record* colour = sort_find_or_add("COLOUR");
  sort_register(colour);
  constant_declare("BLUE", colour);
  constant_declare("RED", colour);  // finds the moved record
  EXPECT_EQ(use->opcode, vop_constant);
  EXPECT_EQ(use->value, 1);
  EXPECT_EQ(use->sort, colour->number);
  scope_close();  // S: the constant stays there
  EXPECT_EQ(colour->owner->data->body, use);
}

TEST_F(ssymbols, AVariableOfANestedScopeGetsItsSortWhenTheScopeCloses) {
  At(3, 7, "P");
  Define("P", nullptr, bexpr_stop());
  const vexpr x = Parameters({"X"}, "INT")->body;
  EXPECT_EQ(x->sort, NoSort);  // waits in P's own INT record
  variable_undeclare();
  scope_close();
  EXPECT_EQ(x->sort, IntSort);
  EXPECT_EQ(x->card, 0);
}

TEST_F(ssymbols, AParameterCopyKeepsItsSortAfterItsScopeCloses) {
  At(3, 7, "P");
  Define("S", nullptr, bexpr_stop());
  Parameters({"X"}, "INT");  // S's own INT record, undefined
  Define("P", nullptr, bexpr_stop());
  data_record* copy = nullptr;  // as the parser copies a formal parameter of a process in P
  variables_add(copy, "Y");
  copy->sort = sort_find_or_add("INT");  // P's own INT record
  scope_close();  // P: its INT is resolved to S's and released
  const sort_record* bool_in_s = sort_find_or_add("BOOL");
  EXPECT_NE(bool_in_s, copy->sort);
  EXPECT_EQ(literal_name(copy->sort->name), "INT");
}

// A bare process in the root: its INT parameter is declared where INT is defined, and a use in
// the body is resolved to the same slot when the body's scope closes.
TEST_F(ssymbols, AParameterOfABareProcessEvaluates) {
  At(3, 7, "P");
  data_record* params = Parameters({"X"}, "INT");
  scope_record* p = process_find_or_add("P", 3, 7);
  proc_set_arg_count(p, 1, params);
  Define("P", nullptr, bexpr_stop());
  At(3, 14, "X");
  const vexpr use = data_find_or_add(literal_add("X"), 3, 14, 14)->body;
  At(3, 16, "+");
  const vexpr sum = binary_operator("+");
  vexpr_set_operand(sum, 1, use);
  vexpr_set_operand(sum, 3, vexpr_constant(IntSort, 1));
  scope_close();
  EXPECT_EQ(use->opcode, vop_variable);
  EXPECT_EQ(use->value, 0);
  EXPECT_EQ(sum->sort, IntSort);
  data_table table = data_table_new(1, nullptr, 0, 0);
  data_put(table, 0, NoLiteral, 5);
  EXPECT_EQ(vexpr_eval(sum, table), 6);
  variable_undeclare();
  symbols_close();
}

TEST_F(ssymbols, TheReportedTypeErrorDependsOnTheNumberOfPasses) {
  for (int passes : {1, 2}) {
    SCOPED_TRACE(passes);
    SetUp();
    const vexpr boolean = data_lookup(literal_lookup("TRUE"))->body;
    const vexpr one = vexpr_constant(IntSort, 1);
    At(3, 4, "+");
    vexpr first = binary_operator("+");  // BOOL + INT, queued first
    vexpr_set_operand(first, 1, boolean);
    vexpr_set_operand(first, 3, one);
    At(3, 17, "+");
    vexpr second = binary_operator("+");  // INT + BOOL
    vexpr_set_operand(second, 1, one);
    vexpr_set_operand(second, 3, boolean);
    if (passes == 2) {
      Define("P", nullptr, bexpr_stop());
      scope_close();
    }
    test::Halted h = test::RunToHalt([] { symbols_close(); });
    EXPECT_EQ(h.exit_code, 1);
    // Each pass turns the order of the queue, and the report takes the first entry it meets.
    const Lines want = passes == 1 ? Lines{"*** " + file + " : 3", std::string("  > ") + Line3,
                                           "    " + Blanks(3) + "!", "  * Operator not defined for BOOL, INT"}
                                   : Lines{"*** " + file + " : 3", std::string("  > ") + Line3,
                                           "    " + Blanks(16) + "!", "  * Operator not defined for INT, BOOL"};
    EXPECT_EQ(h.lines, want);
  }
}

TEST_F(ssymbols, AGuardOfSortIntIsReportedWithTheExpectedSort) {
  At(3, 4, "a");
  const vexpr guard = binary_operator("ofsort");
  vexpr_set_operand(guard, 1, vexpr_constant(IntSort, 3));
  vexpr_set_operand(guard, 3, data_lookup(literal_lookup("TRUE"))->body);
  test::Halted h = test::RunToHalt([] { symbols_close(); });
  EXPECT_EQ(h.lines, (Lines{"*** " + file + " : 3", std::string("  > ") + Line3, "    " + Blanks(3) + "!",
                            "  * Expression of sort BOOL expected, this is of sort INT"}));
}

TEST_F(ssymbols, WhatStaysUndefinedIsListedWhenTheRootCloses) {
  const std::string header = "  * " + file + " : 3";
  const std::string source = std::string("  > ") + Line3;
  struct Case {
    const char* name;
    std::function<void()> use;
    Lines want;
  };
  const Case cases[] = {
      {"variable or constant", [] { data_find_or_add(literal_add("Z"), 3, 14, 14); },
       {"*** Error: undefined variable or constant", "*** variable or constant Z is used at line 3 of " + file,
        header, source, "    " + Blanks(12) + "!!"}},
      {"process", [this] { Call("Q", nullptr, 0); },
       {"*** Error: undefined process", "*** process Q is used at line 3 of " + file, header, source,
        "    " + Blanks(5) + "!!"}},
      {"sort", [this] { At(3, 23, "Q"); sort_find_or_add("Q"); },
       {"*** Error: undefined sort", "*** sort Q is used at line 3 of " + file, header, source,
        "    " + Blanks(22) + "!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    At(3, 7, "P");
    c.use();
    test::Halted h = test::RunToHalt([] { symbols_close(); });
    EXPECT_EQ(h.exit_code, 1);
    EXPECT_EQ(h.lines, c.want);
  }
}

TEST_F(ssymbols, ANestedUseWithAnotherGateCountThanTheDefinitionIsListed) {
  At(3, 7, "P");
  Define("S", nullptr, bexpr_stop());
  Define("R", nullptr, bexpr_stop());
  Call("P", Gates({"a", "b"}), 0);  // R's own P, used with two gates
  scope_close();                    // R: moves to S
  scope_record* p = process_find_or_add("P", 3, 7);
  EXPECT_EQ(p->gate_count, 2);
  // Now a second use of P in another nested scope with one gate, resolved against the first.
  Define("T", nullptr, bexpr_stop());
  At(3, 9, "[");
  Call("P", Gates({"a"}), 0);
  test::Halted h = test::RunToHalt([] { scope_close(); });
  EXPECT_EQ(h.exit_code, 1);
  EXPECT_EQ(h.lines, (Lines{"*** error: length of the gate list is inconsistent",
                            "*** process P is used at line 3 of " + file + " with 2 gates",
                            "  * " + file + " : 3", std::string("  > ") + Line3, "    " + Blanks(5) + "!!!!",
                            "  * process P is used at line 3 of " + file + " with 1 gate"}));
}

TEST_F(ssymbols, ModuleChecksOfClosing) {
  test::Halted root = test::RunToHalt([] { scope_close(); });
  EXPECT_EQ(root.exit_code, 0);
  EXPECT_EQ(root.lines, Lines{"error in module ssymbols: closing root scope"});
  Define("P", nullptr, bexpr_stop());
  test::Halted open = test::RunToHalt([] { symbols_close(); });
  EXPECT_EQ(open.lines, Lines{"error in module ssymbols: scope_close error#1"});
  test::Halted undefined = test::RunToHalt([] { change_references_to_body(process_find_or_add("U", 1, 1)); });
  EXPECT_EQ(undefined.lines, Lines{"error in module ssymbols: process should be declared"});
  test::Halted not_call = test::RunToHalt([] { process_add_reference(current_scope(), bexpr_stop()); });
  EXPECT_EQ(not_call.lines, Lines{"error in module ssymbols: process_call_op expected"});
}

TEST_F(ssymbols, ReferencesAreKeptOnceNewestFirst) {
  scope_record* p = process_find_or_add("P", 1, 1);
  const bexpr a = bexpr_process_call(p->name, nullptr, 0, 0);
  const bexpr b = bexpr_process_call(p->name, nullptr, 1, 0);
  process_add_reference(p, a);
  process_add_reference(p, b);
  process_add_reference(p, a);
  ASSERT_NE(p->references, nullptr);
  EXPECT_EQ(p->references->node, b);
  ASSERT_NE(p->references->next, nullptr);
  EXPECT_EQ(p->references->next->node, a);
  EXPECT_EQ(p->references->next->next, nullptr);
}

}  // namespace
}  // namespace qur
