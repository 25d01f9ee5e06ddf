// tests/lts/bcompare_test.cpp
#include "lts/bcompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memstat.h"
#include "lts/baccset.h"
#include "lts/bag2lts.h"
#include "lts/bdefine.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "lts/ips_unit.h"
#include "lts/lts.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// An AG built in memory the way the readers build one: nodes on first mention, the first node is the
// root, and labels 1, 2, ... carry the given symbols (the second graph of a test lists the symbols of
// the first and then its own, as the second-AG reader merges them).
class Ag {
 public:
  explicit Ag(const std::vector<std::string>& symbols, bool root_stable = true) : g_(CreateLTS()) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      (*g_->SymbolTable)[i + 1] = symbols[i];
      labels_[symbols[i]] = static_cast<std::int16_t>(i + 1);
    }
    g_->SymbolCount = static_cast<std::int16_t>(symbols.size());
    g_->RootStable = root_stable;
  }
  Ag& Arc(int source, int target, const std::string& symbol) {
    LtsNode* s = Node(source);
    InsertArc(g_, s, Node(target), Label(symbol));
    return *this;
  }
  Ag& Acc(int id, const std::vector<std::string>& symbols) {
    AccNode* n = NewAccNode();
    n->Set = nullptr;
    n->Next = nullptr;
    for (const std::string& s : symbols) IncludeElem(n->Set, Label(s));
    AddAcceptanceSet(Node(id)->AccSets, n);
    return *this;
  }
  Ag& Div(int id) {
    Node(id)->Divergent = true;
    return *this;
  }
  bool HasArc(int id, const std::string& symbol) {
    for (LtsArc* a = Node(id)->OutArcs; a != nullptr; a = a->NextOut) {
      if (a->Label == Label(symbol)) return true;
    }
    return false;
  }
  LtsGraph* graph() const { return g_; }

 private:
  LtsNode* Node(int id) {
    LtsNode* n = (*g_->NodeTable)[id];
    return n != nullptr ? n : InsertNode(g_, static_cast<std::int16_t>(id));
  }
  std::int16_t Label(const std::string& symbol) {
    auto it = labels_.find(symbol);
    EXPECT_NE(it, labels_.end()) << symbol;
    return it == labels_.end() ? 0 : it->second;
  }
  LtsGraph* g_;
  std::map<std::string, std::int16_t> labels_;
};

const std::string kRule(72, '-');
const std::string kTitle = std::string(26, ' ') + "DIFFERENCE REPORT" + std::string(18, ' ');
const std::vector<std::string> kOpening = {"", "AGs A and B are different.", kRule, kTitle, kRule, ""};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Outcome {
  bool equivalent = false;
  std::vector<std::string> lines;
};

Outcome Compare(const Ag& a, const Ag& b, bool stab = true, bool div = true) {
  Outcome r;
  r.lines = test::CaptureLines([&] { r.equivalent = CompareAgs(a.graph(), b.graph(), "A", "B", stab, div); });
  return r;
}

class bcompare : public ::testing::Test {
 protected:
  void SetUp() override {
    lts_Init();
  }
};

TEST_F(bcompare, EquivalentGraphsWriteNothing) {
  // The second graph numbers its nodes differently and reaches its states in another order; node 0
  // of the first is paired like any other.
  Ag a({"a", "b", "c"});
  a.Arc(0, 2, "a").Arc(0, 3, "b").Arc(2, 3, "c").Arc(3, 0, "a").Acc(0, {"a"}).Acc(0, {"b"}).Div(2);
  a.Acc(2, {"c"}).Acc(3, {"a"});
  Ag b({"a", "b", "c"});
  b.Arc(5, 9, "b").Arc(5, 7, "a").Arc(7, 9, "c").Arc(9, 5, "a").Acc(5, {"b"}).Acc(5, {"a"}).Div(7);
  b.Acc(7, {"c"}).Acc(9, {"a"});
  Outcome r = Compare(a, b);
  EXPECT_TRUE(r.equivalent);
  EXPECT_TRUE(r.lines.empty());
}

TEST_F(bcompare, RootOutLabelsDifferShowAtFirstPass) {
  Ag a({"a", "b", "c"});
  a.Arc(1, 2, "a").Arc(1, 3, "b");
  Ag b({"a", "b", "c"});
  b.Arc(1, 2, "a").Arc(1, 3, "c");
  Outcome r = Compare(a, b);
  EXPECT_FALSE(r.equivalent);
  EXPECT_EQ(r.lines, Join(kOpening, {"- Root nodes are different:", "", "- A has trace", "     b",
                                      "  but B does not have."}));
}

// The side named is the one whose label the other lacks, preferring labels other than $delta.
TEST_F(bcompare, OutLabelReportNamesTheSideThatHasTheLabel) {
  struct Case {
    const char* name;
    std::vector<std::string> first, second;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"first label smaller", {"b", "c"}, {"b", "d"}, {"- A has trace", "     x c", "  but B does not have."}},
      {"second label smaller", {"b", "c"}, {"a", "b"}, {"- B has trace", "     x a", "  but A does not have."}},
      {"delta passed over", {"$delta", "c"}, {"c", "d"}, {"- B has trace", "     x d", "  but A does not have."}},
      {"delta alone", {"$delta", "c"}, {"c"}, {"- A has trace", "     x $delta", "  but B does not have."}},
      {"second longer", {"b"}, {"a", "b"}, {"- B has trace", "     x a", "  but A does not have."}},
      {"first longer", {"a", "b", "d"}, {"a", "b"}, {"- A has trace", "     x d", "  but B does not have."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::vector<std::string> symbols = {"x", "a", "b", "c", "d", "$delta"};
    Ag a(symbols);
    a.Arc(1, 2, "x");
    int id = 3;
    for (const std::string& s : c.first) a.Arc(2, id++, s);
    Ag b(symbols);
    b.Arc(1, 2, "x");
    for (const std::string& s : c.second) b.Arc(2, id++, s);
    Outcome r = Compare(a, b);
    EXPECT_FALSE(r.equivalent);
    EXPECT_EQ(r.lines, Join(kOpening, c.want));
  }
}

TEST_F(bcompare, ReportNamesLabelsOnlyTheSecondFileHasThroughTheMergedTable) {
  Ag a({"a"});
  a.Arc(1, 2, "a").Acc(1, {"a"}).Acc(2, {});
  Ag b({"a", "extra"});
  b.Arc(1, 2, "a").Arc(2, 3, "extra").Acc(1, {"a"}).Acc(2, {"extra"}).Acc(3, {});
  Outcome r = Compare(a, b);
  EXPECT_FALSE(r.equivalent);
  EXPECT_EQ(r.lines, Join(kOpening, {"- B has trace", "     a extra", "  but A does not have.", "", "- After",
                                      "     a ", "  A may refuse the complement of", "     { { } } ",
                                      "  and B may refuse the complement of", "     { { extra } } "}));
}

TEST_F(bcompare, RefusalsAfterATrace) {
  Ag a({"a", "b"});
  a.Arc(1, 2, "a").Arc(2, 3, "b").Arc(3, 4, "a").Arc(3, 5, "b").Acc(3, {"a"});
  Ag b({"a", "b"});
  b.Arc(1, 2, "a").Arc(2, 3, "b").Arc(3, 4, "a").Arc(3, 5, "b").Acc(3, {"a"}).Acc(3, {"b"});
  Outcome r = Compare(a, b);
  EXPECT_FALSE(r.equivalent);
  EXPECT_EQ(r.lines, Join(kOpening, {"", "- After", "     a b ", "  A may refuse the complement of",
                                      "     { { a } } ", "  and B may refuse the complement of",
                                      "     { { a }, { b } } "}));
}

TEST_F(bcompare, RootDifferencesInAcceptanceAndDivergence) {
  Ag a({"a"});
  a.Acc(1, {"a"}).Arc(1, 2, "a").Div(1);
  Ag b({"a"});
  b.Acc(1, {}).Arc(1, 2, "a");
  Outcome r = Compare(a, b);
  EXPECT_FALSE(r.equivalent);
  EXPECT_EQ(r.lines, Join(kOpening, {"- Root nodes are different:", "", "",
                                      "- After the initial state A may refuse the complement of",
                                      "     { { a } } ", "  and B may refuse the complement of", "     { { } } ",
                                      "", "- Divergence trace is different:", "     $epsilon",
                                      "  is a divergence trace of A but not of B"}));
}

TEST_F(bcompare, DivergenceDifferencesCountUnlessIgnored) {
  // At the root, ignored: shown at the initial comparison and again when the root pair is taken.
  {
    Ag a({"a"});
    a.Arc(1, 2, "a");
    Ag b({"a"});
    b.Arc(1, 2, "a").Div(1);
    Outcome r = Compare(a, b, true, false);
    EXPECT_TRUE(r.equivalent);
    EXPECT_EQ(r.lines, Join(kOpening, {"- Root nodes are different:", "", "", "- Divergence trace is different:",
                                        "     $epsilon", "  is a divergence trace of B but not of A", "",
                                        "- Divergence trace is different:",
                                        "  is a divergence trace of B but not of A"}));
  }
  // Deeper, compared: the first report ends the walk.
  {
    SetUp();
    Ag a({"a", "b"});
    a.Arc(1, 2, "a").Arc(2, 3, "b").Div(3);
    Ag b({"a", "b"});
    b.Arc(1, 2, "a").Arc(2, 3, "b");
    Outcome r = Compare(a, b);
    EXPECT_FALSE(r.equivalent);
    EXPECT_EQ(r.lines, Join(kOpening, {"", "- Divergence trace is different:", "     a b ",
                                        "  is a divergence trace of A but not of B"}));
  }
}

// Pairs are taken breadth first and the children of a pass are met in label order, so the difference
// reported is the one nearest the root, and the leftmost of those.
TEST_F(bcompare, FirstDifferenceInWalkOrder) {
  struct Case {
    const char* name;
    std::vector<int> divergent_in_second;
    const char* trace;
  };
  const Case cases[] = {
      {"shallower before deeper", {5, 6}, "     b d "},    // 6 lies under a, but deeper
      {"smaller label of one pass", {2, 3}, "     a "},
      {"earlier pass first", {4, 5}, "     a c "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::vector<std::string> symbols = {"a", "b", "c", "d", "e"};
    Ag a(symbols);
    a.Arc(1, 2, "a").Arc(1, 3, "b").Arc(2, 4, "c").Arc(4, 6, "e").Arc(3, 5, "d");
    Ag b(symbols);
    b.Arc(1, 2, "a").Arc(1, 3, "b").Arc(2, 4, "c").Arc(4, 6, "e").Arc(3, 5, "d");
    for (int id : c.divergent_in_second) b.Div(id);
    Outcome r = Compare(a, b);
    EXPECT_FALSE(r.equivalent);
    EXPECT_EQ(r.lines, Join(kOpening, {"", "- Divergence trace is different:", c.trace,
                                        "  is a divergence trace of B but not of A"}));
  }
}

// A pair is compared each time an arc reaches it and once more when it is taken from the queue. The
// queued pair keeps the arc that first reached it; its children hang below the pair's last record,
// so their trace runs through the arc that reached the pair last.
TEST_F(bcompare, PairReachedTwiceIsComparedEachTime) {
  Ag a({"a", "b", "c"});
  a.Arc(1, 2, "a").Arc(1, 2, "b").Arc(2, 3, "c");
  Ag b({"a", "b", "c"});
  b.Arc(1, 2, "a").Arc(1, 2, "b").Arc(2, 3, "c").Div(2).Div(3);
  Outcome r = Compare(a, b, true, false);
  EXPECT_TRUE(r.equivalent);
  std::vector<std::string> want = kOpening;
  for (const char* trace : {"     a ", "     b ", "     a ", "     b c ", "     b c "}) {
    want = Join(want, {"", "- Divergence trace is different:", trace, "  is a divergence trace of B but not of A"});
  }
  EXPECT_EQ(r.lines, want);
}

TEST_F(bcompare, RootStability) {
  auto graphs = [] {
    Ag a({"a", "b"}, true);
    a.Arc(1, 2, "a");
    Ag b({"a", "b"}, false);
    b.Arc(1, 2, "a");
    return std::pair{a, b};
  };
  {
    // Compared: the walk does not run, so the difference after a is not reported.
    auto [a, b] = graphs();
    a.Arc(2, 3, "b");
    Outcome r = Compare(a, b);
    EXPECT_FALSE(r.equivalent);
    EXPECT_EQ(r.lines, Join(kOpening, {"- Stability of the root states is different:",
                                        "  A is stable but B is not."}));
  }
  {
    SetUp();
    auto [a, b] = graphs();
    Outcome r = Compare(a, b, false, true);
    EXPECT_TRUE(r.equivalent);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"", "- Stability of the root states is different:",
                                                 "  A is stable but B is not."}));
  }
  {
    // Ignored, with different roots: no "Root nodes are different" line, and the walk goes on.
    SetUp();
    auto [a, b] = graphs();
    b.Acc(1, {"a"});
    Outcome r = Compare(a, b, false, true);
    EXPECT_FALSE(r.equivalent);
    EXPECT_EQ(r.lines, Join(Join({"", "- Stability of the root states is different:", "  A is stable but B is not."},
                                 kOpening),
                            {"", "- After the initial state A may refuse the complement of", "     { } ",
                             "  and B may refuse the complement of", "     { { a } } "}));
  }
}

TEST_F(bcompare, LongTracesAndSetListsWrap) {
  // Twenty symbols of eight characters: lines of eight, eight and four symbols.
  std::vector<std::string> symbols;
  for (int i = 0; i < 20; ++i) symbols.push_back("sym" + std::to_string(10000 + i));
  Ag a(symbols);
  Ag b(symbols);
  for (int i = 0; i < 20; ++i) {
    a.Arc(i + 1, i + 2, symbols[i]);
    b.Arc(i + 1, i + 2, symbols[i]);
  }
  a.Acc(21, symbols);
  Outcome r = Compare(a, b);
  EXPECT_FALSE(r.equivalent);
  auto words = [&](int from, int to) {
    std::string line = "     ";
    for (int i = from; i < to; ++i) line += symbols[i] + " ";
    return line;
  };
  // Set items: a line is written out before an item that would make it 74 characters or more.
  EXPECT_EQ(r.lines,
            Join(kOpening, {"", "- After", words(0, 8), words(8, 16), words(16, 20),
                             "  A may refuse the complement of", "     { { " + words(0, 7).substr(5),
                             words(7, 15), words(15, 20) + "} } ", "  and B may refuse the complement of",
                             "     { } "}));
}

TEST_F(bcompare, ClosingLabelJoinsTheLineOnlyWhenItFits) {
  // Path symbols fill 72 of the 74 columns; a closing symbol of two fits, one of three does not.
  for (const std::string closing : {"xy", "xyz"}) {
    SCOPED_TRACE(closing);
    SetUp();
    std::vector<std::string> symbols;
    for (int i = 0; i < 8; ++i) symbols.push_back("sym" + std::to_string(10000 + i));
    symbols.push_back(closing);
    Ag a(symbols);
    Ag b(symbols);
    for (int i = 0; i < 8; ++i) {
      a.Arc(i + 1, i + 2, symbols[i]);
      b.Arc(i + 1, i + 2, symbols[i]);
    }
    a.Arc(9, 10, closing);
    Outcome r = Compare(a, b);
    std::string path = "     ";
    for (int i = 0; i < 8; ++i) path += symbols[i] + " ";
    std::vector<std::string> trace = {path + closing};
    if (closing.size() == 3) trace = {path, "     " + closing};
    EXPECT_EQ(r.lines, Join(Join(kOpening, {"- A has trace"}), Join(trace, {"  but B does not have."})));
  }
}

TEST_F(bcompare, UnequalCountsAfterAnEquivalentWalkHalt) {
  // A node that no trace reaches is left out of the walk, but the graphs are not normalised.
  Ag a({"a"});
  a.Arc(1, 2, "a").Arc(3, 2, "a");
  Ag b({"a"});
  b.Arc(1, 2, "a");
  test::Halted h = test::RunToHalt([&] { CompareAgs(a.graph(), b.graph(), "A", "B", true, true); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Error in QUR Compare: Graphs should NOT be equivalent"}));
}

TEST_F(bcompare, RepeatedArcs) {
  // The same arc twice in both graphs: a repeat met after more pairs than the first graph has arcs
  // ends the walk as equivalent; met earlier, it makes the graphs different with no further report.
  {
    Ag a({"a"});
    a.Arc(1, 2, "a").Arc(1, 2, "a");
    Ag b({"a"});
    b.Arc(1, 2, "a").Arc(1, 2, "a");
    Outcome r = Compare(a, b);
    EXPECT_TRUE(r.equivalent);
    EXPECT_TRUE(r.lines.empty());
  }
  {
    SetUp();
    Ag a({"a", "b"});
    a.Arc(1, 2, "a").Arc(1, 2, "a").Arc(2, 3, "b").Arc(3, 4, "b");
    Ag b({"a", "b"});
    b.Arc(1, 2, "a").Arc(1, 2, "a").Arc(2, 3, "b").Arc(3, 4, "b");
    Outcome r = Compare(a, b);
    EXPECT_FALSE(r.equivalent);
    EXPECT_EQ(r.lines, kOpening);
  }
}

// Replays every trace of a report on both graphs: the nodes it reaches must show the difference the
// report names. Pairs of random deterministic AGs over a few labels give every kind of report.
class Replay {
 public:
  Replay(LtsGraph* a, LtsGraph* b) : graphs_{a, b} {
    for (int l = 1; l <= b->SymbolCount; ++l) labels_[(*b->SymbolTable)[l]] = l;
  }

  void Check(const std::vector<std::string>& lines) {
    std::size_t i = 0;
    auto indented = [&] {  // the words of the lines that begin with five blanks
      std::vector<std::string> words;
      for (; i < lines.size() && lines[i].rfind("     ", 0) == 0; ++i) {
        std::istringstream in(lines[i]);
        for (std::string w; in >> w;) words.push_back(w);
      }
      return words;
    };
    while (i < lines.size()) {
      const std::string line = lines[i++];
      if (line.rfind("- ", 0) == 0 && line.size() > 12 && line.substr(line.size() - 10) == " has trace") {
        const int side = Side(line.substr(2, line.size() - 12));
        std::vector<std::string> words = indented();
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(lines[i].substr(0, 6), "  but ");
        const std::string last = words.back();
        words.pop_back();
        LtsNode* n[2] = {Walk(0, words), Walk(1, words)};
        EXPECT_NE(Step(n[side], last), nullptr) << line << " " << last;
        EXPECT_EQ(Step(n[1 - side], last), nullptr) << line << " " << last;
        ++reports_;
      } else if (line == "- After" || line.rfind("- After the initial state ", 0) == 0) {
        std::vector<std::string> words;
        if (line == "- After") {
          words = indented();
          ++i;  // "  A may refuse the complement of"
        }
        LtsNode* n[2] = {Walk(0, words), Walk(1, words)};
        EXPECT_EQ(indented(), SetWords(n[0]));
        ++i;  // "  and B may refuse the complement of"
        EXPECT_EQ(indented(), SetWords(n[1]));
        ++reports_;
      } else if (line == "- Divergence trace is different:") {
        std::vector<std::string> words = indented();
        if (words == std::vector<std::string>{"$epsilon"}) words.clear();
        LtsNode* n[2] = {Walk(0, words), Walk(1, words)};
        const std::string owner = lines[i++].substr(27);
        const int side = Side(owner.substr(0, owner.find(' ')));
        EXPECT_TRUE(n[side]->Divergent);
        EXPECT_FALSE(n[1 - side]->Divergent);
        ++reports_;
      }
    }
  }
  int reports() const { return reports_; }

 private:
  static int Side(const std::string& name) { return name == "A" ? 0 : 1; }
  LtsNode* Step(LtsNode* n, const std::string& symbol) {
    for (LtsArc* a = n->OutArcs; a != nullptr; a = a->NextOut) {
      if (a->Label == labels_[symbol]) return a->Target;
    }
    return nullptr;
  }
  LtsNode* Walk(int side, const std::vector<std::string>& trace) {
    LtsNode* n = graphs_[side]->RootNode;
    for (const std::string& s : trace) {
      LtsNode* next = Step(n, s);
      EXPECT_NE(next, nullptr) << "trace not in graph " << side << " at " << s;
      if (next == nullptr) return n;
      n = next;
    }
    return n;
  }
  std::vector<std::string> SetWords(const LtsNode* n) {
    std::vector<std::string> words = {"{"};
    for (const AccNode* s = n->AccSets; s != nullptr; s = s->Next) {
      words.push_back("{");
      for (const IpsRecord* r = s->Set; r != nullptr; r = r->Next) {
        for (int l = r->Lo; l <= r->Hi; ++l) words.push_back((*graphs_[1]->SymbolTable)[l]);
      }
      words.push_back(s->Next != nullptr ? "}," : "}");
    }
    words.push_back("}");
    return words;
  }
  LtsGraph* graphs_[2];
  std::map<std::string, int> labels_;
  int reports_ = 0;
};

// A random deterministic AG over the labels a..d: every node but the root is the target of an arc
// from a node made before it, so every node is reachable; acceptance sets hold out-labels.
Ag RandomAg(std::mt19937& rng, int nodes) {
  const std::vector<std::string> symbols = {"a", "b", "c", "d"};
  Ag ag({"a", "b", "c", "d", "e"}, rng() % 4 != 0);
  std::vector<std::vector<std::string>> out(nodes + 1);
  auto free_labels = [&](int id) {
    std::vector<std::string> free;
    for (const std::string& s : symbols) {
      if (std::find(out[id].begin(), out[id].end(), s) == out[id].end()) free.push_back(s);
    }
    return free;
  };
  auto add_arc = [&](int from, int to) {
    const std::vector<std::string> free = free_labels(from);
    out[from].push_back(free[rng() % free.size()]);
    ag.Arc(from, to, out[from].back());
  };
  for (int id = 2; id <= nodes; ++id) {
    int from = 1 + static_cast<int>(rng() % (id - 1));
    while (free_labels(from).empty()) from = from % (id - 1) + 1;
    add_arc(from, id);
  }
  for (int id = 1; id <= nodes; ++id) {
    while (!free_labels(id).empty() && rng() % 2 == 0) add_arc(id, 1 + static_cast<int>(rng() % nodes));
    if (rng() % 2 == 0) ag.Acc(id, out[id]);
    if (rng() % 3 == 0 && !out[id].empty()) ag.Acc(id, {out[id].front()});
    if (rng() % 5 == 0) ag.Div(id);
  }
  return ag;
}

TEST_F(bcompare, EveryReportedTraceLeadsToTheReportedPair) {
  std::mt19937 rng(20261221);
  int reports = 0;
  for (int round = 0; round < 1000; ++round) {
    SetUp();
    // The same shape twice, then small changes to the second: a label, a set, a divergence flag.
    const unsigned seed = rng();
    std::mt19937 shape_a(seed), shape_b(seed);
    const int nodes = 2 + static_cast<int>(rng() % 12);
    Ag a = RandomAg(shape_a, nodes);
    Ag b = RandomAg(shape_b, nodes);
    const int changes = static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) {
      const int id = 1 + static_cast<int>(rng() % nodes);
      switch (rng() % 5) {
        case 0: {  // a label one side lacks, on either side
          Ag& side = rng() % 2 == 0 ? a : b;
          const std::string label(1, static_cast<char>('a' + rng() % 5));
          if (!side.HasArc(id, label)) side.Arc(id, 1 + static_cast<int>(rng() % nodes), label);
          break;
        }
        case 1: {  // one more label on each side, not the same one
          const std::string la(1, static_cast<char>('a' + rng() % 5));
          const std::string lb(1, static_cast<char>('a' + rng() % 5));
          if (la != lb && !a.HasArc(id, la) && !b.HasArc(id, lb) && !a.HasArc(id, lb) && !b.HasArc(id, la)) {
            a.Arc(id, 1 + static_cast<int>(rng() % nodes), la);
            b.Arc(id, 1 + static_cast<int>(rng() % nodes), lb);
          }
          break;
        }
        case 2: b.Acc(id, {"a"}); break;
        case 3: b.Div(id); break;
        default: a.Acc(id, {}); break;
      }
    }
    LtsGraph* ga = a.graph();
    LtsGraph* gb = b.graph();
    bool equivalent = true;
    const bool stab = rng() % 2 == 0;
    const bool div = rng() % 2 == 0;
    const std::vector<std::string> lines =
        test::CaptureLines([&] { equivalent = CompareAgs(ga, gb, "A", "B", stab, div); });
    Replay replay(ga, gb);
    replay.Check(lines);
    if (!equivalent) {
      EXPECT_GT(replay.reports() + (ga->RootStable != gb->RootStable ? 1 : 0), 0);
    }
    reports += replay.reports();
  }
  EXPECT_GT(reports, 100);
}

// The arcs (source, target, label) of a random LTS over i, a, b and c with states 1..n; the root has
// an out-arc whenever there are arcs.
using LtsArcs = std::vector<std::array<int, 3>>;
LtsArcs RandomArcs(std::mt19937& rng, int states) {
  LtsArcs arcs;
  const int count = states == 1 ? static_cast<int>(rng() % 2) : states + static_cast<int>(rng() % (2 * states));
  for (int k = 0; k < count; ++k) {
    const int source = k == 0 ? 1 : 1 + static_cast<int>(rng() % states);
    const int label = rng() % 4 == 0 ? 0 : 1 + static_cast<int>(rng() % 3);
    arcs.push_back({source, 1 + static_cast<int>(rng() % states), label});
  }
  return arcs;
}

LtsGraph* LtsOf(int states, const LtsArcs& arcs) {
  LtsGraph* lts = CreateLTS();
  const char* symbols[] = {"i", "a", "b", "c"};
  for (int l = 0; l < 4; ++l) (*lts->SymbolTable)[l] = symbols[l];
  lts->SymbolCount = 3;
  for (int id = 1; id <= states; ++id) InsertNode(lts, static_cast<std::int16_t>(id));
  for (const auto& a : arcs) {
    InsertArc(lts, (*lts->NodeTable)[a[0]], (*lts->NodeTable)[a[1]], static_cast<std::int16_t>(a[2]));
  }
  return lts;
}

LtsGraph* MinimisedAg(LtsGraph* lts) {
  LtsGraph* ag = nullptr;
  LtsToAg(lts, ag);
  AgToMinimizedAg(ag);
  return ag;
}

// The normal form of an LTS has the acceptance-graph semantics of the LTS: the minimised AG of an LTS
// and of its normalised LTS compare equivalent. A changed LTS that compares different gives a report
// whose traces replay on both minimised AGs.
TEST_F(bcompare, NormalisedLtsComparesEquivalentToItsSource) {
  std::mt19937 rng(1221);
  int different = 0;
  for (int round = 0; round < 300; ++round) {
    SetUp();
    const int states = 1 + static_cast<int>(rng() % 10);
    std::mt19937 shape(rng());
    const LtsArcs arcs = RandomArcs(shape, states);
    LtsArcs changed_arcs = arcs;
    changed_arcs.push_back({1 + static_cast<int>(rng() % states), 1 + static_cast<int>(rng() % states),
                            static_cast<int>(rng() % 4)});
    LtsGraph* first = nullptr;
    LtsGraph* second = nullptr;
    LtsGraph* changed = nullptr;
    test::CaptureLines([&] {  // the reductions write their progress
      first = MinimisedAg(LtsOf(states, arcs));
      LtsGraph* normal = MinimisedAg(LtsOf(states, arcs));
      AgToLts(normal);
      second = MinimisedAg(normal);
      changed = MinimisedAg(LtsOf(states, changed_arcs));
    });
    bool equivalent = false;
    std::vector<std::string> lines =
        test::CaptureLines([&] { equivalent = CompareAgs(first, second, "A", "B", true, true); });
    EXPECT_TRUE(equivalent) << "round " << round;
    EXPECT_TRUE(lines.empty()) << "round " << round << ": " << lines.size() << " lines";

    lines = test::CaptureLines([&] { equivalent = CompareAgs(first, changed, "A", "B", true, true); });
    Replay replay(first, changed);
    replay.Check(lines);
    if (!equivalent) ++different;
  }
  EXPECT_GT(different, 50);
}

// The same through the programs and the files they write: qurl2n of an LTS file and qurl2n of the
// qurnor output of that file compare equivalent (exit code 0).
TEST_F(bcompare, ProgramsAgreeOnGeneratedLtsFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::current_path() / "qurcoma_property";  // inside the build tree of this test run
  fs::create_directories(dir);
  std::mt19937 rng(2112);
  for (int round = 0; round < 40; ++round) {
    const int states = 1 + static_cast<int>(rng() % 8);
    const LtsArcs arcs = RandomArcs(rng, states);
    std::set<int> used;  // nodes come from the arcs alone
    for (const auto& a : arcs) used.insert({a[0], a[1]});
    std::string text = "LTS |B|\r\nNODE_COUNT |" + std::to_string(arcs.empty() ? 1 : used.size()) +
                       "|\r\nARC_COUNT |" + std::to_string(arcs.size()) +
                       "|\r\nROOT |1|\r\nEND_HEADER\r\nSYMBOLS\r\n0 i\r\n1 a\r\n2 b\r\n3 c\r\nEND_SYMBOLS\r\nARCS\r\n";
    for (const auto& a : arcs) {
      text += std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]) + "\r\n";
    }
    text += "END_ARCS\r\nNODES\r\nEND_NODES\r\nENDLTS\r\n";
    std::ofstream(dir / "x.lts", std::ios::binary) << text;
    const std::string bin = QUR_BIN_DIR;
    const std::string run = "cd '" + dir.string() + "' && '" + bin + "/qurl2n' x.lts a.agm >/dev/null && '" + bin +
                            "/qurnor' x.lts n.lts >/dev/null && '" + bin + "/qurl2n' n.lts b.agm >/dev/null && '" +
                            bin + "/qurcoma' a.agm b.agm >report; echo $? >code";
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::ifstream code_file(dir / "code");
    int code = -1;
    code_file >> code;
    std::stringstream report;
    report << std::ifstream(dir / "report").rdbuf();
    EXPECT_EQ(code, 0) << text << report.str();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qur
