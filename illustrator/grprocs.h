// illustrator/grprocs.h
// The picture of a laid-out node table: nodes as circles, arcs as three straight pieces in the colour
// of their label with an arrowhead, an arrow into the root and a legend of the labels. The only user of
// the drawing interface. Owns the current point of the arc drawing and the label colours of a drawing.
#pragma once
#include <cstdint>

namespace qur {

inline constexpr std::int16_t NodeColour = 7;  // nodes, the root arrow and the invisible label
inline constexpr std::int16_t NoColour = -1;   // a label not drawn yet

void grprocs_Init();

// Geometry
double real_distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
std::int32_t round_real(double value);

// Drawing
void draw_move_to(std::int16_t x, std::int16_t y, std::int16_t margin);
void draw_line_to(std::int16_t x, std::int16_t y);
void draw_arrow_to(std::int16_t x, std::int16_t y, std::int16_t r);
void draw_node(int x, int y, std::int16_t r, int k);
// The colour of a label, given to it when the drawing first meets it.
std::int16_t label_colour_of(std::uint16_t label);
// The colour after the cursor that no node or background uses, for a screen whose highest index is max.
std::int16_t next_label_colour(std::int16_t& cursor, std::int16_t max);
void draw_lts();
void layout_arcs();

}  // namespace qur
