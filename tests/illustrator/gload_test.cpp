// tests/illustrator/gload_test.cpp
#include "illustrator/gload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "illustrator/gtypes.h"
#include "lts/bdefine.h"
#include "tests/illustrator/illu_support.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::IlluTest;

// Checks the two ways to fill the node table: load_lts from a scratch file and make_ring from a
// typed answer. Either one enters an arc as two ends, one at each node, tied together by partner
// indices, and numbers the nodes from 1 while orig_id keeps the file's numbers. Input that breaks
// a limit stops the program, which RunToHalt turns into an exit code and the printed lines. Tests
// that load more than once call illustrator_Init in between, because the table is global.
class gload : public IlluTest {};

// A chain of n nodes numbered from first.
std::string ChainArcs(int n, int first) {
  // n nodes give n - 1 arcs: ChainArcs(3, 5) yields 5 to 6 and 6 to 7, and a single node yields an
  // empty text.
  std::string arcs;
  for (int i = 0; i < n - 1; ++i) arcs += std::to_string(first + i) + " " + std::to_string(first + i + 1) + " 1\n";
  return arcs;
}

TEST_F(gload, LoadPutsTheRootFirstAndKeepsFileNumbersAndPartners) {
  // Nodes 7, 3, 5 in node-list order, ROOT 5; a self-loop on 3 and two arcs between 7 and 3.
  const std::string path = test::WriteScratchFile(
      "in.lts", test::LtsText(3, 5, 5, "7 3 1\n3 3 2\n5 7 0\n3 7 0\n7 3 2\n", "1 a\n2 b\n"));
  test::CaptureLines([&] { load_lts(path, false); });
  ASSERT_EQ(node_cnt, 3);
  // The root moves to the front; the others keep their node-list order, 7 before 3.
  EXPECT_EQ(orig_id[1], 5);
  EXPECT_EQ(orig_id[2], 7);
  EXPECT_EQ(orig_id[3], 3);
  // Node 1 (file 5) sends to 2; node 2 (file 7) gets from 1, sends to 3 twice and gets from 3.
  EXPECT_EQ(node_tab[1].count, 1);
  // The three counts add up to 10, two ends for each of the five arcs.
  EXPECT_EQ(node_tab[2].count, 4);
  EXPECT_EQ(node_tab[3].count, 5);  // the loop counts twice
  // Node 3's out-arcs by label: to 2 with label 0, then the loop, whose two ends follow each other.
  EXPECT_EQ(node_tab[3].ends[3].other, 2);
  const arc_end& loop_out = node_tab[3].ends[4];
  // The loop takes slots 4 and 5, outgoing end first. With slot 3 going to node 2, this leaves
  // slots 1 and 2 for the two arcs that come in from it.
  EXPECT_EQ(loop_out.other, 3);
  EXPECT_FALSE(loop_out.incoming);
  EXPECT_EQ(loop_out.partner, 5);
  test::ExpectPartnersAgree();
}

TEST_F(gload, ModeLLeavesOutLoopsButKeepsTheirNodesAndSkipsTheArcCount) {
  struct Case {
    const char* name;
    std::string lts;
    int nodes;
  };
  // Dropping the loop in the first case leaves a node without ends, which must still be counted.
  // The second file announces 7 arcs but holds 2, and is accepted in this mode.
  const Case cases[] = {
      {"only a loop", test::LtsText(1, 1, 1, "1 1 1\n", "1 a\n"), 1},
      {"loop beside an arc, wrong count", test::LtsText(2, 7, 1, "1 2 1\n2 2 1\n", "1 a\n"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    illustrator_Init();
    const std::string path = test::WriteScratchFile("in.lts", c.lts);
    test::CaptureLines([&] { load_lts(path, true); });
    ASSERT_EQ(node_cnt, c.nodes);
    for (int k = 1; k <= node_cnt; ++k) {
      for (int a = 1; a <= node_tab[k].count; ++a) EXPECT_NE(node_tab[k].ends[a].other, k);
    }
    test::ExpectPartnersAgree();
  }
}

TEST_F(gload, WithoutModeLTheArcCountIsCompared) {
  const std::string path = test::WriteScratchFile("in.lts", test::LtsText(2, 7, 1, "1 2 1\n2 2 1\n", "1 a\n"));
  test::Halted h = test::RunToHalt([&] { load_lts(path, false); });
  // This input error ends with exit code 0, unlike the table limits tested below, which end with
  // 1.
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines.back(), "qurillu io-error: invalid arc count");
}

TEST_F(gload, AnLtsWithoutNodesLoadsAsAnEmptyTable) {
  const std::string path = test::WriteScratchFile("in.lts", test::LtsText(0, 0, 0, ""));
  Lines out = test::CaptureLines([&] { load_lts(path, false); });
  EXPECT_EQ(node_cnt, 0);
  // Nothing follows the reading message, so the empty file raises no complaint.
  EXPECT_EQ(out.back(), "Reading file " + path);
}

TEST_F(gload, NodeLimit) {
  const std::string ok = test::WriteScratchFile("99.lts", test::LtsText(99, 98, 1, ChainArcs(99, 1), "1 a\n"));
  test::CaptureLines([&] { load_lts(ok, false); });
  EXPECT_EQ(node_cnt, 99);

  illustrator_Init();
  const std::string big = test::WriteScratchFile("100.lts", test::LtsText(100, 99, 1, ChainArcs(100, 1), "1 a\n"));
  test::Halted h = test::RunToHalt([&] { load_lts(big, false); });
  EXPECT_EQ(h.exit_code, 1);
  // The lines before the last two are left out of the comparison; the subtraction needs at least
  // two lines.
  const Lines tail(h.lines.end() - 2, h.lines.end());
  EXPECT_EQ(tail, (Lines{"Maximum number of nodes = 99", "!!! Fatal error: Too big LTS"}));
  // The refusal leaves the node count at the 0 set by illustrator_Init.
  EXPECT_EQ(node_cnt, 0);
}

TEST_F(gload, ArcEndLimitOnTheSourceAndTheTargetSide) {
  // Node 40 has ends towards (or from) 1..n; with a self-loop two of them are the loop's.
  auto star = [](int ends, bool outgoing) {
    std::string arcs;
    // The other nodes are numbered from 1 to at most 33, so none of them collides with node 40.
    for (int i = 1; i <= ends; ++i) {
      arcs += outgoing ? "40 " + std::to_string(i) + " 1\n" : std::to_string(i) + " 40 1\n";
    }
    return arcs;
  };
  struct Case {
    const char* name;
    int ends;
    bool outgoing;
    bool fails;
  };
  const Case cases[] = {
      {"32 out", 32, true, false},
      {"33 out", 33, true, true},
      {"32 in", 32, false, false},
      {"33 in", 33, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    illustrator_Init();
    const std::string path =
        test::WriteScratchFile("in.lts", test::LtsText(c.ends + 1, c.ends, 40, star(c.ends, c.outgoing), "1 a\n"));
    if (!c.fails) {
      test::CaptureLines([&] { load_lts(path, false); });
      // Node 40 is the root and therefore entry 1 of the table, while the error message further
      // down names it by its file number.
      EXPECT_EQ(node_tab[1].count, 32);
      test::ExpectPartnersAgree();
      continue;
    }
    test::Halted h = test::RunToHalt([&] { load_lts(path, false); });
    EXPECT_EQ(h.exit_code, 1);
    const Lines tail(h.lines.end() - 2, h.lines.end());
    EXPECT_EQ(tail, (Lines{"Node 40 max nr. of arcs = 32", "!!! Fatal error: Too many arcs"}));
  }
}

TEST_F(gload, RingOfOneAndOfFour) {
  Answer("1\n");
  test::CaptureLines([] { make_ring(); });
  ASSERT_EQ(node_cnt, 1);
  // One node gives one arc from 1 to itself, and both of its ends lie in the same entry as slots 1
  // and 2.
  EXPECT_EQ(node_tab[1].count, 2);
  EXPECT_EQ(node_tab[1].ends[1].other, 1);
  EXPECT_EQ(node_tab[1].ends[1].partner, 2);
  test::ExpectPartnersAgree();

  illustrator_Init();
  Answer("4\n");
  test::CaptureLines([] { make_ring(); });
  ASSERT_EQ(node_cnt, 4);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(orig_id[i], i);
    // Slot 1 leads to the next node and slot 2 comes from the previous one, both wrapping round:
    // node 4 sends to 1, and node 1 receives from (1 + 2) % 4 + 1 = 4.
    EXPECT_EQ(node_tab[i].ends[1].other, i % 4 + 1);
    EXPECT_FALSE(node_tab[i].ends[1].incoming);
    EXPECT_EQ(node_tab[i].ends[2].other, (i + 2) % 4 + 1);
    EXPECT_TRUE(node_tab[i].ends[2].incoming);
  }
  test::ExpectPartnersAgree();
  // A ring has no file behind it, so there is no graph to take label names from.
  EXPECT_EQ(lts_graph, nullptr);
}

TEST_F(gload, RingQuestionAsksAgainUntilAnAnswerInRange) {
  const std::string q = "Give node_cnt, not more than 99, 0 for quit! ";
  struct Case {
    const char* answers;
    int nodes;
    int questions;
  };
  const Case cases[] = {
      {"100\n-1\n3\n", 3, 3}, {"x\n\n 2 \n", 2, 3},   {"7x\n99\n", 99, 2},
      {"0\n", 0, 1},          {"", 0, 1},             {"123456789012345678901\n5\n", 5, 2},
      {"7 rest\n", 7, 1},     {"7\t8 9\n", 7, 1},      {"100 nodes\n2\n", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    illustrator_Init();
    Answer(c.answers);
    std::string out;
    ConsoleCaptureTo(&out);
    make_ring();
    ConsoleCaptureTo(nullptr);
    EXPECT_EQ(node_cnt, c.nodes);
    std::string want;
    for (int i = 0; i < c.questions; ++i) want += q;
    EXPECT_EQ(out, want);
  }
}

}  // namespace
}  // namespace qur
