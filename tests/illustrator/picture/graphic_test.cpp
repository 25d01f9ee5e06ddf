// tests/illustrator/picture/graphic_test.cpp
#include "illustrator/picture/graphic.h"

#include <gtest/gtest.h>

#include <memory>

#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/shapes.h"
#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Checks the basic graphic: its shared default tools, store ids, drawing modes, lookup and record.
// A graphic without tools of its own points at the library's default pen, brush and text pen,
// which it must neither free nor change. Misuse of ids or modes ends in a halt, which RunToHalt
// catches so that the message can be compared.
class graphic : public test::PictureTest {};

TEST_F(graphic, SharedDefaultsAreKeptAndNeverFreed) {
  {
    TGraphic a(1, 2, 3, 4);
    TGraphic b;
    EXPECT_EQ(a.Pen, DefaultPen());
    EXPECT_EQ(b.Brush, DefaultBrush());
    EXPECT_EQ(a.TextPen, DefaultTextPen());
    EXPECT_FALSE(a.OwnsPen());
  }
  EXPECT_EQ(DefaultPen()->Style, 1);  // still there after both graphics are gone
  TGraphic c;
  c.Reference = &c;
  c.StoreId = 7;
  std::unique_ptr<TGraphic> copy(c.Clone());
  EXPECT_EQ(copy->Reference, nullptr);
  EXPECT_EQ(copy->StoreId, 7);
}

TEST_F(graphic, RecordWithANameInsteadOfAnIdLoadsWithoutId) {
  TGraphic g(1, 2, 3, 4);
  g.StoreId = 9;
  std::vector<std::uint8_t> bytes = RecordOf(&g);
  // A 6-byte head, two point records of 10 bytes, one flag byte and the 2-byte id: 29 in all, with
  // the flag at byte 26.
  EXPECT_EQ(bytes.size(), 6u + 20 + 1 + 2);
  EXPECT_EQ(bytes[26], 1);
  std::vector<std::uint8_t> named(bytes.begin(), bytes.begin() + 26);
  // Flag 0 means a name in place of the id: a 2-byte length, low byte first, then the characters.
  named.insert(named.end(), {0, 3, 0, 'a', 'b', 'c'});
  test::PutU16(named, 10008);  // a point record after it still reads
  test::PutU32(named, 10);
  named.insert(named.end(), {5, 0, 6, 0});
  TMemoryStream s(named);
  std::unique_ptr<TGraphic> back(s.GetAs<TGraphic>());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->StoreId, 0);
  EXPECT_EQ(back->P2->Y, 4);
  std::unique_ptr<TGPoint> next(s.GetAs<TGPoint>());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->X, 5);
}

TEST_F(graphic, StoreIds) {
  TGraphic g;
  int counter = 5;
  // The id is taken from the counter, which is passed by reference and moves on to the next free
  // number.
  g.SetStoreId(counter);
  EXPECT_EQ(g.StoreId, 5);
  EXPECT_EQ(counter, 6);
  EXPECT_EQ(g.FindById(5), &g);
  EXPECT_EQ(g.FindById(6), nullptr);
  struct Case {
    const char* message;
    void (*run)();
  };
  // Each case starts from a fresh graphic, whose id is 0 and which has no tools of its own.
  const Case cases[] = {
      {"invalid parameter in TGraphic.SetStoreId",
       [] {
         TGraphic x;
         int zero = 0;
         x.SetStoreId(zero);
       }},
      {"TGraphic.CheckStoreId: invalid Id", [] { TGraphic().CheckStoreId(); }},
      {"Pen and TextPen are both nil in TGraphic.SetXorMode", [] { TGraphic().SetXorMode(); }},
  };
  for (const Case& c : cases) {
    test::Halted h = test::RunToHalt(c.run);
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.lines, (std::vector<std::string>{std::string("Error in module GRAPHIC.INC: ") + c.message}));
  }
}

TEST_F(graphic, CopyModeChangesOnlyOwnTools) {
  TShape s(0, 0, 5, 5, false);
  s.Pen->RasterOp = 4;
  s.SetXorMode();
  EXPECT_TRUE(s.XorMode);
  EXPECT_EQ(s.Pen->RasterOp, 8);
  s.SetCopyMode();
  // Copy mode sets 1; it does not bring back the 4 from before.
  EXPECT_EQ(s.Pen->RasterOp, 1);
  EXPECT_EQ(DefaultTextPen()->RasterOp, 1);
  // Neither mode writes 3, so any write to the shared pen would show.
  DefaultTextPen()->RasterOp = 3;
  s.SetXorMode();
  EXPECT_EQ(DefaultTextPen()->RasterOp, 3);  // the shared text pen is not the shape's to change
  // Put back because this pen is shared by everything that uses the defaults.
  DefaultTextPen()->RasterOp = 1;
}

TEST_F(graphic, AlignToGridSnapsTheFirstCornerAndCopyIsAClone) {
  TMapping m;
  const TGPoint grid(10, 10);
  m.SetGrid(&grid);
  TRectangle r(13, 27, 23, 37, false);
  r.AlignToGrid(nullptr);
  EXPECT_EQ(test::Corners(r), (test::Box{13, 27, 23, 37}));
  r.AlignToGrid(&m);  // to the nearest grid point, the size kept
  EXPECT_EQ(test::Corners(r), (test::Box{10, 30, 20, 40}));
  std::unique_ptr<TGraphic> copy(r.Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &r);
  EXPECT_EQ(test::Corners(*copy), test::Corners(r));
}

// Both draw by inverting, so the second call takes away what the first one drew.
TEST_F(graphic, HandlesAndTheShapeAreShownAndTakenAwayByInverting) {
  test::CanvasSurface surface(100, 100);
  TWinDevice d;
  ASSERT_TRUE(d.AttachSurface(&surface));
  auto count_not_white = [&surface] {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) n += surface.canvas.Get(x, y) != kWhite;
    return n;
  };
  TRectangle r(10, 10, 50, 40, false);
  r.ShowHandles(&d);
  EXPECT_EQ(count_not_white(), 4 * 64);  // a handle of 8 by 8 pixels at each corner
  r.HideHandles(&d);
  EXPECT_EQ(count_not_white(), 0);
  r.InvalidateShape(&d);
  EXPECT_NE(surface.canvas.Get(30, 25), kWhite);
  EXPECT_EQ(surface.canvas.Get(70, 70), kWhite);
  r.InvalidateShape(&d);
  EXPECT_EQ(count_not_white(), 0);
  d.Detach();
}

TEST_F(graphic, LookupByKindAndHitTestThroughTheRegion) {
  TGraphic g(0, 0, 10, 10);
  TGPoint in(5, 5);
  // Kind -1 matches any graphic, while 3 is not this one's kind.
  EXPECT_EQ(g.GraphicAt(-1, &in), &g);
  EXPECT_EQ(g.GraphicAt(3, &in), nullptr);
  TGPoint centre(5, 5);
  EXPECT_EQ(g.GraphicCentredAt(-1, &centre), &g);
  TEllipse e(0, 0, 10, 10, true);
  TGPoint corner(0, 0);
  // The qualified call skips the ellipse's own test and asks only the bounds.
  EXPECT_TRUE(e.TBoxObject::ContainsPoint(&corner));
  EXPECT_FALSE(e.ContainsPoint(&corner));  // inside the bounds, outside the ellipse
  EXPECT_TRUE(e.ContainsPoint(&in));
}

}  // namespace
}  // namespace qur
