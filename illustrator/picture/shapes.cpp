// illustrator/picture/shapes.cpp
#include "illustrator/picture/shapes.h"

#include <algorithm>
#include <cstdlib>

#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/pictures.h"

namespace qur {
namespace {

// Draws, copies, stores and hit-tests figures made with a pen and a brush. Draw asks the device
// whether the shape needs drawing, sets the shape's tools on it and then calls DrawShape, which
// the concrete figures override to hand themselves to the matching device call. CopyTo widens the
// box by half an owned pen's width, and the ellipse and rounded rectangle build their regions from
// that widened box. The selection rectangle is also a shape, but its corners serve to pick items
// from a picture.
template <class T>
T* CloneOf(const T* self) {
  // T is the static type of the caller's this, so a class without its own Clone override would be
  // copied as its base class.
  auto* c = new T();
  c->Assign(self);
  return c;
}

}  // namespace

TShape::TShape(int x1, int y1, int x2, int y2, bool default_tools) : TGraphic(x1, y1, x2, y2) {
  if (default_tools) return;
  Pen = new TPen();
  Brush = new TBrush();
}

TShape::TShape(TStream& s) : TShape(s, true) {}

TShape::TShape(TStream& s, bool with_brush) : TGraphic(s) { LoadTools(s, with_brush); }

void TShape::StoreTools(TStream& s, bool with_brush) {
  // A null record still takes its place in the stream, so LoadTools can read the same number of
  // records whether or not the tools are owned.
  s.Put(OwnsPen() ? Pen : nullptr);
  if (with_brush) s.Put(OwnsBrush() ? Brush : nullptr);
}

void TShape::LoadTools(TStream& s, bool with_brush) {
  if (TPen* p = s.GetAs<TPen>()) Pen = p;
  // The flag must match the one used for storing, or the next object in the stream would be read
  // as a brush.
  if (!with_brush) return;
  if (TBrush* b = s.GetAs<TBrush>()) Brush = b;
}

TShape* TShape::Clone() const { return CloneOf(this); }

void TShape::CopyTo(TBoxObject* box) {
  if (box == nullptr) return;
  TBoxObject::CopyTo(box);
  // Whole-number halving: an owned pen of width 5 adds 2, one of width 1 adds nothing, and neither
  // does a shared pen.
  int h = OwnsPen() ? Pen->Width / 2 : 0;
  box->Inflate(h, h);
}

void TShape::Store(TStream& s) {
  StoreGraphicPart(s);
  StoreTools(s, true);
}

void TShape::SetPen(const TPen* pen) { TakePen(pen); }

void TShape::SetBrush(const TBrush* brush) { TakeBrush(brush); }

void TShape::DrawWithCurrentTools(TDevice* device) {
  if (device != nullptr) DrawShape(device);
}

void TShape::Draw(TDevice* device) {
  if (device == nullptr || !device->NeedsDrawing(this)) return;
  device->SetPen(Pen);
  device->SetBrush(Brush);
  DrawShape(device);
}

void TShape::SetExtentFromCentre(const TGPoint* point) {
  if (point == nullptr) return;
  TGPoint c;
  GetCentre(&c);
  // Both distances are taken before either corner moves. With the centre at (10,10) and the point
  // at (13,6), dx is 3 and dy is 4, giving corners (7,6) and (13,14).
  int dx = std::abs(point->X - c.X), dy = std::abs(point->Y - c.Y);
  TGPoint p1(c.X - dx, c.Y - dy), p2(c.X + dx, c.Y + dy);
  SetP1(&p1);
  SetP2(&p2);
}

void TShape::DrawShape(TDevice*) {}

// TLine
TLine::TLine(int x1, int y1, int x2, int y2, bool default_pen) : TShape(x1, y1, x2, y2, true) {
  // The base constructor was told to use default tools, so only a pen is allocated here and no
  // unused brush.
  if (!default_pen) Pen = new TPen();
}

TLine::TLine(TStream& s) : TShape(s, false) {}

TLine* TLine::Clone() const { return CloneOf(this); }

void TLine::Store(TStream& s) {
  StoreGraphicPart(s);
  StoreTools(s, false);
}

void TLine::DrawShape(TDevice* device) {
  if (device != nullptr) device->DrawLine(this);
}

// TRectangle, TEllipse, TRoundRect
TRectangle* TRectangle::Clone() const { return CloneOf(this); }
void TRectangle::DrawShape(TDevice* device) {
  if (device != nullptr) device->DrawRectangle(this);
}

TEllipse* TEllipse::Clone() const { return CloneOf(this); }
HGDIOBJ TEllipse::GetRegion() {
  TBoxObject b;
  CopyTo(&b);
  return CreateEllipticRgn(b.Left(), b.Top(), b.Right(), b.Bottom());
}
void TEllipse::DrawShape(TDevice* device) {
  if (device != nullptr) device->DrawEllipse(this);
}

int RoundRectCorner(int width, int height) { return std::max(width, height) / 6; }

TRoundRect* TRoundRect::Clone() const { return CloneOf(this); }
HGDIOBJ TRoundRect::GetRegion() {
  TBoxObject b;
  CopyTo(&b);
  // The corner comes from the shape's own size, not from the widened box b, so it matches a corner
  // drawn from the same width and height. A 120 by 60 shape gets 20.
  int r = RoundRectCorner(Width(), Height());
  return CreateRoundRectRgn(b.Left(), b.Top(), b.Right(), b.Bottom(), r, r);
}
void TRoundRect::DrawShape(TDevice* device) {
  if (device != nullptr) device->DrawRoundRect(this);
}

// TSelectRect
TSelectRect::TSelectRect() : TShape(0, 0, 0, 0, false) {
  // These writes are possible only because the constructor asked for private tools; on the shared
  // defaults they would change every shape using them.
  Pen->RasterOp = 8;
  Pen->Style = 3;
  Brush->Style = 2;
}

TSelectRect* TSelectRect::Clone() const {
  auto* c = new TSelectRect();
  c->Assign(this);
  return c;
}

void TSelectRect::DrawShape(TDevice* device) {
  if (device != nullptr) device->DrawRectangle(this);
}

void TSelectRect::SelectItems(TPicture* source, TPicture* result) {
  if (source == nullptr || result == nullptr) return;
  if (P1->Equals(P2.get())) {
    if (TGraphic* hit = source->ItemAt(P1.get())) result->Insert(hit);
    return;
  }
  TBoxObject area;
  // The qualified call skips TShape::CopyTo, so the area is the exact dragged rectangle, without
  // any pen width.
  TBoxObject::CopyTo(&area);
  source->CollectInto(result, [&area](TGraphic* item) { return item->IsInside(&area); });
}

// Adds at most one item, looked for before current with the same click or drag test as
// SelectItems. When nothing is found, the result stays as it was.
void TSelectRect::SelectNextItem(TPicture* source, TGraphic* current, TPicture* result) {
  if (source == nullptr || result == nullptr) return;
  TGraphic* found = nullptr;
  if (P1->Equals(P2.get())) {
    found = source->PrevItemAt(P1.get(), current);
  } else {
    TBoxObject area;
    TBoxObject::CopyTo(&area);
    found = source->LastThatBefore(current, [&area](TGraphic* item) { return item->IsInside(&area); });
  }
  if (found != nullptr) result->Insert(found);
}

}  // namespace qur
