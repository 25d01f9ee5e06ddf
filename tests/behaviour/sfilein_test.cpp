// tests/behaviour/sfilein_test.cpp
#include "behaviour/sfilein.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "lotos/sfileid.h"
#include "lotos/sgatelis.h"
#include "lotos/sgates.h"
#include "lotos/ssymbols.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using test::CaptureLines;
using test::Halted;
using test::RunToHalt;
using test::WriteScratchFile;

// An LTS file with the given header lines between "LTS |B|" and END_HEADER.
std::string Lts(const std::string& header, const std::string& symbols, const std::string& arcs) {
  // The symbols and arcs passed in must end their own lines; an empty text leaves an empty
  // section.
  return "LTS |B|\n" + header + "END_HEADER\nSYMBOLS\n" + symbols + "END_SYMBOLS\nARCS\n" + arcs +
         "END_ARCS\nNODES\nEND_NODES\nEND_LTS\n";
}

class sfilein : public ::testing::Test {
 protected:
  // Tests also call this themselves between two files. The gate list is dropped and built again
  // along with the tables, so nothing from the file before is carried over.
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
    symbols_init();
    gates_ = nullptr;
    // a and b are the gates a file may use; a symbol that names another, such as c in the fault
    // cases, is refused.
    gate_list_add(gates_, gate_add("b"));
    gate_list_add(gates_, gate_add("a"));
  }

  bexpr Read(const std::string& text, std::vector<std::string>* lines = nullptr) {
    const std::string name = WriteScratchFile("ext.lts", text);
    bexpr result = nullptr;
    std::vector<std::string> written = CaptureLines([&] { result = read_external_lts(name, gates_); });
    EXPECT_EQ(written, (std::vector<std::string>{"file " + name + " opened", "file " + name + " closed"}));
    if (lines != nullptr) *lines = written;
    return result;
  }

  gate_list gates_ = nullptr;
};

TEST_F(sfilein, EveryNodeChoosesAmongItsArcs) {
  // An arc is source, target and symbol number: 1 3 2 goes from node 1 to node 3 under symbol 2,
  // the b with two offers, and 2 2 0 is the invisible step.
  bexpr root = Read(Lts("ROOT |1|\n", "0 i\n1 a\n2 b!3:INT!-3:INT\n", "1 2 1\n1 3 2\n2 1 1\n2 2 0\n"));
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->op, lts_node_op);
  EXPECT_EQ(root->node_number, 1);
  ASSERT_EQ(root->body->op, choice_op);
  // Node 2 chooses between a back to node 1 and the invisible step to itself.
  bexpr node2 = lts_node_lookup(2, root->file);
  ASSERT_NE(node2, nullptr);
  ASSERT_EQ(node2->body->op, choice_op);
  bexpr node3 = lts_node_lookup(3, root->file);
  ASSERT_NE(node3, nullptr);
  EXPECT_EQ(node3->body->op, stop_op);  // only a target: a deadlock
  // The b arc carries both offers, the negative one as a negative INT.
  bexpr b = root->body->left->gate == gate_add("b") ? root->body->left : root->body->right;
  ASSERT_EQ(b->gate, gate_add("b"));
  ASSERT_EQ(b->offer_count, 2);
  EXPECT_EQ(b->offers->value->value, 3);
  EXPECT_EQ(b->offers->next->value->value, -3);
  EXPECT_EQ(b->offers->next->value->sort, IntSort);
  EXPECT_EQ(b->continuation, node3);
}

TEST_F(sfilein, RootWithoutOutgoingArcIsADeadlock) {
  // Node 2 is named by the header and as a target, but no arc leaves it.
  bexpr target = Read(Lts("ROOT |2|\n", "1 a\n", "1 2 1\n"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->op, lts_node_op);
  EXPECT_EQ(target->body->op, stop_op);
  SetUp();
  // With no arcs the root comes from the header alone. Its number may be larger than the node
  // count: 7 in a file of one node.
  bexpr alone = Read(Lts("ROOT |7|\nNODE_COUNT |1|\n", "", ""));
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->node_number, 7);
  EXPECT_EQ(alone->body->op, stop_op);
}

TEST_F(sfilein, FaultsOfTheFileEndWithTwoLines) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {Lts("ROOT |1|\n", "1 c\n", "1 1 1\n"), "**** Symbol c not defined"},
      {Lts("ROOT |1|\nSTATUS |LTS_INCOMPLETE|\n", "1 a\n", "1 1 1\n"), "**** LTS_INCOMPLETE"},
      {Lts("NODE_COUNT |1|\n", "1 a\n", "1 1 1\n"), "**** ROOT not found"},
      {Lts("ROOT |0|\n", "1 a\n", "1 1 1\n"), "**** Invalid ROOT value in file "},
      {Lts("ROOT |1|\n", "1 a\n1 b\n", "1 1 1\n"), "**** Same LTS symbols defined twice"},
      {Lts("ROOT |1|\n", "1 a\n", "1 1 2\n"), "**** Undefined symbol used"},
      {Lts("ROOT |1|\n", "1 a!3!4\n", "1 1 1\n"), "**** Sort definition expected"},
      {"LTS |B|\nROOT |1|\n", "**** Error in LTS header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    const std::string name = WriteScratchFile("bad.lts", c.text);
    Halted h = RunToHalt([&] { read_external_lts(name, gates_); });
    EXPECT_EQ(h.exit_code, 0);
    ASSERT_GE(h.lines.size(), 2u);
    EXPECT_EQ(h.lines[h.lines.size() - 2], "**** Error in external LTS file " + name + ":");
    EXPECT_EQ(h.lines.back(), c.message);
  }
}

}  // namespace
}  // namespace qur
