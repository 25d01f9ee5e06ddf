// illustrator/garclay.h
// Where each arc leaves and enters its nodes: 32 ports on a square round every node, and the
// reordering of each node's end list so that an end's index is its port and the arcs run short and
// clear of occupied grid points. Works on gtypes' node table; owns nothing.
#pragma once
#include <cstdint>

namespace qur {

inline constexpr int NodeStep = 9;    // logical units between the centres of neighbouring cells
inline constexpr int CentrePort = -1;  // a negative port is the node's centre

void garclay_Init();

// Ports
int sign(std::int32_t value);
std::int16_t port_dx(std::int16_t port);
std::int16_t port_dy(std::int16_t port);
std::uint8_t partner_port(int k, int j);

// Costs
double path_cost(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
double port_pair_cost(int x1, int y1, int p1, int x2, int y2, int p2);
double end_cost(int k, int j, int p);
double end_cost_to_centre(int k, int j, int p);

// Reordering
void swap_ends(int k, int i, int j);
void improve_ends(int k);
void improve_ends_to_centres(int k);
void arc_layout();

}  // namespace qur
