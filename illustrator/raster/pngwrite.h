// illustrator/raster/pngwrite.h
// Writes a canvas as a PNG file (8-bit RGB), for looking at what was drawn.
#pragma once
#include <string>

#include "illustrator/raster/canvas.h"

namespace qur {

bool WritePng(const Canvas& canvas, const std::string& path);  // false when the file cannot be written

}  // namespace qur
