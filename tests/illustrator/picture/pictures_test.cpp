// tests/illustrator/picture/pictures_test.cpp
#include "illustrator/picture/pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Exercises the picture as an ordered, owning list of graphics whose corners follow its items,
// together with the kinds that change ownership or drawing. Index 0 is the back and the last item
// the front, and searches by point start at the front. Items are mostly allocated with new and
// handed to a picture, so each test depends on which calls free an item and which only unlink it.
// Expected bounds are worked out from item corners plus half of an own pen's width.
class pictures : public test::PictureTest {};

using test::Box;
using test::Corners;

// Passing false gives the ellipse a pen of its own, so setting the width here does not alter the
// shared default pen. Whoever receives the result owns it.
TEllipse* Circle(int x1, int y1, int x2, int y2, int pen) {
  auto* e = new TEllipse(x1, y1, x2, y2, false);
  e->Pen->Width = static_cast<std::int16_t>(pen);
  return e;
}

TEST_F(pictures, BoundsFollowInsertionsButNotAppends) {
  TPicture p;
  p.SetBounds(100, 100, 200, 200);  // an empty picture's corners do not count
  p.Insert(Circle(10, 10, 20, 20, 4));
  // The pen of width 4 adds 2 on every side: 10 - 2 = 8 and 20 + 2 = 22.
  EXPECT_EQ(Corners(p), (Box{8, 8, 22, 22}));
  p.AppendItem(Circle(50, 50, 60, 60, 0));
  EXPECT_EQ(Corners(p), (Box{8, 8, 22, 22}));
  // The new bounds are the old ones joined with this item alone: left drops to -5 and bottom grows
  // to 30, while the 60 of the appended circle stays out.
  p.Insert(Circle(-5, 15, 0, 30, 0));  // the appended item still does not count
  EXPECT_EQ(Corners(p), (Box{-5, 8, 22, 30}));
  TGPoint d(100, 0);
  p.At(0)->MoveBy(&d);  // items moved behind the picture's back: drawing brings the bounds up to date
  p.Draw(nullptr);
  // The moved circle now reaches from 108 to 122 with its pen, and the appended one finally
  // counts, giving the bottom of 60.
  EXPECT_EQ(Corners(p), (Box{-5, 8, 122, 60}));
  p.FreeAll();
  // An emptied picture collapses to its old upper left corner instead of going back to zero.
  EXPECT_EQ(Corners(p), (Box{-5, 8, -5, 8}));
}

TEST_F(pictures, ListOperations) {
  TPicture p;
  TGraphic* a = new TRectangle(0, 0, 10, 10, true);
  TGraphic* b = new TRectangle(5, 5, 15, 15, true);
  TGraphic* c = new TRectangle(50, 50, 60, 60, true);
  for (TGraphic* g : {a, b, c}) p.Insert(g);
  EXPECT_EQ(p.IndexOf(a), 0);
  EXPECT_EQ(p.At(-1), nullptr);
  EXPECT_EQ(p.At(3), nullptr);
  EXPECT_EQ(p.IndexOf(nullptr), -1);
  // Stepping past either end wraps round: after the last item comes the first, and before the
  // first the last.
  EXPECT_EQ(p.NextItem(c), a);
  EXPECT_EQ(p.PrevItem(a), c);
  std::vector<TGraphic*> seen;
  EXPECT_EQ(p.FirstThatAfter(b,
                             [&seen](TGraphic* g) {
                               seen.push_back(g);
                               // Returning false keeps the search going, so it visits the whole
                               // ring and ends with nil.
                               return false;
                             }),
            nullptr);
  EXPECT_EQ(seen, (std::vector<TGraphic*>{c, a, b}));  // the item itself last
  TGPoint both(7, 7);
  // The point lies in both a (0 to 10) and b (5 to 15). b is nearer the front and wins; asking for
  // the next one below b gives a.
  EXPECT_EQ(p.ItemAt(&both), b);
  EXPECT_EQ(p.NextItemAt(&both, b), a);
  p.SendToBack(c);
  EXPECT_EQ(p.At(0), c);
  EXPECT_EQ(p.ItemCount(), 3);
  p.BringToFront(c);
  EXPECT_EQ(p.Last(), c);
  TBoxObject before(p.P1->X, p.P1->Y, p.P2->X, p.P2->Y);
  p.DeleteAll();  // the items are the caller's now; the bounds stay
  EXPECT_EQ(Corners(p), Corners(before));
  // DeleteAll only unlinks, so the items must be freed here, and the picture's destructor must no
  // longer find them.
  for (TGraphic* g : {a, b, c}) delete g;
}

TEST_F(pictures, AlignmentMovesEveryItemToAnEdgeOrCentreOfThePicture) {
  struct Case {
    const char* name;
    void (TPicture::*align)();
    Box a, b;
  };
  // The items (0, 0)-(10, 10) and (20, 30)-(40, 36) in a picture of (0, 0)-(40, 36).
  const Case cases[] = {
      {"lefts", &TPicture::AlignLefts, {0, 0, 10, 10}, {0, 30, 20, 36}},
      {"tops", &TPicture::AlignTops, {0, 0, 10, 10}, {20, 0, 40, 6}},
      {"rights", &TPicture::AlignRights, {30, 0, 40, 10}, {20, 30, 40, 36}},
      {"bottoms", &TPicture::AlignBottoms, {0, 26, 10, 36}, {20, 30, 40, 36}},
      {"centres", &TPicture::AlignCentres, {15, 0, 25, 10}, {10, 30, 30, 36}},
      {"middles", &TPicture::AlignMiddles, {0, 13, 10, 23}, {20, 15, 40, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPicture p;
    p.Insert(Circle(0, 0, 10, 10, 0));
    p.Insert(Circle(20, 30, 40, 36, 0));
    (p.*c.align)();
    EXPECT_EQ(Corners(*p.At(0)), c.a);
    EXPECT_EQ(Corners(*p.At(1)), c.b);
  }
}

TEST_F(pictures, SearchesCollectionsAndWalksBackward) {
  TPicture p;
  TGraphic* a = Circle(0, 0, 10, 10, 0);
  TGraphic* b = Circle(5, 5, 15, 15, 0);
  TGraphic* c = Circle(50, 50, 60, 60, 0);
  a->StoreId = 5;
  b->StoreId = 7;
  c->StoreId = 7;
  for (TGraphic* g : {a, b, c}) p.Insert(g);
  EXPECT_EQ(p.ItemById(7), b);  // the first with that identifier
  EXPECT_EQ(p.ItemById(6), nullptr);

  std::vector<TGraphic*> seen;
  auto none = [&seen](TGraphic* g) {
    seen.push_back(g);
    return false;
  };
  EXPECT_EQ(p.LastThatBefore(b, none), nullptr);
  EXPECT_EQ(seen, (std::vector<TGraphic*>{a, c, b}));  // backwards, cyclically, the item itself last
  EXPECT_EQ(p.LastThatBefore(a, [](TGraphic* g) { return g->StoreId == 7; }), c);
  TEllipse stranger(0, 0, 1, 1, false);
  EXPECT_EQ(p.LastThatBefore(&stranger, [](TGraphic*) { return true; }), nullptr);

  seen.clear();
  p.ForEachBackward([&seen](TGraphic* g) { seen.push_back(g); });
  EXPECT_EQ(seen, (std::vector<TGraphic*>{c, b, a}));
  TPicture empty;
  empty.ForEachBackward([&seen](TGraphic* g) { seen.push_back(g); });
  EXPECT_EQ(seen.size(), 3u);

  TPicture sevens;
  p.CollectInto(&sevens, [](TGraphic* g) { return g->StoreId == 7; });
  ASSERT_EQ(sevens.ItemCount(), 2);
  EXPECT_EQ(sevens.At(0), b);  // the items themselves, in order
  EXPECT_EQ(sevens.At(1), c);
  sevens.DeleteAll();  // they stay p's
}

TEST_F(pictures, AddCollectionReplacesTheItemsByCopies) {
  TPicture p;
  p.Insert(Circle(100, 100, 110, 110, 0));
  TCollection list(4, 4);
  TGraphic* a = Circle(0, 0, 10, 10, 0);
  TGraphic* b = Circle(20, 30, 40, 36, 0);
  list.Insert(a);
  list.Insert(b);
  p.AddCollection(&list);
  ASSERT_EQ(p.ItemCount(), 2);
  EXPECT_NE(p.At(0), a);
  EXPECT_EQ(Corners(*p.At(0)), (Box{0, 0, 10, 10}));
  EXPECT_EQ(Corners(*p.At(1)), (Box{20, 30, 40, 36}));
  EXPECT_EQ(Corners(p), (Box{0, 0, 40, 36}));
  p.AddCollection(nullptr);
  EXPECT_EQ(p.ItemCount(), 0);
}

TEST_F(pictures, MissingIndexOrItemHalts) {
  struct Case {
    const char* message;
    void (*run)();
  };
  // Each case runs inside RunToHalt, since the call does not return normally. The lambdas capture
  // nothing, which lets them convert to plain function pointers.
  const Case cases[] = {
      {"TPicture.AtDelete tried to delete TGraphic not found from TPicture",
       [] {
         TPicture p;
         p.Insert(new TRectangle());
         // With one item the valid index is 0, so ItemCount() is the first index out of range.
         p.AtDelete(p.ItemCount());
       }},
      {"TPicture.AtFree tried to free TGraphic not found from TPicture", [] { TPicture().AtFree(0); }},
      {"TPicture.AtPut tried to put new TGraphic to index not found from TPicture",
       [] {
         TPicture p;
         TRectangle r;
         p.AtPut(0, &r);
       }},
      {"TPicture.Delete tried to delete TGraphic not found from TPicture",
       [] {
         TPicture p;
         TRectangle r;
         p.Delete(&r);
       }},
      {"TPicture.Delete tried to delete TGraphic not found from TPicture",
       [] { TPicture().ValidateItem(nullptr, false); }},
  };
  for (const Case& c : cases) {
    test::Halted h = test::RunToHalt(c.run);
    EXPECT_EQ(h.lines, (std::vector<std::string>{std::string("Error in module GRAPHIC.INC: ") + c.message}));
  }
}

// Low memory frees the item; it leaves the list first, so the list never holds it freed.
TEST_F(pictures, ValidateItemUnlinksBeforeItFrees) {
  TPicture p;
  TGraphic* a = new TRectangle(0, 0, 4, 4, true);
  p.Insert(a);
  p.Insert(new TRectangle(10, 10, 20, 20, true));
  // With enough memory the item comes back untouched and stays in the list.
  EXPECT_EQ(p.ValidateItem(a, false), a);
  SetLowMemory(true);
  EXPECT_EQ(p.ValidateItem(a, false), nullptr);
  EXPECT_EQ(p.ItemCount(), 1);
  // Unlinking also recomputes the bounds, which shrink to those of the remaining rectangle.
  EXPECT_EQ(Corners(p), (Box{10, 10, 20, 20}));
  p.Draw(nullptr);  // nothing left that points at the freed item
}

TEST_F(pictures, RecordRoundTripWithNestedItems) {
  TPicture p;
  p.Insert(Circle(0, 0, 10, 10, 2));
  p.Insert(new TLine(0, 0, 30, 40, false));
  auto* inner = new TPicture();
  inner->Insert(new TRectangle(5, 5, 6, 6, true));
  p.Insert(inner);
  TTextPen own;
  own.Size = 12;
  // The picture takes a copy, so the local pen may go out of scope; the picture read back owns its
  // pen as well.
  p.SetTextPen(&own);
  std::vector<std::uint8_t> bytes = RecordOf(&p);
  std::unique_ptr<TPicture> back = ReadBack<TPicture>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ItemCount(), 3);
  EXPECT_TRUE(back->OwnsTextPen());
  EXPECT_EQ(back->TextPen->Size, 12);
  EXPECT_EQ(Corners(*back), Corners(p));
  ASSERT_NE(dynamic_cast<TPicture*>(back->At(2)), nullptr);
  // Writing the copy again and comparing bytes also covers the fields that are not checked one by
  // one.
  EXPECT_EQ(RecordOf(back.get()), bytes);

  // 33 bytes is the record of a rectangle on shared tools, 29 plus two nil tools of 2 bytes each.
  // The byte before it is the count's high byte, and flipping 00 to FF sets the sign bit. This
  // relies on the inner picture being inserted last.
  bytes[bytes.size() - 33 - 1] ^= 0xFF;  // the inner picture's item count, before its one item, turns negative
  int status = stOk;
  EXPECT_EQ(ReadBack<TPicture>(bytes, &status), nullptr);
  EXPECT_NE(status, stOk);
}

TEST_F(pictures, KindsThatReferOrStandForTheirArea) {
  auto* a = new TRectangle(0, 0, 10, 10, true);
  {
    TReferencePicture refs;
    refs.Insert(a);
    std::unique_ptr<TReferencePicture> copy(refs.Clone());
    EXPECT_EQ(copy->At(0), a);
    refs.FreeAll();  // drops the reference only
  }
  EXPECT_EQ(a->Right(), 10);
  {
    // Read from a stream, its items belong to it and its clones together: they outlive the one
    // read, and go with the last of them, listed or not (the sanitizer build sees a double free,
    // a dangling item or a leak).
    TReferencePicture refs;
    refs.Insert(a);
    refs.Insert(new TEllipse(0, 0, 4, 4, true));
    std::unique_ptr<TReferencePicture> back = ReadBack<TReferencePicture>(RecordOf(&refs));
    delete refs.At(1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->ItemCount(), 2);
    std::unique_ptr<TReferencePicture> clone(back->Clone());
    back->AtFree(1);  // drops the reference only
    back.reset();
    ASSERT_EQ(clone->ItemCount(), 2);
    EXPECT_EQ(clone->At(0)->Right(), 10);
    EXPECT_EQ(clone->At(1)->Right(), 4);
    clone->AtDelete(0);
    TReferencePicture other;
    other.Assign(clone.get());
    clone.reset();
    EXPECT_EQ(other.At(0)->Right(), 4);
  }
  TRegionPicture region;
  region.Insert(a);
  std::unique_ptr<TPicture> clone(region.Clone());
  EXPECT_EQ(typeid(*clone), typeid(TPicture));
  EXPECT_NE(clone->At(0), a);
  std::unique_ptr<TRegionPicture> back = ReadBack<TRegionPicture>(RecordOf(&region));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ItemCount(), 1);
}

TEST_F(pictures, ScaleKeepsTheCentreAndScalesTheOwnTextPen) {
  TPicture p;
  p.Insert(new TRectangle(0, 0, 10, 10, true));
  p.Insert(new TRectangle(20, 0, 30, 10, true));
  TTextPen t;
  t.Size = 10;
  p.SetTextPen(&t);
  p.Scale(200, 150);
  EXPECT_EQ(p.TextPen->Size, 15);
  // The centre (15, 5) stays put. The width of 30 doubles to 60, giving -15 to 45; the height of
  // 10 becomes 15, giving -2 to 13 after rounding.
  EXPECT_EQ(Corners(p), (Box{-15, -2, 45, 13}));
  // Items scale about the picture's centre, not their own: x from 0 to 10 lies 15 to 5 left of the
  // centre and ends up 30 to 10 left of it.
  EXPECT_EQ(Corners(*p.At(0)), (Box{-15, -2, 5, 13}));
}

TEST_F(pictures, HandlesOfCornersAndTheirShape) {
  EXPECT_EQ(Corners(*HandleShape()), (Box{0, 0, 8, 8}));
  EXPECT_EQ(HandleShape()->Pen->RasterOp, 8);
  EXPECT_EQ(HandleShape()->Brush->Color->ColorRef, RGB(0, 0, 0));
  struct Case {
    Box box;
    int handles;
  };
  // Coinciding corners get a single handle. Drawing a handle twice erases it, so two on one spot
  // would cancel each other out.
  const Case cases[] = {{{5, 5, 5, 5}, 1}, {{0, 3, 10, 3}, 2}, {{3, 0, 3, 10}, 2}, {{0, 0, 10, 10}, 4}};
  for (const Case& c : cases) {
    TGraphic g(c.box.x1, c.box.y1, c.box.x2, c.box.y2);
    THandlePicture handles;
    g.AddHandles(&handles);
    EXPECT_EQ(handles.ItemCount(), c.handles);
  }
  THandlePicture six;
  TRectangle shape(0, 0, 6, 6, true);
  six.SetShape(&shape);
  six.SetBounds(10, 10, 20, 20);
  TBoxObject b;
  six.CopyTo(&b);
  // The extent reaches 4 beyond the bounds on every side: 10 - 4 = 6 and 20 + 4 = 24.
  EXPECT_EQ(Corners(b), (Box{6, 6, 24, 24}));
  std::unique_ptr<THandlePicture> back = ReadBack<THandlePicture>(RecordOf(&six));
  ASSERT_NE(back, nullptr);
  // The shape travels in the record: a width of 6 comes back, not the 8 of the common handle
  // shape.
  EXPECT_EQ(back->Shape->Width(), 6);
}

// Half a handle (6 wide with the default pen: 5) is what the zoom grows or shrinks the bounds by.
TEST_F(pictures, ZoomedBoundsOfHandlesFollowTheDevicesZoom) {
  struct Case {
    int zoom;
    Box want;
  };
  const Case cases[] = {{100, {9, 9, 21, 21}}, {200, {12, 12, 18, 18}}, {50, {4, 4, 26, 26}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    THandlePicture handles;
    TRectangle shape(0, 0, 6, 6, true);
    handles.SetShape(&shape);
    handles.SetBounds(20, 20, 10, 10);
    TWinDevice d;
    TMapping view;
    view.SetZoom(c.zoom, c.zoom);
    d.SetMapping(&view);
    TBoxObject box(1, 1, 1, 1);
    handles.CopyToZoomed(nullptr, &box);
    EXPECT_EQ(Corners(box), (Box{1, 1, 1, 1}));
    handles.CopyToZoomed(&d, &box);
    EXPECT_EQ(Corners(box), c.want);
  }
}

// On a view zoomed to 200 per cent a handle keeps its 8 pixels, unless the handles zoom; drawing the
// handles a second time takes them away again.
TEST_F(pictures, HandlesKeepTheirPixelSizeAtAnyZoom) {
  for (bool zoom_handles : {false, true}) {
    test::CanvasSurface surface(100, 100);
    TWinDevice d;
    TMapping view;
    view.SetZoom(200, 200);
    d.SetMapping(&view);
    ASSERT_TRUE(d.AttachSurface(&surface));
    THandlePicture handles;
    handles.ZoomHandles = zoom_handles;
    TGPoint at(20, 20);
    handles.AddHandle(&at);
    handles.Draw(&d);
    int black = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) black += surface.canvas.Get(x, y) == RGB(0, 0, 0);
    // An 8 by 8 handle covers 64 pixels; zoomed to 200 per cent it is 16 by 16, or 256.
    EXPECT_EQ(black, zoom_handles ? 256 : 64);
    EXPECT_EQ(surface.canvas.Get(40, 40), RGB(0, 0, 0));
    handles.Draw(&d);
    black = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) black += surface.canvas.Get(x, y) != kWhite;
    EXPECT_EQ(black, 0);
  }
}

}  // namespace
}  // namespace qur
