// tests/illustrator/garclay_test.cpp
#include "illustrator/garclay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "illustrator/gtypes.h"
#include "tests/illustrator/illu_support.h"

namespace qur {
namespace {

using test::IlluTest;

// Checks how arc ends are placed on the ports round a node: the port offsets, the cost of a
// straight path, the exchange of two ends, and a whole arc_layout run. The fixture draws the
// border into the plane before a test places nodes, because path costs read that plane. Tests
// build the node table by hand, and those that run arc_layout set node_cnt first. After ends have
// moved, ExpectPartnersAgree checks that the two ends of an arc still point at each other.
class garclay : public IlluTest {
 protected:
  void SetUp() override {
    IlluTest::SetUp();
    test::BorderPlane();
  }
};

TEST_F(garclay, PortTableCornersAndCentre) {
  struct Case {
    int port, dx, dy;
  };
  // Ports run round a square that reaches 4 steps from the centre: 4, 12, 20 and 28 are its
  // corners, 16 and 32 the middles of two opposite sides. Port -1 stands for the centre itself,
  // offset (0, 0).
  const Case cases[] = {{1, 4, 1},   {4, 4, 4},   {5, 3, 4},    {12, -4, 4}, {13, -4, 3}, {16, -4, 0},
                        {20, -4, -4}, {21, -3, -4}, {28, 4, -4}, {29, 4, -3}, {32, 4, 0},  {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(port_dx(static_cast<std::int16_t>(c.port)), c.dx);
    EXPECT_EQ(port_dy(static_cast<std::int16_t>(c.port)), c.dy);
  }
}

TEST_F(garclay, PathCostIsLengthPlusNineForEachOccupiedGridPointLookedAt) {
  test::PlaceNode(1, 2, 2);  // centre (18, 18)
  test::PlaceNode(2, 4, 2);  // centre (36, 18)
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    double want;
  };
  // Only points whose two coordinates are multiples of 9 can cost extra. The steep pair shows the
  // rounding limit: at y = 18 the first line is at x = 18 and hits the centre, the second is at
  // 18.5 and must not count. Border cells count as occupied, so (0, 9) adds 9.
  const Case cases[] = {
      {"across its own centre", 14, 18, 22, 18, 8 + 9},
      {"horizontal across two centres", 14, 18, 40, 18, 26 + 9 + 9},
      {"ends on a centre, which is not looked at", 14, 18, 18, 18, 4},
      {"starts on a centre", 18, 18, 22, 18, 4 + 9},
      {"vertical across a free centre", 27, 14, 27, 22, 8},
      {"vertical across a centre", 36, 14, 36, 22, 8 + 9},
      {"diagonal across a centre", 14, 14, 22, 22, std::sqrt(128.0) + 9},
      {"steep line whose walk meets a centre", 17, 14, 19, 22, std::sqrt(68.0) + 9},
      {"steep line whose walk passes beside a centre", 17, 14, 20, 22, std::sqrt(73.0)},
      {"along the border ring", 0, 4, 0, 14, 10 + 9},
      {"no step", 5, 5, 5, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(path_cost(c.x1, c.y1, c.x2, c.y2), c.want);
  }
}

TEST_F(garclay, SwapEndsKeepsPartnersIncludingOneLoopsTwoEnds) {
  test::PlaceNode(1, 2, 2);
  test::PlaceNode(2, 3, 2);
  test::AddTestArc(1, 2, 1);  // 1: end 1
  test::AddTestArc(1, 1, 2);  // 1: ends 2, 3
  test::AddTestArc(2, 1, 3);  // 1: end 4
  struct Swap {
    int i, j;
  };
  // The swaps build on each other. {3, 4} parts the loop's ends to 2 and 4, {1, 2} moves one to 1,
  // and {4, 1} then exchanges the loop's own two ends, where each partner index names the other
  // slot.
  const Swap swaps[] = {{1, 4}, {2, 3}, {3, 4}, {1, 2}, {2, 2}, {4, 1}};
  for (const Swap& s : swaps) {
    SCOPED_TRACE(std::to_string(s.i) + "<->" + std::to_string(s.j));
    swap_ends(1, s.i, s.j);
    test::ExpectPartnersAgree();
  }
}

TEST_F(garclay, NeighboursInOneRowMeetAtFacingPorts) {
  test::PlaceNode(1, 3, 4);
  test::PlaceNode(2, 4, 4);
  node_cnt = 2;
  test::AddTestArc(1, 2, 1);
  arc_layout();
  // After the layout the count covers all 32 ports; a free port has other == 0.
  EXPECT_EQ(node_tab[1].count, 32);
  EXPECT_EQ(node_tab[2].count, 32);
  // The centres lie at x = 27 and 36, so port 32 at 31 and port 16 at 32 are one step apart.
  EXPECT_EQ(node_tab[1].ends[32].other, 2);
  EXPECT_EQ(partner_port(1, 32), 16);
  EXPECT_EQ(node_tab[2].ends[16].other, 1);
  test::ExpectPartnersAgree();
}

TEST_F(garclay, LoopEndsNeverChangePlacesWithEachOther) {
  // The loop's two ends at ports 1 and 2: exchanging them costs the same path, so it is no gain.
  test::PlaceNode(1, 5, 5);
  test::AddTestArc(1, 1, 1);
  EXPECT_EQ(end_cost(1, 2, 1), end_cost(1, 2, 2));
  EXPECT_EQ(end_cost_to_centre(1, 1, 7), 0);
  arc_layout();
  test::ExpectPartnersAgree();
  int loop_ends = 0;
  for (int j = 1; j <= 32; ++j) loop_ends += node_tab[1].ends[j].other == 1;
  EXPECT_EQ(loop_ends, 2);
}

TEST_F(garclay, LayoutOfARingKeepsPartnersAndEveryEnd) {
  const int cells[][2] = {{1, 1}, {2, 9}, {11, 9}, {10, 1}};
  for (int k = 1; k <= 4; ++k) test::PlaceNode(k, cells[k - 1][0], cells[k - 1][1]);
  node_cnt = 4;
  for (int k = 1; k <= 4; ++k) test::AddTestArc(k, k % 4 + 1, k);
  // A fifth arc, across the ring, gives nodes 1 and 3 three ends each; five arcs make the ten ends
  // counted below.
  test::AddTestArc(1, 3, 5);
  arc_layout();
  test::ExpectPartnersAgree();
  int ends = 0;
  for (int k = 1; k <= 4; ++k) {
    for (int j = 1; j <= 32; ++j) ends += node_tab[k].ends[j].other != 0;
  }
  EXPECT_EQ(ends, 10);
}

}  // namespace
}  // namespace qur
