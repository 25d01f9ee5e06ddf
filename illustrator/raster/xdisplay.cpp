// illustrator/raster/xdisplay.cpp
#include "illustrator/raster/xdisplay.h"

#include <X11/Xlib.h>

namespace qur {

// Reads the default screen's size over a short connection to the default X display, closed again
// before returning; font_height is left for the caller to set.
bool XDisplayMetrics(DisplayMetrics& metrics) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int screen = DefaultScreen(display);
  metrics.width_px = DisplayWidth(display, screen);
  metrics.height_px = DisplayHeight(display, screen);
  metrics.width_mm = DisplayWidthMM(display, screen);
  metrics.height_mm = DisplayHeightMM(display, screen);
  XCloseDisplay(display);
  return true;
}

}  // namespace qur
