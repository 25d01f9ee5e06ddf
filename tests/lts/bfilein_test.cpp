// tests/lts/bfilein_test.cpp
#include "lts/bfilein.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fileread.h"
#include "foundation/halt.h"
#include "foundation/ltsread.h"
#include "lts/bagread.h"
#include "lts/bdefine.h"
#include "lts/bfilesup.h"
#include "lts/header.h"
#include "lts/lts.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;

// Runs the readers of lts/bfilein.h on small texts written to scratch files and checks the
// resulting graphs, console lines and failure messages. The fixture sets the program path, whose
// last part prefixes the io-errors, and calls lts_Init before each test. Lts and Ag assemble a
// file from its sections, so a case spells out little more than what it tests. Reads that should
// succeed go through CaptureLines, those that must stop through RunToHalt. ReadAg2 needs a first
// graph, onto whose labels it maps those of the second; MapLabel then gives the mapping.
class bfilein : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramPath("/usr/bin/qurtest");
    lts_Init();
  }

  // Header, arcs and symbols are whole lines with their newlines; an arc line reads source,
  // target, label. The default symbol table names label 1 alone, enough for arcs that bear no
  // other.
  static std::string Lts(const std::string& header, const std::string& arcs, const std::string& symbols = "1 a\n") {
    return "LTS |B|\n" + header + "END_HEADER\nSYMBOLS\n" + symbols + "END_SYMBOLS\nARCS\n" + arcs +
           "END_ARCS\nNODES\nEND_NODES\nENDLTS\n";
  }

  static Lines NodeIds(const LtsGraph* g) {
    Lines ids;
    for (const LtsNode* n = g->RootNode; n != nullptr; n = n->Next) ids.push_back(std::to_string(n->Id));
    return ids;
  }

  // The last console line of a reader run that must halt.
  static std::string LastLineOf(const std::function<void()>& read) {
    test::Halted h = test::RunToHalt(read);
    EXPECT_EQ(h.exit_code, 0);
    // Progress lines may come before the failure, so the last line alone is kept. The exit code is
    // 0 for failures too, which leaves the text as the way to tell them apart.
    return h.lines.empty() ? "" : h.lines.back();
  }
};

TEST_F(bfilein, ReadLtsPutsTheRootFirstAndKeepsTheRest) {
  // The arcs name nodes 1, 2 and 3 in that order. ROOT then moves 3 to the front, which leaves 2
  // as the last node.
  const std::string path =
      test::WriteScratchFile("in.lts", Lts("NODE_COUNT |3|\nARC_COUNT |2|\nROOT |3|\n", "1 2 5\n2 3 0\n", "5 Get\n"));
  LtsGraph* g = nullptr;
  FileHeader* h = nullptr;
  Lines out = test::CaptureLines([&] { ReadLts(g, path, h); });
  ASSERT_EQ(out.size(), 2u);
  // The amount of memory varies between runs, so this compares the start of the line only; rfind
  // from position 0 can match nowhere else.
  EXPECT_EQ(out[0].rfind("Memory available: ", 0), 0u);
  EXPECT_EQ(out[1], "Reading file " + path);
  EXPECT_EQ(NodeIds(g), (Lines{"3", "1", "2"}));
  EXPECT_EQ(g->LastNode->Id, 2);
  EXPECT_EQ((*g->SymbolTable)[5], "Get");  // the LTS reader keeps the case
  // SymbolCount is the highest label with a symbol, not the number of symbols: the file has just
  // one, at label 5.
  EXPECT_EQ(g->SymbolCount, 5);
  EXPECT_TRUE(FindHeaderKey(h, "LTS"));
}

TEST_F(bfilein, ReadLtsOfOneNodeWithoutArcs) {
  // No arc names a node here, so the node must come from the header. This works for a NODE_COUNT
  // of 1 only; two nodes without arcs fail below.
  const std::string path = test::WriteScratchFile("in.lts", Lts("NODE_COUNT |1|\nARC_COUNT |0|\nROOT |1|\n", ""));
  LtsGraph* g = nullptr;
  FileHeader* h = nullptr;
  test::CaptureLines([&] { ReadLts(g, path, h); });
  EXPECT_EQ(NodeIds(g), (Lines{"1"}));
  EXPECT_EQ(g->ArcCount, 0);
}

TEST_F(bfilein, ReadLtsFailures) {
  struct Case {
    const char* name;
    std::string text;
    std::string last_line;
  };
  const Case cases[] = {
      {"no NODE_COUNT", Lts("ARC_COUNT |1|\nROOT |1|\n", "1 2 1\n"),
       "qurtest io-error: NODE_COUNT not found from file header"},
      {"no ARC_COUNT", Lts("NODE_COUNT |2|\nROOT |1|\n", "1 2 1\n"),
       "qurtest io-error: ARC not found from file header"},
      {"no ROOT", Lts("NODE_COUNT |2|\nARC_COUNT |1|\n", "1 2 1\n"), "qurtest io-error: ROOT not found"},
      {"ROOT beyond the node ids", Lts("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |3501|\n", "1 2 1\n"),
       "qurtest io-error: ROOT 3501 out of range 0..3500"},
      {"header without END_HEADER", "LTS |B|\nROOT |1|\n", "qurtest io-error: lts header"},
      {"bad arc line", Lts("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\n", "1 2\n"), "qurtest io-error: lts body"},
      {"a node the header does not count", Lts("NODE_COUNT |2|\nARC_COUNT |2|\nROOT |1|\n", "1 2 1\n2 3 1\n"),
       "qurtest io-error: invalid node count"},
      {"an arc the header does not count", Lts("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\n", "1 2 1\n2 1 1\n"),
       "qurtest io-error: invalid arc count"},
      {"root named by no arc", Lts("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |7|\n", "1 2 1\n"),
       "error in module bfilesup: ChangeNodeListRoot : node pointer nil"},
      // Nodes come only from arcs and from the single-root case: moving the root fails first.
      {"two nodes and no arcs", Lts("NODE_COUNT |2|\nARC_COUNT |0|\nROOT |1|\n", ""),
       "error in module bfilesup: RootNode equal to nil pointer"},
      // A count that is no number reads as 0 and shows only when the graph is checked.
      {"NODE_COUNT not a number", Lts("NODE_COUNT |two|\nARC_COUNT |1|\nROOT |1|\n", "1 2 1\n"),
       "qurtest io-error: invalid node count"},
      {"ROOT not a number", Lts("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |-1|\n", "1 2 1\n"),
       "error in module bfilesup: ChangeNodeListRoot : node pointer nil"},
      {"label beyond the labels", Lts("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\n", "1 2 1001\n"),
       "error in module bfilesup: Label 1001 out of range in Add_Arc"},
      // The AG would drop the arc but keep its label in the acceptance sets.
      {"label without a symbol", Lts("NODE_COUNT |2|\nARC_COUNT |3|\nROOT |1|\n", "1 2 1\n2 1 0\n2 1 2\n", "0 i\n1 a\n3 c\n"),
       "qurtest io-error: label 2 of the arc near line 14 has no symbol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = test::WriteScratchFile("in.lts", c.text);
    LtsGraph* g = nullptr;
    FileHeader* h = nullptr;
    EXPECT_EQ(LastLineOf([&] { ReadLts(g, path, h); }), c.last_line);
  }
  // A missing file halts with a message that repeats the path as given.
  LtsGraph* g = nullptr;
  FileHeader* h = nullptr;
  EXPECT_EQ(LastLineOf([&] { ReadLts(g, "no/such.lts", h); }), "qurtest io-error: could not open file no/such.lts");
}

// Unlike Lts, this fills the NODES section too, where an acceptance graph keeps its divergence
// marks and acceptance sets.
std::string Ag(const std::string& header, const std::string& symbols, const std::string& arcs,
               const std::string& nodes) {
  return "LTS |B|\n" + header + "END_HEADER\nSYMBOLS\n" + symbols + "END_SYMBOLS\nARCS\n" + arcs +
         "END_ARCS\nNODES\n" + nodes + "END_NODES\nENDLTS\n";
}

TEST_F(bfilein, ReadAgTakesRootStabilityAndNodeLines) {
  struct Case {
    const char* value;
    bool stable;
  };
  // Stability needs the exact word TRUE. A lower-case true is no error but reads as false.
  for (const Case c : {Case{"TRUE", true}, Case{"true", false}, Case{"FALSE", false}}) {
    SCOPED_TRACE(c.value);
    const std::string path = test::WriteScratchFile(
        "in.ag", Ag("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |2|\nROOT_STABLE |" + std::string(c.value) + "|\n",
                    "1 Coin\n", "2 1 1\n", "1 D\n2 A 1\n"));
    LtsGraph* g = nullptr;
    FileHeader* h = nullptr;
    test::CaptureLines([&] { ReadAg(g, path, h); });
    EXPECT_EQ(g->RootStable, c.stable);
    EXPECT_EQ(NodeIds(g), (Lines{"2", "1"}));
    // The AG reader turns symbols to lower case, unlike ReadLts. ReadAg2 depends on this when it
    // matches symbols by text.
    EXPECT_EQ((*g->SymbolTable)[1], "coin");
    EXPECT_TRUE((*g->NodeTable)[1]->Divergent);
    ASSERT_NE((*g->NodeTable)[2]->AccSets, nullptr);
    EXPECT_EQ(FirstElem((*g->NodeTable)[2]->AccSets->Set), 1);
  }
}

TEST_F(bfilein, ReadAgFailures) {
  struct Case {
    const char* name;
    std::string text;
    std::string last_line;
  };
  // ROOT_STABLE is required here, though ReadLts does without it. A bad node line is reported as
  // an error of the ag body, just as a bad arc line is for an LTS.
  const Case cases[] = {
      {"no ROOT_STABLE", Ag("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\n", "", "1 2 1\n", ""),
       "qurtest io-error: ROOT_STABLE not found"},
      {"bad node line", Ag("NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\nROOT_STABLE |TRUE|\n", "", "1 2 1\n", "3 X\n"),
       "qurtest io-error: ag body"},
      {"header without END_HEADER", "LTS |B|\n", "qurtest io-error: ag header"},
      {"one node counted, none made", Ag("NODE_COUNT |2|\nARC_COUNT |0|\nROOT |1|\nROOT_STABLE |TRUE|\n", "", "", ""),
       "error in module bfilesup: RootNode equal to nil pointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = test::WriteScratchFile("in.ag", c.text);
    LtsGraph* g = nullptr;
    FileHeader* h = nullptr;
    EXPECT_EQ(LastLineOf([&] { ReadAg(g, path, h); }), c.last_line);
  }
}

TEST_F(bfilein, ReadAg2GivesEqualSymbolsEqualLabels) {
  const std::string head = "NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\nROOT_STABLE |TRUE|\n";
  const std::string first_path = test::WriteScratchFile("first.ag", Ag(head, "1 a\n2 B\n", "1 2 1\n", ""));
  const std::string second_path =
      test::WriteScratchFile("second.ag", Ag(head, "1 b\n2 c\n4 A\n", "1 2 1\n", "1 A 1 2 4\n"));
  LtsGraph* first = nullptr;
  LtsGraph* second = nullptr;
  FileHeader* h1 = nullptr;
  FileHeader* h2 = nullptr;
  test::CaptureLines([&] { ReadAg(first, first_path, h1); });
  // The first graph must be complete by now, since its symbols decide the labels of the second.
  Lines out = test::CaptureLines([&] { ReadAg2(second, second_path, h2, first); });
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2], "Warning: symbol c in second ag not found in the first ag");
  // The first file gives a = 1 and b = 2. In the second, b moves from 1 to 2 and A from 4 to 1,
  // while c is unknown and takes 3, the next label after the first graph's highest. Label 3 has no
  // symbol in the second file and maps to -1.
  EXPECT_EQ(MapLabel(1), 2);
  EXPECT_EQ(MapLabel(2), 3);
  EXPECT_EQ(MapLabel(4), 1);
  EXPECT_EQ(MapLabel(3), -1);
  // The file says label 1, so the arc was renumbered along with the symbol table.
  EXPECT_EQ(second->RootNode->OutArcs->Label, 2);
  EXPECT_EQ((*second->SymbolTable)[3], "c");
  EXPECT_EQ((*second->SymbolTable)[2], "b");
  // the acceptance set {b, c, a} under the merged labels
  IpsSet s = second->RootNode->AccSets->Set;
  EXPECT_TRUE(InSet(s, 1) && InSet(s, 2) && InSet(s, 3));
  // With the size checked as well, no old label such as 4 can have stayed in the set.
  EXPECT_EQ(SetSize(s), 3);
}

// The symbols only the second file has go after the first graph's highest label, up to the last label.
TEST_F(bfilein, MergedSymbolsStopAtTheLastLabel) {
  struct Case {
    int first_symbols;
    bool fits;
  };
  // With 999 symbols in the first graph the new one gets label 1000, the last there is. With 1000
  // no label is left and the merge halts.
  for (const Case c : {Case{MaxLabel - 1, true}, Case{MaxLabel, false}}) {
    SCOPED_TRACE(c.first_symbols);
    // The second round begins with a fresh lts_Init, as a separate test would.
    SetUp();
    LtsGraph* first = CreateLTS();
    // Symbols are named after their labels, so "1" in the second graph finds its match and "new"
    // finds none.
    for (int l = 1; l <= c.first_symbols; ++l) (*first->SymbolTable)[l] = std::to_string(l);
    first->SymbolCount = static_cast<std::int16_t>(c.first_symbols);
    LtsGraph* second = CreateLTS();
    (*second->SymbolTable)[1] = "1";
    (*second->SymbolTable)[2] = "new";
    second->SymbolCount = 2;
    if (c.fits) {
      EXPECT_EQ(test::CaptureLines([&] { MergeSymbols(second, first); }),
                Lines{"Warning: symbol new in second ag not found in the first ag"});
      EXPECT_EQ(MapLabel(1), 1);
      EXPECT_EQ(MapLabel(2), MaxLabel);
      EXPECT_EQ((*second->SymbolTable)[MaxLabel], "new");
    } else {
      test::Halted h = test::RunToHalt([&] { MergeSymbols(second, first); });
      EXPECT_EQ(h.exit_code, 0);
      EXPECT_EQ(h.lines, Lines{"qurtest io-error: more than 1000 labels in the merged symbol table"});
    }
  }
}

TEST_F(bfilein, ReadAg2RefusesALabelWithoutSymbol) {
  const std::string head = "NODE_COUNT |2|\nARC_COUNT |1|\nROOT |1|\nROOT_STABLE |TRUE|\n";
  const std::string first_path = test::WriteScratchFile("first.ag", Ag(head, "1 a\n", "1 2 1\n", ""));
  // Label 5 has no symbol in the second file, so it maps to -1. The failure therefore comes from
  // Add_Arc and names -1, not the 5 that stands in the file.
  const std::string second_path = test::WriteScratchFile("second.ag", Ag(head, "1 a\n", "1 2 5\n", ""));
  LtsGraph* first = nullptr;
  LtsGraph* second = nullptr;
  FileHeader* h = nullptr;
  test::CaptureLines([&] { ReadAg(first, first_path, h); });
  EXPECT_EQ(LastLineOf([&] { ReadAg2(second, second_path, h, first); }),
            "error in module bfilesup: Label -1 out of range in Add_Arc");

  // A symbol line with a third word is malformed. It stops the read in the symbol section, and the
  // message names the file, which matters when two are read in one run.
  const std::string bad_symbols = test::WriteScratchFile("bad.ag", Ag(head, "1 a b\n", "1 2 1\n", ""));
  EXPECT_EQ(LastLineOf([&] { ReadAg2(second, bad_symbols, h, first); }),
            "qurtest io-error: error in reading symbol section of file " + bad_symbols);
}

}  // namespace
}  // namespace qur
