// illustrator/glayout.h
// Places the nodes of the node table on the 11 x 9 grid so that arcs are short: a fixed start on the
// grid's outer ring, greedy swap and move passes, and a random perturbation under a falling threshold
// from a generator that always starts at 0. Owns the generator and the best cost found.
#pragma once
#include <cstdint>

namespace qur {


extern std::int32_t best_price;
extern bool root_free_x;
extern bool root_free_y;

void glayout_Init();

// Random numbers
std::uint32_t RandomState();
std::uint32_t R(std::uint32_t n);  // one step, then a value in 0..n-1

// Costs
std::int32_t sq_dist(int x1, int y1, int x2, int y2);
std::int32_t len_change(int x1, int y1, int x2, int y2, int x1n, int y1n, int x2n, int y2n);
std::int32_t move_cost(int k, int x, int y);
std::int32_t swap_cost(int a, int b);
std::int32_t compute_total_price();
void check_total_price(std::int32_t expected);

// Changes
void move_node(int k, int x, int y);
void swap_node(int a, int b);

// Search
void place_start();  // the fixed start placement on a cleared plane
void swap_pass();
void move_pass();
void local_opt();
void shake(std::int32_t threshold);
void search_layout();  // the grid layout alone, with its console lines
void find_layout();

}  // namespace qur
