// illustrator/raster/font.h
// The one bitmap font of the graphics layer: 8 x 16 pixel cells for the codes 32..126 and a box for
// every other code, drawn at any height by scaling the cell (its width half its height), so measuring
// gives the same figures wherever it runs. Tabs stop every eight cells from the tab origin.
#pragma once
#include <cstdint>
#include <string_view>

namespace qur {

inline constexpr int FontCellWidth = 8;
inline constexpr int FontCellHeight = 16;

// Row y (0..15) of the cell of the code, bit 7 the leftmost pixel.
std::uint8_t GlyphRow(unsigned char code, int y);

// Cell width in pixels at a character height (at least 1).
int CellWidthFor(int height);
// Advance of the text in pixels at a character height: tabs to the next multiple of eight cells
// counted from tab_origin pixels before the text.
int TextWidth(std::string_view text, int height, int tab_origin);

}  // namespace qur
