// illustrator/gritem.cpp
#include "illustrator/gritem.h"

#include <array>
#include <cstddef>

namespace qur {

namespace {

// The 16 colours of a VGA screen in text-mode order.
constexpr std::array<GrRgb, 16> VgaPalette = {{{0, 0, 0},
                                               {0, 0, 170},
                                               {0, 170, 0},
                                               {0, 170, 170},
                                               {170, 0, 0},
                                               {170, 0, 170},
                                               {170, 85, 0},
                                               {170, 170, 170},
                                               {85, 85, 85},
                                               {85, 85, 255},
                                               {85, 255, 85},
                                               {85, 255, 255},
                                               {255, 85, 85},
                                               {255, 85, 255},
                                               {255, 255, 85},
                                               {255, 255, 255}}};

}  // namespace

GrRgb GrPaletteColour(std::int16_t colour, bool inverse) {
  // A white background is the background colour 0 turned white, as on the VGA screen.
  if (colour == 0 && inverse) return VgaPalette[GrWhite];
  return VgaPalette[static_cast<std::size_t>(colour) & 15U];
}

}  // namespace qur
