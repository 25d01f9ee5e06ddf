// illustrator/raster/raster.cpp
#include "illustrator/raster/raster.h"

#include "illustrator/objects/objects.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {

void raster_Init() {
  objects_Init();
  sysinfo_Init();
}

}  // namespace qur
