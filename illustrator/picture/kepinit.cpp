// illustrator/picture/kepinit.cpp
#include "illustrator/picture/kepinit.h"

#include <memory>

#include "illustrator/picture/colours.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/shapes.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {
namespace {

// Holds the picture library's shared values in one object and hands them out through plain
// getters. InitKepLibrary measures the display first, because the standard views are built from
// those figures. The pointers returned for the tools and the handle shape remain owned here and
// are null until they have been created.
struct State {
  TGPoint display_resolution;
  TGPoint display_size;
  TGPoint icon_size;
  TGPoint handle_size;
  unsigned clipboard_format = 0;
  std::unique_ptr<TPen> pen;
  std::unique_ptr<TBrush> brush;
  std::unique_ptr<TTextPen> text_pen;
  std::unique_ptr<TRectangle> handle_shape;  // after the tools, so it goes first
};
State g;

}  // namespace

void kepinit_Init() {
  for (TGPoint* p : {&g.display_resolution, &g.display_size, &g.icon_size, &g.handle_size}) p->SetXY(0, 0);
  g.clipboard_format = 0;
  // Released before the default tools, because a graphic tells its own tools from the shared ones
  // by comparing pointers.
  g.handle_shape.reset();
  g.pen.reset();
  g.brush.reset();
  g.text_pen.reset();
}

void InitKepLibrary() {
  MeasureDisplay(&g.display_resolution, &g.display_size);
  TGPoint icon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  SetIconSize(&icon);
  // Half a scroll bar arrow in each direction: 17 pixels give 8.
  TGPoint handle(GetSystemMetrics(SM_CXHSCROLL) / 2, GetSystemMetrics(SM_CYHSCROLL) / 2);
  SetHandleSize(&handle);
  g.clipboard_format = RegisterClipboardFormat("CF_KEP");
  BuildStandardViews(&g.display_resolution, &g.display_size);
  CreateDefaultTools();
  RefreshSysColors();
}

void SetIconSize(const TGPoint* point) {
  if (point == nullptr) return g.icon_size.SetXY(0, 0);
  g.icon_size.Assign(point);
}

void SetHandleSize(const TGPoint* point) {
  g.handle_size.Assign(point);
  // Builds a new shape each time, so a pointer from an earlier HandleShape call is no longer
  // valid.
  g.handle_shape = std::make_unique<TRectangle>(0, 0, g.handle_size.X, g.handle_size.Y, false);
  g.handle_shape->Pen->RasterOp = 8;
  TRGBColor black(0, 0, 0);
  g.handle_shape->Brush->SetColor(&black);
}

// Replaces and frees earlier defaults, so no graphic still pointing to them may be in use.
void CreateDefaultTools() {
  g.pen = std::make_unique<TPen>();
  g.brush = std::make_unique<TBrush>();
  g.text_pen = std::make_unique<TTextPen>();
}

const TGPoint& DisplayResolution() { return g.display_resolution; }
const TGPoint& DisplaySize() { return g.display_size; }
const TGPoint& IconSize() { return g.icon_size; }
const TGPoint& HandleSize() { return g.handle_size; }
unsigned KepClipboardFormat() { return g.clipboard_format; }
TPen* DefaultPen() { return g.pen.get(); }
TBrush* DefaultBrush() { return g.brush.get(); }
TTextPen* DefaultTextPen() { return g.text_pen.get(); }
TRectangle* HandleShape() { return g.handle_shape.get(); }

}  // namespace qur
