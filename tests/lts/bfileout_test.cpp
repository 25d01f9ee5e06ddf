// tests/lts/bfileout_test.cpp
#include "lts/bfileout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/fileread.h"
#include "foundation/halt.h"
#include "foundation/ltsread.h"
#include "foundation/qurenv.h"
#include "foundation/textout.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/bfilesup.h"
#include "lts/header.h"
#include "lts/lts.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Add_Symbol takes no graph and works on the current one, so g has to be made current first. It
// stays current afterwards.
void Name(LtsGraph* g, std::int16_t label, const std::string& text) {
  SetCurrentGraph(g);
  Add_Symbol(label, text);
}

// Each test writes real files and compares them byte for byte. The working directory is moved to
// the scratch directory so that short relative names such as "out.lts" can be passed to
// WriteLTSFile; they then appear unchanged in the FILE and HISTORY entries the tests expect.
class bfileout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected HISTORY values and error lines say just "qurtest", so these tests also rely on
    // the directory and the ".exe" being dropped from the path.
    SetProgramPath("/usr/bin/qurtest.exe");
    lts_Init();
    // Must be saved before the next line changes it, because TearDown goes back to it.
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(test::ScratchPath("x")).parent_path());
  }
  void TearDown() override { std::filesystem::current_path(old_dir_); }

  // Keeps the order of the entries and allows a key more than once, which the cases with keys
  // written twice depend on.
  static FileHeader* Header(const Entries& entries) {
    FileHeader* h = NewHeader();
    for (const auto& [key, value] : entries) InsertHeaderEntry(h, key, value);
    return h;
  }

  // Root 1 with the arc 1 -a-> 2.
  static LtsGraph* TwoNodes() {
    LtsGraph* g = CreateLTS();
    LtsNode* n1 = InsertNode(g, 1);
    InsertArc(g, n1, InsertNode(g, 2), 1);
    Name(g, 1, "a");
    return g;
  }

  // When END_HEADER is missing, find gives npos and the whole file is returned, so a comparison
  // fails with the full text on show.
  static std::string HeaderPart(const std::string& file) { return file.substr(0, file.find("END_HEADER")); }

  std::filesystem::path old_dir_;
};

TEST_F(bfileout, ArcLinePadding) {
  // A number is padded to three characters and then gets one space: 7 takes four characters in
  // all, while 1000 is already wider than three and takes five.
  EXPECT_EQ(ArcLine(7, 12, 105), "7   12  105 ");
  EXPECT_EQ(ArcLine(1000, 3500, 0), "1000 3500 0   ");
}

TEST_F(bfileout, HeaderUpdates) {
  struct Case {
    const char* name;
    Entries in;
    bool ag_output;
    std::string want;
  };
  // ROOT, FILE and the counts are rewritten in place and only where the key is present. HISTORY
  // goes after the last HISTORY entry or, without one, after all entries read, with an added
  // ROOT_STABLE behind it. An AG header turns into "LTS |B|" only if it held ROOT_STABLE and AG
  // output is off. A value is enclosed in a character it does not contain: "|!#" rules out three
  // of them and ends up between dollar signs.
  const Case cases[] = {
      {"new HISTORY after the last one",
       {{"LTS", "B"}, {"HISTORY", "h1"}, {"HISTORY", "h2"}, {"FILE", "x"}, {"NODE_COUNT", "9"}, {"ARC_COUNT", "9"},
        {"ROOT", "9"}},
       false,
       "LTS |B|\r\nHISTORY |h1|\r\nHISTORY |h2|\r\nHISTORY |qurtest in.lts out.lts|\r\nFILE |out.lts|\r\n"
       "NODE_COUNT |2|\r\nARC_COUNT |1|\r\nROOT |1|\r\n"},
      {"counts are never added; ROOT_STABLE is appended",
       {{"AG", "x"}, {"ROOT", "5"}},
       true,
       "AG |x|\r\nROOT |1|\r\nHISTORY |qurtest in.lts out.lts|\r\nROOT_STABLE |TRUE|\r\n"},
      {"an AG written as an LTS",
       {{"AG", "x"}, {"ROOT_STABLE", "FALSE"}, {"ROOT", "1"}},
       false,
       "LTS |B|\r\nROOT |1|\r\nHISTORY |qurtest in.lts out.lts|\r\n"},
      {"AG kept without ROOT_STABLE", {{"AG", "x"}, {"ROOT", "1"}}, false,
       "AG |x|\r\nROOT |1|\r\nHISTORY |qurtest in.lts out.lts|\r\n"},
      {"values holding the delimiter", {{"ROOT", "1"}, {"NOTE", "a|b"}, {"MORE", "|!#"}}, false,
       "ROOT |1|\r\nNOTE !a|b!\r\nMORE $|!#$\r\nHISTORY |qurtest in.lts out.lts|\r\n"},
      // A key written twice keeps no stale entry.
      {"keys written twice, as an LTS",
       {{"AG", "x"}, {"ROOT_STABLE", "TRUE"}, {"ROOT", "7"}, {"NODE_COUNT", "9"}, {"ROOT_STABLE", "FALSE"},
        {"ROOT", "8"}, {"NODE_COUNT", "8"}},
       false, "LTS |B|\r\nROOT |1|\r\nNODE_COUNT |2|\r\nROOT |1|\r\nNODE_COUNT |2|\r\nHISTORY |qurtest in.lts out.lts|\r\n"},
      {"keys written twice, as an AG",
       {{"AG", "x"}, {"ROOT_STABLE", "FALSE"}, {"ROOT", "1"}, {"ROOT_STABLE", "FALSE"}, {"FILE", "a"}, {"FILE", "b"}},
       true,
       "AG |x|\r\nROOT_STABLE |TRUE|\r\nROOT |1|\r\nROOT_STABLE |TRUE|\r\nFILE |out.lts|\r\nFILE |out.lts|\r\n"
       "HISTORY |qurtest in.lts out.lts|\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileHeader* h = Header(c.in);
    // Builds a new graph for each case, as the header is the only thing that varies. Capturing
    // keeps the console lines out of the test output.
    test::CaptureLines([&] { WriteLTSFile(TwoNodes(), "in.lts", "out.lts", h, c.ag_output); });
    EXPECT_EQ(HeaderPart(test::ReadWholeFile("out.lts")), c.want);
  }
}

TEST_F(bfileout, HeaderValuesWithTheDelimiterReadBack) {
  FileHeader* h = Header({{"ROOT", "1"}, {"NOTE", "a|b"}});
  test::CaptureLines([&] { WriteLTSFile(TwoNodes(), "in.lts", "out.lts", h, false); });
  InputFile f = OpenInputFile("out.lts");
  ResetLineCount();
  FileHeader* back = NewHeader();
  // Asserted, since the lookups below mean nothing after a failed read.
  ASSERT_TRUE(ReadHeader(f.get(), HeaderListSink(back)));
  // HeaderValue takes no key: it reads the entry that this search has found.
  ASSERT_TRUE(FindHeaderKey(back, "NOTE"));
  EXPECT_EQ(HeaderValue(back), "a|b");
}

TEST_F(bfileout, ConsoleLinesAndNameWithoutDot) {
  FileHeader* h = Header({{"FILE", "x"}, {"ROOT", "1"}});
  std::vector<std::string> out = test::CaptureLines([&] { WriteLTSFile(TwoNodes(), "in", "out", h, false); });
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "Writing file out");
  // rfind from position 0 is a prefix test; the amount of memory differs from run to run.
  EXPECT_EQ(out[1].rfind("Memory available: ", 0), 0u);
  // The extension belongs to the file on disk only. The header and the console line keep the name
  // as the caller gave it.
  EXPECT_EQ(HeaderPart(test::ReadWholeFile("out.LTS")), "FILE |out|\r\nROOT |1|\r\nHISTORY |qurtest in out|\r\n");
}

TEST_F(bfileout, ExtensionIsAddedOnlyToANameWithoutAnyDot) {
  // The writer does not create directories; a missing one halts the program, as the last case of
  // Failures shows.
  std::filesystem::create_directories("dir.d");
  struct Case {
    const char* name;
    const char* file;
    bool ag_output;
  };
  const Case cases[] = {
      {"plain", "plain.LTS", true},  // AG output gets ".LTS" too
      {"..\\out", "..\\out", false},
      {"dir.d/out", "dir.d/out", false},  // a dot in the directory part counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileHeader* h = Header({{"FILE", "x"}, {"ROOT", "1"}});
    test::CaptureLines([&] { WriteLTSFile(TwoNodes(), "in", c.name, h, c.ag_output); });
    const std::string head = HeaderPart(test::ReadWholeFile(c.file));
    // FILE is the first entry of the header built above, so its line is the first line of the
    // file.
    EXPECT_EQ(head.substr(0, head.find("\r\n")), std::string("FILE |") + c.name + "|");
    EXPECT_NE(head.find(std::string("HISTORY |qurtest in ") + c.name + "|\r\n"), std::string::npos);
  }
}

TEST_F(bfileout, Failures) {
  // "--" would start a comment in the FILE or HISTORY value; nothing is written.
  const std::pair<const char*, const char*> dashed[] = {{"a--b.lts", "out.lts"}, {"in.lts", "dir--x/out.lts"}};
  for (const auto& [in, out] : dashed) {
    SCOPED_TRACE(out);
    test::Halted h = test::RunToHalt([&] { WriteLTSFile(TwoNodes(), in, out, Header({{"ROOT", "1"}}), false); });
    // The message names the argument that holds the dashes: the input name in the first pair, the
    // output name in the second.
    const std::string name = std::string(in).find("--") != std::string::npos ? in : out;
    EXPECT_EQ(h.lines, std::vector<std::string>{
                           "qurtest io-error: a file name holding \"--\" cannot be recorded in the header: " + name});
    EXPECT_FALSE(std::filesystem::exists("out.lts"));
  }
  // The missing ROOT is noticed before the output file is created, so no partial file is left
  // behind.
  test::Halted h = test::RunToHalt([] { WriteLTSFile(TwoNodes(), "in", "out.lts", Header({{"LTS", "B"}}), false); });
  EXPECT_EQ(h.lines.back(), "qurtest io-error: ROOT not found");
  EXPECT_FALSE(std::filesystem::exists("out.lts"));
  h = test::RunToHalt([] { WriteLTSFile(TwoNodes(), "in", "no/dir/out.lts", Header({{"ROOT", "1"}}), false); });
  EXPECT_EQ(h.lines.back(), "qurtest io-error: error in creating file no/dir/out.lts");
}

TEST_F(bfileout, AgBodyWalksFromTheRootAndLeavesOutWhatItCannotReach) {
  LtsGraph* g = CreateLTS();
  LtsNode* n[5] = {nullptr};
  // Slot 0 stays null so that the index equals the node id.
  for (int id = 1; id <= 4; ++id) n[id] = InsertNode(g, static_cast<std::int16_t>(id));
  InsertArc(g, n[1], n[2], 1);
  InsertArc(g, n[1], n[3], 2);
  InsertArc(g, n[2], n[3], 1);
  InsertArc(g, n[4], n[1], 1);  // node 4 cannot be reached from the root
  // {2} is added first, yet the file lists {1,4} before it: the expected NODES lines depend on
  // this order of insertion.
  for (auto labels : {std::vector<std::int16_t>{2}, std::vector<std::int16_t>{1, 4}}) {
    AccNode* acc = NewAccNode();
    acc->Set = SetFromAscending(labels);
    AddAcceptanceSet(n[1]->AccSets, acc);
  }
  // Node 2 gets one empty set, written as "2 A " with nothing after it. Node 3 gets no set at all
  // and is written as "3 A N". The two must stay distinct.
  AccNode* empty = NewAccNode();
  AddAcceptanceSet(n[2]->AccSets, empty);
  n[3]->Divergent = true;
  Name(g, 1, "a");
  Name(g, 2, "b");
  // The header claims four nodes and four arcs, but 3 and 3 are written, because node 4 and its
  // arc to the root are left out.
  FileHeader* h = Header({{"LTS", "B"}, {"NODE_COUNT", "4"}, {"ARC_COUNT", "4"}, {"ROOT", "1"}});
  test::CaptureLines([&] { WriteLTSFile(g, "in.lts", "out.ag", h, true); });
  // An arc line holds source, target and label. The walk goes depth first: after 1 to 2 it writes
  // the arcs of node 2 before returning to the second arc of node 1.
  EXPECT_EQ(test::ReadWholeFile("out.ag"),
            "LTS |B|\r\nNODE_COUNT |3|\r\nARC_COUNT |3|\r\nROOT |1|\r\nHISTORY |qurtest in.lts out.ag|\r\n"
            "ROOT_STABLE |TRUE|\r\nEND_HEADER\r\n"
            "SYMBOLS\r\n1 a\r\n2 b\r\nEND_SYMBOLS\r\n"
            "ARCS\r\n1   2   1   \r\n2   3   1   \r\n1   3   2   \r\nEND_ARCS\r\n"
            "NODES\r\n1 A  1 4\r\n1 A  2\r\n2 A \r\n3 D\r\n3 A N\r\nEND_NODES\r\nENDLTS\r\n");
}

TEST_F(bfileout, LtsBodyOfOneNodeAndOfInvisibleArcs) {
  // A root without arcs still gives all the sections, each of them empty.
  LtsGraph* one = CreateLTS();
  InsertNode(one, 1);
  test::CaptureLines([&] { WriteLTSFile(one, "in", "one.lts", Header({{"ROOT", "1"}}), false); });
  EXPECT_EQ(test::ReadWholeFile("one.lts"),
            "ROOT |1|\r\nHISTORY |qurtest in one.lts|\r\nEND_HEADER\r\nSYMBOLS\r\nEND_SYMBOLS\r\nARCS\r\nEND_ARCS\r\n"
            "NODES\r\nEND_NODES\r\nENDLTS\r\n");

  LtsGraph* tau = TwoNodes();
  // LastNode is node 2, the one inserted last, so this adds the invisible arc from 2 back to 1.
  InsertArc(tau, tau->LastNode, tau->RootNode, 0);
  Name(tau, 0, "tau");  // never written: label 0 is always "i"
  test::CaptureLines([&] { WriteLTSFile(tau, "in", "tau.lts", Header({{"ROOT", "1"}}), false); });
  const std::string file = test::ReadWholeFile("tau.lts");
  EXPECT_EQ(file.substr(file.find("SYMBOLS")), "SYMBOLS\r\n0 i\r\n1 a\r\nEND_SYMBOLS\r\nARCS\r\n1   2   1   \r\n"
                                                 "2   1   0   \r\nEND_ARCS\r\nNODES\r\nEND_NODES\r\nENDLTS\r\n");
}

TEST_F(bfileout, TheBodyAloneGoesToAFileOpenedByTheCaller) {
  LtsGraph* g = TwoNodes();
  TextOut file;
  ASSERT_TRUE(file.Open("body.lts"));
  WriteLTSBody(file, g, Header({{"ROOT", "1"}}), false);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadWholeFile("body.lts"),
            "ROOT |1|\r\nEND_HEADER\r\nSYMBOLS\r\n1 a\r\nEND_SYMBOLS\r\nARCS\r\n1   2   1   \r\nEND_ARCS\r\n"
            "NODES\r\nEND_NODES\r\nENDLTS\r\n");
}

}  // namespace
}  // namespace qur
