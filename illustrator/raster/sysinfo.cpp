// illustrator/raster/sysinfo.cpp
#include "illustrator/raster/sysinfo.h"

#include <vector>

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
  COLORREF colors[SysColorCount] = {};
  bool open_display = false;
  DisplayMetrics display;
  std::vector<std::string> formats;
};
State g;

}  // namespace

void sysinfo_Init() {
  g = State{};
  for (int i = 0; i < SysColorCount; ++i) g.colors[i] = DefaultSysColors[i];
}

DisplayMetrics FixedDisplayMetrics() {
  DisplayMetrics d;
  d.width_px = 640;
  d.height_px = 480;
  d.width_mm = 640 * 254 / 960;  // 96 dots per inch, 25.4 mm an inch
  d.height_mm = 480 * 254 / 960;
  d.font_height = SystemFontHeight;
  return d;
}

void UseFixedDisplay() { g.open_display = false; }

void UseDisplayMetrics(const DisplayMetrics& metrics) {
  g.open_display = metrics.width_px > 0 && metrics.height_px > 0 && metrics.width_mm > 0 && metrics.height_mm > 0;
  g.display = metrics;
  g.display.font_height = SystemFontHeight;
}

DisplayMetrics GetDisplayMetrics() { return g.open_display ? g.display : FixedDisplayMetrics(); }

int GetSystemMetrics(SystemMetric metric) {
  switch (metric) {
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXHSCROLL:
    case SM_CYHSCROLL:
      return 17;
  }
  return 0;
}

unsigned RegisterClipboardFormat(std::string_view name) {
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < g.formats.size(); ++i)
    if (g.formats[i] == name) return 0xC000 + static_cast<unsigned>(i);
  g.formats.emplace_back(name);
  return 0xC000 + static_cast<unsigned>(g.formats.size() - 1);
}

std::string ClipboardFormatName(unsigned format) {
  if (format < 0xC000 || format - 0xC000 >= g.formats.size()) return {};
  return g.formats[format - 0xC000];
}

COLORREF GetSysColor(int index) { return index >= 0 && index < SysColorCount ? g.colors[index] : 0; }

void SetSysColor(int index, COLORREF color) {
  if (index >= 0 && index < SysColorCount) g.colors[index] = color;
}

}  // namespace qur
