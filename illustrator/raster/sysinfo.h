// illustrator/raster/sysinfo.h
// What the graphics layer knows of the system it runs on: the display's size in pixels and millimetres
// (the open display's, or fixed for runs without a display and for tests), the system metrics, the
// system colour table and the registered clipboard format names. Tables and metrics are this layer's
// own; a test can change a system colour to play a colour change of the system.
#pragma once
#include <string>
#include <string_view>

#include "illustrator/raster/rastertypes.h"

namespace qur {

struct DisplayMetrics {
  int width_px = 0;
  int height_px = 0;
  int width_mm = 0;
  int height_mm = 0;
  int font_height = 0;  // character height of the system font
};

// The fixed display: 640 x 480 pixels at 96 dots per inch, with the system font.
DisplayMetrics FixedDisplayMetrics();
// The display the metrics come from: the fixed one (the start), or the open display's, which the
// window system reports when it opens one. A display that reports a zero size keeps the fixed one.
void UseFixedDisplay();
void UseDisplayMetrics(const DisplayMetrics& metrics);
DisplayMetrics GetDisplayMetrics();

// The character cell of the system font, in pixels.
inline constexpr int SystemFontWidth = 8;
inline constexpr int SystemFontHeight = 16;

enum SystemMetric { SM_CXICON, SM_CYICON, SM_CXHSCROLL, SM_CYHSCROLL };
int GetSystemMetrics(SystemMetric metric);

// A number from 0xC000 up for each name, the same number for the same name; 0 for an empty name.
unsigned RegisterClipboardFormat(std::string_view name);
// The name a number was registered for; empty for any other number.
std::string ClipboardFormatName(unsigned format);

inline constexpr int SysColorCount = 19;  // COLOR_SCROLLBAR (0) .. COLOR_BTNTEXT (18)
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;

// The colour of a system colour index; black outside the table.
COLORREF GetSysColor(int index);
void SetSysColor(int index, COLORREF color);  // indices outside the table are ignored

void sysinfo_Init();  // the table as the layer defines it

}  // namespace qur
