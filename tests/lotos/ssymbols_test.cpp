// tests/lotos/ssymbols_test.cpp: symbol records, lookups, declarations, reports, texts and typing,
// driven as the parser drives them, with the scanner's position set by hand for the marks; closing
// scopes and linking process calls on behaviour nodes of the real store.
#include "lotos/ssymbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "lotos/lotos.h"
#include "lotos/sdatat.h"
#include "lotos/serror.h"
#include "lotos/sgatepai.h"
#include "lotos/sgates.h"
#include "lotos/sscanner.h"
#include "lotos/svalcomp.h"
#include "lotos/svalcons.h"
#include "tests/behaviour/bexpr_helpers.h"
#include "tests/lotos/lotos_files.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::Blanks;

// Tests give columns by hand and the reports place their marks by them, so a change to these three
// lines moves expected marks. In this one COLOUR starts at column 7, RED at 18, GREEN at 23 and
// the second RED at 30.
const char* const Line1 = "$SORT COLOUR IS (RED, GREEN, RED)";
const char* const Line2 = "process P [a, b] (x : INT) : noexit :=";
const char* const Line3 = "   a; P [a] (x, 1) >> Q";

class ssymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    lotos_Init();
    symbols_init();
    // A short name keeps every report line below the listing's 75 characters.
    file = test::WriteScratchFile("s.lot", std::string(Line1) + "\n" + Line2 + "\n" + Line3 + "\nendproc\n");
  }
  // The scanner standing on a token.
  void At(int line, int col, const char* text) {
    source_name = file;
    line_number = line;
    token_column = col;
    token_text = std::string(text);
  }
  sort_record* Colour() {  // $SORT COLOUR IS (RED, GREEN, BLUE), declared at line 1
    At(1, 7, "COLOUR");
    sort_record* s = sort_find_or_add("COLOUR");
    sort_register(s);
    int col = 18;
    for (const char* name : {"RED", "GREEN", "BLUE"}) {
      At(1, col, name);
      constant_declare(name, s);
      col += 5;
    }
    return s;
  }
  data_record* Declared(const char* name, const char* sort) {
    data_record* list = nullptr;
    variables_add(list, name);
    variables_set_sort(list, sort_find_or_add(sort));
    variables_declare(list);
    return data_lookup(literal_lookup(name));
  }
  std::string file;
};

TEST_F(ssymbols, StartHoldsBoolAndIntAndNumbersNewSortsFromThree) {
  const sort_record* boolean = sort_by_number(1);
  ASSERT_NE(boolean, nullptr);
  EXPECT_EQ(literal_name(boolean->name), "BOOL");
  EXPECT_EQ(boolean->card, 2);
  EXPECT_EQ(literal_name(sort_by_number(2)->name), "INT");
  EXPECT_EQ(sort_by_number(2)->card, 0);
  EXPECT_EQ(sort_by_number(3), nullptr);
  EXPECT_EQ(slot_counter(), 0);
  EXPECT_EQ(current_scope(), root_scope());
  EXPECT_EQ(current_process_number(), 0);

  const data_record* t = data_lookup(literal_lookup("TRUE"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->body->opcode, vop_constant);
  EXPECT_EQ(t->body->value, 1);
  EXPECT_EQ(t->body->sort, BoolSort);
  EXPECT_EQ(t->body->card, 0);
  EXPECT_NE(t->body, vexpr_constant(1, 1));  // the literal's frame has card -1

  EXPECT_EQ(Colour()->number, 3);
  At(2, 1, "SHAPE");
  sort_record* shape = sort_find_or_add("SHAPE");
  sort_register(shape);
  EXPECT_EQ(shape->number, 4);
  EXPECT_EQ(sort_by_number(4), shape);
}

TEST_F(ssymbols, ConstantsTakeValuesInOrderAndResolveEarlierUses) {
  At(1, 30, "BLUE");
  // A use before the declaration. An expression may already hold this frame, so the declaration
  // has to fill it in; a fresh frame would leave that expression undefined.
  const vexpr early = data_find_or_add(literal_add("BLUE"), 1, 30, 33)->body;
  EXPECT_EQ(early->opcode, vop_undefined);
  const sort_record* colour = Colour();
  EXPECT_EQ(colour->card, 3);
  int value = 0;
  for (const char* name : {"RED", "GREEN", "BLUE"}) {
    SCOPED_TRACE(name);
    const data_record* d = data_lookup(literal_lookup(name));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sort, colour);
    EXPECT_EQ(d->body->opcode, vop_constant);
    EXPECT_EQ(d->body->value, value++);
    EXPECT_EQ(d->body->sort, 3);
    EXPECT_EQ(d->body->card, 0);
  }
  // The placeholder made before the declaration is the constant's own frame, changed in place.
  EXPECT_EQ(data_lookup(literal_lookup("BLUE"))->body, early);
}

TEST_F(ssymbols, Texts) {
  Colour();
  At(2, 9, "P");
  scope_record* p = process_find_or_add("P", 2, 9);
  scope_open(p);
  scope_record* q = process_find_or_add("Q", 2, 9);
  scope_open(q);
  // Created while Q is open, so its owners are Q and P. The root scope adds no part to the name,
  // which is why P itself prints as plain P.
  const sort_record* inner = sort_find_or_add("S");
  EXPECT_EQ(qualified_name(nullptr), "$nil");
  EXPECT_EQ(qualified_name(sort_by_number(1)), "BOOL");
  EXPECT_EQ(qualified_name(inner), "P.Q.S");
  EXPECT_EQ(qualified_name(q), "P.Q");
  EXPECT_EQ(qualified_name(p), "P");

  struct Case { int value; int sort; const char* want; };
  // A constant's name is used when the value has one in that sort; 2 in BOOL or -1 in COLOUR falls
  // back to the number. A sort number that is not in use, such as 9, puts the pair between dollar
  // signs instead of failing.
  const Case cases[] = {{1, 1, "TRUE:BOOL"}, {0, 1, "FALSE:BOOL"}, {2, 1, "2:BOOL"},   {5, 2, "5:INT"},
                        {-7, 2, "-7:INT"},   {2, 3, "BLUE:COLOUR"}, {3, 3, "3:COLOUR"}, {-1, 3, "-1:COLOUR"},
                        {3, 9, "$3:9$"},     {-4, 0, "$-4:0$"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(value_image(c.value, c.sort), c.want);
  }
  EXPECT_EQ(data_image(sort_by_number(3), 1), "GREEN");
  EXPECT_EQ(data_image(sort_by_number(3), 5), "5");
  EXPECT_EQ(data_image(nullptr, 7), "7");
}

// Errors of the specification: the listing, exit code 1.
TEST_F(ssymbols, SpecificationErrorsAreListed) {
  struct Case {
    const char* name;
    // Kept as functions so that the row's calls run after its SetUp and inside RunToHalt, and the
    // wanted lines are built after that.
    std::function<void()> run;
    std::function<Lines()> want;
  };
  const auto& f = file;
  const Case cases[] = {
      {"duplicate constant",
       [&] {
         At(1, 7, "COLOUR");
         sort_record* s = sort_find_or_add("COLOUR");
         sort_register(s);
         At(1, 18, "RED");
         constant_declare("RED", s);
         At(1, 23, "GREEN");
         constant_declare("GREEN", s);
         At(1, 30, "RED");
         constant_declare("RED", s);
       },
       [&] {
         // Two places are listed: the current token at column 30 and then the earlier definition
         // from its record at column 18. Marks are shifted by the four characters before the
         // source line, hence 29 and 17 blanks after the prefix.
         return Lines{"*** " + f + " : 1", std::string("  > ") + Line1, "    " + Blanks(29) + "!",
                      "  * error:duplicate definition:", "*** variable or constant RED is defined at line 1 of " + f,
                      "  * " + f + " : 1", std::string("  > ") + Line1, "    " + Blanks(17) + "!!"};
       }},
      {"duplicate sort",
       [&] {
         At(1, 7, "COLOUR");
         sort_record* s = sort_find_or_add("COLOUR");
         sort_register(s);
         sort_register(s);
       },
       [&] {
         return Lines{"*** " + f + " : 1", std::string("  > ") + Line1, "    " + Blanks(6) + "!",
                      "  * error:duplicate definition:", "*** sort COLOUR is defined at line 1 of " + f,
                      "  * " + f + " : 1", std::string("  > ") + Line1, "    " + Blanks(6) + "!" + Blanks(4) + "!"};
       }},
      {"duplicate process",
       [&] {
         At(2, 9, "P");
         scope_record* p = process_find_or_add("P", 2, 9);
         // Finding P again returns the same record, as a call would; it is process_define that
         // makes check_definition take this as a second definition.
         process_define(p, 2, 9);
         process_find_or_add("P", 2, 9);
         check_definition(p, nullptr);
       },
       [&] {
         return Lines{"*** " + f + " : 2", std::string("  > ") + Line2, "    " + Blanks(8) + "!",
                      "  * Error: duplicate definition:", "*** process P is defined at line 2 of " + f,
                      "  * " + f + " : 2", std::string("  > ") + Line2, "    " + Blanks(7) + "!!"};
       }},
      {"external file names another process",
       [&] {
         At(3, 7, "P");
         scope_record* p = process_find_or_add("P", 3, 7);
         At(3, 23, "Q");
         // The second argument is the process that was asked for. Q is found in its place, so the
         // listing starts at Q, column 23, and then shows where P was used.
         check_definition(process_find_or_add("Q", 3, 23), p);
       },
       [&] {
         return Lines{"*** " + f + " : 3", std::string("  > ") + Line3, "    " + Blanks(22) + "!",
                      "  * error:name mismatch in external file:", "*** process P is used at line 3 of " + f,
                      "  * " + f + " : 3", std::string("  > ") + Line3, "    " + Blanks(6) + "!"};
       }},
      {"gate count differs: the report comes first",
       [&] {
         At(3, 7, "P");
         scope_record* p = process_find_or_add("P", 3, 7);
         At(3, 11, "]");
         // The first count is stored; the second is compared with it. The earlier use is reported
         // with the stored count, 2.
         proc_set_gate_count(p, 2);
         proc_set_gate_count(p, 1);
       },
       [&] {
         return Lines{"*** process P is used at line 3 of " + f + " with 2 gates", "  * " + f + " : 3",
                      std::string("  > ") + Line3, "    " + Blanks(6) + "!" + Blanks(2) + "!!",
                      "  * error:gate list too short:"};
       }},
      {"parameter count differs: the report comes last",
       [&] {
         At(3, 7, "P");
         scope_record* p = process_find_or_add("P", 3, 7);
         proc_set_arg_count(p, 1, nullptr);
         At(3, 18, ")");
         proc_set_arg_count(p, 2, nullptr);
       },
       [&] {
         return Lines{"*** " + f + " : 3", std::string("  > ") + Line3, "    " + Blanks(17) + "!",
                      "  * error:parameter list too long:",
                      "*** process P is used at line 3 of " + f + " with 1 parameter",
                      "  * " + f + " : 3", std::string("  > ") + Line3, "    " + Blanks(6) + "!"};
       }},
      {"variables without sort",
       [&] {
         At(2, 19, "X");
         data_record* list = nullptr;
         variables_add(list, "X");
         variables_declare(list);
       },
       [&] {
         return Lines{"*** " + f + " : 2", std::string("  > ") + Line2, "    " + Blanks(18) + "!",
                      "  * Syntax error: Expected ': <sort declaration>'"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    test::Halted h = test::RunToHalt(c.run);
    EXPECT_EQ(h.exit_code, 1);
    EXPECT_EQ(h.lines, c.want());
  }
}

TEST_F(ssymbols, CountMessagesNameTheFirstDifferenceThatApplies) {
  struct Case { int known; int n; const char* gate; const char* parameter; };
  // Zero is tested before size: 2 against 0 is a missing list rather than a short one, and 0
  // against 1 is an unwanted list rather than a long one. The size messages remain for two counts
  // that are both above zero.
  const Case cases[] = {{2, 0, "gate list expected:", "parameter list expected:"},
                        {0, 1, "no gate list expected:", "no parameter list expected:"},
                        {3, 2, "gate list too short:", "parameter list too short:"},
                        {1, 2, "gate list too long:", "parameter list too long:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    SetUp();
    At(3, 7, "P");
    scope_record* p = process_find_or_add("P", 3, 7);
    proc_set_gate_count(p, c.known);
    proc_set_arg_count(p, c.known, nullptr);
    test::Halted gates = test::RunToHalt([&] { proc_set_gate_count(p, c.n); });
    ASSERT_FALSE(gates.lines.empty());
    EXPECT_EQ(gates.lines.back(), std::string("  * error:") + c.gate);
    // The halt above left the listing in the middle of a report. Starting it again makes the next
    // report open with header, source line and marks, so that its message is at index 3.
    reset_listing();
    test::Halted params = test::RunToHalt([&] { proc_set_arg_count(p, c.n, nullptr); });
    ASSERT_GE(params.lines.size(), 4u);
    EXPECT_EQ(params.lines[3], std::string("  * error:") + c.parameter);
  }
}

TEST_F(ssymbols, VariablesTakeSlotsAndTheirSortWhenItIsKnown) {
  data_record* list = nullptr;
  variables_add(list, "X");
  variables_add(list, "Y");
  variables_set_sort(list, sort_find_or_add("INT"));
  // The return value is the number of variables on the list, and the counter stands at the next
  // free slot: X has 0, Y has 1, the next gets 2.
  EXPECT_EQ(variables_declare(list), 2);
  EXPECT_EQ(slot_counter(), 2);
  EXPECT_EQ(root_scope()->max_slot, 2);
  const data_record* x = data_lookup(literal_lookup("X"));
  const data_record* y = data_lookup(literal_lookup("Y"));
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(x->body->opcode, vop_variable);
  EXPECT_EQ(x->body->value, 0);
  EXPECT_EQ(y->body->value, 1);
  EXPECT_EQ(x->body->name, literal_lookup("X"));
  // INT is defined in this very scope: the frame has its sort at once, not only once a scope closes.
  EXPECT_EQ(x->body->sort, IntSort);
  EXPECT_EQ(x->body->card, 0);

  // In a nested scope INT is a local record of its own, still undefined: the frame waits in it.
  At(2, 9, "P");
  scope_record* p = process_find_or_add("P", 2, 9);
  scope_open(p);
  // Slots go on counting into the nested scope: Z gets slot 2 and P's max_slot becomes 3.
  const data_record* z = Declared("Z", "INT");
  const sort_record* local = sort_lookup(literal_lookup("INT"));
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(local->undefined);
  EXPECT_EQ(z->body->sort, NoSort);
  ASSERT_NE(local->pending, nullptr);
  EXPECT_EQ(local->pending->frame, z->body);
  EXPECT_EQ(p->max_slot, 3);

  // The newest variable leaves first; placeholders and constants are passed over.
  data_find_or_add(literal_add("U"), 3, 1, 1);
  const vexpr zbody = z->body;
  const undeclared_variable v = variable_undeclare();
  EXPECT_EQ(v.frame, zbody);
  EXPECT_EQ(v.value, nullptr);
  EXPECT_EQ(slot_counter(), 2);
  // X and Y still exist in the root scope, yet the call fails: it looks in the current scope
  // alone.
  test::Halted none = test::RunToHalt([] { variable_undeclare(); });
  EXPECT_EQ(none.lines, Lines{"error in module ssymbols: variable_undeclare: no variables"});
}

TEST_F(ssymbols, UndeclareToRemovesTheVariablesSinceTheMarkAndKeepsPlaceholders) {
  Declared("W", "BOOL");
  // The mark is the newest record, here W; undeclare_to removes variables that were added after it
  // and not W itself.
  data_record* mark = data_mark();
  Declared("A", "INT");
  // A placeholder stands for a name used before its definition, which may still come when the
  // variables around it have ended, so it must outlive them.
  data_find_or_add(literal_add("U"), 3, 1, 1);
  Declared("B", "INT");
  Declared("C", "INT");
  undeclare_to(mark);
  for (const char* gone : {"A", "B", "C"}) EXPECT_EQ(data_lookup(literal_lookup(gone)), nullptr) << gone;
  EXPECT_NE(data_lookup(literal_lookup("U")), nullptr);
  EXPECT_NE(data_lookup(literal_lookup("W")), nullptr);
  EXPECT_EQ(root_scope()->data->name, literal_lookup("U"));
  // The list is now U and then W: the records on both sides of U were unlinked singly, which
  // moving the head back to the mark could not do.
  EXPECT_EQ(root_scope()->data->next, mark);
}

TEST_F(ssymbols, VariableListChecks) {
  data_record* list = nullptr;
  variables_add(list, "X");
  variables_set_sort(list, sort_find_or_add("INT"));
  variables_set_value(list, vexpr_constant(2, 1));
  struct Case { std::function<void()> run; const char* message; };
  // The rows share one list and run in order without a new SetUp. The third declares it with
  // success before it fails on the second try, so a row placed after it meets a list that already
  // has bodies.
  const Case cases[] = {
      {[&] { variables_set_sort(list, sort_find_or_add("INT")); }, "variables_set_sort: already sort"},
      {[&] { variables_set_value(list, vexpr_constant(2, 1)); }, "variables_set_value: already value"},
      {[&] { variables_declare(list); variables_declare(list); }, "variables_declare: already body"},
      {[&] { scope_data_declare(list, 4, sort_by_number(2), 0); }, "invalid opc in scope_data_declare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::Halted h = test::RunToHalt(c.run);
    // Misuse of the module ends with exit code 0, in contrast to the 1 of an error in the
    // specification.
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.lines, Lines{std::string("error in module ssymbols: ") + c.message});
  }
}

TEST_F(ssymbols, VariablesPrependPutsTheGroupInFront) {
  data_record* declarations = nullptr;
  data_record* first = nullptr;
  variables_add(first, "A");
  variables_prepend(declarations, first);
  data_record* second = nullptr;
  variables_add(second, "B");
  variables_add(second, "C");
  // The group goes in front as a whole and keeps its own order: B, C before A gives BCA, not CBA.
  variables_prepend(declarations, second);
  std::string names;
  for (const data_record* d = declarations; d != nullptr; d = d->next) names += literal_name(d->name);
  EXPECT_EQ(names, "BCA");
}

TEST_F(ssymbols, ACallKeepsTheFirstParameterSlotOfTheDefinition) {
  // Takes slot 0, so that the parameters start at slot 1 and a slot_base left at zero would be
  // noticed.
  Declared("Q1", "INT");
  data_record* params = nullptr;
  variables_add(params, "X");
  variables_add(params, "Y");
  variables_set_sort(params, sort_find_or_add("INT"));
  variables_declare(params);
  At(2, 9, "P");
  scope_record* p = process_find_or_add("P", 2, 9);
  proc_set_arg_count(p, 2, params);
  EXPECT_EQ(p->slot_base, 1);
  EXPECT_EQ(p->formal_params, params);
  Declared("Z", "INT");
  // A null list marks a call: the count is compared, and slot_base and formal_params keep what the
  // definition gave them.
  proc_set_arg_count(p, 2, nullptr);  // a call, with one more variable in scope
  EXPECT_EQ(p->slot_base, 1);
  EXPECT_EQ(p->formal_params, params);
  EXPECT_EQ(p->param_count, 2);

  data_record* unsorted = nullptr;
  variables_add(unsorted, "V");
  // V was never declared and has no body to take a slot from. The count 1 also differs from the
  // known 2, but the missing body is reported first.
  test::Halted h = test::RunToHalt([&] { proc_set_arg_count(p, 1, unsorted); });
  EXPECT_EQ(h.lines, Lines{"error in module ssymbols: proc_set_arg_count: nil pointer"});
}

TEST_F(ssymbols, ProcessesAreNumberedAndLookedUpInTheCurrentScopeOnly) {
  At(2, 9, "P");
  scope_record* p = process_find_or_add("P", 2, 9);
  EXPECT_EQ(p->process_number, 1);
  EXPECT_EQ(p->owner, root_scope());
  EXPECT_EQ(process_find_or_add("P", 5, 5), p);
  scope_open(p);
  EXPECT_EQ(current_process_number(), 1);
  EXPECT_EQ(current_scope_owner(), root_scope());
  scope_record* inner = process_find_or_add("P", 3, 7);  // the outer P is not seen from here
  EXPECT_NE(inner, p);
  EXPECT_EQ(inner->process_number, 2);
  EXPECT_EQ(inner->owner, p);
  // R is created inside P, so its owner is P, the scope already open. P's own owner is the root,
  // and scope_open accepts a scope only when its owner is the current one.
  test::Halted h = test::RunToHalt([&] { scope_open(process_find_or_add("R", 1, 1)->owner); });
  EXPECT_EQ(h.lines, Lines{"error in module ssymbols: owner is not outer scope"});
}

TEST_F(ssymbols, AnEndColumnMayReachPastTheLastColumnOfALine) {
  const std::string name(40, 'N');
  At(1, 128, name.c_str());
  const scope_record* p = process_find_or_add(name, 1, 128);
  EXPECT_EQ(p->col, 128);
  // The end is the start plus the length, 128 + 40 = 168. The limit of 128 is put on the start
  // column alone, so 129 below is refused even for a name of one letter.
  EXPECT_EQ(p->end_col, 168);
  At(1, 129, "P");
  test::Halted h = test::RunToHalt([] { process_find_or_add("P", 1, 129); });
  EXPECT_EQ(h.lines, Lines{"error in module ssymbols: column beyond 128: 129"});
}

TEST_F(ssymbols, ProcessNumbersStopAtTheCallerNumberLimit) {
  // Enough distinct names for the limit, in nested scopes since the identifier table holds 251.
  int made = 0;
  test::Halted h = test::RunToHalt([&] {
    for (int i = 0; i <= MaxProcessNumber; ++i) {
      std::string name = "P";
      name += std::to_string(i % 200);
      scope_record* p = process_find_or_add(name, 1, 1);
      // Counts a process only when its number follows directly on the last, so a gap or a repeat
      // would leave made too low.
      if (p->process_number == made + 1) ++made;
      // The same 200 names are new processes in a new scope. Without opening one, round 201 would
      // find P0 again and the numbers would stop at 200.
      if (i % 200 == 199) scope_open(p);
    }
  });
  EXPECT_EQ(made, MaxProcessNumber);
  EXPECT_EQ(h.lines, Lines{"error in module ssymbols: too many processes: max = 1000"});
}

TEST_F(ssymbols, GateScope) {
  const gate_id a = gate_add("a");
  gate_list formal = nullptr;
  gate_list_add(formal, a);
  gate_scope_set(formal);
  EXPECT_TRUE(gate_in_scope("A"));  // gate names are case-insensitive
  EXPECT_FALSE(gate_in_scope("never"));
  EXPECT_NE(gate_lookup("never"), NoGate);  // entered by the question

  // Keeps the last node as the way back: what is appended behind it is later cut off again with
  // the same pointer.
  const gate_list end = gate_scope_last();
  gate_list hidden = nullptr;
  gate_list_add(hidden, gate_add("h"));
  gate_scope_append(end, hidden);
  EXPECT_TRUE(gate_in_scope("h"));
  gate_scope_cut(end);
  EXPECT_FALSE(gate_in_scope("h"));
  EXPECT_TRUE(gate_in_scope("a"));
  // Null stands for the place before the first gate, so cutting there empties the scope and
  // appending there fills it from the start.
  gate_scope_cut(nullptr);
  EXPECT_FALSE(gate_in_scope("a"));
  EXPECT_EQ(gate_scope_last(), nullptr);
  gate_scope_append(nullptr, formal);
  EXPECT_TRUE(gate_in_scope("a"));
}

// Typing

vexpr Operator(std::uint8_t opcode, vexpr left, vexpr middle, vexpr right) {
  vexpr e = vexpr_operator(opcode);
  vexpr_set_operand(e, 1, left);
  vexpr_set_operand(e, 2, middle);
  vexpr_set_operand(e, 3, right);
  return e;
}

TEST_F(ssymbols, TypingFindsTheFirstRowThatFitsTheOperandSorts) {
  Colour();  // sort 3 with three constants
  const vexpr b = vexpr_constant(1, 1), i = vexpr_constant(2, 1), c = vexpr_constant(3, 1);
  const vexpr untyped = vexpr_undefined();
  struct Case { const char* name; std::uint8_t opcode; vexpr l, m, r; int sort; int card; };
  // INT counts as the step for an enumeration, but just on the right: COLOUR + INT stays COLOUR
  // while INT + COLOUR has no sort. The difference of two COLOURs is an INT, and a comparison that
  // fits gives BOOL with card 2.
  const Case cases[] = {
      {"INT + INT", vop_plus, i, nullptr, i, IntSort, 0},
      {"COLOUR + INT keeps the enumeration and its modulus", vop_plus, c, nullptr, i, 3, 3},
      {"INT + COLOUR", vop_plus, i, nullptr, c, NoSort, 0},
      {"BOOL + INT", vop_plus, b, nullptr, i, NoSort, 0},
      {"COLOUR - INT", vop_minus, c, nullptr, i, 3, 3},
      {"COLOUR - COLOUR is an INT", vop_minus, c, nullptr, c, IntSort, 0},
      {"- INT", vop_negate, i, nullptr, nullptr, IntSort, 0},
      {"- COLOUR", vop_negate, c, nullptr, nullptr, NoSort, 0},
      {"COLOUR < COLOUR", vop_less, c, nullptr, c, BoolSort, 2},
      {"BOOL < BOOL", vop_less, b, nullptr, b, NoSort, 0},
      {"COLOUR == COLOUR", vop_equal, c, nullptr, c, BoolSort, 2},
      {"BOOL == BOOL", vop_equal, b, nullptr, b, BoolSort, 2},
      {"COLOUR == INT", vop_equal, c, nullptr, i, NoSort, 0},
      {"NOT BOOL", vop_not, b, nullptr, nullptr, BoolSort, 2},
      {"BOOL AND BOOL", vop_and, b, nullptr, b, BoolSort, 2},
      {"INT MOD INT", vop_mod, i, nullptr, i, IntSort, 0},
      {"COLOUR MOD INT", vop_mod, c, nullptr, i, NoSort, 0},
      {"ofsort of one sort", vop_ofsort, c, nullptr, c, 3, 3},
      {"ofsort of two sorts", vop_ofsort, i, nullptr, b, NoSort, 0},
      {"ORDER of INTs", vop_order, i, i, i, BoolSort, 2},
      {"ORDER of mixed sorts", vop_order, i, c, i, NoSort, 0},
      {"MAX with an operand missing", vop_max, i, nullptr, nullptr, NoSort, 0},
      {"an operand without sort", vop_plus, untyped, nullptr, i, NoSort, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const vexpr e = Operator(t.opcode, t.l, t.m, t.r);
    typify_expression(e);
    EXPECT_EQ(e->sort, t.sort);
    // Without a sort the card has no meaning, so it is not compared.
    if (t.sort != NoSort) {
      EXPECT_EQ(e->card, t.card);
    }
  }
  // Operands are typed first.
  const vexpr inner = Operator(vop_plus, i, nullptr, i);
  const vexpr outer = Operator(vop_less, inner, nullptr, i);
  typify_expression(outer);
  EXPECT_EQ(inner->sort, IntSort);
  EXPECT_EQ(outer->sort, BoolSort);
}

TEST_F(ssymbols, OperatorNamesAndFunctionCalls) {
  At(3, 14, "MOD");
  EXPECT_EQ(binary_operator("MOD")->opcode, vop_mod);
  EXPECT_EQ(binary_operator("-")->opcode, vop_minus);
  EXPECT_EQ(binary_operator("ofsort")->opcode, vop_ofsort);
  // The name - is minus between two operands and negation in a call, so the caller's choice of
  // function decides and not the text.
  EXPECT_EQ(function_call("-", 3, 14)->opcode, vop_negate);
  EXPECT_EQ(function_call("NOT", 3, 14)->opcode, vop_not);
  EXPECT_EQ(function_call("ORDER", 3, 14)->opcode, vop_order);
  // A sort of the current scope converts; conversions are typed from the start.
  const vexpr to_int = function_call("INT", 3, 14);
  EXPECT_EQ(to_int->opcode, vop_convert);
  EXPECT_EQ(to_int->sort, IntSort);
  EXPECT_EQ(to_int->card, 0);

  At(3, 13, "(");
  for (const char* name : {"MOD", "MIN", "FOO"}) {
    SCOPED_TRACE(name);
    reset_listing();
    // The position passed is that of the name, columns 9 to 11, while the scanner already stands
    // on the bracket at 13; the marks follow the passed position.
    test::Halted h = test::RunToHalt([&] { function_call(name, 3, 9); });
    EXPECT_EQ(h.exit_code, 1);
    const int length = static_cast<int>(std::string(name).size());  // marked at its first and last column
    const std::string marks = "!" + Blanks(length - 2) + "!";
    EXPECT_EQ(h.lines, (Lines{"*** " + file + " : 3", std::string("  > ") + Line3, "    " + Blanks(8) + marks,
                              "  * Undefined function"}));
  }
  reset_listing();
  At(3, 20, ">>");
  test::Halted h = test::RunToHalt([] { binary_operator(">>"); });
  EXPECT_EQ(h.exit_code, 1);
  EXPECT_EQ(h.lines, (Lines{"*** " + file + " : 3", std::string("  > ") + Line3, "    " + Blanks(19) + "!!",
                            "  * Undefined operator >>"}));
}

TEST_F(ssymbols, ConversionToAnUnresolvedSortWaitsForIt) {
  At(2, 9, "P");
  scope_open(process_find_or_add("P", 2, 9));
  // Naming the sort in this scope first gives function_call an undefined record to find, which is
  // enough to make this a conversion.
  sort_record* local = sort_find_or_add("COLOUR");
  const vexpr e = function_call("COLOUR", 3, 14);
  EXPECT_EQ(e->sort, NoSort);
  ASSERT_NE(local->pending, nullptr);
  EXPECT_EQ(local->pending->frame, e);
  // A sort never named in this scope is no conversion here.
  test::Halted h = test::RunToHalt([] { function_call("SHAPE", 3, 14); });
  EXPECT_EQ(h.exit_code, 1);
}

// Closing scopes and linking process calls, driven as the parser drives the symbol tables, on
// behaviour nodes of the real store.

class ssymclose : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitStore();
    symbols_init();
    file = test::WriteScratchFile("s.lot", std::string("\n\n") + Line3 + "\n");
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

TEST_F(ssymclose, ACallBeforeTheDefinitionIsLinkedWhenTheDefiningScopeCloses) {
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

TEST_F(ssymclose, ACallWithTwoParametersBecomesTwoLetsOverTheRelabelledBody) {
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

TEST_F(ssymclose, ACallWithoutGatesOrParametersBecomesACopyOfTheBody) {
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

TEST_F(ssymclose, ACallOfAnAbsorbingBodyBecomesThatBodyWhateverItsGatesAndParameters) {
  // Relabelled and with a parameter, the call still is $ERROR or $CATASTROPHE, so that a choice
  // or a parallel composition around it absorbs it as it would absorb the body itself.
  for (const bexpr_operator op : {error_op, catastrophe_op}) {
    SetUp();
    const bexpr body = op == error_op ? bexpr_error() : bexpr_catastrophe();
    At(3, 7, "P");
    data_record* params = Parameters({"X"}, "INT");
    scope_record* p = process_find_or_add("P", 3, 7);
    proc_set_arg_count(p, 1, params);
    Define("P", Gates({"g"}), body);
    scope_close();
    Parameters({"U"}, "INT");
    const bexpr call = Call("P", Gates({"a"}), 1);
    change_references_to_body(p);
    EXPECT_EQ(call->op, op);
  }
}

TEST_F(ssymclose, NamesResolveOutwardOneScopeAtEachClose) {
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

TEST_F(ssymclose, AConstantDeclaredAfterANestedUseResolvesTheUse) {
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

TEST_F(ssymclose, AVariableOfANestedScopeGetsItsSortWhenTheScopeCloses) {
  At(3, 7, "P");
  Define("P", nullptr, bexpr_stop());
  const vexpr x = Parameters({"X"}, "INT")->body;
  EXPECT_EQ(x->sort, NoSort);  // waits in P's own INT record
  variable_undeclare();
  scope_close();
  EXPECT_EQ(x->sort, IntSort);
  EXPECT_EQ(x->card, 0);
}

TEST_F(ssymclose, AParameterCopyKeepsItsSortAfterItsScopeCloses) {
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
TEST_F(ssymclose, AParameterOfABareProcessEvaluates) {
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

TEST_F(ssymclose, TheReportedTypeErrorDependsOnTheNumberOfPasses) {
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

TEST_F(ssymclose, AGuardOfSortIntIsReportedWithTheExpectedSort) {
  At(3, 4, "a");
  const vexpr guard = binary_operator("ofsort");
  vexpr_set_operand(guard, 1, vexpr_constant(IntSort, 3));
  vexpr_set_operand(guard, 3, data_lookup(literal_lookup("TRUE"))->body);
  test::Halted h = test::RunToHalt([] { symbols_close(); });
  EXPECT_EQ(h.lines, (Lines{"*** " + file + " : 3", std::string("  > ") + Line3, "    " + Blanks(3) + "!",
                            "  * Expression of sort BOOL expected, this is of sort INT"}));
}

TEST_F(ssymclose, WhatStaysUndefinedIsListedWhenTheRootCloses) {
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

TEST_F(ssymclose, ANestedUseWithAnotherGateCountThanTheDefinitionIsListed) {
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

TEST_F(ssymclose, ModuleChecksOfClosing) {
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

TEST_F(ssymclose, ReferencesAreKeptOnceNewestFirst) {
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
