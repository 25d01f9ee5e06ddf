// illustrator/picture/graphic.h
// The base of every drawable object: a box with a pen, a brush and a text pen (its own, or the shared
// defaults, recognised by identity and never freed or changed by a graphic), a store id for stream
// references, and the operations every graphic kind shares: drawing on a device, hit tests through
// regions, bounds, lookup by kind or id, and the xor and copy modes.
#pragma once
#include <cstdint>
#include <string>

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/geometry.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/tools.h"
#include "illustrator/raster/gdiobj.h"

namespace qur {

class TDevice;
class TPicture;
class THandlePicture;
class TBitmapFrame;

class TGraphic : public TBoxObject {
 public:
  TPen* Pen;
  TBrush* Brush;
  TTextPen* TextPen;
  std::int16_t StoreId = 0;
  void* Reference = nullptr;  // not owned
  bool XorMode = false;

  TGraphic() : TGraphic(0, 0, 0, 0) {}
  TGraphic(int x1, int y1, int x2, int y2);
  explicit TGraphic(TStream& s);
  ~TGraphic() override;  // frees the tools that are its own

  void Assign(const TGraphic* other);
  bool OwnsPen() const;
  bool OwnsBrush() const;
  bool OwnsTextPen() const;

  TGraphic* Clone() const override;
  bool ContainsPoint(const TGPoint* point) override;  // exact: through the shape's region
  bool IsInside(TBoxObject* box) override;
  bool Overlaps(TBoxObject* box) override;
  void Store(TStream& s) override;
  virtual void SetPen(const TPen* pen);
  virtual void SetBrush(const TBrush* brush);
  virtual void SetTextPen(const TTextPen* text_pen);
  virtual void AddCornerHandles(THandlePicture* handles);
  virtual void AddHandles(THandlePicture* handles);
  virtual HGDIOBJ GetRegion();  // world units; the caller deletes it
  virtual void AddShapeTo(TPicture* picture);
  virtual void AddBoundsTo(TPicture* picture);
  virtual void AlignToGrid(TMapping* mapping);
  virtual void InvalidateShape(TDevice* device);
  virtual void Invalidate(TDevice* device);
  virtual void DrawWithCurrentTools(TDevice* device);
  virtual void Draw(TDevice* device);
  virtual void InvalidateNoErase(TDevice* device);
  // Draws itself into the frame through a copy of the device, at the device's mapping.
  virtual void RenderInto(TDevice* device, int option, TBitmapFrame* frame);
  virtual std::string GetText(int size);  // at most size characters
  virtual int GetTextLength();
  virtual void ShowHandles(TDevice* device);
  virtual void HideHandles(TDevice* device);  // the handles draw in not-xor: a second drawing removes them
  virtual TGraphic* Copy();
  virtual void SetReference(void* pointer) { Reference = pointer; }
  virtual TGraphic* GraphicAt(int kind, const TGPoint* point);
  virtual TGraphic* GraphicCentredAt(int kind, const TGPoint* point);
  virtual void CheckStoreId();
  virtual void SetStoreId(int& counter);
  virtual TGraphic* FindById(int id);
  virtual void SetXorMode();
  virtual void SetCopyMode();
  virtual int GetKind() { return -1; }
  virtual std::string GetClassName() { return "TGraphic"; }

 protected:
  // Stores the part of the record every graphic shares: the corners, the id flag and the id.
  void StoreGraphicPart(TStream& s);
  void FreeOwnTools();
  // Frees an own tool, then keeps a clone of the argument, or the shared default for nil or the default.
  void TakePen(const TPen* pen);
  void TakeBrush(const TBrush* brush);
  void TakeTextPen(const TTextPen* text_pen);
};

}  // namespace qur
