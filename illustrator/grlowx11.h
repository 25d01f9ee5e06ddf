// illustrator/grlowx11.h
// The console form's drawing back end: every operation of the drawing interface (grlow.h) adds to a
// display list of pixels on a 640 x 480 surface with the 16 colours of a VGA screen, and gr_wait
// shows the list in a window when a display can be opened, else writes it as an SVG file. Owns the
// display list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "illustrator/grlow.h"

namespace qur {

inline constexpr int GrScreenWidth = 640;
inline constexpr int GrScreenHeight = 480;
inline constexpr std::int16_t GrMaxColour = 15;
inline constexpr std::int16_t GrWhite = 15;

enum class GrKind : std::uint8_t { Line, Circle, Text };

// One drawn element, in pixels. Text places its point at its left end, centre or right end (horizontal
// 0, 1, 2) and at its bottom, middle or top (vertical 0, 1, 2).
struct GrItem {
  GrKind kind = GrKind::Line;
  std::int16_t colour = 0;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;  // lines
  int y2 = 0;
  int radius = 0;  // circles
  int width = 1;   // stroke width in pixels
  std::uint8_t horizontal = 0;
  std::uint8_t vertical = 2;
  std::string text;
};

struct GrRgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// The core, for the surfaces and the tests
const std::vector<GrItem>& GrDisplayList();
bool GrInverse();  // the background of the current drawing is white
std::int16_t GrUnit(int max_coordinate, int logical_size);
int GrStrokeWidth(std::uint16_t thickness);
GrRgb GrPaletteColour(std::int16_t colour, bool inverse);
// Tests: never look for a display, always write the file.
void GrForceFile(bool force);

}  // namespace qur
