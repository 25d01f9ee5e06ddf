// illustrator/picture/graphic.cpp
#include "illustrator/picture/graphic.h"

#include "illustrator/picture/bitmapgraphic.h"
#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/shapes.h"

namespace qur {

// The three tools start as the shared defaults, which no graphic may delete or alter. Ownership is
// not stored anywhere: a tool belongs to the graphic exactly when its pointer differs from the
// default.
TGraphic::TGraphic(int x1, int y1, int x2, int y2)
    : TBoxObject(x1, y1, x2, y2), Pen(DefaultPen()), Brush(DefaultBrush()), TextPen(DefaultTextPen()) {}

// A record of flag 0 carries a name instead of an id; the name is read and dropped.
TGraphic::TGraphic(TStream& s) : TBoxObject(s), Pen(DefaultPen()), Brush(DefaultBrush()), TextPen(DefaultTextPen()) {
  // StoreGraphicPart writes flag 1 followed by the id, so the branch below is the counterpart of
  // what this class stores.
  std::uint8_t flag = s.ReadU8();
  if (flag != 0) {
    StoreId = s.ReadI16();
    return;
  }
  std::uint16_t n = s.ReadU16();
  // The length is checked against the remaining data before the name is skipped byte by byte;
  // StoreId keeps its initial value in this form.
  if (!s.CanRead(n)) {
    s.Error(stReadError, n);
    return;
  }
  for (std::uint16_t i = 0; i < n && s.Status == stOk; ++i) s.ReadU8();
}

TGraphic::~TGraphic() { FreeOwnTools(); }

void TGraphic::FreeOwnTools() {
  if (OwnsPen()) delete Pen;
  if (OwnsBrush()) delete Brush;
  if (OwnsTextPen()) delete TextPen;
  // Going back to the defaults leaves no pointer to a deleted tool, so a further call deletes
  // nothing.
  Pen = DefaultPen();
  Brush = DefaultBrush();
  TextPen = DefaultTextPen();
}

// Taking the tool it already has changes nothing; freeing it first would copy freed memory.
void TGraphic::TakePen(const TPen* pen) {
  if (pen != nullptr && pen == Pen) return;
  if (OwnsPen()) delete Pen;
  Pen = pen == nullptr || pen == DefaultPen() ? DefaultPen() : pen->Clone();
}

void TGraphic::TakeBrush(const TBrush* brush) {
  if (brush != nullptr && brush == Brush) return;
  if (OwnsBrush()) delete Brush;
  Brush = brush == nullptr || brush == DefaultBrush() ? DefaultBrush() : brush->Clone();
}

void TGraphic::TakeTextPen(const TTextPen* text_pen) {
  if (text_pen != nullptr && text_pen == TextPen) return;
  if (OwnsTextPen()) delete TextPen;
  TextPen = text_pen == nullptr || text_pen == DefaultTextPen() ? DefaultTextPen() : text_pen->Clone();
}

bool TGraphic::OwnsPen() const { return Pen != nullptr && Pen != DefaultPen(); }
bool TGraphic::OwnsBrush() const { return Brush != nullptr && Brush != DefaultBrush(); }
bool TGraphic::OwnsTextPen() const { return TextPen != nullptr && TextPen != DefaultTextPen(); }

void TGraphic::Assign(const TGraphic* other) {
  if (other == nullptr || other == this) return;
  TBoxObject::Assign(other);
  SetPen(other->Pen);
  SetBrush(other->Brush);
  SetTextPen(other->TextPen);
  StoreId = other->StoreId;
  Reference = nullptr;
  XorMode = false;
}

TGraphic* TGraphic::Clone() const {
  auto* g = new TGraphic();
  g->Assign(this);
  return g;
}

bool TGraphic::ContainsPoint(const TGPoint* point) {
  TBoxObject bounds;
  CopyTo(&bounds);
  // The cheap test against the bounds comes first, and only a hit pays for building a region of
  // the actual shape. The region belongs to this method, which must delete it.
  if (!bounds.TBoxObject::ContainsPoint(point)) return false;
  if (point == nullptr) return true;
  TRegionPicture parts;
  AddShapeTo(&parts);
  HGDIOBJ region = parts.PictureRegion();
  bool inside = PtInRegion(region, point->X, point->Y);
  DeleteObject(region);
  return inside;
}

bool TGraphic::IsInside(TBoxObject* box) {
  if (box == nullptr) return false;
  // The corners are tested from a normalised copy, but the other box is asked through its own
  // OutCode and has to be in order already.
  TBoxObject b;
  CopyTo(&b);
  return box->OutCode(b.P1.get()) == 0 && box->OutCode(b.P2.get()) == 0;
}

bool TGraphic::Overlaps(TBoxObject* box) {
  if (box == nullptr) return false;
  TBoxObject b;
  CopyTo(&b);
  // As in the base class, a code shared by both corners means the graphic lies wholly beyond one
  // side. The other box is not normalised here, unlike in the base version.
  return (box->OutCode(b.P1.get()) & box->OutCode(b.P2.get())) == 0;
}

void TGraphic::StoreGraphicPart(TStream& s) {
  WriteRecordLength(s, this);
  s.Put(P1.get());
  s.Put(P2.get());
  // The flag tells the stream constructor that an id follows; the order of corners, flag and id
  // must stay in step with it.
  s.WriteU8(1);
  s.WriteI16(StoreId);
}

void TGraphic::Store(TStream& s) { StoreGraphicPart(s); }

void TGraphic::SetPen(const TPen*) {}
void TGraphic::SetBrush(const TBrush*) {}
void TGraphic::SetTextPen(const TTextPen*) {}

void TGraphic::AddCornerHandles(THandlePicture* handles) {
  if (handles == nullptr) return;
  TBoxObject b;
  CopyTo(&b);
  TGPoint tl(b.Left(), b.Top()), tr(b.Right(), b.Top()), bl(b.Left(), b.Bottom()), br(b.Right(), b.Bottom());
  handles->AddHandle(&tl);
  // Handles that would coincide are left out: a box of zero width gets just the top left and
  // bottom left ones, and a single point gets one.
  if (b.Width() != 0) handles->AddHandle(&tr);
  if (b.Height() != 0) handles->AddHandle(&bl);
  if (b.Width() != 0 && b.Height() != 0) handles->AddHandle(&br);
}

void TGraphic::AddHandles(THandlePicture* handles) { AddCornerHandles(handles); }

void TGraphic::ShowHandles(TDevice* device) {
  THandlePicture handles;
  AddHandles(&handles);
  handles.Draw(device);
}

// Hiding repeats the same drawing, so it relies on a second pass cancelling the first. The graphic
// must not move or change size between the two calls.
void TGraphic::HideHandles(TDevice* device) { ShowHandles(device); }

void TGraphic::InvalidateShape(TDevice* device) {
  TRegionPicture parts;
  AddShapeTo(&parts);
  if (device != nullptr) device->InvertRegion(&parts);
}

HGDIOBJ TGraphic::GetRegion() {
  TBoxObject b;
  CopyTo(&b);
  // This is the region of the bounding rectangle. The caller has to delete it.
  return CreateRectRgn(b.Left(), b.Top(), b.Right(), b.Bottom());
}

void TGraphic::AddShapeTo(TPicture* picture) {
  // The picture receives a clone, so it never holds the graphic itself. Clone is virtual, which
  // lets a derived graphic contribute its own kind of shape.
  if (picture != nullptr) picture->Insert(Clone());
}

void TGraphic::AddBoundsTo(TPicture* picture) {
  if (picture == nullptr) return;
  auto* r = new TRectangle();
  TBoxObject b;
  CopyTo(&b);
  // The qualified call copies the corners alone, so the rectangle does not take on this graphic's
  // tools.
  r->TBoxObject::Assign(&b);
  picture->Insert(r);
}

void TGraphic::AlignToGrid(TMapping* mapping) {
  if (mapping == nullptr) return;
  // Snapping works on a copy of the first corner, and the whole graphic is then moved by the
  // difference. Snapping the corners separately could change its size.
  TGPoint p(P1->X, P1->Y);
  mapping->SnapToGrid(&p);
  MoveTopLeftTo(&p);
}

void TGraphic::Invalidate(TDevice* device) {
  if (device == nullptr) return;
  TBoxObject b;
  CopyTo(&b);
  device->InvalidateBounds(&b, true);
}

void TGraphic::DrawWithCurrentTools(TDevice* device) { Draw(device); }

void TGraphic::Draw(TDevice*) {}

// Differs from Invalidate only in passing false for the erase argument.
void TGraphic::InvalidateNoErase(TDevice* device) {
  if (device == nullptr) return;
  TBoxObject b;
  CopyTo(&b);
  device->InvalidateBounds(&b, false);
}

void TGraphic::RenderInto(TDevice* device, int option, TBitmapFrame* frame) {
  if (device == nullptr || frame == nullptr) return;
  TBoxObject b;
  CopyTo(&b);
  // The frame first takes the device's mapping, and its view is then moved to the graphic's top
  // left corner and updated, all before the corners are set and the bitmap is attached.
  frame->SetFrameMapping(device->Mapping.get());
  frame->FrameMapping->MoveViewTo(b.P1.get());
  frame->FrameMapping->Update();
  frame->IsColour = static_cast<std::uint8_t>(option);
  frame->SetCorners(b.P1.get(), b.P2.get());
  // Drawing goes through a copy carrying the same tools and mapping, so the caller's device stays
  // attached to its own surface. DetachBitmap is called only after a successful attach; a frame
  // that is not a TBitmapGraphic is set up but not drawn.
  std::unique_ptr<TWinDevice> copy(new TWinDevice());
  CopyDevice(device, copy.get());
  if (auto* bitmap = dynamic_cast<TBitmapGraphic*>(frame); bitmap != nullptr && copy->AttachBitmap(bitmap)) {
    Draw(copy.get());
    copy->DetachBitmap();
  }
}

std::string TGraphic::GetText(int) { return {}; }

int TGraphic::GetTextLength() { return 0; }

TGraphic* TGraphic::Copy() { return Clone(); }

TGraphic* TGraphic::GraphicAt(int kind, const TGPoint* point) {
  // Kind -1 accepts a graphic of any kind. The result is the graphic itself and not a copy, so the
  // caller must not delete it.
  return ContainsPoint(point) && (kind == -1 || kind == GetKind()) ? this : nullptr;
}

TGraphic* TGraphic::GraphicCentredAt(int kind, const TGPoint* point) {
  if (kind != GetKind()) return nullptr;
  TGPoint c;
  GetCentre(&c);
  // The match is exact, so the point must equal the rounded centre; a null point finds nothing.
  return c.Equals(point) ? this : nullptr;
}

void TGraphic::CheckStoreId() { GraphicError(StoreId <= 0, "TGraphic.CheckStoreId: invalid Id"); }

void TGraphic::SetStoreId(int& counter) {
  GraphicError(counter <= 0, "invalid parameter in TGraphic.SetStoreId");
  // The counter is advanced in the caller's variable, so successive graphics get successive ids:
  // with 7 this one becomes 7 and the next 8. Valid ids start at 1.
  StoreId = Coord(counter);
  ++counter;
}

TGraphic* TGraphic::FindById(int id) { return StoreId == id ? this : nullptr; }

void TGraphic::SetXorMode() {
  XorMode = true;
  // Only owned tools are altered, because a change to a shared default would show in every graphic
  // using it. The graphic therefore needs a pen or text pen of its own, which the check at the end
  // tests.
  if (OwnsPen()) Pen->RasterOp = 8;
  if (OwnsTextPen()) TextPen->RasterOp = 8;
  GraphicError(!OwnsPen() && !OwnsTextPen(), "Pen and TextPen are both nil in TGraphic.SetXorMode");
}

void TGraphic::SetCopyMode() {
  // Counterpart of SetXorMode under the same ownership rule. It writes the fixed value 1 and does
  // not bring back whatever RasterOp the tools had before.
  XorMode = false;
  if (OwnsPen()) Pen->RasterOp = 1;
  if (OwnsTextPen()) TextPen->RasterOp = 1;
  GraphicError(!OwnsPen() && !OwnsTextPen(), "Pen and TextPen are both nil in TGraphic.SetCopyMode");
}

}  // namespace qur
