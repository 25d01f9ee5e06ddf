// illustrator/raster/sysinfo.h
// What the graphics layer knows of the system it runs on: the system colour table.
// The table is this layer's own; a test can change an entry to play a colour change of the system.
#pragma once
#include "illustrator/raster/rastertypes.h"

namespace qur {

inline constexpr int SysColorCount = 19;  // COLOR_SCROLLBAR (0) .. COLOR_BTNTEXT (18)
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;

// The colour of a system colour index; black outside the table.
COLORREF GetSysColor(int index);
void SetSysColor(int index, COLORREF color);  // indices outside the table are ignored

void sysinfo_Init();  // the table as the layer defines it

}  // namespace qur
