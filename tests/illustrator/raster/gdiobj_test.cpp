// tests/illustrator/raster/gdiobj_test.cpp
#include "illustrator/raster/gdiobj.h"

#include <gtest/gtest.h>

#include "illustrator/raster/dc.h"
#include "illustrator/raster/raster.h"

namespace qur {
namespace {

// Checks the life of graphics objects: stock objects stay, others can be deleted only while no
// context has them selected, and a full round of creating, selecting and deleting brings the live
// counts back to their start. Two pens selected in turn show that replacing an object frees the
// earlier one. Bitmap details and pattern brushes are looked at through GetObject and FindObject.
class gdiobj : public ::testing::Test {
 protected:
  void SetUp() override { raster_Init(); }
};

TEST_F(gdiobj, StockObjectsCannotBeDeleted) {
  for (int s = 0; s < StockCount; ++s) {
    HGDIOBJ h = GetStockObject(static_cast<StockObject>(s));
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(DeleteObject(h)) << s;
  }
  EXPECT_FALSE(DeleteObject(0));
  EXPECT_EQ(FindObject(GetStockObject(NULL_PEN))->pen.style, PS_NULL);
  EXPECT_EQ(FindObject(GetStockObject(NULL_BRUSH))->brush.style, BS_NULL);
}

// A device context's life: selects and deletes leave the live counts where they started.
TEST_F(gdiobj, SelectsAndDeletesLeaveNoObjectBehind) {
  const GdiKind kinds[] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL};
  int before[GdiKindCount] = {};
  // The counts are compared with those at the start and not with zero, since stock objects may be
  // among them.
  for (GdiKind k : kinds) before[k] = LiveObjects(k);
  int dcs = LiveDCs();
  DeviceContext* mem = CreateCompatibleDC(nullptr);
  HGDIOBJ bitmap = CreateBitmap(8, 8, false);
  HGDIOBJ pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  HGDIOBJ brush = CreateSolidBrush(RGB(4, 5, 6));
  HGDIOBJ font = CreateFontIndirect(LogFont{});
  HGDIOBJ palette = CreatePalette({{1, 2, 3, 0}});
  EXPECT_EQ(LiveObjects(OBJ_PEN), before[OBJ_PEN] + 1);
  HGDIOBJ old_bitmap = mem->SelectObject(bitmap);
  HGDIOBJ old_pen = mem->SelectObject(pen);
  HGDIOBJ old_brush = mem->SelectObject(brush);
  HGDIOBJ old_font = mem->SelectObject(font);
  HGDIOBJ old_palette = mem->SelectPalette(palette, false);
  EXPECT_EQ(old_pen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(old_bitmap, GetStockObject(DEFAULT_BITMAP));
  EXPECT_FALSE(DeleteObject(pen));  // selected
  HGDIOBJ pen2 = CreatePen(PS_SOLID, 3, 0);
  EXPECT_EQ(mem->SelectObject(pen2), pen);  // the second pen replaces the first
  EXPECT_TRUE(DeleteObject(pen));
  // The old objects go back first, because DeleteObject refuses whatever is still selected.
  for (HGDIOBJ h : {old_bitmap, old_pen, old_brush, old_font}) mem->SelectObject(h);
  mem->SelectPalette(old_palette, false);
  for (HGDIOBJ h : {bitmap, pen2, brush, font, palette}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_TRUE(DeleteDC(mem));
  for (GdiKind k : kinds) EXPECT_EQ(LiveObjects(k), before[k]) << k;
  EXPECT_EQ(LiveDCs(), dcs);
}

TEST_F(gdiobj, BitmapInfoAndPatternBrush) {
  const std::uint8_t bits[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HGDIOBJ mono = CreateBitmapFromBits(8, 8, bits);
  BITMAP info;
  ASSERT_TRUE(GetObject(mono, info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidth, 8);
  HGDIOBJ colour = CreateBitmap(3, 2, false);
  ASSERT_TRUE(GetObject(colour, info));
  EXPECT_EQ(info.bmBitsPixel, DisplayBitsPixel);
  HGDIOBJ brush = CreatePatternBrush(mono);
  // The brush keeps one byte for each row, so its second byte is the bitmap's third, after the
  // filler byte.
  EXPECT_EQ(FindObject(brush)->brush.pattern[0], 0xAA);
  EXPECT_EQ(FindObject(brush)->brush.pattern[1], 0x55);
  // A bitmap without width gives the null handle.
  EXPECT_EQ(CreateBitmap(0, 5, true), 0u);
  for (HGDIOBJ h : {mono, colour, brush}) DeleteObject(h);
}

}  // namespace
}  // namespace qur
