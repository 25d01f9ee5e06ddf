// illustrator/picture/pictures.cpp
#include "illustrator/picture/pictures.h"

#include <algorithm>

#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"

namespace qur {

// Keeps a list of graphics and a bounding box in step. AppendItem and Unlink change only the list;
// their callers then refresh the corners, with IncludeInBounds for one added item or
// RecomputeBounds for the whole list. Taking out and disposing are separate: Delete leaves the
// item alive for the caller, while disposal goes through the virtual FreeItem, which lets the
// reference picture spare items it does not own. The handle picture can draw its items under a
// changed mapping, and the region picture hands itself to the device as one region. Loading must
// read fields in the order Store wrote them.
TPicture::TPicture(TStream& s) : TShape(s) {
  if (TTextPen* t = s.GetAs<TTextPen>()) TextPen = t;
  LoadItems(s);
}

TPicture::~TPicture() { FreeAll(); }

void TPicture::LoadItems(TStream& s) {
  int count = s.ReadI16();
  // Even a nil item takes 2 bytes, so a count of 5 needs at least 10 more bytes; a count the
  // stream cannot hold is refused before the loop starts.
  if (count < 0 || !s.CanRead(2 * static_cast<std::uint64_t>(count))) return s.Error(stReadError, count);
  for (int i = 0; i < count && s.Status == stOk; ++i) {
    TGraphic* item = s.GetAs<TGraphic>();
    if (s.Status != stOk || item == nullptr) continue;
    const int before = ItemCount();
    AppendItem(item);
    if (ItemCount() == before) delete item;  // a kind the picture refuses: nobody else holds it
  }
}

void TPicture::StoreItems(TStream& s) {
  s.WriteI16(static_cast<std::int16_t>(ItemCount()));
  for (TGraphic* item : items_) s.Put(item);
}

void TPicture::Assign(const TPicture* source) {
  if (source == nullptr || source == this) return;
  TGraphic::Assign(source);
  FreeAll();
  for (TGraphic* item : source->items_) AppendItem(item->Clone());
  RecomputeBounds();
}

TPicture* TPicture::Clone() const {
  auto* p = new TPicture();
  p->Assign(this);
  return p;
}

// Item centres are scaled about the world origin, which moves the whole picture, so its old centre
// is saved and restored. With fx at 200 percent, two equal items centred at x 80 and 120 go to 160
// and 240; the picture's centre is then 200, and moving it back to 100 leaves them at 60 and 140.
void TPicture::Scale(int fx, int fy) {
  // Only a pen of its own is resized; the shared default serves other graphics too.
  if (OwnsTextPen()) TextPen->SetTextSize(ScalePercent(TextPen->Size, fy));
  TGPoint centre;
  GetCentre(&centre);
  for (TGraphic* item : std::vector<TGraphic*>(items_)) {
    TGPoint c;
    item->GetCentre(&c);
    c.Scale(fx, fy);
    item->MoveCentreTo(&c);
    item->Scale(fx, fy);
  }
  RecomputeBounds();
  MoveCentreTo(&centre);
}

void TPicture::MoveBy(const TGPoint* offset) {
  if (offset == nullptr) return;
  // Moves only the corners; the items follow by the same offset, so the bounds still fit without a
  // recompute.
  TBoxObject::MoveBy(offset);
  for (TGraphic* item : items_) item->MoveBy(offset);
}

void TPicture::Store(TStream& s) {
  TShape::Store(s);
  // A shared default is written as nil, and the stream constructor then leaves its default pen in
  // place.
  s.Put(OwnsTextPen() ? TextPen : nullptr);
  StoreItems(s);
}

void TPicture::SetTextPen(const TTextPen* text_pen) { TakeTextPen(text_pen); }

void TPicture::AddShapeTo(TPicture* r) {
  if (r == nullptr) return;
  // These corners last only if r ends up without items: RecomputeBounds then shrinks it to a point
  // at this picture's P1. Otherwise the items decide.
  r->TBoxObject::SetCorners(P1.get(), P2.get());
  for (TGraphic* item : items_) r->AppendItem(item->Clone());
  r->RecomputeBounds();
}

void TPicture::AddBoundsTo(TPicture* r) {
  if (r == nullptr) return;
  r->TBoxObject::SetCorners(P1.get(), P2.get());
  for (TGraphic* item : items_) {
    auto* bounds = new TRectangle();
    TBoxObject b;
    // CopyTo is virtual, so an item that reports a larger box than its corners, as a handle
    // picture does, gets a rectangle of that larger size.
    item->CopyTo(&b);
    bounds->TBoxObject::Assign(&b);
    r->AppendItem(bounds);
  }
  r->RecomputeBounds();
}

void TPicture::Invalidate(TDevice* device) {
  if (device != nullptr)
    for (TGraphic* item : items_) item->Invalidate(device);
}

void TPicture::InvalidateNoErase(TDevice* device) {
  if (device != nullptr)
    for (TGraphic* item : items_) item->InvalidateNoErase(device);
}

// An item with a shared default tool draws with the picture's tool; a device ignores a shared
// default, so with both at the default the item takes whatever the device holds.
void TPicture::Draw(TDevice* device) {
  if (device != nullptr && device->NeedsDrawing(this)) {
    for (TGraphic* item : std::vector<TGraphic*>(items_)) {
      if (item->Pen == DefaultPen()) device->SetPen(Pen);
      if (item->Brush == DefaultBrush()) device->SetBrush(Brush);
      if (item->TextPen == DefaultTextPen()) device->SetTextPen(TextPen);
      item->Draw(device);
    }
  }
  // Runs even when nothing was drawn, so items that were moved directly, without the picture
  // knowing, are taken into the bounds again.
  RecomputeBounds();
}

void TPicture::DrawWithCurrentTools(TDevice* device) {
  if (device == nullptr || !device->NeedsDrawing(this)) return;
  device->SetPen(Pen);
  device->SetBrush(Brush);
  device->SetTextPen(TextPen);
  for (TGraphic* item : std::vector<TGraphic*>(items_)) item->DrawWithCurrentTools(device);
}

std::string TPicture::GetText(int size) {
  std::string text;
  for (TGraphic* item : items_) {
    int n = item->GetTextLength();
    if (n <= 0) continue;
    std::string part = item->GetText(n);
    // Space left under the limit: with size 10 and 6 characters gathered, a 7-character part gives
    // only its first 4. The comparison comes first because the subtraction is unsigned and would
    // wrap.
    std::size_t room = size > static_cast<int>(text.size()) ? size - text.size() : 0;
    text.append(part, 0, std::min(room, part.size()));
  }
  return text;
}

int TPicture::GetTextLength() {
  int n = 0;
  for (TGraphic* item : items_) n += item->GetTextLength();
  return n;
}

// The item leaves the list before it is freed, so the list never holds a freed item.
TGraphic* TPicture::ValidateItem(TGraphic* item, bool report) {
  if (item != nullptr && !LowMemory()) return item;
  Delete(item);  // a nil item ends the program here
  return static_cast<TGraphic*>(ValidObject(item, report));
}

// Replaces the current items with clones, so the collection keeps its own objects. Entries that
// are not graphics are skipped.
void TPicture::AddCollection(TCollection* collection) {
  FreeAll();
  if (collection != nullptr)
    for (int i = 0; i < collection->Count(); ++i)
      if (auto* g = dynamic_cast<TGraphic*>(collection->At(i))) AppendItem(g->Clone());
  RecomputeBounds();
}

void TPicture::AlignMiddles() {
  TGPoint pc;
  GetCentre(&pc);
  for (TGraphic* item : items_) {
    TGPoint c;
    item->GetCentre(&c);
    c.Y = pc.Y;
    item->MoveCentreTo(&c);
  }
}

void TPicture::AlignCentres() {
  TGPoint pc;
  GetCentre(&pc);
  for (TGraphic* item : items_) {
    TGPoint c;
    item->GetCentre(&c);
    c.X = pc.X;
    item->MoveCentreTo(&c);
  }
}

// The picture's bounds are not refreshed inside the loop, so Top() is the same for every item.
// They stay as they were after any of the six alignments until the next RecomputeBounds, for
// example in Draw.
void TPicture::AlignTops() {
  for (TGraphic* item : items_) {
    TGPoint p(item->Left(), Top());
    item->MoveTopLeftTo(&p);
  }
}

void TPicture::AlignLefts() {
  for (TGraphic* item : items_) {
    TGPoint p(Left(), item->Top());
    item->MoveTopLeftTo(&p);
  }
}

void TPicture::AlignBottoms() {
  for (TGraphic* item : items_) {
    // With the picture's bottom at 100 and an item 30 high, the new top is 70. Coord ends the
    // program if the result leaves the 16-bit range.
    TGPoint p(item->Left(), Coord(Bottom() - item->Height()));
    item->MoveTopLeftTo(&p);
  }
}

void TPicture::AlignRights() {
  for (TGraphic* item : items_) {
    TGPoint p(Coord(Right() - item->Width()), item->Top());
    item->MoveTopLeftTo(&p);
  }
}

// Expects the item to be in the list already. A count of 1 means it is alone, so its box replaces
// the old corners; a union would wrongly keep the point left by an empty picture.
void TPicture::IncludeInBounds(TGraphic* item) {
  if (item == nullptr) return;
  TBoxObject b;
  item->CopyTo(&b);
  if (ItemCount() > 1) {
    TBoxObject own(P1->X, P1->Y, P2->X, P2->Y);
    own.Union(&b, &b);
  }
  TBoxObject::Assign(&b);
}

// Starts from the first item rather than the old corners, so unlike IncludeInBounds it can also
// shrink the box. An empty picture becomes a point at P1.
void TPicture::RecomputeBounds() {
  if (items_.empty()) {
    P2->Assign(P1.get());
    return;
  }
  TBoxObject b;
  items_[0]->CopyTo(&b);
  for (std::size_t i = 1; i < items_.size(); ++i) {
    TBoxObject c;
    items_[i]->CopyTo(&c);
    b.TBoxObject::SetBounds(std::min(b.Left(), c.Left()), std::min(b.Top(), c.Top()), std::max(b.Right(), c.Right()),
                            std::max(b.Bottom(), c.Bottom()));
  }
  TBoxObject::Assign(&b);
}

// Inserts the items themselves, not clones. A reference picture as the result merely lists them,
// while a plain picture would own them as well. The loop runs over a copy of the list because
// Insert may be changing the same one.
void TPicture::CollectInto(TPicture* result, const GraphicTest& test) {
  if (result == nullptr) return;
  for (TGraphic* item : std::vector<TGraphic*>(items_))
    if (test(item)) result->Insert(item);
}

// Delete does not free the item, so it can be appended again as the last one drawn. An item that
// is not in the picture ends the program there.
void TPicture::BringToFront(TGraphic* item) {
  if (item == nullptr) return;
  Delete(item);
  Insert(item);
}

void TPicture::SendToBack(TGraphic* item) {
  if (item == nullptr) return;
  Delete(item);
  AtInsert(0, item);
}

TGraphic* TPicture::ItemById(int id) {
  for (TGraphic* item : items_)
    if (item->StoreId == id) return item;
  return nullptr;
}

TGraphic* TPicture::At(int index) {
  return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int TPicture::IndexOf(const TGraphic* item) {
  if (item == nullptr) return -1;
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TPicture::AtInsert(int index, TGraphic* item) {
  if (item == nullptr) return;
  // An index equal to the count, or out of range, appends. SendToBack relies on this for a lone
  // item, as the list is empty when it asks for index 0.
  if (index >= 0 && index < ItemCount())
    items_.insert(items_.begin() + index, item);
  else
    AppendItem(item);
  IncludeInBounds(item);
}

void TPicture::AtPut(int index, TGraphic* item) {
  if (item == nullptr) return;
  GraphicError(At(index) == nullptr, "TPicture.AtPut tried to put new TGraphic to index not found from TPicture");
  FreeItem(items_[static_cast<std::size_t>(index)]);
  items_[static_cast<std::size_t>(index)] = item;
  RecomputeBounds();
}

void TPicture::Unlink(int index) { items_.erase(items_.begin() + index); }

// Takes the item out without freeing it; from here on the caller is responsible for it.
void TPicture::AtDelete(int index) {
  GraphicError(At(index) == nullptr, "TPicture.AtDelete tried to delete TGraphic not found from TPicture");
  Unlink(index);
  RecomputeBounds();
}

void TPicture::AtFree(int index) {
  GraphicError(At(index) == nullptr, "TPicture.AtFree tried to free TGraphic not found from TPicture");
  TGraphic* item = items_[static_cast<std::size_t>(index)];
  Unlink(index);
  // Must come before FreeItem, so that the bounds are computed from a list without the item about
  // to be freed.
  RecomputeBounds();
  FreeItem(item);
}

void TPicture::Insert(TGraphic* item) {
  AppendItem(item);
  IncludeInBounds(item);
}

void TPicture::AppendItem(TGraphic* item) {
  if (item != nullptr) items_.push_back(item);
}

void TPicture::Delete(TGraphic* item) {
  int index = IndexOf(item);
  GraphicError(index < 0, "TPicture.Delete tried to delete TGraphic not found from TPicture");
  Unlink(index);
  RecomputeBounds();
}

// Forgets the items without freeing them and leaves the corners unchanged.
void TPicture::DeleteAll() { items_.clear(); }

void TPicture::Free(TGraphic* item) {
  Delete(item);
  FreeItem(item);
}

void TPicture::FreeItem(TGraphic* item) { delete item; }

void TPicture::FreeAll() {
  std::vector<TGraphic*> old;
  // The list is emptied before the first item is freed, so code reached from a destructor finds no
  // freed items in it.
  old.swap(items_);
  for (TGraphic* item : old) FreeItem(item);
  P2->Assign(P1.get());
}

TGraphic* TPicture::FirstThat(const GraphicTest& test) {
  for (TGraphic* item : items_)
    if (test(item)) return item;
  return nullptr;
}

// Searches from the end of the drawing order, so the topmost match wins.
TGraphic* TPicture::LastThat(const GraphicTest& test) {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

TGraphic* TPicture::NextItem(const TGraphic* item) {
  int i = IndexOf(item);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>((i + 1) % ItemCount())];
}

TGraphic* TPicture::PrevItem(const TGraphic* item) {
  int i = IndexOf(item);
  // Adding the count keeps the index from going negative: with 3 items, the one before index 0 is
  // (0 + 3 - 1) % 3 = 2.
  return i < 0 ? nullptr : items_[static_cast<std::size_t>((i + ItemCount() - 1) % ItemCount())];
}

TGraphic* TPicture::FirstThatAfter(const TGraphic* item, const GraphicTest& test) {
  int start = IndexOf(item);
  if (start < 0) return nullptr;
  // Running k up to the full count brings the search back to the starting item last, so it is
  // returned when it is the only match.
  for (int k = 1; k <= ItemCount(); ++k) {
    TGraphic* g = items_[static_cast<std::size_t>((start + k) % ItemCount())];
    if (test(g)) return g;
  }
  return nullptr;
}

TGraphic* TPicture::LastThatBefore(const TGraphic* item, const GraphicTest& test) {
  int start = IndexOf(item);
  if (start < 0) return nullptr;
  for (int k = 1; k <= ItemCount(); ++k) {
    // start - k can fall as low as minus the count, and twice the count lifts it above zero: with
    // 3 items, start 0 and k 3 give (0 - 3 + 6) % 3 = 0.
    TGraphic* g = items_[static_cast<std::size_t>((start - k + ItemCount() * 2) % ItemCount())];
    if (test(g)) return g;
  }
  return nullptr;
}

void TPicture::ForEach(const GraphicAction& action) {
  // The copy lets the action insert or remove items. It must not free an item still to be visited,
  // since the copy keeps that pointer.
  for (TGraphic* item : std::vector<TGraphic*>(items_)) action(item);
}

void TPicture::ForEachBackward(const GraphicAction& action) {
  std::vector<TGraphic*> copy(items_);
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) action(*it);
}

TGraphic* TPicture::ItemAt(const TGPoint* point) {
  if (point == nullptr) return nullptr;
  return LastThat([point](TGraphic* g) { return g->ContainsPoint(point); });
}

// Steps up through the items stacked under a point and wraps to the bottom; the given item is
// tried last. One that is not in the list gives nil.
TGraphic* TPicture::NextItemAt(const TGPoint* point, const TGraphic* item) {
  if (point == nullptr) return nullptr;
  return FirstThatAfter(item, [point](TGraphic* g) { return g->ContainsPoint(point); });
}

TGraphic* TPicture::PrevItemAt(const TGPoint* point, const TGraphic* item) {
  if (point == nullptr) return nullptr;
  return LastThatBefore(item, [point](TGraphic* g) { return g->ContainsPoint(point); });
}

HGDIOBJ TPicture::PictureRegion() {
  // An empty region to start with, so a picture without items still returns a valid one. Each
  // item's region is deleted once it is merged in.
  HGDIOBJ all = CreateRectRgn(0, 0, 0, 0);
  for (TGraphic* item : items_) {
    HGDIOBJ r = item->GetRegion();
    if (r == 0) continue;
    CombineRgn(all, all, r, RGN_OR);
    DeleteObject(r);
  }
  return all;
}

// TReferencePicture
TReferencePicture::TReferencePicture(TStream& s) : TPicture(s) {
  auto owner = std::make_unique<TPicture>();
  for (int i = 0; i < ItemCount(); ++i) owner->AppendItem(At(i));
  Adopt(std::move(owner));
}

TReferencePicture::~TReferencePicture() { DeleteAll(); }

void TReferencePicture::Adopt(std::unique_ptr<TPicture> owner) { owner_ = std::move(owner); }

// A reference picture as the source shares its owner, so the items outlive whichever goes first.
void TReferencePicture::Assign(const TPicture* source) {
  if (source == nullptr || source == this) return;
  TGraphic::Assign(source);
  FreeAll();
  for (int i = 0; i < source->ItemCount(); ++i) AppendItem(const_cast<TPicture*>(source)->At(i));
  RecomputeBounds();
  auto* refs = dynamic_cast<const TReferencePicture*>(source);
  owner_ = refs != nullptr ? refs->owner_ : nullptr;
}

TReferencePicture* TReferencePicture::Clone() const {
  auto* p = new TReferencePicture();
  p->Assign(this);
  return p;
}

// THandlePicture
namespace {
// Falls back to a plain rectangle when the library has no handle shape, so Shape is always set;
// CopyTo and AddHandle use it unchecked.
TGraphic* CloneOfHandleShape() {
  TRectangle* shape = HandleShape();
  return shape != nullptr ? shape->Clone() : new TRectangle();
}
}  // namespace

THandlePicture::THandlePicture() : Shape(CloneOfHandleShape()) {}

THandlePicture::THandlePicture(TStream& s) : TPicture(s) {
  TGraphic* shape = s.GetAs<TGraphic>();
  s.Require(shape);
  Shape.reset(shape != nullptr ? shape : CloneOfHandleShape());
  ZoomHandles = s.ReadU8() != 0;
}

void THandlePicture::Assign(const THandlePicture* source) {
  if (source == nullptr || source == this) return;
  TPicture::Assign(source);
  SetShape(source->Shape.get());
  ZoomHandles = source->ZoomHandles;
}

THandlePicture* THandlePicture::Clone() const {
  auto* p = new THandlePicture();
  p->Assign(this);
  return p;
}

void THandlePicture::CopyTo(TBoxObject* box) {
  if (box == nullptr) return;
  TBoxObject::CopyTo(box);
  // Half the larger side plus 1: a 7 by 5 shape adds 7 / 2 + 1 = 4 on every side.
  int m = std::max(Shape->Width(), Shape->Height()) / 2 + 1;
  box->Inflate(m, m);
}

void THandlePicture::Store(TStream& s) {
  TPicture::Store(s);
  s.Put(Shape.get());
  s.WriteU8(ZoomHandles ? 1 : 0);
}

bool THandlePicture::Unzoomed(TDevice* device) const {
  return !ZoomHandles && (device->Mapping->Zoom->X != 100 || device->Mapping->Zoom->Y != 100);
}

void THandlePicture::DrawWithCurrentTools(TDevice* device) {
  if (device == nullptr) return;
  if (Unzoomed(device))
    DrawUnzoomed(device);
  else
    TPicture::DrawWithCurrentTools(device);
}

void THandlePicture::Draw(TDevice* device) {
  if (device == nullptr) return;
  if (!Unzoomed(device)) return TPicture::Draw(device);
  device->SetPen(Pen);
  device->SetBrush(Brush);
  device->SetTextPen(TextPen);
  DrawUnzoomed(device);
}

// Each handle is drawn where its centre lies in the zoomed view, at its size in the unzoomed one.
void THandlePicture::DrawUnzoomed(TDevice* device) {
  if (device == nullptr) return;
  std::unique_ptr<TMapping> zoomed(device->Mapping->Clone());
  std::unique_ptr<TMapping> plain(device->Mapping->Clone());
  plain->SetZoom(100, 100);
  device->SetMapping(plain.get());
  for (int i = 0; i < ItemCount(); ++i) {
    TGraphic* handle = At(i);
    TGPoint c, pixel, moved;
    handle->GetCentre(&c);
    zoomed->WorldToDevice(&c, &pixel);
    plain->DeviceToWorld(&pixel, &moved);
    // If the plain view maps one unit to one pixel from 0, a centre at 30 under a zoom of 200 lies
    // at pixel 60, so the handle is drawn at 60. It is then moved back to 30, leaving the
    // picture's items unchanged.
    handle->MoveCentreTo(&moved);
    handle->Draw(device);
    handle->MoveCentreTo(&c);
  }
  device->SetMapping(zoomed.get());
}

void THandlePicture::CopyToZoomed(TDevice* device, TBoxObject* box) {
  int w = Shape->Width(), h = Shape->Height();
  int hx, hy;
  if (OwnsPen()) {
    hx = (w + Pen->Width) / 2 + 1;
    hy = (h + Pen->Width) / 2 + 1;
  } else {
    hx = (w + 2) / 2 + 1;
    hy = (h + 2) / 2 + 1;
  }
  if (device == nullptr || box == nullptr) return;
  int zx = device->Mapping->Zoom->X, zy = device->Mapping->Zoom->Y;
  // The margin is the half size at this zoom less the half size at 100. A shape 6 wide with its
  // own pen of width 2 gives hx = 5: at zoom 50, dx = 10 - 5 = 5, and at zoom 200, dx = 2 - 5 =
  // -3.
  int dx = zx != 0 ? hx * 100 / zx - hx : 0;  // a zoom of 0 grows nothing
  int dy = zy != 0 ? hy * 100 / zy - hy : 0;
  TBoxObject::CopyTo(box);
  box->Inflate(dx + 1, dy + 1);
}

void THandlePicture::SetShape(const TGraphic* graphic) {
  Shape.reset(graphic != nullptr ? graphic->Clone() : CloneOfHandleShape());
}

void THandlePicture::AddHandle(const TGPoint* point) {
  if (point == nullptr) return;
  TGraphic* handle = Shape->Clone();
  // Placed before Insert, which takes the handle's box into the bounds.
  handle->MoveCentreTo(point);
  Insert(handle);
}

// TRegionPicture
TRegionPicture::TRegionPicture(TStream& s) {
  TShape loaded(s);
  SetBoundsRaw(loaded);
  StoreId = loaded.StoreId;
  SetPen(loaded.Pen);
  SetBrush(loaded.Brush);
  LoadItems(s);
}

TPicture* TRegionPicture::Clone() const {
  auto* p = new TPicture();
  p->Assign(this);
  return p;
}

void TRegionPicture::Store(TStream& s) {
  TShape::Store(s);
  StoreItems(s);
}

void TRegionPicture::AddShapeTo(TPicture* picture) {
  // Replaces the target's items with clones, where the base method adds to them.
  if (picture != nullptr) picture->TPicture::Assign(this);
}

void TRegionPicture::DrawWithCurrentTools(TDevice* device) {
  if (device != nullptr) device->FrameRegion(this);
}

// Bypasses TPicture::Draw, so the items are not drawn one by one.
void TRegionPicture::Draw(TDevice* device) { TShape::Draw(device); }

void TRegionPicture::DrawShape(TDevice* device) {
  if (device != nullptr) device->FrameRegion(this);
}

}  // namespace qur
