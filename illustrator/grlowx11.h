// illustrator/grlowx11.h
// The console form's drawing back end: every operation of the drawing interface (grlow.h) adds to a
// display list of pixels on a 640 x 480 surface with the 16 colours of a VGA screen, and gr_wait
// shows the list in a window when a display can be opened, else writes it as an SVG file. Owns the
// display list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "illustrator/gritem.h"
#include "illustrator/grlow.h"

namespace qur {

// The core, for the surfaces and the tests
const std::vector<GrItem>& GrDisplayList();
bool GrInverse();  // the background of the current drawing is white
std::int16_t GrUnit(int max_coordinate, int logical_size);
int GrStrokeWidth(std::uint16_t thickness);
// Tests: never look for a display, always write the file.
void GrForceFile(bool force);

}  // namespace qur
