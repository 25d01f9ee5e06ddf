// tests/illustrator/picture/geometry_test.cpp
#include "illustrator/picture/geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Checks points, boxes and point collections: how scaling rounds, which operations put swapped
// corners in order and which leave them, and what goes into a record. Tables of cases drive the
// simple operations, each on a fresh object. The collection tests follow the array that GetPoints
// builds from the points, and the Dirty mark that tells when it is out of date. Record tests write
// with RecordOf and load with ReadBack, using both good bytes and bytes built by hand with a wrong
// count.
class geometry : public test::PictureTest {};

using test::Box;
using test::Corners;

TEST_F(geometry, PointScalingRoundsHalvesAwayFromZero) {
  struct Case {
    int v, percent, want;
  };
  // 3 at 50 percent is 1.5 and gives 2, and -3 gives -2. -7 at 150 percent is -10.5 and gives -11,
  // where cutting off would give -10. 7 at 33 percent is 2.31 and simply goes to the nearer 2.
  const Case cases[] = {{3, 50, 2}, {-3, 50, -2}, {5, 50, 3}, {10, 200, 20}, {7, 33, 2}, {-7, 150, -11}, {4, 0, 0}};
  for (const Case& c : cases) {
    TGPoint p(c.v, c.v);
    p.Scale(c.percent, c.percent);
    EXPECT_EQ(p.X, c.want) << c.v << " at " << c.percent;
  }
}

TEST_F(geometry, BoxOperations) {
  struct Case {
    const char* what;
    Box box;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*op)(TBoxObject&);
    Box want;
  };
  // Scaling is about the box's centre, not the origin: 0 to 10 at 200 percent becomes -5 to 15,
  // still centred on 5. A width of 5 at 50 percent is 2.5 and comes out as 3, from 1 to 4. Scale
  // keeps swapped corners swapped, while Inflate puts them in order first.
  const Case cases[] = {
      {"normalize", {10, 20, 0, 5}, [](TBoxObject& b) { b.Normalize(); }, {0, 5, 10, 20}},
      {"scale 200", {0, 0, 10, 10}, [](TBoxObject& b) { b.Scale(200, 200); }, {-5, -5, 15, 15}},
      {"scale 50", {0, 0, 5, 5}, [](TBoxObject& b) { b.Scale(50, 50); }, {1, 1, 4, 4}},
      {"scale keeps orientation", {10, 10, 0, 0}, [](TBoxObject& b) { b.Scale(200, 200); }, {15, 15, -5, -5}},
      {"inflate normalises first", {10, 10, 0, 0}, [](TBoxObject& b) { b.Inflate(2, 1); }, {-2, -1, 12, 11}},
      {"centre to",
       {0, 0, 5, 4},
       [](TBoxObject& b) {
         // Half the width of 5 is taken as 2, so the left edge is 10 - 2 = 8 and the right edge 8
         // + 5 = 13; the size stays.
         TGPoint p(10, 10);
         b.MoveCentreTo(&p);
       },
       {8, 8, 13, 12}},
      {"top left to",
       {4, 4, 0, 0},
       [](TBoxObject& b) {
         // It is the first corner that moves to the target, even when it is the larger one: (4, 4)
         // goes to (1, 1) and the other corner follows to (-3, -3).
         TGPoint p(1, 1);
         b.MoveTopLeftTo(&p);
       },
       {1, 1, -3, -3}},
      {"nil target", {1, 2, 3, 4}, [](TBoxObject& b) { b.MoveCentreTo(nullptr); }, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBoxObject b(c.box.x1, c.box.y1, c.box.x2, c.box.y2);
    c.op(b);
    EXPECT_EQ(Corners(b), c.want);
  }
  // Width and height are positive even with the y corners swapped.
  TBoxObject b(10, 20, 0, 5);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 15);
  TGPoint c;
  // The centre is cut to whole units, unlike Scale, which rounds: 12.5 gives 12 and 1.5 gives 1.
  TBoxObject(10, 0, 15, 3).GetCentre(&c);
  EXPECT_EQ(c.X, 12);
  EXPECT_EQ(c.Y, 1);
}

TEST_F(geometry, RectangleOfTheCornersAsTheyStand) {
  TBoxObject b(10, 20, 0, 5);
  WinRect r{};
  b.GetRect(r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{10, 20, 0, 5}));
  b.SetRect(WinRect{7, 8, 1, 2});
  EXPECT_EQ(Corners(b), (Box{7, 8, 1, 2}));  // not normalised
}

TEST_F(geometry, OutCodesAndContainment) {
  TBoxObject box(0, 0, 10, 10);
  struct Case {
    int x, y, code;
  };
  // The bits are 1 for left of the box, 2 for right, 4 for y below the first edge and 8 for y past
  // the second. They add up at the corners, as in 2 + 4 for (11, -1). A point on an edge, such as
  // (10, 10), is inside.
  const Case cases[] = {{0, 5, 0}, {10, 10, 0}, {-1, 11, 1 + 8}, {11, -1, 2 + 4}, {5, 11, 8}, {11, 5, 2}};
  for (const Case& c : cases) {
    TGPoint p(c.x, c.y);
    EXPECT_EQ(box.OutCode(&p), c.code) << c.x << "," << c.y;
    EXPECT_EQ(box.ContainsPoint(&p), c.code == 0);
  }
  // With no point there is no side to be on, so the code is 0 and the point counts as contained.
  EXPECT_EQ(box.OutCode(nullptr), 0);
  EXPECT_TRUE(box.ContainsPoint(nullptr));
  TBoxObject reversed(10, 10, 0, 0);  // the code uses the corners as they stand, containment does not
  TGPoint mid(5, 5);
  EXPECT_NE(reversed.OutCode(&mid), 0);
  EXPECT_TRUE(reversed.ContainsPoint(&mid));
  EXPECT_TRUE(TBoxObject(2, 2, 3, 3).IsInside(&box));
  EXPECT_FALSE(TBoxObject(2, 2, 11, 3).IsInside(&box));
}

TEST_F(geometry, OverlapIntersectAndUnion) {
  TBoxObject a(0, 0, 10, 10);
  TBoxObject edge(20, 10, 10, 0);  // shares the edge x = 10, corners swapped
  EXPECT_TRUE(a.Overlaps(&edge));
  EXPECT_EQ(Corners(edge), (Box{20, 10, 10, 0}));  // Overlaps changes neither box
  TBoxObject r;
  ASSERT_TRUE(a.Intersect(&edge, &r));
  EXPECT_EQ(Corners(r), (Box{10, 0, 10, 10}));     // zero width on the edge
  EXPECT_EQ(Corners(edge), (Box{10, 0, 20, 10}));  // the argument is normalised in place
  // One unit apart, 11 against 10, is enough to miss. The result box must then keep its old
  // corners.
  TBoxObject apart(11, 0, 20, 10);
  TBoxObject untouched(1, 2, 3, 4);
  EXPECT_FALSE(a.Intersect(&apart, &untouched));
  EXPECT_EQ(Corners(untouched), (Box{1, 2, 3, 4}));
  EXPECT_FALSE(a.Overlaps(nullptr));

  // Union puts both boxes in order in place, then takes the outermost edges: the smaller of -5 and
  // -9 for the top, the larger of 5 and 8 for the right.
  TBoxObject self(5, 5, -5, -5);
  TBoxObject other(8, 2, 0, -9);
  TBoxObject u;
  self.Union(&other, &u);
  EXPECT_EQ(Corners(self), (Box{-5, -5, 5, 5}));
  EXPECT_EQ(Corners(other), (Box{0, -9, 8, 2}));
  EXPECT_EQ(Corners(u), (Box{-5, -9, 8, 5}));
  TBoxObject inner(1, 1, 2, 2);
  self.Union(&inner, &u);
  EXPECT_EQ(Corners(u), (Box{-5, -5, 5, 5}));
}

// A descendant that overrides a slot changes the operations that call it.
TEST_F(geometry, OperationsCallTheirHelpersThroughTheSlots) {
  class TWide : public TBoxObject {
   public:
    using TBoxObject::TBoxObject;
    // The target is grown and the box itself stays as it is. ContainsPoint and Overlaps work on
    // such copies, so 0 to 10 acts as -2 to 12: x 11 is inside, and a box starting at 12 touches.
    void CopyTo(TBoxObject* box) override {
      TBoxObject::CopyTo(box);
      box->Inflate(2, 2);
    }
  };
  TWide w(0, 0, 10, 10);
  TGPoint near(11, 5);
  EXPECT_TRUE(w.ContainsPoint(&near));
  TBoxObject right(12, 0, 20, 10);
  EXPECT_TRUE(w.Overlaps(&right));
}

TEST_F(geometry, CoordinatePast16BitsHalts) {
  test::Halted h = test::RunToHalt([] {
    // The centre is 31000 and the doubled width 4000, so the right edge would be 33000, above the
    // 32767 a coordinate can hold. Scale halts rather than wrap.
    TBoxObject b(30000, 0, 32000, 10);
    b.Scale(200, 100);
  });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Error in module GRAPHIC.INC: coordinate outside the 16-bit world"}));
}

TEST_F(geometry, PointCollectionCache) {
  TPointCollection c(2, 2);
  EXPECT_EQ(c.GetPoints(), nullptr);
  EXPECT_FALSE(c.Dirty());
  c.Insert(new TGPoint(1, 2));
  c.Clear();
  EXPECT_EQ(c.GetPoints(), nullptr);  // no array for no points: still dirty
  EXPECT_TRUE(c.Dirty());
  c.AddPoint(new TGPoint(1, 2));
  c.AddPoint(new TGPoint(3, 4));
  const WinPoint* pts = c.GetPoints();
  ASSERT_NE(pts, nullptr);
  EXPECT_FALSE(c.Dirty());
  EXPECT_EQ(pts[1].x, 3);
  // Two points of two 16-bit coordinates each.
  EXPECT_EQ(c.PointsSize(), 8u);
  c.AddPoint(new TGPoint(5, 6));  // the array is stale now
  TGPoint d(10, 100);
  c.MoveBy(&d);
  EXPECT_TRUE(c.Dirty());
  EXPECT_EQ(c.Last()->Y, 106);
  // The pointer is fetched again, since the one from before was for two points only.
  pts = c.GetPoints();
  EXPECT_EQ(pts[0].x, 11);
  EXPECT_EQ(pts[2].y, 106);
  std::unique_ptr<TPointCollection> copy(c.Clone());
  EXPECT_EQ(copy->Count(), 3);
  // The copy comes with its array ready, although only the original was asked for one.
  EXPECT_FALSE(copy->Dirty());
  EXPECT_EQ(copy->GetPoints()[2].x, 15);
}

// Well past 16384 points, where a 16-bit byte size would wrap.
TEST_F(geometry, PointCollectionRecordRoundTripOfManyPoints) {
  TPointCollection c(20000, 100);
  for (int i = 0; i < 20000; ++i) c.Insert(new TGPoint(i - 10000, -i));
  std::vector<std::uint8_t> bytes = RecordOf(&c);
  // A 6-byte head, then count, limit and delta at 2 bytes each, then 4 bytes for each point. The
  // first point's x therefore starts at byte 12.
  EXPECT_EQ(bytes.size(), 6u + 6 + 4 * 20000);
  EXPECT_EQ(bytes[12] | bytes[13] << 8, static_cast<std::uint16_t>(-10000));
  std::unique_ptr<TPointCollection> back = ReadBack<TPointCollection>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Count(), 20000);
  EXPECT_EQ(back->Limit(), 20000);
  EXPECT_EQ(back->Delta(), 100);
  EXPECT_FALSE(back->Dirty());
  EXPECT_EQ(back->PointAt(19999)->X, 9999);
  EXPECT_EQ(back->GetPoints()[19999].y, -19999);
  EXPECT_EQ(RecordOf(back.get()), bytes);
}

TEST_F(geometry, PointCollectionWithImpossibleCountDoesNotLoad) {
  struct Case {
    const char* what;
    std::int16_t count;
  };
  // The bytes built below hold two points, so a count of 3 is the smallest that asks for too much.
  const Case cases[] = {{"negative", -1}, {"more than the record holds", 3}, {"huge", 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> b;
    test::PutU16(b, 10003);
    // The length counts the head itself: 6 for the head, 6 for the three numbers, 8 for the
    // points.
    test::PutU32(b, 6 + 6 + 8);
    test::PutU16(b, static_cast<std::uint16_t>(c.count));
    test::PutU16(b, 10);
    test::PutU16(b, 10);
    for (int i = 0; i < 8; ++i) b.push_back(1);
    // Starting from stOk shows that it is the failed read that sets the error.
    int status = stOk;
    EXPECT_EQ(ReadBack<TPointCollection>(b, &status), nullptr);
    EXPECT_EQ(status, stReadError);
  }
}

TEST_F(geometry, BoxRecordRoundTrip) {
  // Swapped y corners and the lowest 16-bit value: a record keeps the corners as they stand.
  TBoxObject b(-1, 2, 30000, -32768);
  std::unique_ptr<TBoxObject> back = ReadBack<TBoxObject>(RecordOf(&b));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Corners(*back), (Box{-1, 2, 30000, -32768}));
}

}  // namespace
}  // namespace qur
