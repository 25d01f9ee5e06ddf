// illustrator/raster/resources.h
// The bitmap resources the graphics layer holds in place of a program's resource table: the 8 x 8
// fill patterns, by name or by a 16-bit id. The patterns are this layer's own design: densities of
// 10 to 85 per cent, lines, hatches, pebbles and bricks.
#pragma once
#include <cstdint>
#include <string_view>

#include "illustrator/raster/dc.h"
#include "illustrator/raster/gdiobj.h"

namespace qur {

inline constexpr std::uint16_t IDI_APPLICATION = 32512;

// A new 32 x 32 colour bitmap of the icon, or 0: the system's application icon by its id (a framed
// window with a title bar), and no icon of a program, which has no icon resources here.
HGDIOBJ LoadIcon(bool system, std::uint16_t id);
HGDIOBJ LoadIcon(bool system, std::string_view name);
// Draws the icon with its top-left corner at the logical point, in its own size in pixels.
bool DrawIcon(DeviceContext* dc, int x, int y, HGDIOBJ icon);

// A new 8 x 8 monochrome bitmap of the named pattern (1 bits white), or 0 when there is none.
HGDIOBJ LoadBitmap(std::string_view name);
HGDIOBJ LoadBitmap(std::uint16_t id);  // ids 1..17 are the patterns in the order of their names

}  // namespace qur
