// illustrator/picture/picture.cpp
#include "illustrator/picture/picture.h"

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/colours.h"
#include "illustrator/picture/geometry.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/tools.h"
#include "illustrator/raster/raster.h"

namespace qur {

void picture_Init() {
  raster_Init();
  colours_Init();
  tools_Init();
  mapping_Init();
  kepinit_Init();
}

void RegisterKepTypes() {
  RegisterType<TPointCollection>(idPointCollection);
  RegisterType<TRGBColor>(idRGBColor);
  RegisterType<TPen>(idPen);
  RegisterType<TTextPen>(idTextPen);
  RegisterType<TBrush>(idBrush);
  RegisterType<TGPoint>(idGPoint);
  RegisterType<TBoxObject>(idBoxObject);
  RegisterType<TMapping>(idMapping);
  RegisterType<TPaletteIndexColor>(idPaletteIndexColor);
  RegisterType<TSysColor>(idSysColor);
  RegisterType<TColorPalette>(idColorPalette);
}

}  // namespace qur
