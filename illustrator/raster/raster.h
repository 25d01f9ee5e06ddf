// illustrator/raster/raster.h
// Start-up of the software graphics layer: the object layer first, then every module here.
#pragma once

namespace qur {

void raster_Init();

}  // namespace qur
