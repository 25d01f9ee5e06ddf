// illustrator/raster/xdisplay.h
// The X server as a source of display metrics: the default screen's pixels and millimetres.
#pragma once
#include "illustrator/raster/sysinfo.h"

namespace qur {

// False, leaving the metrics as they were, when no X server answers.
bool XDisplayMetrics(DisplayMetrics& metrics);

}  // namespace qur
