// tests/behaviour/sbprint_test.cpp
#include "behaviour/sbprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "lotos/sgatelis.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Tests how behaviours and processes are printed: which operands get parentheses, how a parallel
// operator is written for its gate set, and how nested processes are named. Prefix and Node build
// the trees, Printed captures the text of one tree, and the fixture makes stop and four prefixes
// over it afresh for each test. A behaviour inside another is written out unless it has an owner,
// whose name then stands for it.
bexpr Prefix(const char* gate, bexpr continuation) {
  return bexpr_action(gate_add(gate), nullptr, nullptr, nullptr, continuation);
}

// Nodes made from templates, so that the operand order is the test's, not the hashes'.
bexpr Node(bexpr_operator op, bexpr left, bexpr right, gate_set sync = nullptr) {
  bexpr_record t;
  t.op = op;
  t.left = left;
  t.right = right;
  t.sync_set = sync;
  return bexpr_make(t);
}

// The reset puts the printer at the start of a line and costs an empty first line, which is
// dropped here. With any other number of lines the check fails and the result is an empty string.
std::string Printed(bexpr b) {
  std::vector<std::string> lines = test::CaptureLines([b] {
    pretty_reset_empty(pretty_stdout);
    pretty_print_process_body(pretty_stdout, b);
  });
  EXPECT_EQ(lines.size(), 2u);  // the line end of the reset, then one line
  return lines.size() == 2 ? lines[1] : std::string();
}

class sbprint : public ::testing::Test {
 protected:
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
    // stop comes first because each of the four prefixes takes it as its continuation.
    stop = bexpr_stop();
    a = Prefix("a", stop);
    b = Prefix("b", stop);
    c = Prefix("c", stop);
    d = Prefix("d", stop);
  }
  bexpr stop, a, b, c, d;
};

TEST_F(sbprint, OperatorsAndParentheses) {
  gate_set interleave = gate_set_delta();
  gate_set ab = nullptr;
  // b is added before a, while the set prints as [a, b]: the printed order is not the order of
  // adding.
  gate_set_add(ab, gate_add("b"));
  gate_set_add(ab, gate_add("a"));
  struct Case {
    bexpr node;
    const char* want;
  };
  // A choice inside a parallel composition goes without parentheses, the reverse does not. Nested
  // parallel operators are bracketed on the left only, so the text without parentheses groups to
  // the right.
  const Case cases[] = {
      {Prefix("a", Prefix("b", stop)), "a; b; stop"},
      {Node(choice_op, Node(parallel_op, a, b, interleave), c), "(a; stop ||| b; stop) [] c; stop"},
      {Node(parallel_op, Node(choice_op, a, b), Node(choice_op, c, d), interleave),
       "a; stop [] b; stop ||| c; stop [] d; stop"},
      {Node(parallel_op, a, Node(parallel_op, b, c, interleave), interleave), "a; stop ||| b; stop ||| c; stop"},
      {Node(parallel_op, Node(parallel_op, a, b, interleave), c, interleave), "(a; stop ||| b; stop) ||| c; stop"},
      {Node(parallel_op, a, b, gate_set_visible()), "a; stop || b; stop"},
      {Node(parallel_op, a, b, ab), "a; stop |[a, b]| b; stop"},
      {Node(disable_op, Node(choice_op, a, b), c), "a; stop [] b; stop [> c; stop"},
      {Node(disable_op, Node(disable_op, a, b), c), "(a; stop [> b; stop) [> c; stop"},
      {bexpr_error(), "@error"},
      {bexpr_catastrophe(), "@catastrophe"},
      {nullptr, "#nil#"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.want);
    EXPECT_EQ(Printed(k.node), k.want);
  }
}

TEST_F(sbprint, ProcessListAndIndex) {
  process_definition_record* outer = process_definition_new(literal_add("OUTER"), nullptr, nullptr, nullptr);
  // outer is given as the parent, which makes the printed name OUTER.INNER.
  process_definition_record* inner = process_definition_new(literal_add("INNER"), nullptr, nullptr, outer);
  process_definition_record* last = process_definition_new(literal_add("LAST"), nullptr, nullptr, nullptr);
  for (process_definition_record* p : {outer, inner, last}) p->body = a;
  EXPECT_EQ(process_with_index(pretty_stdout, 0), outer);  // the first defined
  EXPECT_EQ(process_with_index(pretty_stdout, 1), last);   // counted from the newest
  EXPECT_EQ(process_with_index(pretty_stdout, 3), outer);
  // Starts as a real definition, so the nil below can only come from the call.
  process_definition_record* none = outer;
  std::vector<std::string> lines = test::CaptureLines([&] {
    pretty_reset_empty(pretty_stdout);
    none = process_with_index(pretty_stdout, 4);
  });
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"", "process with index 4 not found"}));
  EXPECT_EQ(test::CaptureLines([] { print_process_list(pretty_stdout); }),
            (std::vector<std::string>{"", "ID: PROCESS NAME:", "1   LAST", "2   OUTER.INNER", "3   OUTER"}));
  // A body met inside another behaviour prints as its process's name.
  inner->body = b;
  b->owner = inner;
  EXPECT_EQ(Printed(Prefix("c", b)), "c; OUTER.INNER");
  // Printing the process itself has to go into its body, although that node has an owner.
  EXPECT_EQ(test::CaptureLines([&] { print_process(pretty_stdout, inner); }),
            (std::vector<std::string>{"", "PROCESS OUTER.INNER:=", "   b; stop", "ENDPROC"}));
}

}  // namespace
}  // namespace qur
