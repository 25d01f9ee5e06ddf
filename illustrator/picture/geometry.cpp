// illustrator/picture/geometry.cpp
#include "illustrator/picture/geometry.h"

#include <algorithm>
#include <cstdlib>

#include "illustrator/picture/picstream.h"

namespace qur {

// TGPoint
TGPoint::TGPoint(TStream& s) {
  // Store puts a length ahead of the fields, so it has to be consumed before X and Y are read in
  // the order they were written.
  SkipRecordLength(s);
  X = s.ReadI16();
  Y = s.ReadI16();
}

// The parameters are int so that callers can pass sums and differences of two 16-bit coordinates,
// which Coord then brings down to the field type.
void TGPoint::SetXY(int x, int y) {
  X = Coord(x);
  Y = Coord(y);
}

void TGPoint::MoveBy(const TGPoint* offset) {
  if (offset != nullptr) SetXY(X + offset->X, Y + offset->Y);
}

// A null point leaves the coordinates as they are; TBoxObject's SetP1 and SetP2 inherit this rule
// from here.
void TGPoint::Assign(const TGPoint* point) {
  if (point == nullptr) return;
  X = point->X;
  Y = point->Y;
}

bool TGPoint::Equals(const TGPoint* point) const { return point != nullptr && point->X == X && point->Y == Y; }

// For a null point these four return the point's own coordinate, so a missing partner never
// changes an extreme.
std::int16_t TGPoint::MaxX(const TGPoint* point) const { return point == nullptr ? X : MaxInt(X, point->X); }
std::int16_t TGPoint::MaxY(const TGPoint* point) const { return point == nullptr ? Y : MaxInt(Y, point->Y); }
std::int16_t TGPoint::MinX(const TGPoint* point) const { return point == nullptr ? X : MinInt(X, point->X); }
std::int16_t TGPoint::MinY(const TGPoint* point) const { return point == nullptr ? Y : MinInt(Y, point->Y); }

// From (10,20) to (15,5) the offset is (5,-15), ready to be passed to MoveBy. Both differences are
// computed before the result is written, so the result may be the target itself.
void TGPoint::OffsetTo(const TGPoint* target, TGPoint* result) const {
  if (target == nullptr || result == nullptr) return;
  result->SetXY(target->X - X, target->Y - Y);
}

std::int16_t ScalePercent(std::int16_t v, int percent) {
  // The product is formed in 64 bits. Division truncates towards zero, so the half added must
  // carry the sign of the product: 5 at 50 percent is 250, then 300 / 100 = 3, and -5 gives -300 /
  // 100 = -3.
  std::int64_t p = static_cast<std::int64_t>(v) * static_cast<std::int16_t>(percent);
  return Coord(p >= 0 ? (p + 50) / 100 : (p - 50) / 100);
}

void TGPoint::Scale(int fx, int fy) {
  X = ScalePercent(X, fx);
  Y = ScalePercent(Y, fy);
}

void TGPoint::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.WriteI16(X);
  s.WriteI16(Y);
}

// TBoxObject
TBoxObject::TBoxObject(int x1, int y1, int x2, int y2)
    : P1(std::make_unique<TGPoint>(x1, y1)), P2(std::make_unique<TGPoint>(x2, y2)) {}

namespace {
// A corner the record must hold; a missing one leaves the stream in error and a point at the origin.
std::unique_ptr<TGPoint> LoadCorner(TStream& s) {
  // The box takes over the loaded point. A substitute is created on failure because the other
  // methods dereference P1 and P2 without a test.
  TGPoint* p = s.GetAs<TGPoint>();
  s.Require(p);
  return std::unique_ptr<TGPoint>(p != nullptr ? p : new TGPoint());
}
}  // namespace

TBoxObject::TBoxObject(TStream& s) {
  // Each corner is a whole object in the stream, written by Put in Store, and P1 must be read
  // before P2.
  SkipRecordLength(s);
  P1 = LoadCorner(s);
  P2 = LoadCorner(s);
}

// Only coordinates are copied into the existing corner points, so pointers to P1 and P2 held
// elsewhere stay valid.
void TBoxObject::Assign(const TBoxObject* box) {
  if (box == nullptr) return;
  P1->Assign(box->P1.get());
  P2->Assign(box->P2.get());
}

TBoxObject* TBoxObject::Clone() const { return new TBoxObject(P1->X, P1->Y, P2->X, P2->Y); }

void TBoxObject::SetBounds(int x1, int y1, int x2, int y2) {
  P1->SetXY(x1, y1);
  P2->SetXY(x2, y2);
}

// The corners are passed on in their present order; left can exceed right unless the box was
// normalised first.
void TBoxObject::GetRect(WinRect& r) { r = {P1->X, P1->Y, P2->X, P2->Y}; }

void TBoxObject::SetRect(const WinRect& r) { SetBounds(r.left, r.top, r.right, r.bottom); }

void TBoxObject::Scale(int fx, int fy) {
  // Scaling the corners works about the origin and shifts the box, so the centre is saved first
  // and restored afterwards. At 50 percent, 10..30 becomes 5..15, its centre moves from 20 to 10,
  // and the shift back by 10 gives 15..25.
  TGPoint c;
  GetCentre(&c);
  P1->Scale(fx, fy);
  P2->Scale(fx, fy);
  MoveCentreTo(&c);
}

void TBoxObject::SetP1(const TGPoint* point) { P1->Assign(point); }

void TBoxObject::SetP2(const TGPoint* point) { P2->Assign(point); }

void TBoxObject::SetCorners(const TGPoint* p1, const TGPoint* p2) {
  SetP1(p1);
  SetP2(p2);
}

// These four setters write a fixed corner, P1 for top and left and P2 for bottom and right, so
// they match the visible edges only on a normalised box.
void TBoxObject::SetTop(int y) { P1->Y = Coord(y); }
void TBoxObject::SetLeft(int x) { P1->X = Coord(x); }
void TBoxObject::SetBottom(int y) { P2->Y = Coord(y); }
void TBoxObject::SetRight(int x) { P2->X = Coord(x); }

void TBoxObject::MoveCentreTo(const TGPoint* point) {
  if (point == nullptr) return;
  TGPoint c;
  GetCentre(&c);
  TGPoint offset;
  // Both corners get the same offset, which keeps the size and the corner order.
  c.OffsetTo(point, &offset);
  MoveBy(&offset);
}

void TBoxObject::MoveTopLeftTo(const TGPoint* point) {
  if (point == nullptr) return;
  TGPoint offset;
  P1->OffsetTo(point, &offset);
  MoveBy(&offset);
}

void TBoxObject::MoveBy(const TGPoint* offset) {
  if (offset == nullptr) return;
  P1->MoveBy(offset);
  P2->MoveBy(offset);
}

void TBoxObject::Normalize() {
  // Both corners are copied because writing P1 would destroy values still needed for the maxima.
  // (30,5)-(10,40) becomes (10,5)-(30,40).
  TGPoint a(P1->X, P1->Y);
  TGPoint b(P2->X, P2->Y);
  P1->SetXY(a.MinX(&b), a.MinY(&b));
  P2->SetXY(a.MaxX(&b), a.MaxY(&b));
}

void TBoxObject::Inflate(int dx, int dy) {
  // With crossed corners, the subtraction and addition below would shrink the box instead of
  // growing it. Negative amounts shrink it, and past half the size they cross the corners again:
  // 10..14 by -3 gives 13..11.
  Normalize();
  P1->SetXY(P1->X - dx, P1->Y - dy);
  P2->SetXY(P2->X + dx, P2->Y + dy);
}

void TBoxObject::CopyTo(TBoxObject* box) {
  if (box == nullptr) return;
  box->SetCorners(P1.get(), P2.get());
  box->Normalize();
}

void TBoxObject::Union(TBoxObject* box, TBoxObject* result) {
  if (box == nullptr) return;
  // Both boxes are normalised in place, even when there is no result to fill. The result may be
  // either of them, as the bounds are worked out before it is written.
  Normalize();
  box->Normalize();
  if (result == nullptr) return;
  if (box->IsInside(this)) {
    result->TBoxObject::Assign(this);
    return;
  }
  result->TBoxObject::SetBounds(std::min(Left(), box->Left()), std::min(Top(), box->Top()),
                                std::max(Right(), box->Right()), std::max(Bottom(), box->Bottom()));
}

bool TBoxObject::Intersect(TBoxObject* box, TBoxObject* result) {
  if (box == nullptr) return false;
  // This box is compared through a copy and keeps its corner order, while the other one is
  // normalised in place once an overlap is found. The result stays untouched when the answer is
  // false. Touching edges count as overlap: 0..10 and 10..20 give 10..10.
  TBoxObject a;
  CopyTo(&a);
  if (!box->Overlaps(&a)) return false;
  box->Normalize();
  if (result != nullptr)
    result->TBoxObject::SetBounds(std::max(a.Left(), box->Left()), std::max(a.Top(), box->Top()),
                                  std::min(a.Right(), box->Right()), std::min(a.Bottom(), box->Bottom()));
  return true;
}

// The box must be normalised for the codes to mean anything. Points on an edge are inside, and a
// null point also yields 0. At most one horizontal and one vertical code combine, so left and
// above gives 5.
int TBoxObject::OutCode(const TGPoint* point) {
  if (point == nullptr) return 0;
  int code = 0;
  if (point->X < Left())
    code |= ocLeft;
  else if (point->X > Right())
    code |= ocRight;
  if (point->Y < Top())
    code |= ocAbove;
  else if (point->Y > Bottom())
    code |= ocBelow;
  return code;
}

void TBoxObject::GetCentre(TGPoint* point) {
  if (point == nullptr) return;
  // Half the width is added to the left edge, so that edge has to be the smaller one, hence the
  // normalised copy. Odd sizes round towards the top left: 10..15 has its centre at 12.
  TBoxObject b;
  CopyTo(&b);
  point->SetXY(b.Left() + b.Width() / 2, b.Top() + b.Height() / 2);
}

int TBoxObject::Height() { return std::abs(P2->Y - P1->Y); }

int TBoxObject::Width() { return std::abs(P2->X - P1->X); }

bool TBoxObject::ContainsPoint(const TGPoint* point) {
  TBoxObject b;
  CopyTo(&b);
  return b.TBoxObject::OutCode(point) == 0;
}

bool TBoxObject::IsInside(TBoxObject* box) {
  if (box == nullptr) return false;
  // Joining the codes with OR gives 0 only if neither corner is outside. The other box is used as
  // it stands and so must already be normalised.
  return (box->OutCode(P1.get()) | box->OutCode(P2.get())) == 0;
}

bool TBoxObject::Overlaps(TBoxObject* box) {
  if (box == nullptr) return false;
  TBoxObject a;
  CopyTo(&a);
  TBoxObject b;
  box->CopyTo(&b);
  // A shared code means both corners lie beyond the same side, which is the only way two
  // normalised boxes can miss each other. A box surrounding the other has codes 5 and 10, whose
  // AND is 0, and so overlaps.
  return (b.OutCode(a.P2.get()) & b.OutCode(a.P1.get())) == 0;
}

void TBoxObject::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.Put(P1.get());
  s.Put(P2.get());
}

// TPointCollection
TPointCollection::TPointCollection(TStream& s) : TCollection(0, 0) {
  SkipRecordLength(s);
  int count = s.ReadI16();
  int limit = s.ReadI16();
  SetDeltaRaw(s.ReadI16());
  if (s.Status != stOk) return;
  // A point takes two 16-bit values, 4 bytes. Testing the count against the remaining data before
  // the resize keeps a damaged record from causing a huge allocation, and the collection then
  // stays empty.
  if (count < 0 || !s.CanRead(4 * static_cast<std::uint64_t>(count))) {
    s.Error(stReadError, count);
    return;
  }
  points_.resize(static_cast<std::size_t>(count));
  for (WinPoint& p : points_) {
    p.x = s.ReadI16();
    p.y = s.ReadI16();
  }
  // The count is set directly and the slots are filled by AtPut, since Insert would raise the
  // count once more for each point.
  SetCountRaw(count);
  SetLimit(limit);
  for (int i = 0; i < count; ++i)
    AtPut(i, new TGPoint(points_[static_cast<std::size_t>(i)].x, points_[static_cast<std::size_t>(i)].y));
  // Each AtPut marked the array stale, though it already holds these very coordinates.
  dirty_ = false;
}

void TPointCollection::FreeItem(TObject* item) {
  dirty_ = true;
  TCollection::FreeItem(item);
}

void TPointCollection::Insert(TObject* item) {
  dirty_ = true;
  TCollection::Insert(item);
}

TPointCollection* TPointCollection::Clone() {
  auto* c = new TPointCollection(Limit(), Delta());
  c->Assign(this);
  return c;
}

void TPointCollection::AddPoint(TGPoint* item) {
  dirty_ = true;
  TCollection::Insert(item);
}

TGPoint* TPointCollection::First() { return Count() <= 0 ? nullptr : PointAt(0); }

TGPoint* TPointCollection::Last() { return Count() <= 0 ? nullptr : PointAt(Count() - 1); }

void TPointCollection::MoveBy(const TGPoint* offset) {
  if (offset == nullptr) return;
  for (int i = 0; i < Count(); ++i) {
    PointAt(i)->MoveBy(offset);
    // The array can be shorter than the collection while stale, so only entries that exist are
    // moved. Moving both sides keeps a current array current without a rebuild.
    if (static_cast<std::size_t>(i) < points_.size()) {
      WinPoint& p = points_[static_cast<std::size_t>(i)];
      p.x = Coord(p.x + offset->X);
      p.y = Coord(p.y + offset->Y);
    }
  }
}

// The pointer is good only until the array is next resized or replaced. Changing a point obtained
// from PointAt does not set dirty_, so UpdatePoints has to be called before the new position shows
// here.
const WinPoint* TPointCollection::GetPoints() {
  if (dirty_) UpdatePoints();
  return points_.empty() ? nullptr : points_.data();
}

// An empty collection has no array, and so stays dirty.
void TPointCollection::UpdatePoints() {
  points_.resize(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) PointAt(i)->GetXY(points_[static_cast<std::size_t>(i)]);
  if (!points_.empty()) dirty_ = false;
}

void TPointCollection::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.WriteI16(static_cast<std::int16_t>(Count()));
  s.WriteI16(static_cast<std::int16_t>(Limit()));
  s.WriteI16(static_cast<std::int16_t>(Delta()));
  // The array is rebuilt even if it is not marked stale, which also picks up points that were
  // changed directly.
  UpdatePoints();
  for (const WinPoint& p : points_) {
    s.WriteI16(p.x);
    s.WriteI16(p.y);
  }
}

void TPointCollection::AtPut(int index, TGPoint* item) {
  dirty_ = true;
  TCollection::AtPut(index, item);
}

void TPointCollection::Clear() {
  // The array keeps its old entries until the next update; the flag makes GetPoints rebuild it
  // first.
  dirty_ = true;
  FreeAll();
}

void TPointCollection::Assign(TPointCollection* source) {
  if (source == nullptr || source == this) return;
  Clear();
  SetLimit(source->Limit());
  for (int i = 0; i < source->Count(); ++i) Insert(source->PointAt(i)->Clone());
  if (source->dirty_) source->UpdatePoints();
  points_ = source->points_;
  dirty_ = false;
}

}  // namespace qur
