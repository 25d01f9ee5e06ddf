// illustrator/grlow.h
// The drawing interface of the illustrator and its core: every operation adds to a display list of
// pixels on a 640 x 480 surface with the 16 colours of a VGA screen, and gr_wait shows the list in a
// window when a display can be opened, else writes it as an SVG file. Owns the display list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qur {

inline constexpr int GrScreenWidth = 640;
inline constexpr int GrScreenHeight = 480;
inline constexpr int GrLogicalWidth = 108;  // the canvas in logical units
inline constexpr int GrLogicalHeight = 90;
inline constexpr std::int16_t GrMaxColour = 15;
inline constexpr std::int16_t GrWhite = 15;

extern std::int16_t gr_unit_x;
extern std::int16_t gr_unit_y;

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

void grlow_Init();

// The drawing interface
void gr_open();
void gr_close();
void gr_text(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t code);
void gr_circle(std::int16_t x, std::int16_t y, std::int16_t radius);
void gr_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gr_clear();
void gr_set_color(std::int16_t colour);
std::int16_t gr_max_color();
void gr_wait();

// The core, for the surfaces and the tests
const std::vector<GrItem>& GrDisplayList();
bool GrInverse();  // the background of the current drawing is white
// The name of the picture file, without ".svg", for a drawing without a window.
void GrSetPictureName(const std::string& base_name);
std::int16_t GrUnit(int max_coordinate, int logical_size);
int GrStrokeWidth(std::uint16_t thickness);
GrRgb GrPaletteColour(std::int16_t colour, bool inverse);
// Tests: never look for a display, always write the file.
void GrForceFile(bool force);

}  // namespace qur
