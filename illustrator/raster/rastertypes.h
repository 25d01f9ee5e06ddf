// illustrator/raster/rastertypes.h
// The plain values the graphics layer takes and gives: colour references, points and rectangles in
// 16-bit coordinates, as the drawing calls of the picture library hand them over.
#pragma once
#include <cstdint>

namespace qur {

// Red in the lowest byte, then green, then blue; the highest byte is 0 for an explicit colour and
// 1 for a palette index (the index then in the low 16 bits).
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 255) | (g & 255) << 8 | (b & 255) << 16);
}
constexpr COLORREF PaletteIndex(int index) { return static_cast<COLORREF>((index & 0xFFFF) | 1u << 24); }
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 255); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>(c >> 8 & 255); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>(c >> 16 & 255); }

// v holds ten times the wanted value: rounded to the nearest, halves away from zero. Mappings and
// device contexts both round with it, so their conversions agree to the pixel.
constexpr std::int64_t RoundTenths(std::int64_t v) { return v >= 0 ? (v + 5) / 10 : (v - 5) / 10; }

struct WinPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct WinRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

}  // namespace qur
