// tests/illustrator/picture/shapes_test.cpp
#include "illustrator/picture/shapes.h"

#include <gtest/gtest.h>

#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/pictures.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Checks how shapes hold their pen and brush, what extent they report, how they are stored and how
// a selection rectangle picks them. The last constructor argument decides the tools: true uses the
// shared defaults, false gives the shape its own. That choice carries through the tests, since own
// tools widen the extent, are written out in full and come back as owned, while shared ones are
// stored as nil.
class shapes : public test::PictureTest {};

using test::Box;
using test::Corners;

TEST_F(shapes, ExtentIncludesHalfTheOwnPen) {
  TEllipse own(0, 0, 10, 10, false);
  own.Pen->Width = 3;
  TBoxObject b;
  own.CopyTo(&b);
  // Half of the pen's width is cut to a whole number: 3 / 2 gives 1, so 0 to 10 becomes -1 to 11.
  EXPECT_EQ(Corners(b), (Box{-1, -1, 11, 11}));
  // The corners are given in reverse, and CopyTo puts them in order. On the shared pen nothing is
  // added.
  TEllipse shared(10, 10, 0, 0, true);
  shared.CopyTo(&b);
  EXPECT_EQ(Corners(b), (Box{0, 0, 10, 10}));
  TRectangle r(0, 0, 10, 10, true);
  TGPoint toward(8, 1);
  r.SetExtentFromCentre(&toward);
  // The centre is (5, 5). The point lies 3 across and 4 up from it, and these distances become the
  // half width and half height.
  EXPECT_EQ(Corners(r), (Box{2, 1, 8, 9}));
  EXPECT_EQ(RoundRectCorner(60, 30), 10);
  EXPECT_EQ(RoundRectCorner(60, 12), 10);
  TSelectRect select;
  EXPECT_EQ(select.Pen->Style, 3);
  EXPECT_EQ(select.Pen->RasterOp, 8);
  EXPECT_EQ(select.Brush->Style, 2);
}

TEST_F(shapes, SetPenTakesACopyOrTheSharedDefault) {
  TShape s(0, 0, 1, 1, true);
  TPen red(nullptr);
  red.Width = 4;
  s.SetPen(&red);
  ASSERT_TRUE(s.OwnsPen());
  EXPECT_NE(s.Pen, &red);
  EXPECT_EQ(s.Pen->Width, 4);
  s.SetPen(DefaultPen());
  // Passing the shared pen drops the own copy and points back at the shared object itself, so
  // comparing addresses is enough.
  EXPECT_EQ(s.Pen, DefaultPen());
  TLine line(0, 0, 5, 5, false);
  TBrush brush;
  line.SetBrush(&brush);  // a line has no brush of its own
  EXPECT_EQ(line.Brush, DefaultBrush());
}

// Handing an object what it already holds changes nothing: nothing is freed and then copied.
TEST_F(shapes, TakingWhatItAlreadyHoldsChangesNothing) {
  TRectangle r(0, 0, 10, 10, false);
  r.Pen->Width = 4;
  TRGBColor blue(0, 0, 255);
  r.Brush->SetColor(&blue);
  r.StoreId = 7;
  r.SetPen(r.Pen);
  r.SetBrush(r.Brush);
  r.Assign(&r);
  EXPECT_EQ(r.Pen->Width, 4);
  EXPECT_EQ(r.Brush->Color->ColorRef, blue.ColorRef);
  EXPECT_EQ(r.StoreId, 7);
  TPicture p;
  p.Insert(new TLine(0, 0, 5, 5, false));
  p.Insert(r.Clone());
  p.Assign(&p);
  ASSERT_EQ(p.ItemCount(), 2);
  EXPECT_EQ(p.At(1)->Pen->Width, 4);
  TWinDevice d;
  TColorPalette colours(4, 4);
  colours.Insert(new TRGBColor(1, 2, 3));
  d.SetPalette(&colours);
  d.SetPalette(d.Palette.get());
  ASSERT_NE(d.Palette, nullptr);
  EXPECT_EQ(d.Palette->Count(), 1);
}

// Every kind reads back as the same bytes; default tools are stored as nil and load as the defaults.
TEST_F(shapes, RecordsOfEveryKind) {
  TShape shape(1, 2, 3, 4, true);
  TLine line(5, 6, 7, 8, false);
  line.Pen->Width = 2;
  TRectangle rect(0, 0, 9, 9, false);
  TEllipse ellipse(0, 0, 9, 9, true);
  TRoundRect round(0, 0, 60, 30, false);
  TSelectRect select;
  struct Case {
    TShape* shape;
    std::uint32_t size;
  };
  // 29 bytes come first in every shape, then a pen of 24 or a nil of 2, then a brush of 20 or a
  // nil of 2. A line writes nothing at all for its brush, not even a nil.
  const Case cases[] = {{&shape, 29 + 2 + 2}, {&line, 29 + 24},       {&rect, 29 + 24 + 20},
                        {&ellipse, 29 + 4},   {&round, 29 + 24 + 20}, {&select, 29 + 24 + 20}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = RecordOf(c.shape);
    EXPECT_EQ(bytes.size(), c.size) << typeid(*c.shape).name();
    EXPECT_EQ(bytes.size(), ObjectSize(c.shape));
    std::unique_ptr<TShape> back = ReadBack<TShape>(bytes);
    ASSERT_NE(back, nullptr);
    // Reading through the base type must still create the exact kind that was written.
    EXPECT_EQ(typeid(*back), typeid(*c.shape));
    EXPECT_EQ(RecordOf(back.get()), bytes);
    EXPECT_EQ(back->OwnsPen(), c.shape->OwnsPen());
    EXPECT_EQ(back->OwnsBrush(), c.shape->OwnsBrush());
  }
  std::unique_ptr<TShape> back = ReadBack<TShape>(RecordOf(&ellipse));
  EXPECT_EQ(back->Pen, DefaultPen());
  EXPECT_EQ(back->Brush, DefaultBrush());
}

TEST_F(shapes, SelectionByClickAndByDrag) {
  TPicture source;
  auto* lower = new TRectangle(0, 0, 20, 20, true);
  auto* upper = new TEllipse(5, 5, 25, 25, true);
  auto* far = new TRectangle(100, 100, 110, 110, true);
  source.Insert(lower);
  source.Insert(upper);
  source.Insert(far);
  TSelectRect click;
  // A rectangle without any area counts as a click and picks one item, where a real area picks
  // several.
  click.SetBounds(10, 10, 10, 10);
  TReferencePicture picked;
  click.SelectItems(&source, &picked);
  ASSERT_EQ(picked.ItemCount(), 1);
  EXPECT_EQ(picked.At(0), upper);  // the one drawn later
  TReferencePicture next;
  click.SelectNextItem(&source, upper, &next);
  ASSERT_EQ(next.ItemCount(), 1);
  // The item just picked is the starting point, so repeated clicks work down the stack from upper
  // to lower.
  EXPECT_EQ(next.At(0), lower);
  TRectangle stranger(0, 0, 1, 1, true);
  TReferencePicture none;
  click.SelectNextItem(&source, &stranger, &none);
  // An item that is not in the source gives no starting point, and nothing is picked.
  EXPECT_EQ(none.ItemCount(), 0);
  TSelectRect drag;
  drag.SetBounds(30, 30, -1, -1);  // any corner order
  TReferencePicture dragged;
  drag.SelectItems(&source, &dragged);
  ASSERT_EQ(dragged.ItemCount(), 2);
  // Dragged items keep the source's order, back to front. The third rectangle lies outside the
  // area.
  EXPECT_EQ(dragged.At(0), lower);
}

}  // namespace
}  // namespace qur
