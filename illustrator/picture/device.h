// illustrator/picture/device.h
// Drawing devices: the object graphics draw themselves on. A device holds private copies of the
// current pen, brush, text pen, palette and mapping; the window device adds a device context of the
// graphics layer, turns its tools and mapping into drawing objects and mapping settings on it, and
// draws each figure. It attaches to a drawing surface for as long as it draws there.
#pragma once
#include <cstdint>
#include <memory>

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/colours.h"
#include "illustrator/picture/graphic.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/tools.h"
#include "illustrator/raster/dc.h"

namespace qur {

class TPicture;
class TTextGraphic;
class TBitmapFrame;
class TBitmapGraphic;
class TIconGraphic;
class TGraphicWindow;

// Anything a device can draw on: it lends a context and takes it back.
class TSurface {
 public:
  virtual ~TSurface();
  virtual DeviceContext* GetContext() = 0;  // nil when none can be had
  virtual void ReleaseContext(DeviceContext* dc) = 0;
  // Device pixels; a surface without a window does nothing.
  virtual void InvalidateRect(const WinRect& rect, bool erase);
  virtual void InvalidateRegion(HGDIOBJ region, bool erase);
  virtual void ScrollWindow(int dx, int dy);
};

// A new drawing brush for the brush on the context (the caller deletes it), or 0.
HGDIOBJ MakeBrush(const TBrush* brush, DeviceContext* dc);
// A new font for the text pen (the caller deletes it); 0 for nil.
HGDIOBJ MakeFont(const TTextPen* text_pen);
// The font of a face: how it is picked and which character set it has.
struct FaceInfo {
  int pitch_and_family;
  const char* name;  // nil when the face gives only family and pitch
  int charset;
};
FaceInfo FaceOf(int face);

class TDevice : public TObject {
 public:
  TSurface* Surface = nullptr;  // not owned; nil while detached
  std::unique_ptr<TPen> Pen;
  std::unique_ptr<TBrush> Brush;
  std::unique_ptr<TTextPen> TextPen;
  std::unique_ptr<TColorPalette> Palette;
  std::unique_ptr<TMapping> Mapping;
  std::unique_ptr<TBoxObject> ClipBox;  // world units, only while a repaint runs

  TDevice();
  explicit TDevice(TStream& s);
  ~TDevice() override;

  bool Attached() const { return Surface != nullptr; }
  virtual TDevice* Clone() const;
  virtual bool NeedsDrawing(TGraphic* graphic);
  virtual void SetMapping(TMapping* mapping);
  virtual void SetBrush(const TBrush* brush);  // the shared default is ignored
  virtual void SetPen(const TPen* pen);
  virtual void SetTextPen(const TTextPen* text_pen);
  virtual void SetPalette(TCollection* colours);
  virtual void ResetColours();
  virtual void ApplyPen() {}
  virtual void ApplyBrush() {}
  virtual void ApplyMapping() {}
  virtual void ApplyTextPen() {}
  virtual void ApplyPalette() {}
  virtual void Store(TStream& s);
  virtual void Detach() {}

  // The figures; a device without a context draws nothing.
  virtual void DrawLine(TGraphic*) {}
  virtual void DrawRectangle(TGraphic*) {}
  virtual void DrawEllipse(TGraphic*) {}
  virtual void DrawRoundRect(TGraphic*) {}
  virtual void FrameRegion(TPicture*) {}
  virtual void InvertRegion(TPicture*) {}
  virtual void InvalidateBounds(TBoxObject*, bool) {}
  virtual void DrawTextGraphic(TTextGraphic*) {}
  virtual void MeasureText(TTextGraphic*) {}
  virtual void InvalidateText(TTextGraphic*, bool) {}
  virtual void DrawBitmapGraphic(TBitmapFrame*) {}
  virtual void DrawIconGraphic(TIconGraphic*) {}
  virtual void GetClipBounds(TBoxObject*) {}
  virtual void ClipToBounds(TBoxObject*) {}
  virtual void DrawGrid() {}
  virtual void ClipToShape(TGraphic*) {}
  virtual void ExcludeShape(TGraphic*) {}
  virtual void ExcludeBounds(TGraphic*) {}
  virtual void ScrollTo(const TGPoint*, TSurface*, TBoxObject*) {}
  virtual void InvertBounds(TBoxObject*) {}
  virtual void InvalidateRegion(TPicture*) {}
  virtual void AnimateColours(TColorPalette*) {}
  virtual void CopyAreaToBitmap(TBoxObject*, TBitmapGraphic*) {}

 protected:
  void AssignColours();  // the colours of ResetColours, not applied
};

// Copies tools, mapping and palette into the target's own objects; the target detaches first.
void CopyDevice(const TDevice* source, TDevice* target);

enum SurfaceKinds { skDetached = 0, skWindow = 1, skBitmap = 2, skSurface = 3, skDisplay = 4 };

class TWinDevice : public TDevice {
 public:
  DeviceContext* DC = nullptr;
  HGDIOBJ BrushHandle = 0;
  HGDIOBJ PaletteHandle = 0;
  std::uint8_t SurfaceKind = skDetached;
  std::uint8_t StockPen = 1, StockBrush = 1, StockFont = 1, StockPalette = 1;

  TWinDevice();
  explicit TWinDevice(TStream& s);
  ~TWinDevice() override;

  TWinDevice* Clone() const override;
  void ApplyPen() override;
  void ApplyBrush() override;
  void ApplyMapping() override;
  void ApplyTextPen() override;
  void ApplyPalette() override;
  void Detach() override;

  virtual bool AttachBitmap(TBitmapGraphic* bitmap);
  virtual bool AttachSurface(TSurface* surface);
  // The display as an off-screen canvas of its size, with a hidden picture window of the device's
  // own as the surface.
  virtual bool AttachDisplay();
  virtual void DetachBitmap();
  virtual void DetachSurface();
  virtual void DetachDisplay();
  virtual void ApplyAll();
  virtual void RestoreStockObjects();

  void DrawLine(TGraphic* g) override;
  void DrawRectangle(TGraphic* g) override;
  void DrawEllipse(TGraphic* g) override;
  void DrawRoundRect(TGraphic* g) override;
  void FrameRegion(TPicture* picture) override;
  void InvertRegion(TPicture* picture) override;
  void DrawTextGraphic(TTextGraphic* text) override;
  void MeasureText(TTextGraphic* text) override;
  void InvalidateText(TTextGraphic* text, bool erase) override;
  void DrawBitmapGraphic(TBitmapFrame* frame) override;
  // From the program's icons, or failing that the system's; nothing without a name.
  void DrawIconGraphic(TIconGraphic* icon) override;
  void GetClipBounds(TBoxObject* box) override;
  // The box's bounds (its CopyTo), or the whole surface for nil, become the clip region.
  void ClipToBounds(TBoxObject* box) override;
  void DrawGrid() override;  // the mapping's snapping grid as dots
  void ClipToShape(TGraphic* graphic) override;
  void ExcludeShape(TGraphic* graphic) override;
  void ExcludeBounds(TGraphic* graphic) override;
  // Moves the view's first corner to the point (kept inside the world) and scrolls the window's
  // contents by as much; the box receives the new view.
  void ScrollTo(const TGPoint* point, TSurface* window, TBoxObject* result) override;
  void InvertBounds(TBoxObject* box) override;
  void InvalidateRegion(TPicture* picture) override;
  void AnimateColours(TColorPalette* palette) override;
  void CopyAreaToBitmap(TBoxObject* box, TBitmapGraphic* bitmap) override;
  void InvalidateBounds(TBoxObject* box, bool erase) override;

 private:
  // The union of the regions of the picture's items, each with its corners in device pixels.
  HGDIOBJ DeviceRegion(TPicture* parts);
  TBitmapGraphic* bitmap_ = nullptr;  // the surface while attached to a bitmap graphic
  std::unique_ptr<TGraphicWindow> display_window_;  // the surface while attached to the display
  // Selects the object; deletes the one it replaces unless that was a stock object.
  void Select(HGDIOBJ object, std::uint8_t& stock_flag, bool now_stock);
};

}  // namespace qur
