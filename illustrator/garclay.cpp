// illustrator/garclay.cpp
#include "illustrator/garclay.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "illustrator/gtypes.h"

namespace qur {
namespace {

// Every accepted exchange lowers the node's cost, so the passes settle; a self-loop's two ends see each
// other's port, though, so a bound stops a cycle that a broken invariant could cause.
constexpr long MaxEndExchanges = 1000000;

using EndCost = double (*)(int k, int j, int p);

bool OnGridPoint(std::int32_t x, std::int32_t y) { return x % NodeStep == 0 && y % NodeStep == 0; }

// A point off the grid counts as the border ring around it.
bool Occupied(std::int32_t x, std::int32_t y) {
  // path_cost asks only about points that passed OnGridPoint, so both divisions are exact.
  const std::int32_t cx = x / NodeStep;
  const std::int32_t cy = y / NodeStep;
  if (cx < 0 || cx > GridColumns + 1 || cy < 0 || cy > GridRows + 1) return true;
  return plane[cx][cy] != 0;
}

// Tries to exchange each pair of positions i < j and keeps an exchange that lowers their joint
// cost. cost(k, j, p) is the cost of the end now at position j if it sat at port p, so a is the
// sum after an exchange and b the present one.
void Improve(int k, EndCost cost) {
  const int count = node_tab[k].count;
  long exchanges = 0;
  for (int i = 1; i <= count - 1; ++i) {
    bool swapped = true;
    // An exchange puts another end at i, so the comparisons with all later positions start again
    // until none helps.
    while (swapped) {
      swapped = false;
      for (int j = i + 1; j <= count; ++j) {
        const double a = cost(k, j, i) + cost(k, i, j);
        const double b = cost(k, j, j) + cost(k, i, i);
        // Strictly less: exchanging ends of equal cost would gain nothing and could go on forever.
        if (a < b) {
          swap_ends(k, i, j);
          swapped = true;
          if (++exchanges > MaxEndExchanges) internal_error("Arc ends of a node keep changing places");
        }
      }
    }
  }
}

}  // namespace

void garclay_Init() {}

int sign(std::int32_t value) { return (value > 0) - (value < 0); }

// With port_dy this walks around a square reaching 4 units from the node's centre: port 0 is at
// (4, 0), 8 at (0, 4), 16 at (-4, 0) and 24 at (0, -4). A negative port gives the centre itself,
// and 32 falls on the same point as 0.
std::int16_t port_dx(std::int16_t port) {
  if (port < 0) return 0;
  if (port <= 4) return 4;
  if (port <= 12) return static_cast<std::int16_t>(8 - port);
  if (port <= 20) return -4;
  if (port <= 28) return static_cast<std::int16_t>(port - 24);
  return 4;
}

std::int16_t port_dy(std::int16_t port) {
  if (port < 0) return 0;
  if (port <= 4) return port;
  if (port <= 12) return 4;
  if (port <= 20) return static_cast<std::int16_t>(16 - port);
  if (port <= 28) return -4;
  return static_cast<std::int16_t>(port - 32);
}

std::uint8_t partner_port(int k, int j) { return node_tab[k].ends[j].partner; }

// Walks from one point to the other in unit steps and returns the straight distance plus NodeStep
// for each occupied grid point met exactly on the line. For dx = 4, dy = 2 it visits (1,1), (2,1),
// (3,2), (4,2), with e going 2, 0, 2, 0. Equal points cost 0.
double path_cost(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const std::int32_t dx = x2 - x1;
  const std::int32_t dy = y2 - y1;
  const int sx = sign(dx);
  const int sy = sign(dy);
  const std::int32_t adx = std::abs(dx);
  const std::int32_t ady = std::abs(dy);
  std::int32_t x = x1;
  std::int32_t y = y1;
  std::int32_t e = 0;
  std::int32_t penalty = 0;
  while (x != x2 || y != y2) {
    if (e < 0) {
      y += sy;
      e += adx;
    } else if (e > 0) {
      x += sx;
      e -= ady;
    } else {
      // e is zero only when the point lies exactly on the line, so grid points merely passed close
      // by add nothing. The start point is tested, the end point is not, as the loop stops there.
      if (OnGridPoint(x, y) && Occupied(x, y)) penalty += NodeStep;
      if (dx == 0) {
        y += sy;
      } else if (dy == 0) {
        x += sx;
      } else {
        x += sx;
        y += sy;
        e += adx - ady;
      }
    }
  }
  // The squares are taken in double, as they could overflow 32 bits.
  const double ddx = dx;
  const double ddy = dy;
  return std::sqrt(ddx * ddx + ddy * ddy) + penalty;
}

double port_pair_cost(int x1, int y1, int p1, int x2, int y2, int p2) {
  return path_cost(NodeStep * x1 + port_dx(static_cast<std::int16_t>(p1)),
                   NodeStep * y1 + port_dy(static_cast<std::int16_t>(p1)),
                   NodeStep * x2 + port_dx(static_cast<std::int16_t>(p2)),
                   NodeStep * y2 + port_dy(static_cast<std::int16_t>(p2)));
}

double end_cost(int k, int j, int p) {
  const int o = node_tab[k].ends[j].other;
  // An unconnected end costs nothing at any port, so it gives way whenever a connected end gains
  // by moving.
  if (o == 0) return 0;
  const int q = partner_port(k, j);
  const node_rec& n = node_tab[k];
  // A loop end put at its partner's port would trade places with it: the loop keeps its two ports.
  if (o == k && p == q) return port_pair_cost(n.x, n.y, j, n.x, n.y, q);
  return port_pair_cost(n.x, n.y, p, node_tab[o].x, node_tab[o].y, q);
}

// Ignores which port the partner uses, so the result does not depend on how the other node's ends
// are ordered. Loops and unconnected ends cost 0.
double end_cost_to_centre(int k, int j, int p) {
  const int o = node_tab[k].ends[j].other;
  if (o >= 1 && o != k) {
    return port_pair_cost(node_tab[k].x, node_tab[k].y, p, node_tab[o].x, node_tab[o].y, CentrePort);
  }
  return 0;
}

void swap_ends(int k, int i, int j) {
  if (i == j) return;
  auto& ends = node_tab[k].ends;
  // The two ends of one loop point at each other: after the exchange they still do.
  const bool one_loop = ends[i].other == k && ends[i].partner == j;
  std::swap(ends[i], ends[j]);
  if (one_loop) {
    ends[i].partner = static_cast<std::uint8_t>(j);
    ends[j].partner = static_cast<std::uint8_t>(i);
    return;
  }
  // The far end of each moved arc stores the position of its partner here, so it must be told the
  // new one: an end moved from 3 to 7 has its partner's field set to 7.
  for (int m : {i, j}) {
    const arc_end& e = ends[m];
    if (e.other != 0) node_tab[e.other].ends[e.partner].partner = static_cast<std::uint8_t>(m);
  }
}

void improve_ends(int k) { Improve(k, end_cost); }

void improve_ends_to_centres(int k) { Improve(k, end_cost_to_centre); }

void arc_layout() {
  for (int k = 1; k <= node_cnt; ++k) {
    node_rec& n = node_tab[k];
    // Improve exchanges only positions up to count, so filling the node up to MaxArcEnds lets its
    // arc ends reach every port up to that number.
    while (n.count < MaxArcEnds) {
      ++n.count;
      n.ends[n.count] = arc_end{0, 1, 0, false};
    }
  }
  // The sweeps towards centres come first to give a start that does not depend on the initial
  // ports. The sweeps with real ports follow, repeated because moving one node's ends changes the
  // costs at its neighbours.
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (int k = 1; k <= node_cnt; ++k) improve_ends_to_centres(k);
  }
  for (int sweep = 0; sweep < 4; ++sweep) {
    for (int k = 1; k <= node_cnt; ++k) improve_ends(k);
  }
}

}  // namespace qur
