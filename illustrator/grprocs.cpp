// illustrator/grprocs.cpp
#include "illustrator/grprocs.h"

#include <array>
#include <cmath>
#include <string>

#include "foundation/util.h"
#include "illustrator/garclay.h"
#include "illustrator/grlow.h"
#include "illustrator/gtypes.h"
#include "lts/bdefine.h"

namespace qur {
namespace {

// Turns the laid-out node table into drawing calls. draw_lts walks the nodes, draws a circle for
// each and follows each outgoing arc end from node centre to port, to partner port, to target
// centre. The pieces of an arc share a current point and a margin kept in the file's state:
// draw_move_to sets them, draw_line_to advances them and draw_arrow_to ends the path. Label
// colours are handed out as arcs are met, so the legend has to come after the arcs.
constexpr int LegendX = 103;
constexpr std::uint8_t CentredCode = 4;       // node numbers
constexpr std::uint8_t RightCentredCode = 7;  // legend lines
constexpr int RootArrowPort = 20;             // the upper left corner

struct State {
  std::int16_t cur_x = 0;
  std::int16_t cur_y = 0;
  std::int16_t cur_margin = 0;
  std::array<std::int16_t, MaxLabel + 1> label_colour{};
  std::int16_t colour_cursor = 8;
};
State g;

bool SkippedColour(std::int16_t c) { return c == 0 || c == 1 || c == 4 || c == 7 || c == 8 || c == 15; }

// The start of a line from the current point towards (x, y), cur_margin pixels away from it.
void MarginStart(std::int16_t x, std::int16_t y, double d, int& sx, int& sy) {
  // Divides by d, so callers first return when the target equals the current point. The margin is
  // in pixels and is added after scaling: margin 10 towards a point straight to the right starts
  // 10 pixels right of the scaled current point.
  const int m = g.cur_margin;
  sx = gr_unit_x * g.cur_x + round_real(m * (x - g.cur_x) / d);
  sy = gr_unit_y * g.cur_y + round_real(m * (y - g.cur_y) / d);
}

void Line(int x1, int y1, int x2, int y2) {
  gr_line(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
          static_cast<std::int16_t>(y2));
}

std::int16_t Logical(int cell) { return static_cast<std::int16_t>(NodeStep * cell); }

}  // namespace

void grprocs_Init() {
  g = State{};
  // Zero is a valid colour index, so the zeroed table must be filled with NoColour or every label
  // would look already coloured.
  g.label_colour.fill(NoColour);
}

double real_distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, so offsets to opposite sides stay
// symmetric.
std::int32_t round_real(double value) { return static_cast<std::int32_t>(std::round(value)); }

void draw_move_to(std::int16_t x, std::int16_t y, std::int16_t margin) {
  g.cur_x = x;
  g.cur_y = y;
  g.cur_margin = margin;
}

void draw_line_to(std::int16_t x, std::int16_t y) {
  // A piece without length is skipped and leaves the margin in force for the next one.
  if (x == g.cur_x && y == g.cur_y) return;
  const double d = real_distance(g.cur_x, g.cur_y, x, y);
  int sx = 0;
  int sy = 0;
  MarginStart(x, y, d, sx, sy);
  Line(sx, sy, gr_unit_x * x, gr_unit_y * y);
  g.cur_x = x;
  g.cur_y = y;
  // The margin only clears the node circle at the start of a path; later pieces must join without
  // a gap.
  g.cur_margin = 0;
}

void draw_arrow_to(std::int16_t x, std::int16_t y, std::int16_t r) {
  if (x == g.cur_x && y == g.cur_y) return;
  const double d = real_distance(g.cur_x, g.cur_y, x, y);
  const double f = 1 / d;
  // The tip stops r pixels short of the target centre, on the edge of its circle.
  const int tip_x = gr_unit_x * x + round_real(r * (g.cur_x - x) * f);
  const int tip_y = gr_unit_y * y + round_real(r * (g.cur_y - y) * f);
  int sx = 0;
  int sy = 0;
  MarginStart(x, y, d, sx, sy);
  Line(sx, sy, tip_x, tip_y);
  // Three times the unit vector back along the arrow. Each barb goes 9 pixels back and 3 sideways:
  // for an arrow pointing right, (ax, ay) is (-3, 0) and the barbs end at (-9, 3) and (-9, -3)
  // from the tip.
  const double ax = 3 * f * (g.cur_x - x);
  const double ay = 3 * f * (g.cur_y - y);
  Line(tip_x, tip_y, tip_x + round_real(3 * ax + ay), tip_y + round_real(3 * ay - ax));
  Line(tip_x, tip_y, tip_x + round_real(3 * ax - ay), tip_y + round_real(3 * ay + ax));
}

void draw_node(int x, int y, std::int16_t r, int k) {
  gr_circle(Logical(x), Logical(y), r);
  std::string text;
  // File numbers win when both settings are on.
  if (show_file_numbers) {
    text = IntToStr(orig_id[k]);
  } else if (show_numbers) {
    text = IntToStr(k);
  }
  gr_text(Logical(x), Logical(y), text, CentredCode);
}

std::int16_t label_colour_of(std::uint16_t label) {
  // A reference into the table, so the assignments below also record the choice for later arcs and
  // the legend.
  std::int16_t& colour = g.label_colour[label];
  if (colour != NoColour) return colour;
  if (label == 0) return colour = NodeColour;
  return colour = next_label_colour(g.colour_cursor, gr_max_color());
}

std::int16_t next_label_colour(std::int16_t& cursor, std::int16_t max) {
  // Below 2 every candidate is a skipped colour: such a screen draws every label in its highest colour.
  if (max < 2) return max;
  do {
    // Steps through 1..max and wraps. With max 15 and the cursor at 8 the results are 9 to 14,
    // then 2, 3, 5, 6, then 9 again. Colour 2 is never skipped, so the loop ends for any max of 2
    // or more.
    cursor = static_cast<std::int16_t>(cursor % max + 1);
  } while (SkippedColour(cursor));
  return cursor;
}

void draw_lts() {
  gr_open();
  gr_clear();
  const std::int16_t r = show_numbers || show_file_numbers ? 10 : 5;
  gr_set_color(NodeColour);
  // Forgetting the colours and restarting the cursor gives the same table the same colours each
  // time, and keeps labels of an earlier drawing out of the legend.
  g.label_colour.fill(NoColour);
  g.colour_cursor = 8;
  for (int k = 1; k <= node_cnt; ++k) {
    const node_rec& n = node_tab[k];
    gr_set_color(NodeColour);
    draw_node(n.x, n.y, r, k);
    for (int j = 1; j <= n.count; ++j) {
      const arc_end& e = n.ends[j];
      // An arc has an end at both of its nodes; drawing from the outgoing one draws it once.
      if (e.other == 0 || e.incoming) continue;
      gr_set_color(label_colour_of(e.label));
      const node_rec& o = node_tab[e.other];
      const auto port = static_cast<std::int16_t>(j);
      const auto p = static_cast<std::int16_t>(partner_port(k, j));
      draw_move_to(Logical(n.x), Logical(n.y), r);
      draw_line_to(static_cast<std::int16_t>(Logical(n.x) + port_dx(port)),
                   static_cast<std::int16_t>(Logical(n.y) + port_dy(port)));
      draw_line_to(static_cast<std::int16_t>(Logical(o.x) + port_dx(p)),
                   static_cast<std::int16_t>(Logical(o.y) + port_dy(p)));
      draw_arrow_to(Logical(o.x), Logical(o.y), r);
      // After the last arc this also leaves the node colour set for the root arrow.
      gr_set_color(NodeColour);
    }
  }
  const node_rec& root = node_tab[1];
  // Starts one and a half port offsets from the root's centre, outside its ring of ports, with no
  // margin.
  draw_move_to(static_cast<std::int16_t>(Logical(root.x) + (3 * port_dx(RootArrowPort)) / 2),
               static_cast<std::int16_t>(Logical(root.y) + (3 * port_dy(RootArrowPort)) / 2), 0);
  draw_arrow_to(Logical(root.x), Logical(root.y), r);
  if (lts_graph != nullptr) {
    std::int16_t y = 0;
    for (int l = 0; l <= MaxLabel; ++l) {
      // Only labels met on a drawn arc get a legend line, in order of label number and two units
      // apart.
      if (g.label_colour[l] == NoColour) continue;
      y = static_cast<std::int16_t>(y + 2);
      gr_set_color(g.label_colour[l]);
      gr_text(LegendX, y, (*lts_graph->SymbolTable)[l] + ":" + PadLeft(IntToStr(l), 2), RightCentredCode);
    }
  }
  gr_wait();
  gr_close();
}

void layout_arcs() { arc_layout(); }

}  // namespace qur
