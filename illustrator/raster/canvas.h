// illustrator/raster/canvas.h
// A rectangle of pixels that drawing lands on: colour (one colour reference a pixel) or monochrome
// (black or white only), white when made. Pixels outside the canvas are ignored.
#pragma once
#include <cstdint>
#include <vector>

#include "illustrator/raster/rastertypes.h"

namespace qur {

inline constexpr COLORREF kBlack = 0x000000;
inline constexpr COLORREF kWhite = 0xFFFFFF;

class Canvas {
 public:
  Canvas(int width, int height, bool mono);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Mono() const { return mono_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  COLORREF Get(int x, int y) const;    // black outside
  void Set(int x, int y, COLORREF c);  // a monochrome canvas takes the nearer of black and white
  void Fill(COLORREF c);

 private:
  int width_;
  int height_;
  bool mono_;
  std::vector<COLORREF> pixels_;
};

// The nearer of black and white.
COLORREF MonoOf(COLORREF c);

}  // namespace qur
