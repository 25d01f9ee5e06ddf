// tests/illustrator/picture/mapping_test.cpp
#include "illustrator/picture/mapping.h"

#include <gtest/gtest.h>

#include "illustrator/raster/dc.h"
#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Checks the conversion between world units and device pixels. A mapping holds a world box, a view
// box, a zoom and a grid, and works out its device box from the view and the zoom. The tests set
// these through the setters, then convert points with ToDevice and ToWorld or read the boxes
// directly. Later ones cover units, zero divisors, overflow, records and copies, and the last one
// compares every conversion with that of a device context set up from the same boxes.
class mapping : public test::PictureTest {};

using test::Box;
using test::Corners;
// A plain pair that compares by value, so that a whole point can be checked at once; the output
// operator makes failures readable.
struct Pt {
  int x, y;
  bool operator==(const Pt&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Pt& p) { return o << "(" << p.x << ", " << p.y << ")"; }

Pt ToDevice(TMapping& m, int x, int y) {
  TGPoint p(x, y), r;
  m.WorldToDevice(&p, &r);
  return {r.X, r.Y};
}
Pt ToWorld(TMapping& m, int x, int y) {
  TGPoint p(x, y), r;
  m.DeviceToWorld(&p, &r);
  return {r.X, r.Y};
}

// 640 x 480 pixels, 169 x 127 mm: 665 x 500 hundredths of an inch, 478 x 360 points, 39 x 30 picas.
TEST_F(mapping, StandardViewsOfTheFixedDisplay) {
  struct Case {
    int kind, factor;
    Box world;
  };
  // Points and picas agree with the hundredths of an inch, cut to whole units: 665 * 72 / 100 is
  // 478.8 and gives 478, and 665 * 6 / 100 is 39.9 and gives 39.
  const Case cases[] = {{ukInch, 100, {0, 0, 665, 500}},
                        {ukCentimetre, 10, {0, 0, 169, 127}},
                        {ukPica, 1, {0, 0, 39, 30}},
                        {ukPoint, 1, {0, 0, 478, 360}},
                        {ukPixel, 1, {0, 0, 640, 480}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TMapping* v = StandardView(c.kind);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Factor, c.factor);
    EXPECT_EQ(Corners(*v->WorldBox), c.world);
    EXPECT_EQ(Corners(*v->ViewBox), c.world);
    EXPECT_EQ(Corners(*v->DeviceBox), (Box{0, 0, 640, 480}));
    EXPECT_EQ(v->Zoom->X, 100);
    EXPECT_EQ(v->Zoom->Y, 100);
    EXPECT_EQ(v->Stretch, 1);
    EXPECT_EQ(v->Dirty, 0);
  }
  // 0 and 6 lie just outside the five kinds.
  EXPECT_EQ(StandardView(0), nullptr);
  EXPECT_EQ(StandardView(6), nullptr);
  EXPECT_EQ(TMapping().PixelAspect(), 100);
}

TEST_F(mapping, DefaultMappingIsTheIdentityOnTheDisplay) {
  TMapping m;
  EXPECT_EQ(m.Kind, ukPixel);
  EXPECT_EQ(m.Factor, 1);
  EXPECT_EQ(Corners(*m.WorldBox), (Box{0, 0, 640, 480}));
  EXPECT_EQ(Corners(*m.DeviceBox), (Box{0, 0, 640, 480}));
  // The last point lies outside the world: conversion does not clamp.
  for (Pt p : {Pt{0, 0}, Pt{639, 479}, Pt{320, 17}, Pt{-5, 700}}) {
    EXPECT_EQ(ToDevice(m, p.x, p.y), p);
    EXPECT_EQ(ToWorld(m, p.x, p.y), p);
  }
}

TEST_F(mapping, UnitsAndViewExtentWaitForTheNextUpdate) {
  TMapping m;
  m.Update();
  m.SetUnits(ukInch, 100);
  EXPECT_EQ(m.Kind, ukInch);
  EXPECT_EQ(m.Factor, 100);
  EXPECT_EQ(m.Dirty, 1);
  m.Update();
  const int left = m.ViewBox->Left(), top = m.ViewBox->Top();
  m.SetViewExtent(40, 30);  // the vertical extent first
  EXPECT_EQ(m.ViewBox->Right(), left + m.XSign() * 30);
  EXPECT_EQ(m.ViewBox->Bottom(), top + m.YSign() * 40);
  EXPECT_EQ(m.Dirty, 1);
}

TEST_F(mapping, ZoomStretchAndConversionsBothWays) {
  TMapping m;
  m.SetZoom(200, 50);
  // 640 at 200 percent and 480 at 50 percent, each axis by itself.
  EXPECT_EQ(Corners(*m.DeviceBox), (Box{0, 0, 1280, 240}));
  EXPECT_EQ(ToDevice(m, 10, 10), (Pt{20, 5}));
  m.SetStretch(0);
  // With stretch off the second number is ignored and 200 serves for both, so the height becomes
  // 960.
  m.SetZoom(200, 50);  // one zoom for both axes
  EXPECT_EQ(m.Zoom->Y, 200);
  EXPECT_EQ(Corners(*m.DeviceBox), (Box{0, 0, 1280, 960}));
  EXPECT_EQ(ToDevice(m, 10, -10), (Pt{20, -20}));
  // 21 device pixels are 10.5 world units: halves go away from zero.
  EXPECT_EQ(ToWorld(m, 21, -21), (Pt{11, -11}));
  // 19 pixels are 9.5 units and 1 pixel is 0.5; both go up.
  EXPECT_EQ(ToWorld(m, 19, 1), (Pt{10, 1}));
}

TEST_F(mapping, WorldWithYUpwards) {
  TMapping m;
  // The first corner has the larger y, which is what makes YSign negative.
  TBoxObject world(0, 480, 640, 0);
  m.SetWorld(&world);
  m.SetView(&world);
  EXPECT_EQ(m.YSign(), -1);
  EXPECT_EQ(m.XSign(), 1);
  // The view's first corner is its top-left, at y 480; 10 units lower on the screen is y 470.
  EXPECT_EQ(ToDevice(m, 0, 470), (Pt{0, 10}));
  EXPECT_EQ(ToDevice(m, 0, 490), (Pt{0, -10}));
  EXPECT_EQ(ToWorld(m, 0, 10), (Pt{0, 470}));
  // Upwards is towards larger y here, so 481 is above the top edge at 480 and -1 is below the
  // bottom edge at 0.
  EXPECT_TRUE(m.OutsideTop(481));
  EXPECT_FALSE(m.OutsideTop(479));
  EXPECT_TRUE(m.OutsideBottom(-1));
}

TEST_F(mapping, SnapToGridHalvesAwayFromZero) {
  TMapping m;
  TGPoint grid(5, -10);  // a step is never negative
  m.SetGrid(&grid);
  EXPECT_EQ(m.Grid->Y, 10);
  struct Case {
    int x, y, want_x, want_y;
  };
  // The steps are 5 across and 10 down. 7 is nearer to 5 and 8 nearer to 10; 15 lies halfway
  // between 10 and 20 and goes to 20, as -15 goes to -20.
  const Case cases[] = {{7, 15, 5, 20}, {8, -15, 10, -20}, {-7, 4, -5, 0}, {-8, -5, -10, -10}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    TGPoint p(c.x, c.y);
    m.SnapToGrid(&p);
    EXPECT_EQ((Pt{p.X, p.Y}), (Pt{c.want_x, c.want_y})) << c.x << "," << c.y;
  }
  // A step of 0 switches snapping off for that axis only: x stays 7 while y goes to 20.
  TGPoint off(0, 10);
  m.SetGrid(&off);
  TGPoint p(7, 15);
  m.SnapToGrid(&p);
  EXPECT_EQ((Pt{p.X, p.Y}), (Pt{7, 20}));
}

TEST_F(mapping, MoveViewToClampsTheFirstCornerIntoTheWorld) {
  TMapping m;
  TBoxObject view(100, 0, 300, 200);
  m.SetView(&view);
  struct Case {
    Pt to;
    Box want;
  };
  // The view keeps its size of 200 by 200. Only its first corner is held within 0 to 640 and 0 to
  // 480, so -50 becomes 0 and 700 becomes 640.
  const Case cases[] = {{{-50, 10}, {0, 10, 200, 210}},
                        {{50, 60}, {50, 60, 250, 260}},
                        {{700, 500}, {640, 480, 840, 680}}};  // the second corner is not clamped
  for (const Case& c : cases) {
    m.SetView(&view);
    TGPoint p(c.to.x, c.to.y);
    m.MoveViewTo(&p);
    EXPECT_EQ(Corners(*m.ViewBox), c.want);
  }
}

TEST_F(mapping, UnitConversions) {
  TMapping inch(ukInch, 100);  // a world unit is a hundredth of an inch
  TGPoint v(100, -100), r;
  inch.WorldToPixels(&v, &r);
  // 665 units span 640 pixels, so 100 units are 96.2 and give 96. Back again, 96 pixels are 99.75
  // units and give 100.
  EXPECT_EQ((Pt{r.X, r.Y}), (Pt{96, -96}));
  TGPoint px(96, 96);
  inch.PixelsToWorld(&px, &r);
  EXPECT_EQ((Pt{r.X, r.Y}), (Pt{100, 100}));
  TMapping pixels;
  inch.ConvertPoint(&v, &pixels, &r);
  EXPECT_EQ((Pt{r.X, r.Y}), (Pt{96, -96}));

  TMapping wide;
  TBoxObject w(0, 0, 1280, 960);
  wide.SetWorld(&w);
  // The other world is twice as wide, 1280 against 640, so a width of 3 becomes 6.
  EXPECT_EQ(pixels.ConvertWidth(3, &wide), 6);
  EXPECT_EQ(pixels.ConvertWidth(-3, &wide), -5);  // + 5 before the division, also below zero
  EXPECT_EQ(pixels.ConvertHeight(7, &wide), 14);
  EXPECT_EQ(pixels.ConvertWidth(3, nullptr), 0);
}

// An empty box or a zoom of 0 leaves divisors of 0: each such quotient is 0, so nothing maps outside.
TEST_F(mapping, DivisionsByZeroGiveZero) {
  TMapping m;
  // A view without width or height, so its device box is empty as well.
  TBoxObject empty(5, 5, 5, 5);
  m.SetView(&empty);
  m.Update();
  EXPECT_EQ(ToDevice(m, 100, 100), (Pt{0, 0}));
  EXPECT_EQ(ToWorld(m, 100, 100), (Pt{5, 5}));  // a device box of width 0 gives the view's corner
  // With a factor of 0, a world unit has no size in pixels.
  TMapping none(ukPixel, 0);
  TGPoint v(10, 10), r;
  none.WorldToPixels(&v, &r);
  EXPECT_EQ((Pt{r.X, r.Y}), (Pt{0, 0}));
  TMapping zero;
  // A zoom of 0 shrinks the device box to nothing, and every pixel then leads back to the view's
  // corner at (0, 0).
  zero.SetZoom(0, 0);
  EXPECT_EQ(Corners(*zero.DeviceBox), (Box{0, 0, 0, 0}));
  EXPECT_EQ(ToWorld(zero, 30, 40), (Pt{0, 0}));
  // This comes last because everything after it in the test runs without standard views. Unit
  // conversion then hands the value back unchanged.
  mapping_Init();  // no standard views: aspect and unit conversions still answer
  TMapping bare(ukInch, 100);
  EXPECT_EQ(bare.PixelAspect(), 100);
  bare.WorldToPixels(&v, &r);
  EXPECT_EQ((Pt{r.X, r.Y}), (Pt{10, 10}));
}

TEST_F(mapping, ZoomPastTheWorldRangeHalts) {
  test::Halted h = test::RunToHalt([] {
    TMapping m;
    // 10000 percent of 640 is 64000, past the 32767 a coordinate can hold.
    m.SetZoom(10000, 10000);
  });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Error in module GRAPHIC.INC: coordinate outside the 16-bit world"}));
}

TEST_F(mapping, RecordRoundTripRecomputesTheDeviceBox) {
  TMapping m(ukCentimetre, 10);
  TBoxObject view(10, 20, 110, 70);
  m.SetView(&view);
  m.SetStretch(0);
  TGPoint grid(4, 6);
  m.SetGrid(&grid);
  // The stretch is set before the zoom, since SetZoom looks at it to decide whether both axes
  // share one value.
  m.SetZoom(150, 150);
  std::vector<std::uint8_t> bytes = RecordOf(&m);
  // The head, the kind, the factor, the world and view boxes at 26 bytes each, the stretch, and
  // grid and zoom as 10-byte point records. The device box is not among them, so loading has to
  // work it out again.
  EXPECT_EQ(bytes.size(), 6u + 1 + 2 + 26 + 26 + 1 + 10 + 10);
  EXPECT_EQ(bytes[6], ukCentimetre);
  std::unique_ptr<TMapping> back = ReadBack<TMapping>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Kind, m.Kind);
  EXPECT_EQ(back->Factor, 10);
  EXPECT_EQ(Corners(*back->WorldBox), Corners(*m.WorldBox));
  EXPECT_EQ(Corners(*back->ViewBox), (Box{10, 20, 110, 70}));
  EXPECT_EQ(back->Stretch, 0);
  EXPECT_EQ(back->Grid->X, 4);
  EXPECT_EQ(back->Zoom->X, 150);
  EXPECT_EQ(Corners(*back->DeviceBox), Corners(*m.DeviceBox));
  EXPECT_EQ(back->Dirty, 0);
  EXPECT_EQ(RecordOf(back.get()), bytes);
}

TEST_F(mapping, CloneAndCopyKeepEveryField) {
  TMapping m;
  TBoxObject view(1, 2, 301, 202);
  m.SetView(&view);
  std::unique_ptr<TMapping> c(m.Clone());
  EXPECT_EQ(Corners(*c->ViewBox), (Box{1, 2, 301, 202}));
  // SetView left work pending, and the clone carries the same mark instead of starting as up to
  // date.
  EXPECT_EQ(c->Dirty, 1);
  EXPECT_NE(c->ViewBox.get(), m.ViewBox.get());
}

// A context set up from a mapping (window origin at the view's first corner, window extent the view,
// viewport extent the signed device box) converts every point as the mapping does, both ways.
TEST_F(mapping, DeviceContextConvertsAsTheMapping) {
  struct Case {
    const char* what;
    Box world, view;
    int zoom_x, zoom_y;
  };
  // The uneven zooms of 137 and 61 percent give fractions nearly everywhere, so a difference in
  // rounding would show. The other two cases turn one axis and then both.
  const Case cases[] = {{"zoomed", {0, 0, 640, 480}, {13, 7, 333, 247}, 137, 61},
                        {"y upwards", {0, 480, 640, 0}, {40, 470, 600, 10}, 100, 100},
                        {"both reversed", {640, 480, 0, 0}, {630, 400, 17, 3}, 250, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMapping m;
    TBoxObject world(c.world.x1, c.world.y1, c.world.x2, c.world.y2);
    TBoxObject view(c.view.x1, c.view.y1, c.view.x2, c.view.y2);
    m.SetWorld(&world);
    m.SetView(&view);
    m.SetZoom(c.zoom_x, c.zoom_y);
    DeviceContext* dc = CreateIC();
    // The mode comes first: in the fixed modes a context ignores the extents set below.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(m.ViewBox->Left(), m.ViewBox->Top());
    dc->SetWindowExt(m.ViewBox->Width(), m.ViewBox->Height());
    // Width and Height are never negative, so the direction of each axis has to come in through
    // the signs.
    dc->SetViewportExt(m.XSign() * m.DeviceBox->Width(), m.YSign() * m.DeviceBox->Height());
    // The range goes beyond the view on all sides, with steps of 7 and 11 to vary the remainders.
    for (int x = -50; x <= 700; x += 7)
      for (int y = -30; y <= 500; y += 11) {
        WinPoint p = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        dc->LPtoDP(&p, 1);
        ASSERT_EQ((Pt{p.x, p.y}), ToDevice(m, x, y)) << x << "," << y;
        // A second point is needed because LPtoDP has overwritten the first in place.
        WinPoint q = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        dc->DPtoLP(&q, 1);
        ASSERT_EQ((Pt{q.x, q.y}), ToWorld(m, x, y)) << x << "," << y;
      }
    DeleteDC(dc);
  }
}

}  // namespace
}  // namespace qur
