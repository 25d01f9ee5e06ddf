// illustrator/picture/picture.cpp
#include "illustrator/picture/picture.h"

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/bitmapgraphic.h"
#include "illustrator/picture/colours.h"
#include "illustrator/picture/device.h"
#include "illustrator/picture/geometry.h"
#include "illustrator/picture/graphic.h"
#include "illustrator/picture/graphwin.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/shapes.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/picture/tools.h"
#include "illustrator/winsys/winsys.h"

namespace qur {

// Starts the library's modules in a fixed order and, in a separate step, ties its persistent types
// to their stream ids. The window layer comes first because the modules after it build on it.
// mapping_Init leaves no standard views, so BuildStandardViews has to run after this sequence has
// passed it, or its views are lost.
void picture_Init() {
  winsys_Init();
  colours_Init();
  tools_Init();
  mapping_Init();
  kepinit_Init();
}

void RegisterKepTypes() {
  RegisterType<TGraphicWindow>(idGraphicWindow);
  RegisterType<TPointCollection>(idPointCollection);
  RegisterType<TRGBColor>(idRGBColor);
  RegisterType<TPen>(idPen);
  RegisterType<TTextPen>(idTextPen);
  RegisterType<TBrush>(idBrush);
  RegisterType<TGPoint>(idGPoint);
  RegisterType<TTextGraphic>(idTextGraphic);
  RegisterType<TGraphic>(idGraphic);
  RegisterType<TShape>(idShape);
  RegisterType<TLine>(idLine);
  RegisterType<TRectangle>(idRectangle);
  RegisterType<TEllipse>(idEllipse);
  RegisterType<TRoundRect>(idRoundRect);
  RegisterType<TDevice>(idDevice);
  RegisterType<TWinDevice>(idWinDevice);
  RegisterType<TBoxObject>(idBoxObject);
  RegisterType<TSelectRect>(idSelectRect);
  RegisterType<TPicture>(idPicture);
  RegisterType<TTextPicture>(idTextPicture);
  RegisterType<THandlePicture>(idHandlePicture);
  RegisterType<TIconGraphic>(idIconGraphic);
  RegisterType<TRegionPicture>(idRegionPicture);
  RegisterType<TMapping>(idMapping);
  RegisterType<TBitmapGraphic>(idBitmapGraphic);
  RegisterType<TBitmapFrame>(idBitmapFrame);
  RegisterType<TReferencePicture>(idReferencePicture);
  RegisterType<TPaletteIndexColor>(idPaletteIndexColor);
  RegisterType<TSysColor>(idSysColor);
  RegisterType<TColorPalette>(idColorPalette);
}

}  // namespace qur
