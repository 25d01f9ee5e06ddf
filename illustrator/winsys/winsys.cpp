// illustrator/winsys/winsys.cpp
#include "illustrator/winsys/winsys.h"

#include "illustrator/raster/raster.h"
#include "illustrator/winsys/application.h"
#include "illustrator/winsys/clipboard.h"
#include "illustrator/winsys/winback.h"

namespace qur {

void winsys_Init() {
  raster_Init();
  clipboard_Init();  // an X clipboard goes before the back end it talks through
  winback_Init();
  application_Init();
}

}  // namespace qur
