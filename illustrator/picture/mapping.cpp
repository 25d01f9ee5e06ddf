// illustrator/picture/mapping.cpp
#include "illustrator/picture/mapping.h"

#include <cstdlib>

#include "illustrator/picture/picstream.h"
#include "illustrator/picture/tools.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {
namespace {

// Converts points and lengths between world units and pixels. A mapping shows its view box, a part
// of the world box, in a device box whose size follows from the view's natural size and the zoom.
// Setters that affect this mark the mapping dirty, and the next point conversion recomputes the
// device box. The five standard views kept here describe the whole display in each unit and supply
// the ratios, so BuildStandardViews has to run before mappings are made.
struct State {
  std::unique_ptr<TMapping> views[6];  // 1..5 by kind
};
State g;

std::unique_ptr<TBoxObject> CopyBox(const TBoxObject& b) {
  return std::make_unique<TBoxObject>(b.P1->X, b.P1->Y, b.P2->X, b.P2->Y);
}

// A missing object is replaced by an empty box, so the mapping's pointers are set even after a
// failed read.
std::unique_ptr<TBoxObject> LoadBox(TStream& s) {
  TBoxObject* b = s.GetAs<TBoxObject>();
  s.Require(b);
  return std::unique_ptr<TBoxObject>(b != nullptr ? b : new TBoxObject());
}

std::unique_ptr<TGPoint> LoadPoint(TStream& s, int x, int y) {
  TGPoint* p = s.GetAs<TGPoint>();
  s.Require(p);
  return std::unique_ptr<TGPoint>(p != nullptr ? p : new TGPoint(x, y));
}

// q / d truncating toward zero, 0 for d = 0.
std::int64_t Div(std::int64_t q, std::int64_t d) { return d == 0 ? 0 : q / d; }

}  // namespace

// Frees the standard views. Existing mappings keep their own boxes, but their lengths then pass
// through unconverted.
void mapping_Init() { g = State{}; }

// Rounds halves away from zero: 7 * 5 / 2 gives (35 + 1) / 2 = 18, and -7 * 5 / 2 gives -18. A
// zero divisor gives 0. The product a * b must fit in 64 bits.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  std::int64_t p = a * b;
  bool negative = (p < 0) != (c < 0);
  std::int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return negative ? -q : q;
}

// Null for a kind outside 1 to 5 or before the views are built. The view stays owned by this
// table.
TMapping* StandardView(int kind) { return kind >= 1 && kind <= 5 ? g.views[kind].get() : nullptr; }

TMapping::TMapping() : TMapping(ukPixel, 1) {
  Kind = ukPixel;
  Stretch = 1;
}

TMapping::TMapping(int kind, int factor)
    : WorldBox(std::make_unique<TBoxObject>()),
      ViewBox(std::make_unique<TBoxObject>()),
      DeviceBox(std::make_unique<TBoxObject>()),
      Kind(static_cast<std::uint8_t>(kind)),
      Factor(static_cast<std::int16_t>(factor)),
      Zoom(std::make_unique<TGPoint>(100, 100)),
      Grid(std::make_unique<TGPoint>(0, 0)) {
  // Boxes, zoom and grid come from the standard view, but Factor stays the caller's, so a mapping
  // can count in finer units than the view it copies.
  if (const TMapping* v = StandardView(kind)) {
    WorldBox = CopyBox(*v->WorldBox);
    ViewBox = CopyBox(*v->ViewBox);
    DeviceBox = CopyBox(*v->DeviceBox);
    Kind = v->Kind;
    Stretch = v->Stretch;
    Zoom->Assign(v->Zoom.get());
    Grid->Assign(v->Grid.get());
  }
}

TMapping::TMapping(TStream& s) {
  SkipRecordLength(s);
  Kind = s.ReadU8();
  Factor = s.ReadI16();
  WorldBox = LoadBox(s);
  ViewBox = LoadBox(s);
  Stretch = s.ReadU8();
  Zoom = LoadPoint(s, 100, 100);
  Grid = LoadPoint(s, 0, 0);
  // The device box is not in the record; Update derives it from the view and zoom, and only when
  // the whole record was read.
  DeviceBox = std::make_unique<TBoxObject>();
  if (s.Status == stOk) Update();
}

// Copies values into the target's own boxes, so the two share nothing. The dirty mark goes along,
// and a stale source gives a stale copy.
void CopyMapping(const TMapping* source, TMapping* target) {
  if (source == nullptr || target == nullptr) return;
  target->WorldBox->Assign(source->WorldBox.get());
  target->ViewBox->Assign(source->ViewBox.get());
  target->DeviceBox->Assign(source->DeviceBox.get());
  target->Zoom->Assign(source->Zoom.get());
  target->Grid->Assign(source->Grid.get());
  target->Stretch = source->Stretch;
  target->Kind = source->Kind;
  target->Factor = source->Factor;
  target->Dirty = source->Dirty;
}

TMapping* TMapping::Clone() {
  auto* m = new TMapping(Kind, Factor);
  CopyMapping(this, m);
  return m;
}

void TMapping::SetGrid(const TGPoint* point) {
  if (point == nullptr) return Grid->SetXY(0, 0);
  // Steps are kept non-negative; a step of 0 switches snapping off for that axis. The conversions
  // do not use the grid, so nothing is marked dirty.
  Grid->SetXY(std::abs(point->X), std::abs(point->Y));
}

void TMapping::SetWorld(const TBoxObject* box) {
  if (box == nullptr) return;
  WorldBox->Assign(box);
  Dirty = 1;
}

void TMapping::SetView(const TBoxObject* box) {
  if (box == nullptr) return;
  ViewBox->Assign(box);
  Dirty = 1;
}

// An unchanged flag keeps a mark an earlier setter left.
void TMapping::SetStretch(int flag) {
  if (flag != Stretch) Dirty = 1;
  Stretch = static_cast<std::uint8_t>(flag);
}

void TMapping::SetZoom(int zx, int zy) {
  // Only a stretched mapping may zoom its axes separately; otherwise zx serves both.
  Zoom->SetXY(zx, Stretch == 1 ? zy : zx);
  TGPoint extent(ViewBox->Width(), ViewBox->Height());
  TGPoint p;
  // The view's size in pixels at 100 percent, the base for the zoom below.
  WorldToPixels(&extent, &p);
  DeviceBox->SetBounds(0, 0, p.X, p.Y);
  AdjustAspect(DeviceBox.get());
  // The 50 rounds to the nearest pixel: 150 percent of 333 is (49950 + 50) / 100 = 500.
  if (Zoom->X != 100) DeviceBox->SetRight(Coord((static_cast<std::int64_t>(Zoom->X) * DeviceBox->Right() + 50) / 100));
  if (Zoom->Y != 100)
    DeviceBox->SetBottom(Coord((static_cast<std::int64_t>(Zoom->Y) * DeviceBox->Bottom() + 50) / 100));
  Dirty = 0;
}

// Only changes the meaning of the numbers; the boxes keep their values. ConvertPoint translates
// values between units.
void TMapping::SetUnits(int kind, int factor) {
  Kind = static_cast<std::uint8_t>(kind);
  Factor = static_cast<std::int16_t>(factor);
  Dirty = 1;
}

void TMapping::Update() {
  SetZoom(Zoom->X, Zoom->Y);
  Dirty = 0;
}

// The reverse of SetZoom: the box is given and the zoom follows. A view 400 pixels wide at natural
// size in a box of 600 gives zoom 150, and an empty view gives 0. A dirty mark is left standing,
// so the next conversion would rebuild the box from that zoom.
void TMapping::SetDeviceBox(const TBoxObject* box) {
  if (box == nullptr) return;
  DeviceBox->Assign(box);
  AdjustAspect(DeviceBox.get());
  TGPoint extent(ViewBox->Width(), ViewBox->Height());
  TGPoint p;
  WorldToPixels(&extent, &p);
  Zoom->SetXY(Coord(Div(100LL * DeviceBox->Width(), p.X)), Coord(Div(100LL * DeviceBox->Height(), p.Y)));
}

// The height comes first. The signs make positive lengths extend in the world's own direction:
// with y running upward, a top of 100 and dy 30 put the bottom at 70.
void TMapping::SetViewExtent(int dy, int dx) {
  ViewBox->P2->SetXY(ViewBox->Left() + XSign() * dx, ViewBox->Top() + YSign() * dy);
  Dirty = 1;
}

// Moves the view without resizing it, which is why the device box stays valid. Only its top left
// corner is held inside the world: in a world from 0 to 1000, a request for x 1200 puts the left
// edge at 1000.
void TMapping::MoveViewTo(const TGPoint* point) {
  if (point == nullptr) return;
  std::int64_t dx = point->X - ViewBox->Left();
  std::int64_t dy = point->Y - ViewBox->Top();
  if (OutsideLeft(point->X))
    dx = WorldBox->Left() - ViewBox->Left();
  else if (OutsideRight(point->X))
    dx = WorldBox->Right() - ViewBox->Left();
  if (OutsideTop(point->Y))
    dy = WorldBox->Top() - ViewBox->Top();
  else if (OutsideBottom(point->Y))
    dy = WorldBox->Bottom() - ViewBox->Top();
  ViewBox->P1->SetXY(Coord(ViewBox->P1->X + dx), Coord(ViewBox->P1->Y + dy));
  ViewBox->P2->SetXY(Coord(ViewBox->P2->X + dx), Coord(ViewBox->P2->Y + dy));
}

void TMapping::SnapToGrid(TGPoint* point) {
  if (point == nullptr) return;
  // Rounds to the nearest multiple, halves away from zero: with step 10, 14 becomes 10, 15 becomes
  // 20 and -15 becomes -20.
  auto snap = [](std::int64_t v, std::int64_t step) {
    if (step == 0) return v;
    std::int64_t t = v + (v < 0 ? -1 : 1) * (step / 2);
    return t - t % step;  // the remainder takes the sign of t
  };
  point->SetXY(Coord(snap(point->X, Grid->X)), Coord(snap(point->Y, Grid->Y)));
}

// 100 times the width of a display pixel over its height; square pixels when the display has no size.
std::int32_t TMapping::PixelAspect() {
  TMapping* v1 = StandardView(ukInch);
  TMapping* v5 = StandardView(ukPixel);
  if (v1 == nullptr || v5 == nullptr) return 100;
  std::int64_t d = static_cast<std::int64_t>(v1->WorldBox->Height()) * v5->WorldBox->Width();
  if (d == 0) return 100;
  // Computed in thousandths, then rounded to percent: 800 by 600 hundredths of an inch with 640 by
  // 200 pixels gives 417, then 42.
  std::int64_t m = MulDivRound(static_cast<std::int64_t>(v1->WorldBox->Width()) * 1000, v5->WorldBox->Height(), d);
  return static_cast<std::int32_t>((m + 5) / 10);
}

// Works on DeviceBox itself, whatever box is passed. The longer side is first recomputed from the
// shorter in the view's proportions, so a square view in a 200 by 100 box becomes 100 by 100. Then
// pixel shape is corrected: at aspect 42 the height becomes 42. A stretched mapping fills its box
// as given.
void TMapping::AdjustAspect(TBoxObject*) {
  if (Stretch == 1) return;
  std::int64_t w = DeviceBox->Width();
  std::int64_t h = DeviceBox->Height();
  std::int64_t vw = ViewBox->Width();
  std::int64_t vh = ViewBox->Height();
  if (h > w)
    h = RoundTenths(Div(w * vh * 10, vw));
  else
    w = RoundTenths(Div(h * vw * 10, vh));
  std::int64_t a = PixelAspect();
  if (h > w)
    w = (Div(w * 1000, a) + 5) / 10;
  else
    h = (a * h + 50) / 100;
  DeviceBox->P2->SetXY(Coord(DeviceBox->Left() + w), Coord(DeviceBox->Top() + h));
}

// -1 when y runs upward, that is when the bottom is not greater than the top. An empty world box
// also gives -1.
int TMapping::YSign() { return WorldBox->Bottom() > WorldBox->Top() ? 1 : -1; }

int TMapping::XSign() { return WorldBox->Right() > WorldBox->Left() ? 1 : -1; }

// These four tests follow the direction of the world axis, and a point on the edge is still
// inside. With top 100 and bottom 0, y = -5 is outside the bottom.
bool TMapping::OutsideBottom(int y) {
  return WorldBox->Bottom() > WorldBox->Top() ? y > WorldBox->Bottom() : y < WorldBox->Bottom();
}

bool TMapping::OutsideTop(int y) {
  return WorldBox->Bottom() > WorldBox->Top() ? y < WorldBox->Top() : y > WorldBox->Top();
}

bool TMapping::OutsideRight(int x) {
  return WorldBox->Left() < WorldBox->Right() ? x > WorldBox->Right() : x < WorldBox->Right();
}

bool TMapping::OutsideLeft(int x) {
  return WorldBox->Right() > WorldBox->Left() ? x < WorldBox->Left() : x > WorldBox->Left();
}

// Keeps the share of the world's height: 50 out of 200 becomes 250 in a world 1000 high.
std::int16_t TMapping::ConvertHeight(int value, TMapping* other) {
  if (other == nullptr) return 0;
  std::int64_t t = Div(static_cast<std::int64_t>(value) * other->WorldBox->Height() * 10, WorldBox->Height());
  return Coord((t + 5) / 10);
}

std::int16_t TMapping::ConvertWidth(int value, TMapping* other) {
  if (other == nullptr) return 0;
  std::int64_t t = Div(static_cast<std::int64_t>(value) * other->WorldBox->Width() * 10, WorldBox->Width());
  return Coord((t + 5) / 10);
}

void TMapping::ConvertPoint(const TGPoint* point, TMapping* target, TGPoint* result) {
  if (point == nullptr || target == nullptr || result == nullptr) return;
  // Goes through whole pixels at natural size, so finer detail is lost; zoom and view position
  // play no part. The second call may write over its own input because both coordinates are
  // computed before SetXY.
  WorldToPixels(point, result);
  target->PixelsToWorld(result, result);
}

void TMapping::WorldToDevice(const TGPoint* point, TGPoint* result) {
  if (point == nullptr || result == nullptr) return;
  if (Dirty) Update();
  std::int64_t dx = point->X - ViewBox->Left();
  std::int64_t dy = point->Y - ViewBox->Top();
  // Measured from the view's top left corner, with the device box's own origin not added. The sign
  // turns an upward y into pixels counted downward: view top 1000, height 500 shown in 250 pixels,
  // y = 900 gives 50. An empty view gives 0.
  result->SetXY(Coord(XSign() * RoundTenths(Div(dx * DeviceBox->Width() * 10, ViewBox->Width()))),
                Coord(YSign() * RoundTenths(Div(dy * DeviceBox->Height() * 10, ViewBox->Height()))));
}

void TMapping::DeviceToWorld(const TGPoint* point, TGPoint* result) {
  if (point == nullptr || result == nullptr) return;
  if (Dirty) Update();
  // The inverse scaling: pixel 50 of 250 over a view height of 500 is 100 units from the top. A
  // device box without size yields the view's corner instead of dividing by zero.
  std::int64_t tx =
      DeviceBox->Width() > 0 ? static_cast<std::int64_t>(point->X) * ViewBox->Width() * 10 / DeviceBox->Width() : 0;
  std::int64_t ty =
      DeviceBox->Height() > 0 ? static_cast<std::int64_t>(point->Y) * ViewBox->Height() * 10 / DeviceBox->Height() : 0;
  result->SetXY(Coord(ViewBox->Left() + XSign() * RoundTenths(tx)), Coord(ViewBox->Top() + YSign() * RoundTenths(ty)));
}

// Lengths at natural size; a mapping whose kind has no standard view converts nothing.
void TMapping::WorldToPixels(const TGPoint* vector, TGPoint* result) {
  if (vector == nullptr || result == nullptr) return;
  TMapping* v = StandardView(Kind);
  if (v == nullptr) return result->Assign(vector);
  // The standard view gives pixels per unit and the two factors adjust for finer units. If 1000
  // hundredths of an inch span 960 pixels, 50 units at factor 100 give 48 pixels, and so do 500
  // units at factor 1000.
  std::int64_t x = RoundTenths(MulDivRound(static_cast<std::int64_t>(vector->X) * v->DeviceBox->Width(),
                                           v->Factor * 10LL, static_cast<std::int64_t>(v->WorldBox->Width()) * Factor));
  std::int64_t y =
      RoundTenths(MulDivRound(static_cast<std::int64_t>(vector->Y) * v->DeviceBox->Height(), v->Factor * 10LL,
                              static_cast<std::int64_t>(v->WorldBox->Height()) * Factor));
  result->SetXY(Coord(x), Coord(y));
}

void TMapping::PixelsToWorld(const TGPoint* vector, TGPoint* result) {
  if (vector == nullptr || result == nullptr) return;
  TMapping* v = StandardView(Kind);
  if (v == nullptr) return result->Assign(vector);
  std::int64_t x = RoundTenths(MulDivRound(static_cast<std::int64_t>(vector->X) * v->WorldBox->Width(), Factor * 10LL,
                                           static_cast<std::int64_t>(v->DeviceBox->Width()) * v->Factor));
  std::int64_t y = RoundTenths(MulDivRound(static_cast<std::int64_t>(vector->Y) * v->WorldBox->Height(), Factor * 10LL,
                                           static_cast<std::int64_t>(v->DeviceBox->Height()) * v->Factor));
  result->SetXY(Coord(x), Coord(y));
}

// The order must match the stream constructor. The device box is left out because loading
// recomputes it.
void TMapping::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.WriteU8(Kind);
  s.WriteI16(Factor);
  s.Put(WorldBox.get());
  s.Put(ViewBox.get());
  s.WriteU8(Stretch);
  s.Put(Zoom.get());
  s.Put(Grid.get());
}

void MeasureDisplay(TGPoint* pixels, TGPoint* millimetres) {
  DisplayMetrics d = GetDisplayMetrics();
  if (pixels != nullptr) pixels->SetXY(d.width_px, d.height_px);
  if (millimetres != nullptr) millimetres->SetXY(d.width_mm, d.height_mm);
  // Measuring also sets the default text size, even when both pointers are null.
  SetDefaultTextSize(d.font_height);
}

void BuildStandardViews(const TGPoint* pixels, const TGPoint* millimetres) {
  if (pixels == nullptr || millimetres == nullptr) return;
  const std::int64_t wpx = pixels->X, hpx = pixels->Y, wmm = millimetres->X, hmm = millimetres->Y;
  // Millimetres to hundredths of an inch: 254 mm give 1000. At 72 points to the inch that is 720
  // points, or 60 picas of 12 points.
  const std::int64_t w100 = 1000 * wmm / 254, h100 = 1000 * hmm / 254;
  const std::int64_t wpt = w100 * 72 / 100, hpt = h100 * 72 / 100;
  struct View {
    int kind, factor;
    std::int64_t w, h;
  };
  const View views[] = {{ukInch, 100, w100, h100},
                        {ukCentimetre, 10, wmm, hmm},
                        {ukPica, 1, wpt / 12, hpt / 12},
                        {ukPoint, 1, wpt, hpt},
                        {ukPixel, 1, wpx, hpx}};
  for (const View& v : views) {
    auto m = std::make_unique<TMapping>(ukNone, 1);
    m->Kind = static_cast<std::uint8_t>(v.kind);
    m->Factor = static_cast<std::int16_t>(v.factor);
    TBoxObject world(0, 0, Coord(v.w), Coord(v.h));
    m->SetWorld(&world);
    g.views[v.kind] = std::move(m);
  }
  TBoxObject device(0, 0, Coord(wpx), Coord(hpx));
  for (int kind = 1; kind <= 5; ++kind) {
    TMapping* m = g.views[kind].get();
    m->SetView(m->WorldBox.get());
    // Stretch has to be set before the device box, or AdjustAspect would reshape the box instead
    // of letting it cover the whole display. Each view is its own standard here, so its zoom comes
    // out as 100.
    m->SetStretch(1);
    m->SetDeviceBox(&device);
    m->Dirty = 0;  // complete: a view is never recomputed
  }
}

}  // namespace qur
