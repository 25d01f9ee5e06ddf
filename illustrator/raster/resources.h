// illustrator/raster/resources.h
// The bitmap resources the graphics layer holds in place of a program's resource table: the 8 x 8
// fill patterns, by name or by a 16-bit id. The patterns are this layer's own design: densities of
// 10 to 85 per cent, lines, hatches, pebbles and bricks.
#pragma once
#include <cstdint>
#include <string_view>

#include "illustrator/raster/gdiobj.h"

namespace qur {

// A new 8 x 8 monochrome bitmap of the named pattern (1 bits white), or 0 when there is none.
HGDIOBJ LoadBitmap(std::string_view name);
HGDIOBJ LoadBitmap(std::uint16_t id);  // ids 1..17 are the patterns in the order of their names

}  // namespace qur
