// tests/illustrator/raster/region_test.cpp
#include "illustrator/raster/region.h"

#include <gtest/gtest.h>

#include "illustrator/raster/gdiobj.h"
#include "illustrator/raster/raster.h"

namespace qur {
namespace {

// Checks region geometry on Region values first, then through the GDI-style calls that work on
// handles. Shapes are probed point by point, combinations are compared with the truth of both
// operands, and the kind tells empty, rectangular and complex results apart. SetUp runs
// raster_Init before each test, and the handle test ends by expecting that no region object is
// left alive.
class region : public ::testing::Test {
 protected:
  void SetUp() override { raster_Init(); }
};

TEST_F(region, PointTestsOfTheShapes) {
  // Put in order, this covers x 0 to 9 and y 5 to 19. Right and bottom edges are exclusive, so (9,
  // 19) is in while (10, 10) and (5, 20) are out.
  Region rect = Region::Rect(10, 20, 0, 5);  // corners in any order
  Region ellipse = Region::Ellipse(0, 0, 20, 10);
  Region round = Region::RoundRect(0, 0, 60, 30, 20, 20);
  struct Case {
    const Region* r;
    int x, y;
    bool in;
  };
  const Case cases[] = {
      {&rect, 0, 5, true},      {&rect, 9, 19, true},    {&rect, 10, 10, false},  {&rect, 5, 20, false},
      {&ellipse, 10, 5, true},  {&ellipse, 0, 5, true},  {&ellipse, 19, 5, true}, {&ellipse, 0, 0, false},
      {&ellipse, 19, 9, false}, {&ellipse, 10, 0, true}, {&round, 0, 0, false},   {&round, 30, 0, true},
      {&round, 0, 15, true},    {&round, 59, 29, false}, {&round, 5, 5, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r->Contains(c.x, c.y), c.in) << c.x << "," << c.y;
  EXPECT_TRUE(Region::Rect(3, 3, 3, 8).Empty());
}

TEST_F(region, CombinationsAndBox) {
  Region a = Region::Rect(0, 0, 10, 10);
  Region b = Region::Rect(5, 5, 15, 15);
  Region u = Region::Combine(a, b, RGN_OR);
  Region i = Region::Combine(a, b, RGN_AND);
  Region d = Region::Combine(a, b, RGN_DIFF);
  Region x = Region::Combine(a, b, RGN_XOR);
  WinRect box = u.Box();
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 15);
  EXPECT_EQ(u.Kind(), COMPLEXREGION);
  EXPECT_EQ(i, Region::Rect(5, 5, 10, 10));
  EXPECT_EQ(i.Kind(), SIMPLEREGION);
  // One point for each case the two squares allow: only in a, in both, only in b, in neither. Each
  // operator thus meets its whole truth table.
  for (auto [px, py] : {std::pair{2, 2}, std::pair{7, 7}, std::pair{12, 12}, std::pair{12, 2}}) {
    bool in_a = a.Contains(px, py), in_b = b.Contains(px, py);
    EXPECT_EQ(u.Contains(px, py), in_a || in_b);
    EXPECT_EQ(d.Contains(px, py), in_a && !in_b);
    EXPECT_EQ(x.Contains(px, py), in_a != in_b);
  }
  EXPECT_EQ(Region::Combine(a, a, RGN_DIFF).Kind(), NULLREGION);
  EXPECT_EQ(Region::Combine(d, i, RGN_OR), a);  // bands join again into one rectangle
  Region moved = a;
  moved.Offset(-3, 4);
  // The shift moves a to x -3 to 6 and y 4 to 13, so (-3, 4) is its new first point and x = 7 is
  // one past its right edge.
  EXPECT_TRUE(moved.Contains(-3, 4));
  EXPECT_FALSE(moved.Contains(7, 4));
}

TEST_F(region, RegionsByHandle) {
  HGDIOBJ a = CreateRectRgn(0, 0, 10, 10);
  HGDIOBJ e = CreateEllipticRgn(0, 0, 10, 10);
  HGDIOBJ r = CreateRectRgn(0, 0, 0, 0);
  // The destination must already exist, so r was made as an empty region. Square minus inscribed
  // ellipse leaves the corners: (0, 0) is in, the middle is out.
  EXPECT_EQ(CombineRgn(r, a, e, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_FALSE(PtInRegion(r, 5, 5));
  WinRect box;
  EXPECT_EQ(GetRgnBox(e, box), COMPLEXREGION);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(OffsetRgn(a, 5, 0), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 14, 0));
  EXPECT_EQ(CombineRgn(r, a, 9999, RGN_OR), ERROR_REGION);
  for (HGDIOBJ h : {a, e, r}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_EQ(LiveObjects(OBJ_REGION), 0);
}

}  // namespace
}  // namespace qur
