// illustrator/glayout.cpp
#include "illustrator/glayout.h"

#include <utility>

#include "foundation/console.h"
#include "foundation/util.h"
#include "illustrator/grprocs.h"
#include "illustrator/gtypes.h"

namespace qur {

// Searches for node positions on the grid that give a low sum of squared arc lengths.
// search_layout places the nodes, improves them by swaps, then repeats random shaking with local
// descent and keeps the cheapest plane. During the search plane (cell to node) and the x, y in
// node_tab (node to cell) describe the same placement, and move_node and swap_node update both.
// Those two leave total_price alone: the caller adds the cost it computed before the change, and
// check_total_price compares that running sum with a full recount at the end.
std::int32_t best_price = 0;
bool root_free_x = true;
bool root_free_y = true;

namespace {

constexpr int Root = 1;
constexpr int RingCells = 36;       // cells on the outer ring of the grid
constexpr int TriesPerThreshold = 20;
constexpr int CountdownPerNode = 5;

struct State {
  std::uint32_t random = 0;
};
State g;

// The root may not stand in (x, y) while it is frozen to the leftmost column or the top row.
bool RootForbids(int x, int y) { return (!root_free_x && x != 1) || (!root_free_y && y != 1); }

bool RootForbidsCellOf(int k) { return RootForbids(node_tab[k].x, node_tab[k].y); }

const int Neighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

}  // namespace

void glayout_Init() {
  best_price = 0;
  root_free_x = true;
  root_free_y = true;
  g = State{};
}

std::uint32_t RandomState() { return g.random; }

// The state wraps modulo 2^32, and the high half of state times n is below n without a division.
// From state 0 the first step gives 1, so R(20) returns 20 >> 32 = 0.
std::uint32_t R(std::uint32_t n) {
  g.random = g.random * 134775813U + 1U;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(g.random) * n) >> 32);
}

std::int32_t sq_dist(int x1, int y1, int x2, int y2) {
  const std::int32_t dx = x2 - x1;
  const std::int32_t dy = y2 - y1;
  return dx * dx + dy * dy;
}

std::int32_t len_change(int x1, int y1, int x2, int y2, int x1n, int y1n, int x2n, int y2n) {
  return sq_dist(x1n, y1n, x2n, y2n) - sq_dist(x1, y1, x2, y2);
}

std::int32_t move_cost(int k, int x, int y) {
  const node_rec& n = node_tab[k];
  std::int32_t cost = 0;
  for (int j = 1; j <= n.count; ++j) {
    const int o = n.ends[j].other;
    // A self-loop travels with its node and keeps length 0; measured against the node's old
    // position it would add a false cost.
    if (o == k) continue;
    const node_rec& other = node_tab[o];
    cost += len_change(n.x, n.y, other.x, other.y, x, y, other.x, other.y);
  }
  return cost;
}

std::int32_t swap_cost(int a, int b) {
  const node_rec& na = node_tab[a];
  const node_rec& nb = node_tab[b];
  std::int32_t cost = 0;
  for (int j = 1; j <= na.count; ++j) {
    const int o = na.ends[j].other;
    // An arc between a and b is as long after the exchange as before, so both loops leave it out.
    if (o == a || o == b) continue;
    cost += len_change(na.x, na.y, node_tab[o].x, node_tab[o].y, nb.x, nb.y, node_tab[o].x, node_tab[o].y);
  }
  for (int j = 1; j <= nb.count; ++j) {
    const int o = nb.ends[j].other;
    if (o == a || o == b) continue;
    cost += len_change(nb.x, nb.y, node_tab[o].x, node_tab[o].y, na.x, na.y, node_tab[o].x, node_tab[o].y);
  }
  return cost;
}

std::int32_t compute_total_price() {
  std::int32_t total = 0;
  for (int i = 1; i <= node_cnt; ++i) {
    const node_rec& n = node_tab[i];
    for (int j = 1; j <= n.count; ++j) {
      // An arc stands in the end lists of both its nodes; taking the outgoing end alone counts it
      // once.
      if (n.ends[j].incoming) continue;
      const node_rec& o = node_tab[n.ends[j].other];
      total += sq_dist(n.x, n.y, o.x, o.y);
    }
  }
  return total;
}

void check_total_price(std::int32_t expected) {
  const std::int32_t computed = compute_total_price();
  if (computed == expected) return;
  ConsoleLine("");
  ConsoleLine("Expected total price:" + PadLeft(IntToStr(expected), 4));
  ConsoleLine("");
  ConsoleLine("Computed total price:" + PadLeft(IntToStr(computed), 4));
  internal_error("Wrong total cost");
}

void move_node(int k, int x, int y) {
  if (plane[x][y] > 0) internal_error("Moving to a non-empty place");
  if (plane[x][y] == BorderCell) internal_error("Moving out from the plane");
  if (k == Root && x != 1 && !root_free_x) internal_error("Trying to move root along x-axis (\"move_node\")");
  if (k == Root && y != 1 && !root_free_y) internal_error("Trying to move root along y-axis (\"move_node\")");
  node_rec& n = node_tab[k];
  plane[x][y] = static_cast<std::int8_t>(k);
  plane[n.x][n.y] = 0;
  n.x = static_cast<std::uint8_t>(x);
  n.y = static_cast<std::uint8_t>(y);
}

void swap_node(int a, int b) {
  node_rec& na = node_tab[a];
  node_rec& nb = node_tab[b];
  if (a == Root || b == Root) {
    if (!root_free_x && (na.x != 1 || nb.x != 1)) internal_error("Trying to move root along x-axis (\"swap_node\")");
    if (!root_free_y && (na.y != 1 || nb.y != 1)) internal_error("Trying to move root along y-axis (\"swap_node\")");
  }
  // The cells are written while na and nb still hold the old coordinates; after the swaps below,
  // these lines would put both ids back where they were.
  plane[na.x][na.y] = static_cast<std::int8_t>(b);
  plane[nb.x][nb.y] = static_cast<std::int8_t>(a);
  std::swap(na.x, nb.x);
  std::swap(na.y, nb.y);
}

// Takes the first improving partner for b and then tries b again, moving on only when no partner
// helps. last is the node of the latest gain, so the pass ends once b comes round to it with no
// gain in between. Only i > b is tried because swapping is symmetric, and since Root is 1, i is
// never the root.
void swap_pass() {
  int b = 1;
  int last = 1;
  std::int32_t d = 0;
  do {
    for (int i = b + 1; i <= node_cnt; ++i) {
      d = b == Root && RootForbidsCellOf(i) ? 0 : swap_cost(b, i);
      if (d < 0) {
        swap_node(b, i);
        total_price += d;
        last = b;
        break;
      }
    }
    if (d >= 0) b = b % node_cnt + 1;
  } while (!(b == last && d >= 0));
}

void move_pass() {
  int b = 1;
  int last = 1;
  std::int32_t best = 0;
  do {
    best = 0;
    int best_x = 0;
    int best_y = 0;
    const int x = node_tab[b].x;
    const int y = node_tab[b].y;
    for (const auto& step : Neighbours) {
      const int nx = x + step[0];
      const int ny = y + step[1];
      // Nonzero covers both occupied cells and the border, so a node in column 1 may look at
      // column 0 without leaving the grid.
      if (plane[nx][ny] != 0) continue;
      if (b == Root && RootForbids(nx, ny)) continue;
      const std::int32_t cost = move_cost(b, nx, ny);
      if (cost < best) {
        best = cost;
        best_x = nx;
        best_y = ny;
      }
    }
    if (best < 0) {
      move_node(b, best_x, best_y);
      total_price += best;
      last = b;
    } else {
      b = b % node_cnt + 1;
    }
  } while (!(b == last && best >= 0));
}

// Moves can open new swaps and the reverse, so both passes repeat until neither gains. Each
// accepted change lowers an integer sum of squares, so this ends.
void local_opt() {
  std::int32_t before = 0;
  do {
    before = total_price;
    swap_pass();
    move_pass();
  } while (total_price != before);
}

// A change is accepted when its cost is below t, so at t = 3 the layout may get worse by up to 2,
// while at t = 0 only real gains pass. Rejected or impossible attempts use up a try as well.
void shake(std::int32_t threshold) {
  for (std::int32_t t = threshold; t >= 0; --t) {
    for (int attempt = 0; attempt < TriesPerThreshold; ++attempt) {
      int c = static_cast<int>(R(node_cnt)) + 1;
      if (R(2) == 1) {
        int f = static_cast<int>(R(node_cnt)) + 1;
        if (f == c) continue;
        // With the smaller id in c, the root can only be c, and one test covers it.
        if (c > f) std::swap(c, f);
        if (c == Root && RootForbidsCellOf(f)) continue;
        const std::int32_t cost = swap_cost(c, f);
        if (cost < t) {
          swap_node(c, f);
          total_price += cost;
        }
      } else {
        const int x = node_tab[c].x + static_cast<int>(R(3)) - 1;
        const int y = node_tab[c].y + static_cast<int>(R(3)) - 1;
        if (c == Root && RootForbids(x, y)) continue;
        if (plane[x][y] != 0) continue;
        const std::int32_t cost = move_cost(c, x, y);
        if (cost < t) {
          move_node(c, x, y);
          total_price += cost;
        }
      }
    }
  }
}

void place_start() {
  for (int x = 0; x <= GridColumns + 1; ++x) {
    for (int y = 0; y <= GridRows + 1; ++y) {
      const bool border = x == 0 || y == 0 || x == GridColumns + 1 || y == GridRows + 1;
      plane[x][y] = border ? BorderCell : 0;
    }
  }
  const int a = node_cnt <= RingCells ? RingCells : node_cnt;
  int wx = 1;
  int wy = 1;
  int dx = 0;
  int dy = 1;
  int p = 1;
  plane[1][1] = Root;
  node_tab[Root].x = 1;
  node_tab[Root].y = 1;
  for (int j = 2; j <= node_cnt; ++j) {
    // Spreads up to 36 nodes evenly over the ring. For 4 nodes q is 10, 19 and 28, which puts
    // nodes 2 to 4 at (2,9), (11,9) and (10,1). With more than 36 nodes a equals node_cnt, so q =
    // j and the walk fills consecutive cells, turning inwards wherever it meets the border or a
    // placed node.
    const int q = ((j - 1) * a) / node_cnt + 1;
    while (p < q) {
      if (plane[wx + dx][wy + dy] != 0) {
        const int turned = dy;
        dy = -dx;
        dx = turned;
      } else {
        wx += dx;
        wy += dy;
        ++p;
      }
    }
    plane[wx][wy] = static_cast<std::int8_t>(j);
    node_tab[j].x = static_cast<std::uint8_t>(wx);
    node_tab[j].y = static_cast<std::uint8_t>(wy);
  }
}

void search_layout() {
  place_start();
  total_price = compute_total_price();
  ConsoleWrite("Start cost " + IntToStr(total_price) + " Initial permutation ");
  ConsoleFlush();
  swap_pass();
  ConsoleLine(IntToStr(total_price));
  best_price = total_price;
  best_plane = plane;
  ConsoleLine("Trying to find a good layout ...");
  for (std::int32_t n = CountdownPerNode * node_cnt; n >= 0; --n) {
    ConsoleWrite(PadLeft(IntToStr(n), 5) + " \r");
    ConsoleFlush();
    // The threshold falls from 10 to 0: with 20 nodes, n = 100 gives 10, n = 99 gives 9, and n
    // below 10 gives 0.
    shake((2 * n) / node_cnt);
    if (total_price < best_price) {
      local_opt();
      best_price = total_price;
      best_plane = plane;
    }
  }
  plane = best_plane;
  total_price = best_price;
  for (int x = 1; x <= GridColumns; ++x) {
    for (int y = 1; y <= GridRows; ++y) {
      const int k = plane[x][y];
      // Only the plane was saved with the best cost, so the node coordinates are rebuilt from it
      // before any cost is computed again.
      if (k <= 0) continue;
      node_tab[k].x = static_cast<std::uint8_t>(x);
      node_tab[k].y = static_cast<std::uint8_t>(y);
    }
  }
  local_opt();
  check_total_price(total_price);
}

void find_layout() {
  search_layout();
  layout_arcs();
  draw_lts();
}

}  // namespace qur
