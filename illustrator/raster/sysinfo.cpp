// illustrator/raster/sysinfo.cpp
#include "illustrator/raster/sysinfo.h"

namespace qur {
namespace {

// Light window, dark text, grey frames and buttons: what a picture window needs to be legible.
constexpr COLORREF DefaultSysColors[SysColorCount] = {
    RGB(192, 192, 192),  // 0 scroll bar
    RGB(0, 128, 128),    // 1 desktop
    RGB(0, 0, 128),      // 2 active caption
    RGB(255, 255, 255),  // 3 inactive caption
    RGB(192, 192, 192),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(0, 0, 0),        // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(255, 255, 255),  // 9 caption text
    RGB(192, 192, 192),  // 10 active border
    RGB(192, 192, 192),  // 11 inactive border
    RGB(255, 255, 255),  // 12 application workspace
    RGB(0, 0, 128),      // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(192, 192, 192),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
};

struct State {
  COLORREF colors[SysColorCount];
};
State g;

}  // namespace

void sysinfo_Init() {
  for (int i = 0; i < SysColorCount; ++i) g.colors[i] = DefaultSysColors[i];
}

COLORREF GetSysColor(int index) { return index >= 0 && index < SysColorCount ? g.colors[index] : 0; }

void SetSysColor(int index, COLORREF color) {
  if (index >= 0 && index < SysColorCount) g.colors[index] = color;
}

}  // namespace qur
