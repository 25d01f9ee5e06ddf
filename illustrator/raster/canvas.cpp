// illustrator/raster/canvas.cpp
#include "illustrator/raster/canvas.h"

#include <algorithm>

namespace qur {

// Keeps pixels row by row, with single reads and writes checked by Inside and monochrome writes
// passed through MonoOf, where a channel sum of 384, such as 128 + 128 + 128, is the first to give
// white.
COLORREF MonoOf(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128 ? kWhite : kBlack; }

// Negative sizes become 0, which leaves no pixels and makes Inside false everywhere.
Canvas::Canvas(int width, int height, bool mono)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      mono_(mono),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kWhite) {}

COLORREF Canvas::Get(int x, int y) const {
  return Inside(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : kBlack;
}

void Canvas::Set(int x, int y, COLORREF c) {
  if (Inside(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = mono_ ? MonoOf(c) : (c & 0xFFFFFF);
}

void Canvas::Fill(COLORREF c) { std::fill(pixels_.begin(), pixels_.end(), mono_ ? MonoOf(c) : (c & 0xFFFFFF)); }

}  // namespace qur
