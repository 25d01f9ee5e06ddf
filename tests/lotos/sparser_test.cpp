// tests/lotos/sparser_test.cpp
#include "lotos/sparser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "lotos/sgatepai.h"
#include "lotos/sgates.h"
#include "lotos/sliteral.h"
#include "lotos/ssymbols.h"
#include "lotos/svalcons.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using test::CaptureLines;
using test::Halted;
using test::RunToHalt;
using test::WriteScratchFile;

class sparser : public ::testing::Test {
 protected:
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
  }

  // Parses the text as a file of its own; the console lines it wrote.
  std::vector<std::string> Parse(const std::string& text) {
    const std::string name = WriteScratchFile("spec.lot", text);
    bool parsed = false;
    std::vector<std::string> lines = CaptureLines([&] { parsed = parse_file(name); });
    EXPECT_TRUE(parsed);
    EXPECT_EQ(lines.front(), "file " + name + " opened");
    EXPECT_EQ(lines.back(), "file " + name + " closed");
    return lines;
  }

  Halted ParseToHalt(const std::string& text) {
    const std::string name = WriteScratchFile("spec.lot", text);
    return RunToHalt([&] { parse_file(name); });
  }

  // The body of p, called from a specification, ends with a listing whose last line is the message.
  void ExpectBodyRefused(const std::string& body, const std::string& message);
  void DeepNesting();
};

process_definition_record* Definition(const char* name) {
  for (process_definition_record* d = process_definitions(); d != nullptr; d = d->next) {
    if (literal_name(d->proc_name) == name) return d;
  }
  ADD_FAILURE() << "no definition of " << name;
  return nullptr;
}

// The gates of the action prefixes reached through choices, guards, lets, value choices, parallel
// compositions and relabellings, as the relabellings above them make them.
void CollectGates(bexpr b, std::vector<gpl_index>& renames, std::multiset<std::string>& gates) {
  switch (b->op) {
    case action_op: {
      gate_id gate = b->gate;
      for (auto r = renames.rbegin(); r != renames.rend(); ++r) gate = gpl_apply(gate, *r);
      gates.insert(gate_name(gate));
      break;
    }
    case choice_op:
    case parallel_op:
      CollectGates(b->left, renames, gates);
      CollectGates(b->right, renames, gates);
      break;
    case rename_op:
      renames.push_back(b->relabelling);
      CollectGates(b->body, renames, gates);
      renames.pop_back();
      break;
    case guard_op:
    case local_definition_op:
    case value_choice_op:
      CollectGates(b->body, renames, gates);
      break;
    default:
      break;
  }
}

std::multiset<std::string> Gates(bexpr b) {
  std::vector<gpl_index> renames;
  std::multiset<std::string> gates;
  CollectGates(b, renames, gates);
  return gates;
}

// Specifications that must parse, checked on what they build.
TEST_F(sparser, ValidSpecificationsBuildTheirProcesses) {
  struct Case {
    const char* name;
    const char* text;
    int definitions;
    bexpr_operator root;
    std::function<void(bexpr)> check;
  };
  const Case cases[] = {
      {"buffer with BOOL data",
       "SPECIFICATION buffer [put, get] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  buf [put, get]\n"
       "WHERE\n"
       "  PROCESS buf [inp, out] : NOEXIT :=\n"
       "    inp ?x : BOOL; out !x; buf [inp, out]\n"
       "  ENDPROC\n"
       "ENDSPEC\n",
       2, rename_op,
       [](bexpr root) {
         // The call became the body under the formal-to-actual relabelling, paired in order.
         EXPECT_EQ(gpl_apply(gate_add("inp"), root->relabelling), gate_add("put"));
         EXPECT_EQ(gpl_apply(gate_add("out"), root->relabelling), gate_add("get"));
         ASSERT_EQ(root->body->op, value_choice_op);
         EXPECT_EQ(root->body->body->op, action_op);
         EXPECT_EQ(root->body->body->offer_count, 1);
       }},
      {"mutual exclusion with guards and INT parameters",
       "SPECIFICATION mutex [enter, leave] : NOEXIT\n"
       "BEHAVIOR\n"
       "  (user [enter, leave] (1) ||| user [enter, leave] (2)) |[enter, leave]| lock [enter, leave] (0)\n"
       "WHERE\n"
       "  PROCESS user [e, l] (id : INT) : NOEXIT :=\n"
       "    e !id; l !id; user [e, l] (id)\n"
       "  ENDPROC\n"
       "  PROCESS lock [e, l] (holder : INT) : NOEXIT :=\n"
       "    [holder = 0] -> e ?who : INT; lock [e, l] (who)\n"
       "    [] [holder > 0] -> l !holder; lock [e, l] (0)\n"
       "  ENDPROC\n"
       "ENDSPEC\n",
       3, parallel_op,
       [](bexpr) {
         bexpr lock = Definition("LOCK")->body;
         ASSERT_EQ(lock->op, choice_op);
         EXPECT_EQ(lock->left->op, guard_op);
         EXPECT_EQ(lock->right->op, guard_op);
         EXPECT_EQ(Gates(lock), (std::multiset<std::string>{"e", "l"}));
       }},
      {"pipeline with hiding and relabelling through instantiation",
       "SPECIFICATION pipe [inp, out] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  HIDE mid IN cell [inp, mid] |[mid]| cell [mid, out]\n"
       "WHERE\n"
       "  PROCESS cell [a, b] : NOEXIT :=\n"
       "    a; b; cell [a, b]\n"
       "  ENDPROC\n"
       "ENDSPEC\n",
       2, rename_op,
       [](bexpr root) {
         EXPECT_EQ(gpl_apply(gate_add("mid"), root->relabelling), gate_i);
         ASSERT_EQ(root->body->op, parallel_op);
         EXPECT_EQ(root->body->left->op, rename_op);
         EXPECT_EQ(root->body->right->op, rename_op);
       }},
      {"enumeration sort",
       "SPECIFICATION light [show] : NOEXIT\n"
       "$SORT colour IS (red, green, blue)\n"
       "BEHAVIOUR\n"
       "  show !red; show !blue; STOP\n"
       "ENDSPEC\n",
       1, action_op,
       [](bexpr root) {
         const sort_record* colour = sort_by_number(FirstEnumSort);
         ASSERT_NE(colour, nullptr);
         EXPECT_EQ(literal_name(colour->name), "COLOUR");
         EXPECT_EQ(colour->card, 3);
         const vexpr red = root->offers->value;
         EXPECT_EQ(red->opcode, vop_constant);
         EXPECT_EQ(red->sort, FirstEnumSort);
         EXPECT_EQ(red->value, 0);
         EXPECT_EQ(root->continuation->offers->value->value, 2);
       }},
      {"enabling with ACCEPT",
       "SPECIFICATION seq [a, b] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  a; EXIT (3) >> ACCEPT (x : INT) IN b; STOP\n"
       "ENDSPEC\n",
       1, rename_op,
       [](bexpr root) {
         // One relabelling node: $delta1 back to $delta composed with the hiding of $delta.
         EXPECT_EQ(gpl_apply(gate_delta, root->relabelling), gate_i);
         EXPECT_EQ(gpl_apply(gate_delta1, root->relabelling), gate_delta);
         ASSERT_EQ(root->body->op, parallel_op);
         const bexpr left = root->body->left;
         const bexpr right = root->body->right;
         const bexpr step = left->op == value_choice_op ? left : right;
         ASSERT_EQ(step->op, value_choice_op);
         EXPECT_EQ(literal_name(step->variable->name), "$");
         EXPECT_EQ(step->body->gate, gate_delta);
         EXPECT_EQ(step->body->offer_count, 1);
       }},
      {"choice over gates",
       "SPECIFICATION c [a, b, c] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  CHOICE g IN [a, b, c] [] g; STOP\n"
       "ENDSPEC\n",
       1, choice_op,
       [](bexpr root) { EXPECT_EQ(Gates(root), (std::multiset<std::string>{"a", "b", "c"})); }},
      {"choice over two gates gives every combination",
       "SPECIFICATION c [a, b] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  CHOICE g, h IN [a, b] [] g; h; STOP\n"
       "ENDSPEC\n",
       1, choice_op,
       [](bexpr root) {
         // Each copy is the prefix pair under one relabelling of g and h.
         std::multiset<std::string> pairs;
         std::vector<gpl_index> renames;
         std::function<void(bexpr)> walk = [&](bexpr b) {
           if (b->op == choice_op) {
             walk(b->left);
             walk(b->right);
           } else if (b->op == rename_op) {
             renames.push_back(b->relabelling);
             walk(b->body);
             renames.pop_back();
           } else {
             std::multiset<std::string> first;
             std::multiset<std::string> second;
             CollectGates(b, renames, first);
             CollectGates(b->continuation, renames, second);
             ASSERT_EQ(first.size(), 1u);
             ASSERT_EQ(second.size(), 1u);
             pairs.insert(*first.begin() + *second.begin());
           }
         };
         walk(root);
         EXPECT_EQ(pairs, (std::multiset<std::string>{"aa", "ab", "ba", "bb"}));
       }},
      {"PAR over gates",
       "SPECIFICATION p [a, b] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  PAR g IN [a, b] ||| g; STOP\n"
       "ENDSPEC\n",
       1, parallel_op,
       [](bexpr root) { EXPECT_EQ(Gates(root), (std::multiset<std::string>{"a", "b"})); }},
      {"value choice and a selection predicate",
       "SPECIFICATION v [a] : NOEXIT\n"
       "BEHAVIOUR\n"
       "  a !1 ?x : INT [x < 3]; STOP\n"
       "ENDSPEC\n",
       1, value_choice_op,
       [](bexpr root) {
         ASSERT_EQ(root->body->op, guard_op);
         EXPECT_EQ(root->body->body->offer_count, 2);
         EXPECT_EQ(root->body->body->offers->next->value, root->variable);
       }},
      {"EXIT with ANY",
       "SPECIFICATION e : EXIT BEHAVIOUR EXIT (ANY INT, 3, ANY BOOL) ENDSPEC\n", 1, value_choice_op,
       [](bexpr root) {
         ASSERT_EQ(root->body->op, value_choice_op);
         const bexpr exit = root->body->body;
         EXPECT_EQ(exit->gate, gate_delta);
         EXPECT_EQ(exit->offer_count, 3);
       }},
      {"a choice binds tighter than an action prefix after it",
       "SPECIFICATION c [a, b, c] : NOEXIT BEHAVIOUR a; b; STOP [] c; STOP ENDSPEC\n", 1, choice_op,
       [](bexpr root) {
         EXPECT_EQ(root->left->op, action_op);
         EXPECT_EQ(root->right->op, action_op);
         EXPECT_EQ(Gates(root), (std::multiset<std::string>{"a", "c"}));
       }},
      {"a parallel operator binds looser than a choice",
       "SPECIFICATION c [a, b, c] : NOEXIT BEHAVIOUR a; STOP ||| b; STOP [] c; STOP ENDSPEC\n", 1, parallel_op,
       [](bexpr root) {
         const bool left_is_choice = root->left->op == choice_op;
         EXPECT_EQ((left_is_choice ? root->right : root->left)->gate, gate_add("a"));
         EXPECT_EQ((left_is_choice ? root->left : root->right)->op, choice_op);
       }},
      {"values combine from left to right",
       "SPECIFICATION v [a] : NOEXIT BEHAVIOUR a !(1 - 2 + 3); STOP ENDSPEC\n", 1, action_op,
       [](bexpr root) {
         const vexpr sum = root->offers->value;
         EXPECT_EQ(sum->opcode, vop_plus);
         EXPECT_EQ(sum->operand1->opcode, vop_minus);
         EXPECT_EQ(sum->operand3->value, 3);
       }},
      {"process definitions without a specification",
       "PROCESS p [a] : NOEXIT :=\n"
       "  a; STOP\n"
       "ENDPROC\n"
       "PROCESS q [b] : EXIT (BOOL INT) :=\n"
       "  b; EXIT\n"
       "ENDPROC\n",
       2, action_op, [](bexpr) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Parse(c.text);
    EXPECT_EQ(process_count(), c.definitions);
    process_definition_record* first = process_definitions();
    while (first->next != nullptr) first = first->next;  // the list is newest first
    ASSERT_NE(first->body, nullptr);
    EXPECT_EQ(first->body->op, c.root);
    c.check(first->body);
  }
}

TEST_F(sparser, EmptyFileAndTextAfterEndspecAreNotRead) {
  EXPECT_EQ(Parse("(* only a comment *)\n").size(), 2u);
  EXPECT_EQ(process_count(), 0);
  SetUp();
  Parse("SPECIFICATION s : NOEXIT BEHAVIOUR STOP ENDSPEC ?! anything [\n");
  EXPECT_EQ(process_count(), 1);
}

TEST_F(sparser, LetNamesOnlyItsOwnFrame) {
  Parse("SPECIFICATION s [a] : NOEXIT\n"
        "BEHAVIOUR\n"
        "  LET y : INT = 3 IN a !y; STOP\n"
        "ENDSPEC\n");
  const bexpr let = Definition("S")->body;
  ASSERT_EQ(let->op, local_definition_op);
  EXPECT_EQ(literal_name(let->var_name), "Y");
  // The interned constant keeps no name and stays where interning finds it.
  const vexpr three = let->value->operand1;
  EXPECT_EQ(three->name, NoLiteral);
  EXPECT_EQ(vexpr_constant(IntSort, 3), three);
}

TEST_F(sparser, MissingOrUnusableFileNameWritesOneLine) {
  struct Case {
    std::string name;
    std::string line;
  };
  const Case cases[] = {
      {"", "filename not specified"},
      {"absent.lot", "file absent.lot not found"},
      {std::string(41, 'n'), "file name " + std::string(41, 'n') + " too long: max len = 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool parsed = true;
    EXPECT_EQ(CaptureLines([&] { parsed = parse_file(c.name); }), std::vector<std::string>{c.line});
    EXPECT_FALSE(parsed);
  }
}

// Forms whose expansion would silently drop part of what was written are refused.
TEST_F(sparser, RefusedBehavioursEndWithTheirMessage) {
  struct Case {
    const char* behaviour;
    std::vector<std::string> message;  // the last lines of the listing
  };
  const Case cases[] = {
      {"PAR g, h IN [a, b] ||| g; h; STOP", {"  * Syntax error: only one gate allowed after PAR"}},
      {"a ?x, y : INT; STOP", {"  * Syntax error: one variable expected after '?'"}},
      {"EXIT >> ACCEPT (x) IN a; STOP", {"  * Syntax error: Expected ': <sort declaration>'"}},
      {"CHOICE g a; STOP", {"  * Syntax error: IN or : expected"}},
      {"PAR g [a] ||| g; STOP", {"  * Syntax error: IN expected"}},
      {"PAR g IN [a] [] g; STOP", {"  * Error in parser: ||, |||, or |[ expected"}},
      {"HIDE a, a IN a; STOP", {"  * error:same gate not allowed twice in the gate list"}},
      {"a !40000; STOP", {"  * error:number too large: max = 32000"}},
      {"a; $VAR",
       {"  * error:expected: '(', '$CATASTROPHE', '$ERROR', 'EXIT', 'I', 'STOP', ", "  * identifier"}},
      {"$VAR", {"  * expected: 'LET'"}},
      {"[TRUE] -> $EXTERNAL 'x';", {"  * Syntax error: Process not declared as $external call process"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    SetUp();
    Halted h = ParseToHalt(std::string("SPECIFICATION s [a, b] : NOEXIT BEHAVIOUR\n") + c.behaviour + "\nENDSPEC\n");
    EXPECT_EQ(h.exit_code, 1);
    ASSERT_GE(h.lines.size(), c.message.size());
    EXPECT_EQ(std::vector<std::string>(h.lines.end() - static_cast<long>(c.message.size()), h.lines.end()),
              c.message);
  }
}

// n copies of the opening text, each on a line of its own, then the middle, then n copies of the
// closing text.
std::string Nested(int n, const std::string& open, const std::string& middle, const std::string& close) {
  std::string text;
  for (int k = 0; k < n; ++k) text += open + "\n";
  text += middle + "\n";
  for (int k = 0; k < n; ++k) text += close + "\n";
  return text;
}

// Runs the work on a thread with a stack of the given size.
void OnStack(std::size_t bytes, std::function<void()> work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto run = [](void* w) -> void* {
    (*static_cast<std::function<void()>*>(w))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Nesting deep enough to run the machine stack out is refused with the limit instead of a crash;
// every parenthesis, prefix, guard, operator or value parenthesis is one level, and a nesting just
// below the limit still parses.
TEST_F(sparser, DeepNestingEndsWithTheLimit) {
  OnStack(LotosStackBytes, [this] { DeepNesting(); });
}

void sparser::DeepNesting() {
  const std::string head = "SPECIFICATION s [a] : NOEXIT BEHAVIOUR\n";
  Parse(head + Nested(9990, "a;", "STOP", "") + "ENDSPEC\n");
  SetUp();
  Parse(head + Nested(9990, "(", "a; STOP", ")") + "ENDSPEC\n");
  const std::string behaviours[] = {
      Nested(10001, "a;", "STOP", ""),
      Nested(10001, "(", "STOP", ")"),
      Nested(10001, "[TRUE] ->", "STOP", ""),
      Nested(10001, "HIDE a IN", "STOP", ""),
      Nested(10001, "a; STOP []", "STOP", ""),
      "a !" + Nested(10001, "(", "1", ")") + "; STOP",
  };
  for (const std::string& b : behaviours) {
    SCOPED_TRACE(b.substr(0, 12));
    SetUp();
    Halted h = ParseToHalt(head + b + "ENDSPEC\n");
    EXPECT_EQ(h.exit_code, 1);
    ASSERT_FALSE(h.lines.empty());
    EXPECT_EQ(h.lines.back(), "  * error:nesting too deep: max = 10000");
  }
}

// On a stack too small for every level the parse takes as many as the stack holds.
TEST_F(sparser, ASmallStackTakesFewerLevels) {
  const std::size_t bytes = std::size_t{4} << 20;
  const std::size_t levels = bytes / StackBytesPerLevel;
  ASSERT_LT(levels, static_cast<std::size_t>(MaxNesting));
  OnStack(bytes, [this, levels] {
    Halted h = ParseToHalt("SPECIFICATION s [a] : NOEXIT BEHAVIOUR\n" +
                           Nested(static_cast<int>(levels), "(", "STOP", ")") + "ENDSPEC\n");
    EXPECT_EQ(h.exit_code, 1);
    ASSERT_FALSE(h.lines.empty());
    EXPECT_EQ(h.lines.back(), "  * error:nesting too deep: max = " + std::to_string(levels));
  });
}

TEST_F(sparser, SpecificationListings) {
  struct Case {
    const char* text;
    std::vector<std::string> tail;  // the last lines of the listing
  };
  const Case cases[] = {
      {"SPECIFICATION s (x : INT) BEHAVIOUR STOP ENDSPEC\n",
       {"  > SPECIFICATION s (x : INT) BEHAVIOUR STOP ENDSPEC", "                    !",
        "  * No parameters allowed on the specification level"}},
      {"PROCESS p [a, a] : NOEXIT := STOP ENDPROC\n",
       {"  > PROCESS p [a, a] : NOEXIT := STOP ENDPROC", "                  !",
        "  * error:same gate not allowed twice in the gate list"}},
      {"SPECIFICATION s : EXIT (BOOL; BEHAVIOUR EXIT ENDSPEC\n",
       {"  > SPECIFICATION s : EXIT (BOOL; BEHAVIOUR EXIT ENDSPEC", "                                !",
        "  * expected: ')'"}},
      {"$SORT c IS ()\n", {"  > $SORT c IS ()", "                !", "  * expected: special-identifier, identifier"}},
      {"PROCESS p := STOP ENDPROC\nFOO\n",
       {"  > FOO", "    !", "  * expected: '$SORT', 'PROCESS', end of file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    Halted h = ParseToHalt(c.text);
    EXPECT_EQ(h.exit_code, 1);
    ASSERT_GE(h.lines.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(h.lines.end() - static_cast<long>(c.tail.size()), h.lines.end()), c.tail);
  }
}

// A process called with two gates and defined with three: the list is read up to the known two.
TEST_F(sparser, GateCountOfTheFirstUseHolds) {
  Halted h = ParseToHalt(
      "SPECIFICATION s [a, b, c] : NOEXIT BEHAVIOUR p [a, b]\n"
      "WHERE PROCESS p [x, y, z] : NOEXIT := STOP ENDPROC\n"
      "ENDSPEC\n");
  EXPECT_EQ(h.exit_code, 1);
  bool reported = false;
  for (const std::string& line : h.lines) reported = reported || line.find("gate list too long:") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace qur

namespace qur {
namespace {

const char* const TwoStateLts =
    "LTS |B|\nROOT |1|\nEND_HEADER\nSYMBOLS\n1 a!1:INT\n2 b\nEND_SYMBOLS\nARCS\n1 2 1\n2 1 2\nEND_ARCS\n"
    "NODES\nEND_NODES\nEND_LTS\n";

// The definition of p in a specification that calls it with the gates x and y.
std::string CallingSpec(const std::string& body) {
  return "SPECIFICATION s [x, y] : NOEXIT\nBEHAVIOUR\n  p [x, y]\nWHERE\n  PROCESS p [a, b] : NOEXIT :=\n    " + body +
         "\n  ENDPROC\nENDSPEC\n";
}

void sparser::ExpectBodyRefused(const std::string& body, const std::string& message) {
  SetUp();
  Halted h = ParseToHalt(CallingSpec(body));
  EXPECT_EQ(h.exit_code, 1);
  ASSERT_FALSE(h.lines.empty());
  EXPECT_EQ(h.lines.back(), message);
}

TEST_F(sparser, ExternalLtsProcessUsesTheFormalGates) {
  // Named without its extension: the lower-case one is found too.
  const std::string lts = WriteScratchFile("toggle.lts", TwoStateLts);
  const std::string name = lts.substr(0, lts.size() - 4);
  std::vector<std::string> lines = Parse(CallingSpec("$EXTERNAL '" + name + "';"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "file " + lts + " opened");
  EXPECT_EQ(lines[2], "file " + lts + " closed");
  const bexpr p = Definition("P")->body;
  ASSERT_EQ(p->op, lts_node_op);
  EXPECT_EQ(p->node_number, 1);
  ASSERT_EQ(p->body->op, action_op);
  EXPECT_EQ(gate_name(p->body->gate), "a");
  EXPECT_EQ(p->body->offers->value->value, 1);
  // The call relabels the formal gates to the actual ones.
  const bexpr root = Definition("S")->body;
  ASSERT_EQ(root->op, rename_op);
  EXPECT_EQ(gpl_apply(gate_add("a"), root->relabelling), gate_add("x"));
  EXPECT_EQ(gpl_apply(gate_add("b"), root->relabelling), gate_add("y"));
}

TEST_F(sparser, GuardedChoiceOfTwoLtsFiles) {
  const std::string one = WriteScratchFile("one.lts", TwoStateLts);
  const std::string two = WriteScratchFile("two.lts", TwoStateLts);
  Parse(CallingSpec("$EXTERNAL [TRUE] -> '" + one + "'; [FALSE] -> $EXTERNAL '" + two + "';"));
  const bexpr p = Definition("P")->body;
  ASSERT_EQ(p->op, choice_op);
  EXPECT_EQ(p->left->op, guard_op);
  EXPECT_EQ(p->right->op, guard_op);
  EXPECT_EQ(p->left->body->op, lts_node_op);
  EXPECT_NE(p->left->body->file, p->right->body->file);  // each file has its own nodes
}

TEST_F(sparser, ExternalLotosProcessAndTheLinesAfterIt) {
  const std::string lib = WriteScratchFile("lib.lot", "PROCESS p [a, b] : NOEXIT :=\n  a; b; p [a, b]\nENDPROC\n");
  std::vector<std::string> lines = Parse(CallingSpec("$EXTERNAL '" + lib + "';"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "file " + lib + " opened");
  EXPECT_EQ(lines[2], "file " + lib + " closed");
  EXPECT_EQ(Definition("P")->body->op, action_op);
  // The outer file goes on with its own lines: an error after the inclusion lists line 7.
  SetUp();
  std::string spec = CallingSpec("$EXTERNAL '" + lib + "';");
  spec.insert(spec.find("ENDPROC") + 7, " ?");
  Halted h = ParseToHalt(spec);
  EXPECT_EQ(h.exit_code, 1);
  ASSERT_GE(h.lines.size(), 4u);
  EXPECT_EQ(h.lines[h.lines.size() - 4], "*** " + h.lines[0].substr(5, h.lines[0].size() - 12) + " : 7");
  EXPECT_EQ(h.lines.back(), "  * expected: '$SORT', 'ENDSPEC', 'PROCESS'");
}

TEST_F(sparser, ExternalBodyListings) {
  const std::string lts = WriteScratchFile("ext.lts", TwoStateLts);
  const std::string lib = WriteScratchFile("lib.lot", "PROCESS p [a, b] : NOEXIT := a; STOP ENDPROC\n");
  struct Case {
    std::string body;
    std::string message;
  };
  const Case cases[] = {
      {"$EXTERNAL [TRUE] -> '" + lib + "';", "  * Syntax error: no guard allowed before a LOTOS file"},
      {"$EXTERNAL [TRUE] -> [FALSE] -> '" + lts + "';", "  * Syntax error: one guard expected before a file"},
      {"$EXTERNAL '" + lts + "'; [TRUE] -> STOP", "  * Syntax error: File name expected"},
      {"$EXTERNAL p;", "  * Syntax error: File name expected"},
      {"$EXTERNAL '" + lts + "'; STOP",
       "  * Syntax error: ENDPROC expected, which was not required by old syntax."},
      {"$EXTERNAL '" + std::string(61, 'n') + "';", "  * Syntax error: file name too long: max len = 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ExpectBodyRefused(c.body, c.message);
  }
}

// The lets over a body, outermost first: slot and the value's frame.
std::vector<std::pair<int, vexpr>> Lets(bexpr b) {
  std::vector<std::pair<int, vexpr>> lets;
  for (; b->op == local_definition_op; b = b->body) lets.emplace_back(b->slot, b->value);
  return lets;
}

TEST_F(sparser, StateVariablesKeepTheirOrder) {
  Parse("SPECIFICATION s [a] : NOEXIT\nBEHAVIOUR\n  m [a] (5)\nWHERE\n"
        "  PROCESS m [a] (x : INT) : NOEXIT :=\n"
        "    $VAR y : BOOL = TRUE\n"
        "    $STATEMACHINE s0 :\n"
        "      s0 a !x !y; (x + 1, NOT(y))\n"
        "  ENDPROC\nENDSPEC\n");
  // x is slot 0, y slot 1; the first call of M_S0 passes them in slots 2 and 3, in that order.
  const std::vector<std::pair<int, vexpr>> lets = Lets(Definition("M")->body);
  ASSERT_GE(lets.size(), 5u);
  EXPECT_EQ(lets[0].first, 1);  // y's initial value
  EXPECT_EQ(lets[1].first, 3);
  EXPECT_EQ(literal_name(lets[1].second->name), "Y");
  EXPECT_EQ(lets[1].second->value, 1);
  EXPECT_EQ(lets[2].first, 2);
  EXPECT_EQ(literal_name(lets[2].second->name), "X");
  EXPECT_EQ(lets[2].second->value, 0);
  // The linked call takes argument k into state variable k.
  EXPECT_EQ(lets[3].first, 0);
  EXPECT_EQ(lets[3].second->value, 2);
  EXPECT_EQ(lets[4].first, 1);
  EXPECT_EQ(lets[4].second->value, 3);
  EXPECT_EQ(Definition("M_S0")->body->op, action_op);
}

TEST_F(sparser, StateMachineStatesBecomeProcesses) {
  Parse("SPECIFICATION t [show] : NOEXIT\n$SORT colour IS (red, green, amber)\nBEHAVIOUR\n  light [show]\nWHERE\n"
        "  PROCESS light [show] : NOEXIT :=\n"
        "    $VAR c : colour = red\n"
        "    $STATEMACHINE 1 :\n"
        "      2 show !c; (c + 1)\n"
        "      EXIT\n"
        "    2 :\n"
        "      1 [c <> amber] -> show !c;\n"
        "      [c = amber] -> EXIT\n"
        "  ENDPROC\nENDSPEC\n");
  const bexpr first = Definition("LIGHT_1")->body;
  ASSERT_EQ(first->op, choice_op);
  EXPECT_EQ(Gates(first), (std::multiset<std::string>{"$delta", "show"}));
  // The guarded EXIT takes no target from the transition before it.
  const bexpr second = Definition("LIGHT_2")->body;
  ASSERT_EQ(second->op, choice_op);
  EXPECT_EQ(second->left->op, guard_op);
  EXPECT_EQ(second->right->op, guard_op);
  EXPECT_EQ(Gates(second), (std::multiset<std::string>{"$delta", "show"}));
}

TEST_F(sparser, StateMachineListings) {
  struct Case {
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"$STATEMACHINE s0 : [TRUE] -> a;", "  * Syntax error: Exit or Stop expected"},
      {"$STATEMACHINE : a;", "  * Error in parser: Identifier or number expected"},
      {"$STATEMACHINE s0 : s0 c;", "  * Error: Unbound gate name C in state machine process"},
      {"$STATEMACHINE s0 : EXIT !1", "  * Syntax error: no values allowed after EXIT or STOP"},
      {"$STATEMACHINE s0 : s0 EXIT", "  * Syntax error: EXIT and STOP take no target state"},
      {"$STATEMACHINE s0 : s1 : s1 a;", "  * Syntax error: state S0 has no transition"},
      {"$STATEMACHINE s0 : s0 a; s1 :", "  * Syntax error: state S1 has no transition"},
      // Only a guard takes the target of the transition before; a stray token is no action.
      {"$STATEMACHINE s0 : s0 a; ] !7;", "  * expected: '[', 'ENDPROC', 'EXIT', 'STOP', number, identifier"},
      {"$STATEMACHINE s0 : s0 a; ;", "  * expected: '[', 'ENDPROC', 'EXIT', 'STOP', number, identifier"},
      {"$STATEMACHINE s0 : s0 I !5;", "  * expected: ';'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ExpectBodyRefused(c.body, c.message);
  }
}

}  // namespace
}  // namespace qur
