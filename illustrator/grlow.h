// illustrator/grlow.h
// The drawing interface of the illustrator: nine operations and the two unit variables. The build
// links exactly one back end that defines all of it: grlowx11 in the console form (a window on the
// X display, else an SVG file), grlowwin in the Windows form (a picture of the picture library).
#pragma once
#include <cstdint>
#include <string>

namespace qur {

inline constexpr int GrLogicalWidth = 108;  // the canvas in logical units
inline constexpr int GrLogicalHeight = 90;

// What one logical unit is on the back end's surface, set by gr_open.
extern std::int16_t gr_unit_x;
extern std::int16_t gr_unit_y;

// The back end's start state, with that of the modules under it.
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

// At the program's start, before the banner: the back end's library, if it has one.
void GrStartLibrary();
// The name of the picture, without an extension: a back end that writes a file names it so.
void GrSetPictureName(const std::string& base_name);

}  // namespace qur
