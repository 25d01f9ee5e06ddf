// tests/illustrator/glayout_test.cpp
#include "illustrator/glayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "illustrator/gload.h"
#include "illustrator/gtypes.h"
#include "tests/illustrator/illu_support.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using Cell = std::pair<int, int>;
using test::IlluTest;

// Checks the random generator, the starting cells, and the search that moves nodes over the plane
// to lower the sum of squared arc lengths. Ring answers make_ring's question, place_start or the
// search then gives the nodes cells, and CellOf reads the result. The tables, the plane,
// total_price and the root's freedom flags are global, so loops that build a new layout call
// illustrator_Init first. A test that runs swap_pass directly must place the nodes and set
// total_price beforehand.
class glayout : public IlluTest {
 protected:
  void Ring(int n) {
    Answer(std::to_string(n) + "\n");
    test::CaptureLines([] { make_ring(); });
  }
  static Cell CellOf(int k) { return {node_tab[k].x, node_tab[k].y}; }
  static Lines Search() { return test::CaptureLines([] { search_layout(); }); }
};

TEST_F(glayout, GeneratorStartsAtZero) {
  // These are the states after each draw. They follow state * 134775813 + 1 modulo 2^32, and a
  // draw is state * limit / 2^32 rounded down: 3698175007 * 3 / 2^32 is about 2.58, so R(3) gives
  // 2.
  const std::uint32_t states[] = {1, 134775814, 3698175007U, 870078620};
  const std::uint32_t draws[] = {0, 0, 2, 0};  // R(4), R(2), R(3), R(3)
  const std::uint32_t below[] = {4, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(R(below[i]), draws[i]);
    EXPECT_EQ(RandomState(), states[i]);
  }
}

TEST_F(glayout, StartCellsSpreadOverTheRingThenSpiralInwards) {
  struct Case {
    int n;
    std::vector<std::pair<int, Cell>> cells;  // node, cell
  };
  // The usable plane is 11 by 9, so its outer ring has 36 cells. Fewer nodes are spread evenly:
  // with 4, node 2 takes ring position 10, the cell (2, 9) that node 10 has among 36. Further
  // nodes fill the inner rings of 28, 20, 12 and 3 cells, which start at nodes 37, 65, 85 and 97.
  const Case cases[] = {
      {4, {{1, {1, 1}}, {2, {2, 9}}, {3, {11, 9}}, {4, {10, 1}}}},
      {36, {{2, {1, 2}}, {9, {1, 9}}, {10, {2, 9}}, {19, {11, 9}}, {27, {11, 1}}, {36, {2, 1}}}},
      {37, {{36, {2, 1}}, {37, {2, 2}}}},
      {99, {{37, {2, 2}}, {65, {3, 3}}, {97, {5, 5}}, {98, {6, 5}}, {99, {7, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    illustrator_Init();
    node_cnt = static_cast<std::uint8_t>(c.n);
    place_start();
    for (const auto& [k, cell] : c.cells) EXPECT_EQ(CellOf(k), cell) << "node " << k;
    // A set drops duplicates, so a size below n would mean that two nodes share a cell.
    std::set<Cell> taken;
    for (int k = 1; k <= c.n; ++k) {
      taken.insert(CellOf(k));
      EXPECT_EQ(plane[node_tab[k].x][node_tab[k].y], k);
    }
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(c.n));
    EXPECT_EQ(plane[0][5], BorderCell);
    EXPECT_EQ(plane[12][10], BorderCell);
  }
}

TEST_F(glayout, RingOfFourStartsAt292AndNoSwapImprovesIt) {
  Ring(4);
  place_start();
  // swap_pass works on the running total, so it has to be set first. The sides of the ring cost 65
  // + 81 + 65 + 81 = 292.
  total_price = compute_total_price();
  EXPECT_EQ(total_price, 292);
  swap_pass();
  EXPECT_EQ(total_price, 292);
  EXPECT_EQ(CellOf(1), Cell(1, 1));
  // The first try: c = 1, a move to (x + 1, y - 1), the border cell (2, 0); nothing changes.
  EXPECT_EQ(plane[2][0], BorderCell);
}

TEST_F(glayout, RingOfFourEndsAsASquareWhereTheRootRulesAllow) {
  struct Case {
    const char* name;
    bool free_x, free_y;
    std::vector<Cell> cells;
  };
  // Node 1 is the root. With x locked it stays in column 1, with y locked in row 1, and with both
  // locked at its starting cell (1, 1).
  const Case cases[] = {
      {"free", true, true, {{6, 4}, {7, 4}, {7, 5}, {6, 5}}},
      {"X", false, true, {{1, 3}, {2, 3}, {2, 4}, {1, 4}}},
      {"Y", true, false, {{8, 1}, {7, 1}, {7, 2}, {8, 2}}},
      {"XY", false, false, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    illustrator_Init();
    Ring(4);
    root_free_x = c.free_x;
    root_free_y = c.free_y;
    Search();
    // Four arcs of length 1 are the least a ring of four can cost on the grid.
    EXPECT_EQ(total_price, 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(CellOf(k), c.cells[k - 1]) << "node " << k;
  }
}

TEST_F(glayout, OneNodeStaysAtTheCorner) {
  // The single arc is a loop of length 0, so the search has nothing to gain.
  Ring(1);
  Search();
  EXPECT_EQ(total_price, 0);
  EXPECT_EQ(CellOf(1), Cell(1, 1));
}

TEST_F(glayout, CostsLeaveOutLoopsAndArcsBetweenTheSwappedPair) {
  test::BorderPlane();
  node_cnt = 3;
  test::PlaceNode(1, 1, 1);
  test::PlaceNode(2, 4, 1);
  test::PlaceNode(3, 1, 5);
  test::AddTestArc(1, 2);
  test::AddTestArc(2, 3);
  test::AddTestArc(2, 2);
  test::AddTestArc(1, 2);
  // Both arcs from 1 to 2 cost 9 and the arc from 2 to 3 costs 9 + 16 = 25; the loop on 2 adds
  // nothing.
  EXPECT_EQ(compute_total_price(), 9 + 25 + 9);
  // A move cost is the new price minus the old one, so a gain is negative: 14 - 43 = -29 here.
  EXPECT_EQ(move_cost(2, 2, 2), (1 + 1) * 2 + 10 - (9 * 2 + 25));
  // 1 to (4, 1): its two arcs to 2 keep their length; 2 to (1, 1): its arc to 3 goes from 25 to 16.
  EXPECT_EQ(swap_cost(1, 2), -9);
  swap_node(1, 2);
  EXPECT_EQ(plane[1][1], 2);
  EXPECT_EQ(plane[4][1], 1);
  EXPECT_EQ(compute_total_price(), 43 - 9);
}

TEST_F(glayout, BrokenInvariantsEndThroughTheInternalError) {
  test::BorderPlane();
  node_cnt = 2;
  test::PlaceNode(1, 1, 1);
  test::PlaceNode(2, 3, 3);
  total_price = 0;
  test::AddTestArc(1, 2);
  struct Case {
    const char* name;
    bool free_x, free_y;
    void (*change)();
    const char* message;
  };
  // The cases share one table, so a refused call must halt before it changes anything. The two
  // swaps name the root once as the second and once as the first argument, since both positions
  // have to be checked.
  const Case cases[] = {
      {"occupied", true, true, [] { move_node(1, 3, 3); }, "Moving to a non-empty place"},
      {"border", true, true, [] { move_node(1, 0, 1); }, "Moving out from the plane"},
      {"root x move", false, true, [] { move_node(1, 2, 1); }, "Trying to move root along x-axis (\"move_node\")"},
      {"root y move", true, false, [] { move_node(1, 1, 2); }, "Trying to move root along y-axis (\"move_node\")"},
      {"root x swap", false, true, [] { swap_node(2, 1); }, "Trying to move root along x-axis (\"swap_node\")"},
      {"root y swap", true, false, [] { swap_node(1, 2); }, "Trying to move root along y-axis (\"swap_node\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root_free_x = c.free_x;
    root_free_y = c.free_y;
    test::Halted h = test::RunToHalt(c.change);
    EXPECT_EQ(h.exit_code, 1);
    EXPECT_EQ(h.lines, (Lines{"", std::string("!!! INTERNAL ERROR: ") + c.message}));
  }
  // The computed 8 is (3 - 1)^2 + (3 - 1)^2, which also shows that both nodes are still in their
  // first cells after the refused moves.
  test::Halted h = test::RunToHalt([] { check_total_price(7); });
  EXPECT_EQ(h.exit_code, 1);
  EXPECT_EQ(h.lines, (Lines{"", "Expected total price:   7", "", "Computed total price:   8", "",
                            "!!! INTERNAL ERROR: Wrong total cost"}));
}

}  // namespace
}  // namespace qur
