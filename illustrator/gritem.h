// illustrator/gritem.h
// What the console form's drawing back end hands to its surfaces: one drawn element in pixels on the
// 640 x 480 surface, and the 16 colours of a VGA screen it is drawn in. The back end and both
// surfaces (the SVG file and the window) include it; it includes none of them.
#pragma once
#include <cstdint>
#include <string>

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

// The colour of a colour number; with inverse, the background colour 0 is white.
GrRgb GrPaletteColour(std::int16_t colour, bool inverse);

}  // namespace qur
