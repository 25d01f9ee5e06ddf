// illustrator/raster/raster.cpp
#include "illustrator/raster/raster.h"

#include "illustrator/objects/objects.h"
#include "illustrator/raster/dc.h"
#include "illustrator/raster/gdiobj.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {

// Runs four start-up calls in a fixed order; the stock objects exist before dc_Init runs.
void raster_Init() {
  objects_Init();
  sysinfo_Init();
  gdiobj_Init();
  dc_Init();
}

}  // namespace qur
