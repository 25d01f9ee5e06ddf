// illustrator/gtypes.h
// The illustrator's shared state: the node table with its arc ends, the grid plane, the display
// settings, the cost of the current layout, and the two halting error reports. Owns all of it for the
// whole run; also owns the line input that the node-count question and the picture wait read.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qur {

struct LtsGraph;

inline constexpr int MaxIlluNodes = 99;  // node_cnt 0..99
inline constexpr int MaxArcEnds = 32;    // arc ends per node, and ports round a node
inline constexpr int GridColumns = 11;   // x = 1..11, the border at 0 and 12
inline constexpr int GridRows = 9;       // y = 1..9, the border at 0 and 10
inline constexpr std::int8_t BorderCell = -1;

struct arc_end {
  std::uint8_t other = 0;    // 0: an empty end
  std::uint8_t partner = 0;  // index of the matching end in node other
  std::uint16_t label = 0;
  bool incoming = false;
};

struct node_rec {
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t count = 0;
  std::array<arc_end, MaxArcEnds + 1> ends{};  // 1..32; 0 unused
};

using grid_plane = std::array<std::array<std::int8_t, GridRows + 2>, GridColumns + 2>;  // [x][y]

extern std::uint16_t line_thickness;
extern bool inverse_mode;
extern LtsGraph* lts_graph;
extern grid_plane plane;
extern grid_plane best_plane;
extern std::array<node_rec, MaxIlluNodes + 1> node_tab;  // 1..99; 0 unused
extern bool show_numbers;
extern bool show_file_numbers;
extern std::int32_t total_price;
extern std::uint8_t node_cnt;
extern std::array<std::int16_t, MaxIlluNodes + 1> orig_id;  // 1..99; 0 unused

void gtypes_Init();

// Halts
// "!!! Fatal error: " + message, then an empty line and the detail when there is one; exit code 1.
[[noreturn]] void fatal_error(std::string_view message, std::string_view detail);
// An empty line, then "!!! INTERNAL ERROR: " + message; exit code 1.
[[noreturn]] void internal_error(std::string_view message);

// Input: the lines the user answers with, standard input unless a test sets another file.
// False at the end of the input.
bool ReadInputLine(std::string& line);
std::FILE* InputStream();
void SetInputStream(std::FILE* file);

}  // namespace qur
