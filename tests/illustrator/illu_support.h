// tests/illustrator/illu_support.h
// What the illustrator tests share: LTS file texts, the partner invariant of the node table, answers
// on the input, and node tables placed by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/halt.h"
#include "illustrator/grlowx11.h"
#include "illustrator/gtypes.h"
#include "illustrator/illustrator.h"

namespace qur::test {

class IlluTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramPath("/usr/bin/qurillu");
    illustrator_Init();
    GrForceFile(true);
  }
  void TearDown() override {
    SetInputStream(nullptr);
    if (input_ != nullptr) std::fclose(input_);
  }
  // What the user answers, line by line.
  void Answer(const std::string& text) {
    answers_ = text;
    input_ = fmemopen(answers_.data(), answers_.size(), "r");
    SetInputStream(input_);
  }

 private:
  std::string answers_;
  std::FILE* input_ = nullptr;
};

inline std::string LtsText(int nodes, int arcs, int root, const std::string& arc_lines,
                           const std::string& symbols = "") {
  return "LTS |B|\nNODE_COUNT |" + std::to_string(nodes) + "|\nARC_COUNT |" + std::to_string(arcs) +
         "|\nROOT |" + std::to_string(root) + "|\nEND_HEADER\nSYMBOLS\n" + symbols + "END_SYMBOLS\nARCS\n" +
         arc_lines + "END_ARCS\nNODES\nEND_NODES\nENDLTS\n";
}

// Every end points at an end of the same arc that points back, with the same label and the other direction.
inline void ExpectPartnersAgree() {
  for (int k = 1; k <= node_cnt; ++k) {
    for (int a = 1; a <= node_tab[k].count; ++a) {
      const arc_end& e = node_tab[k].ends[a];
      if (e.other == 0) continue;
      SCOPED_TRACE("node " + std::to_string(k) + " end " + std::to_string(a));
      ASSERT_GE(e.partner, 1);
      ASSERT_LE(e.partner, node_tab[e.other].count);
      const arc_end& f = node_tab[e.other].ends[e.partner];
      EXPECT_EQ(f.other, k);
      EXPECT_EQ(f.partner, a);
      EXPECT_EQ(f.label, e.label);
      EXPECT_NE(f.incoming, e.incoming);
    }
  }
}

// Places node k in cell (x, y) of a plane whose border ring is set.
inline void PlaceNode(int k, int x, int y) {
  node_tab[k].x = static_cast<std::uint8_t>(x);
  node_tab[k].y = static_cast<std::uint8_t>(y);
  plane[x][y] = static_cast<std::int8_t>(k);
}

inline void BorderPlane() {
  for (int x = 0; x <= GridColumns + 1; ++x) {
    for (int y = 0; y <= GridRows + 1; ++y) {
      const bool border = x == 0 || y == 0 || x == GridColumns + 1 || y == GridRows + 1;
      plane[x][y] = border ? BorderCell : 0;
    }
  }
}

// An arc from s to t in a hand-made table, both ends appended.
inline void AddTestArc(int s, int t, int label = 0) {
  node_rec& from = node_tab[s];
  const int a = ++from.count;
  from.ends[a] = arc_end{static_cast<std::uint8_t>(t), 0, static_cast<std::uint16_t>(label), false};
  node_rec& to = node_tab[t];
  const int b = ++to.count;
  to.ends[b] = arc_end{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(a),
                       static_cast<std::uint16_t>(label), true};
  node_tab[s].ends[a].partner = static_cast<std::uint8_t>(b);
}

}  // namespace qur::test
