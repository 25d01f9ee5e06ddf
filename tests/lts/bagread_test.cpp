// tests/lts/bagread_test.cpp
#include "lts/bagread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fileread.h"
#include "foundation/halt.h"
#include "foundation/qurenv.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/bfilesup.h"
#include "lts/lts.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;

// Feeds short SYMBOLS, ARCS and NODES texts to ReadAgBody and checks both the graph it fills and
// the messages it writes. Each text goes through a scratch file, and the reader passes what it
// finds to Add_Arc and Add_Symbol, which work on the graph that SetUp makes current. The label map
// handed to the reader is either the identity or a shift by 100, which makes mapped labels easy to
// tell from those in the text.
std::int16_t IdentityMap(std::int16_t label) { return label; }
std::int16_t Plus100(std::int16_t label) { return static_cast<std::int16_t>(label + 100); }

class bagread : public ::testing::Test {
 protected:
  void SetUp() override {
    lts_Init();
    graph_ = CreateLTS();
    // The callbacks are given to the reader without a graph, so this has to come before any read.
    SetCurrentGraph(graph_);
  }

  // Reads the body text (SYMBOLS included) and gives what was written; ok is ReadAgBody's result.
  Lines Body(const std::string& text, AgLabelMap map = IdentityMap) {
    const std::string path = test::WriteScratchFile("in.ag", text);
    InputFile f = OpenInputFile(path);
    // Messages quote line numbers counted from the start of the text. Without the reset, a second
    // read in the same test would go on from the first one's count.
    ResetLineCount();
    return test::CaptureLines([&] { ok_ = ReadAgBody(f.get(), true, map, Add_Arc, Add_Symbol); });
  }

  static std::string Sections(const std::string& arcs, const std::string& nodes) {
    return "SYMBOLS\nEND_SYMBOLS\nARCS\n" + arcs + "END_ARCS\nNODES\n" + nodes + "END_NODES\n";
  }

  LtsNode* Node(int id) const { return (*graph_->NodeTable)[id]; }

  LtsGraph* graph_ = nullptr;
  bool ok_ = false;
};

TEST_F(bagread, NodeLinesOfEveryType) {
  Lines out = Body(Sections("3 4 1\n", "3 D\n3 A 1 4\n3 A\n3 I xyz\n3 S 1 2\n4 A 2 N\n4 AD\n4 S 5\n4 S N\n4 A 1\n"));
  EXPECT_TRUE(ok_);
  EXPECT_TRUE(out.empty());
  LtsNode* n3 = Node(3);
  EXPECT_TRUE(n3->Divergent);
  // ASSERT rather than EXPECT, because the next lines dereference the pointer.
  ASSERT_NE(n3->AccSets, nullptr);
  EXPECT_TRUE(IsEmptySet(n3->AccSets->Set));  // {} swallowed {1, 4}
  EXPECT_EQ(n3->AccSets->Next, nullptr);
  EXPECT_EQ(SetSize(n3->StateSet), 2);
  LtsNode* n4 = Node(4);
  EXPECT_FALSE(n4->Divergent);
  EXPECT_TRUE(IsEmptySet(n4->StateSet));  // "S N" clears it
  ASSERT_NE(n4->AccSets, nullptr);        // only "A 1" added a set
  EXPECT_EQ(FirstElem(n4->AccSets->Set), 1);
  EXPECT_EQ(n4->AccSets->Next, nullptr);
}

TEST_F(bagread, SymbolsAreLowerCasedAndLabelsMapped) {
  // The map applies to arc labels and set items, so 3 becomes 103 and 7 becomes 107. Symbol
  // numbers are stored as read: 4 stays at index 4. A number without a name gives an empty symbol.
  Body("SYMBOLS\n4 Get_Coin\n5\nEND_SYMBOLS\nARCS\n1 2 3\nEND_ARCS\nNODES\n1 A 7\nEND_NODES\n", Plus100);
  EXPECT_TRUE(ok_);
  EXPECT_EQ((*graph_->SymbolTable)[4], "get_coin");
  EXPECT_EQ((*graph_->SymbolTable)[5], "");
  EXPECT_EQ(Node(1)->OutArcs->Label, 103);
  EXPECT_EQ(FirstElem(Node(1)->AccSets->Set), 107);
}

TEST_F(bagread, MissingKeywordIsReportedAndItsLineDropped) {
  Lines out = Body("SYMBOLS\nEND_SYMBOLS\nARCS_LIST\n1 2 3\nEND_ARCS\nNODES\nEND_NODES\n");
  EXPECT_TRUE(ok_);
  // The caret stands just behind the rejected word. Reading then goes on with "1 2 3" as the first
  // arc, which is why the result is still true.
  EXPECT_EQ(out, (Lines{"   3  ARCS_LIST ", "               ^ ARCS expected", "       ERROR IN INPUT FILE", ""}));
  EXPECT_EQ(graph_->ArcCount, 1);
}

TEST_F(bagread, BadLinesEndTheBody) {
  struct Case {
    const char* name;
    std::string text;
    Lines out;
  };
  // The messages repeat the fields read before the failure and leave the rest blank: "1 2" shows
  // source and target but no label. 40000 is refused because a signed 16-bit number ends at 32767.
  const Case cases[] = {
      {"arc without label", Sections("1 2\n", ""),
       {"Error in format of arc list --occurred near line 4", "The last data read was: ",
        "Source node: 1; Target node: 2; Arc label: ", "The last input line was: ", "1 2 "}},
      {"symbol with two words", "SYMBOLS\n4 get coin\n",
       {"Error in format of edge symbols --occurred near line 2", "The last data read was: ", "Arc number: 4",
        "; Arc label: get", "The last input line was: ", "4 get coin "}},
      {"node without type", Sections("", "3 X\n"),
       {"Error in format of node list --occurred near line 6", "The last data read was: ", "Node: 3; Node info type ",
        "The last input line was: ", "3 X "}},
      {"node id alone", Sections("", "3\n"),
       {"Error in format of node list --occurred near line 6", "The last data read was: ", "Node: 3; Node info type ",
        "The last input line was: ", "3 "}},
      {"end of file in NODES", "SYMBOLS\nEND_SYMBOLS\nARCS\nEND_ARCS\nNODES\n",
       {"Error in format of node list --occurred near line 6", "The last data read was: ", "Node: ; Node info type ",
        "The last input line was: ", ""}},
      {"node id beyond 16 bits", Sections("", "40000 D\n"),
       {"Error: number 40000 too large --occurred near line 6", "The last input line was: ", "40000 D "}},
      {"set item beyond 16 bits", Sections("", "1 S 2 40000\n"),
       {"Error: number 40000 too large --occurred near line 6", "The last input line was: ", "1 S 2 40000 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp once per test, so each case calls it again to start with an empty
    // graph.
    SetUp();
    Lines out = Body(c.text);
    EXPECT_FALSE(ok_);
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(bagread, AcceptanceLabelOutOfRangeIsReportedAndRefused) {
  InputFile f = OpenInputFile(test::WriteScratchFile("in.ag", Sections("1 2 1\n", "1 A 3 1001\n")));
  ResetLineCount();
  // This error ends in a halt instead of a false result, so RunToHalt takes the place of the Body
  // helper.
  test::Halted h = test::RunToHalt([&] { ReadAgBody(f.get(), true, IdentityMap, Add_Arc, Add_Symbol); });
  // 1001 fits in 16 bits, so it gets past the number check that stops 40000. The reader reports
  // its position first, and Add_AcceptanceSet then halts.
  EXPECT_EQ(h.lines, (Lines{"   7  1 A 3 1001 ", "                ^ Label out of range", "       ERROR IN INPUT FILE", "",
                            "error in module bfilesup: Label out of range in Add_AcceptanceSet"}));
}

}  // namespace
}  // namespace qur
