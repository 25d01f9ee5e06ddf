// tests/illustrator/raster/dc_test.cpp
#include "illustrator/raster/dc.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "illustrator/raster/raster.h"

namespace qur {
namespace {

// Draws on small canvases through device contexts and checks single pixels, pixel counts, measured
// extents and logged calls. The fixture keeps the contexts opened with Open and the objects
// selected with Use until TearDown, which puts the earlier objects back, deletes the new ones and
// closes the contexts last. Most tests set up a mapping, pen or brush, draw one figure, and look
// at points just inside and just outside its edge. The raster operations are also checked as plain
// functions of colours.
struct DcDeleter {
  void operator()(DeviceContext* dc) const { DeleteDC(dc); }
};
using Dc = std::unique_ptr<DeviceContext, DcDeleter>;

// Every object passed to Use must be new and owned by the test, since TearDown expects its
// deletion to succeed; stock objects are selected directly instead.
class dc : public ::testing::Test {
 protected:
  void SetUp() override { raster_Init(); }
  // Selects a new object, and deletes it after the test once the stock object is back.
  void Use(DeviceContext* d, HGDIOBJ object) {
    HGDIOBJ old = d->SelectObject(object);
    restore_.push_back({d, old, object});
  }
  // The context lives to the end of the test, so the objects it held can be deleted after it.
  DeviceContext* Open(DeviceContext* d) {
    open_.emplace_back(d);
    return d;
  }
  void TearDown() override {
    // Newest first: after two pens the second entry's old object is the first pen, so undoing it
    // frees the second pen, and the next entry brings the stock pen back and frees the first. In
    // the other order a pen would still be selected when it is deleted.
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) {
      it->dc->SelectObject(it->old);
      EXPECT_TRUE(DeleteObject(it->made));
    }
    // Only now, because the loop above still selects into these contexts.
    open_.clear();
  }
  struct Restore {
    DeviceContext* dc;
    HGDIOBJ old, made;
  };
  std::vector<Restore> restore_;
  std::vector<Dc> open_;
};

// Points that must hold a colour, and points that must not be touched.
int CountNot(const Canvas& c, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) n += c.Get(x, y) != colour;
  return n;
}

TEST_F(dc, FilledEllipseHasInsideOutlineAndOutside) {
  Canvas canvas(40, 30, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  Use(d, CreatePen(PS_SOLID, 0, RGB(0, 0, 255)));
  Use(d, CreateSolidBrush(RGB(255, 0, 0)));
  d->Ellipse(0, 0, 40, 30);
  EXPECT_EQ(canvas.Get(20, 15), RGB(255, 0, 0));
  // The right and bottom bounds are exclusive, so a 40 by 30 ellipse touches columns 0 and 39 and
  // rows 0 and 29.
  for (auto [x, y] : {std::pair{20, 0}, std::pair{20, 29}, std::pair{0, 15}, std::pair{39, 15}})
    EXPECT_EQ(canvas.Get(x, y), RGB(0, 0, 255)) << x << "," << y;
  EXPECT_EQ(canvas.Get(1, 1), kWhite);
  EXPECT_EQ(canvas.Get(38, 28), kWhite);
  EXPECT_EQ(canvas.Get(20, 1), RGB(255, 0, 0));  // the outline of a thin pen is one pixel
}

TEST_F(dc, RectangleLeavesRightAndBottomEdgeAndNullPenOneLess) {
  Canvas canvas(20, 20, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  Use(d, CreateSolidBrush(RGB(0, 255, 0)));
  d->Rectangle(2, 2, 10, 10);
  EXPECT_EQ(canvas.Get(2, 2), kBlack);
  EXPECT_EQ(canvas.Get(9, 9), kBlack);
  EXPECT_EQ(canvas.Get(10, 10), kWhite);
  EXPECT_EQ(canvas.Get(5, 5), RGB(0, 255, 0));
  d->SelectObject(GetStockObject(NULL_PEN));
  // With no outline the figure loses one more column and row: 12 to 15 fills pixels 12 and 13
  // only, where a pen would have reached 14.
  d->Rectangle(12, 12, 15, 15);
  EXPECT_EQ(canvas.Get(13, 13), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Get(14, 14), kWhite);
  d->SelectObject(GetStockObject(BLACK_PEN));
}

TEST_F(dc, LinesExcludeTheirEndAndScaleTheirWidth) {
  Canvas canvas(60, 40, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  d->MoveTo(0, 0);
  d->LineTo(5, 0);
  EXPECT_EQ(canvas.Get(4, 0), kBlack);
  EXPECT_EQ(canvas.Get(5, 0), kWhite);

  // Width 3 at twice the size is 6 pixels across; width 0 stays one pixel at any scale.
  d->SetMapMode(MM_ANISOTROPIC);
  d->SetWindowExt(1, 1);
  d->SetViewportExt(2, 2);
  Use(d, CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
  // In device pixels the line runs from x 10 to 50 at y 20, so column 30 crosses it well away from
  // its ends.
  d->MoveTo(5, 10);
  d->LineTo(25, 10);
  int column = 0;
  for (int y = 0; y < 40; ++y) column += canvas.Get(30, y) == RGB(255, 0, 0);
  EXPECT_EQ(column, 6);
  EXPECT_EQ(canvas.Get(30, 20), RGB(255, 0, 0));
  Use(d, CreatePen(PS_SOLID, 0, RGB(0, 0, 255)));
  d->MoveTo(0, 17);
  d->LineTo(29, 17);
  column = 0;
  // Logical row 17 is pixel row 34; counting from row 30 keeps clear of the wide line around row
  // 20.
  for (int y = 30; y < 40; ++y) column += canvas.Get(30, y) == RGB(0, 0, 255);
  EXPECT_EQ(column, 1);
}

TEST_F(dc, DashesOnThinPensOnlyAndGapsInTheBackground) {
  Canvas canvas(40, 4, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  Use(d, CreatePen(PS_DOT, 0, kBlack));
  d->SetBkMode(TRANSPARENT);
  d->MoveTo(0, 0);
  d->LineTo(12, 0);
  std::string row;
  for (int x = 0; x < 13; ++x) row += canvas.Get(x, 0) == kBlack ? '#' : '.';
  // Dots are three pixels on and three off; the last place is x 12, the excluded end of the line.
  EXPECT_EQ(row, "###...###....");
  d->SetBkMode(OPAQUE);
  d->SetBkColor(RGB(255, 0, 0));
  d->MoveTo(0, 1);
  d->LineTo(6, 1);
  // Pixel 4 lies in the first gap, x 3 to 5, which the opaque mode paints in the background
  // colour.
  EXPECT_EQ(canvas.Get(4, 1), RGB(255, 0, 0));
  Use(d, CreatePen(PS_DOT, 2, kBlack));  // wider than a pixel: solid
  d->MoveTo(0, 3);
  d->LineTo(12, 3);
  EXPECT_EQ(canvas.Get(4, 3), kBlack);
}

TEST_F(dc, LineRasterOperations) {
  // P comes to 0xC030A0. Its top byte C0 against A5 meets all four pairs of pen and canvas bits in
  // bits 7 to 4 (1 and 1, 1 and 0, 0 and 1, 0 and 0), so two different operations cannot give the
  // same result.
  const COLORREF P = 0x00F0F0F0 & 0x00CC33AA, D = 0x00A5A5A5;
  struct Case {
    int rop;
    COLORREF want;
  };
  const Case cases[] = {
      {R2_BLACK, 0},
      {R2_NOTMERGEPEN, ~(P | D)},
      {R2_MASKNOTPEN, ~P & D},
      {R2_NOTCOPYPEN, ~P},
      {R2_MASKPENNOT, P & ~D},
      {R2_NOT, ~D},
      {R2_XORPEN, P ^ D},
      {R2_NOTMASKPEN, ~(P & D)},
      {R2_MASKPEN, P & D},
      {R2_NOTXORPEN, ~(P ^ D)},
      {R2_NOP, D},
      {R2_MERGENOTPEN, ~P | D},
      {R2_COPYPEN, P},
      {R2_MERGEPENNOT, P | ~D},
      {R2_MERGEPEN, P | D},
      {R2_WHITE, 0xFFFFFF},
  };
  // The ~ in the table also sets the unused top byte of a COLORREF, so the expected value is cut
  // to 24 bits.
  for (const Case& c : cases) EXPECT_EQ(ApplyRop2(c.rop, P, D), c.want & 0xFFFFFF) << c.rop;

  // Drawn: a line in xor twice leaves the canvas as it was.
  Canvas canvas(10, 1, false);
  canvas.Fill(D);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  Use(d, CreatePen(PS_SOLID, 0, P));
  d->SetROP2(R2_XORPEN);
  d->MoveTo(0, 0);
  d->LineTo(10, 0);
  // 0xC030A0 xor 0xA5A5A5 is 0x659505; a second xor with the pen gives 0xA5A5A5 again.
  EXPECT_EQ(canvas.Get(3, 0), (P ^ D) & 0xFFFFFF);
  d->MoveTo(0, 0);
  d->LineTo(10, 0);
  EXPECT_EQ(CountNot(canvas, D), 0);
}

TEST_F(dc, BlitRasterOperations) {
  // The values 0F, 33 and 5A in the top byte run through all eight combinations of pattern, source
  // and canvas bits, one for each bit position, so each operation is checked over its whole truth
  // table.
  const COLORREF P = 0x0F0F0F, S = 0x3355AA, D = 0x5A5A5A;
  struct Case {
    Rop3 rop;
    COLORREF want;
  };
  const Case cases[] = {{SRCCOPY, S},    {SRCAND, S & D},         {SRCPAINT, S | D}, {SRCINVERT, S ^ D},
                        {DSTINVERT, ~D}, {NOTSRCERASE, ~(S | D)}, {DSan, ~(D & S)},  {DSxn, ~(D ^ S)},
                        {PATCOPY, P},    {PATINVERT, P ^ D},      {BLACKNESS, 0},    {WHITENESS, 0xFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(ApplyRop3(c.rop, P, S, D), c.want & 0xFFFFFF) << std::hex << c.rop;
}

TEST_F(dc, ClipRegionExcludeAndClipBox) {
  Canvas canvas(30, 30, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  HGDIOBJ clip = CreateRectRgn(10, 10, 20, 20);
  EXPECT_EQ(d->SelectClipRgn(clip), SIMPLEREGION);
  EXPECT_TRUE(DeleteObject(clip));  // the context keeps its own copy
  EXPECT_EQ(d->ExcludeClipRect(12, 12, 14, 14), COMPLEXREGION);
  d->PatBlt(0, 0, 30, 30, BLACKNESS);
  EXPECT_EQ(canvas.Get(10, 10), kBlack);
  EXPECT_EQ(canvas.Get(19, 19), kBlack);
  EXPECT_EQ(canvas.Get(20, 20), kWhite);
  EXPECT_EQ(canvas.Get(12, 12), kWhite);
  // The 10 by 10 region less the 2 by 2 hole leaves 96 black pixels, though the fill covered the
  // whole canvas.
  EXPECT_EQ(CountNot(canvas, kWhite), 100 - 4);

  // The clip box comes back in logical units.
  d->SetMapMode(MM_ANISOTROPIC);
  d->SetWindowExt(1, 1);
  d->SetViewportExt(2, 2);
  WinRect box;
  // The clip was set before the mapping and stays in device pixels: 10 to 20 reads back as 5 to 10
  // at twice the size.
  EXPECT_EQ(d->GetClipBox(box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  // Selecting 0 removes the clip, so the box is the whole canvas, 30 pixels or 15 units wide.
  d->SelectClipRgn(0);
  EXPECT_EQ(d->GetClipBox(box), SIMPLEREGION);
  EXPECT_EQ(box.right, 15);
}

// A figure reaching past the canvas draws on it exactly the pixels it draws on a larger canvas, each
// once (the pen mixes by exclusive or, so a pixel drawn twice would come back white).
TEST_F(dc, FiguresCutToTheCanvasDrawTheSamePixelsOnce) {
  struct Case {
    const char* what;
    int pen_width;
    void (*draw)(DeviceContext*);
  };
  const Case cases[] = {
      {"wide line", 15, [](DeviceContext* d) { d->MoveTo(-20, 10), d->LineTo(190, 150); }},
      {"wide steep line", 9, [](DeviceContext* d) { d->MoveTo(75, -30), d->LineTo(95, 230); }},
      {"ellipse with a wide pen", 7, [](DeviceContext* d) { d->Ellipse(10, 20, 180, 170); }},
      {"round rectangle", 3, [](DeviceContext* d) { d->RoundRect(40, 60, 160, 199, 30, 30); }},
      {"rectangle", 5, [](DeviceContext* d) { d->Rectangle(60, 70, 250, 110); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas whole(200, 200, false), part(60, 40, false);
    for (auto [canvas, x, y] : {std::tuple{&whole, 0, 0}, std::tuple{&part, -70, -80}}) {
      DeviceContext* d = Open(CreateCanvasDC(canvas));
      d->SetViewportOrg(x, y);
      d->SetROP2(R2_XORPEN);
      Use(d, CreatePen(PS_SOLID, c.pen_width, RGB(0, 0, 255)));
      Use(d, CreateSolidBrush(RGB(255, 0, 0)));
      c.draw(d);
    }
    int differ = 0, inked = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        differ += part.Get(x, y) != whole.Get(x + 70, y + 80);
        inked += part.Get(x, y) != kWhite;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 0);
  }
  // A rectangle over the whole 16-bit world fills the canvas, its outline off it.
  Canvas canvas(60, 40, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  Use(d, CreatePen(PS_SOLID, 100, RGB(0, 0, 255)));
  Use(d, CreateSolidBrush(RGB(255, 0, 0)));
  d->Rectangle(-32768, -32768, 32767, 32767);
  d->Ellipse(-32768, -32768, 32767, 32767);
  EXPECT_EQ(CountNot(canvas, RGB(255, 0, 0)), 0);
}

TEST_F(dc, TransformRoundsTenthsHalfAwayFromZero) {
  DeviceContext* d = Open(CreateIC());
  d->SetMapMode(MM_ANISOTROPIC);
  d->SetWindowOrg(100, 0);
  d->SetWindowExt(640, 480);
  d->SetViewportExt(-1000, 300);
  d->SetViewportOrg(7, 0);
  // Less the window origin of 100, the x values are 0, 1, -1 and 32, which tries both signs and
  // one exact quotient. The viewport origin of 7 is added after rounding.
  WinPoint p[] = {{100, 0}, {101, 1}, {99, -1}, {132, 8}};
  d->LPtoDP(p, 4);
  // 1 * -1000 / 640 = -1.5625 rounds to -2; 1 * 300 / 480 = 0.625 to 1; 32 units: -50 exactly.
  EXPECT_EQ(p[0].x, 7);
  EXPECT_EQ(p[1].x, 5);
  EXPECT_EQ(p[1].y, 1);
  EXPECT_EQ(p[2].x, 9);
  EXPECT_EQ(p[2].y, -1);
  EXPECT_EQ(p[3].x, -43);
  EXPECT_EQ(p[3].y, 5);
  // Only the exact point is sent back, as a rounded one need not return to where it began: -50 *
  // 640 / -1000 is 32, and 32 + 100 is 132.
  WinPoint back[] = {{-43, 5}};
  d->DPtoLP(back, 1);
  EXPECT_EQ(back[0].x, 132);
  EXPECT_EQ(back[0].y, 8);
}

TEST_F(dc, FontMetricsTabsAndScaledHeights) {
  DeviceContext* d = Open(CreateIC());
  TextMetrics m = d->GetTextMetrics();
  EXPECT_EQ(m.tmHeight, 16);
  EXPECT_EQ(m.tmAveCharWidth, 8);
  struct Case {
    const char* text;
    int width;
  };
  // Tab stops lie 64 pixels apart, eight average characters. A tab after "a" moves from 8 to 64,
  // and one that starts on a stop, as after eight letters, goes on to the next at 128.
  const Case cases[] = {{"", 0}, {"a", 8}, {"abc", 24}, {"a\tb", 72}, {"\t", 64}, {"abcdefgh\t", 128}};
  for (const Case& c : cases) {
    WinPoint e = d->GetTabbedTextExtent(c.text);
    EXPECT_EQ(e.x, c.width) << c.text;
    EXPECT_EQ(e.y, 16);
  }
  LogFont big;
  big.height = -32;
  HGDIOBJ font = CreateFontIndirect(big);
  Use(d, font);
  // A font 32 pixels high has characters 16 wide, twice those of the 16 pixel font.
  EXPECT_EQ(d->GetTabbedTextExtent("ab").x, 32);
  // At twice the size, a height of 16 logical units is 32 pixels, and measures as 16 again.
  big.height = -16;
  Use(d, CreateFontIndirect(big));
  // The mapping changes after the font is selected, so the font's pixel size has to follow the
  // mapping in force when the text is measured.
  d->SetMapMode(MM_ANISOTROPIC);
  d->SetWindowExt(100, 100);
  d->SetViewportExt(200, 200);
  WinPoint e = d->GetTabbedTextExtent("abc");
  EXPECT_EQ(e.x, 24);
  EXPECT_EQ(e.y, 16);
}

TEST_F(dc, TextInkStaysInsideItsMeasuredBox) {
  Canvas canvas(80, 40, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  LogFont f;
  f.height = -16;
  f.weight = FW_BOLD;
  f.italic = true;
  f.underline = true;
  Use(d, CreateFontIndirect(f));
  d->SetBkMode(TRANSPARENT);
  d->SetTextColor(RGB(0, 0, 255));
  d->TabbedTextOut(5, 7, "Hg~", 0);
  WinPoint e = d->GetTabbedTextExtent("Hg~");
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      if (canvas.Get(x, y) == kWhite) continue;
      ++ink;
      EXPECT_TRUE(x >= 5 && x < 5 + e.x && y >= 7 && y < 7 + e.y) << x << "," << y;
    }
  // Without this the loop would pass on a canvas with no text at all.
  EXPECT_GT(ink, 20);
  d->SetBkMode(OPAQUE);
  d->SetBkColor(RGB(255, 255, 0));
  // A space has no ink, so it shows the opaque background alone: one cell of 8 by 16 pixels,
  // columns 5 to 12 and rows 24 to 39.
  d->TabbedTextOut(5, 24, " ", 0);
  EXPECT_EQ(canvas.Get(5, 24), RGB(255, 255, 0));
  EXPECT_EQ(canvas.Get(12, 39), RGB(255, 255, 0));
  EXPECT_EQ(canvas.Get(13, 24), kWhite);
}

TEST_F(dc, PatternBrushFollowsTheBrushOrigin) {
  // Each row takes two bytes, of which the first holds the 8 pixels, highest bit leftmost; 0xAA
  // therefore starts with a 1 bit.
  const std::uint8_t bits[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HGDIOBJ bitmap = CreateBitmapFromBits(8, 8, bits);
  Canvas canvas(16, 16, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  Use(d, CreatePatternBrush(bitmap));
  // The brush must hold its own copy of the pattern, as the bitmap is gone before anything is
  // painted.
  DeleteObject(bitmap);
  d->SetTextColor(RGB(255, 0, 0));  // the 0 bits
  d->SetBkColor(kWhite);            // the 1 bits
  d->PatBlt(0, 0, 16, 16, PATCOPY);
  EXPECT_EQ(canvas.Get(0, 0), kWhite);
  EXPECT_EQ(canvas.Get(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Get(8, 0), kWhite);  // the pattern repeats every 8 pixels
  // The pattern moves one pixel to the right, so x 0 now shows the pattern's last column, a 0 bit.
  d->SetBrushOrg(1, 0);
  d->PatBlt(0, 0, 16, 16, PATCOPY);
  EXPECT_EQ(canvas.Get(0, 0), RGB(255, 0, 0));
  Use(d, CreateSolidBrush(RGB(0, 0, 9)));
  d->SelectObject(GetStockObject(NULL_BRUSH));
  d->Rectangle(0, 0, 16, 16);  // a hollow brush fills nothing
  EXPECT_EQ(canvas.Get(4, 4), RGB(255, 0, 0));
}

TEST_F(dc, PaletteIndexColoursTakeTheSelectedPalette) {
  Canvas canvas(4, 1, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  HGDIOBJ palette = CreatePalette({{10, 20, 30, 0}, {40, 50, 60, 0}});
  HGDIOBJ old = d->SelectPalette(palette, false);
  // The result is the number of palette entries.
  EXPECT_EQ(d->RealizePalette(), 2);
  d->SetPixel(0, 0, PaletteIndex(1));
  // Index 7 is past the two entries and gives black.
  d->SetPixel(1, 0, PaletteIndex(7));
  EXPECT_EQ(canvas.Get(0, 0), RGB(40, 50, 60));
  EXPECT_EQ(canvas.Get(1, 0), kBlack);
  // The palette has to leave the context before it can be deleted; Use does not cover this, as it
  // works through SelectObject.
  d->SelectPalette(old, false);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST_F(dc, FrameAndInvertRegion) {
  Canvas canvas(20, 20, false);
  DeviceContext* d = Open(CreateCanvasDC(&canvas));
  HGDIOBJ r = CreateRectRgn(2, 2, 12, 12);
  HGDIOBJ brush = CreateSolidBrush(RGB(0, 128, 0));
  // The frame is 2 pixels wide on the upright sides and 1 high on the level ones, so column 3 is
  // painted but row 3 is not.
  d->FrameRgn(r, brush, 2, 1);
  EXPECT_EQ(canvas.Get(2, 5), RGB(0, 128, 0));
  EXPECT_EQ(canvas.Get(3, 5), RGB(0, 128, 0));
  EXPECT_EQ(canvas.Get(4, 5), kWhite);
  EXPECT_EQ(canvas.Get(5, 2), RGB(0, 128, 0));
  EXPECT_EQ(canvas.Get(5, 3), kWhite);
  d->InvertRgn(r);
  EXPECT_EQ(canvas.Get(5, 5), kBlack);
  EXPECT_EQ(canvas.Get(12, 12), kWhite);
  DeleteObject(r);
  DeleteObject(brush);
}

TEST_F(dc, RecordingContextLogsInLogicalUnits) {
  std::vector<std::string> log;
  DeviceContext* d = Open(CreateRecordingDC(nullptr, &log));
  d->SetMapMode(MM_ANISOTROPIC);
  d->SetWindowExt(600, 400);
  d->MoveTo(-3, 4);
  d->LineTo(10, 20);
  d->ExcludeClipRect(1, 2, 3, 4);
  d->TabbedTextOut(5, 6, "node 1", 0);
  // The whole log is compared, so an extra call, or a coordinate converted to pixels, fails the
  // test.
  EXPECT_EQ(log, (std::vector<std::string>{"SetMapMode 8", "SetWindowExt 600 400", "MoveTo -3 4", "LineTo 10 20",
                                           "ExcludeClipRect 1 2 3 4", "TabbedTextOut 5 6 \"node 1\""}));
}

TEST_F(dc, StretchMirrorsOnANegativeExtentAndConvertsMonochrome) {
  Canvas source(3, 1, false);
  source.Set(0, 0, RGB(255, 0, 0));
  source.Set(1, 0, RGB(0, 255, 0));
  source.Set(2, 0, RGB(0, 0, 255));
  DeviceContext* s = Open(CreateCanvasDC(&source));
  Canvas target(6, 2, false);
  DeviceContext* t = Open(CreateCanvasDC(&target));
  // From x 6 with width -6 the copy runs leftwards, two columns for each source pixel: red lands
  // in 4 and 5, green in 2 and 3, blue in 0 and 1.
  t->StretchBlt(6, 0, -6, 2, s, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(target.Get(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(target.Get(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(target.Get(5, 0), RGB(255, 0, 0));
  EXPECT_EQ(target.Get(2, 0), RGB(0, 255, 0));

  // Colour to monochrome: the source's background colour becomes white, every other black.
  DeviceContext* mono = Open(CreateCompatibleDC(nullptr));
  HGDIOBJ bitmap = CreateBitmap(3, 1, true);
  HGDIOBJ old = mono->SelectObject(bitmap);
  // Going to monochrome the source context's background colour decides; coming back it is the
  // target's two colours.
  s->SetBkColor(RGB(0, 255, 0));
  mono->StretchBlt(0, 0, 3, 1, s, 0, 0, 3, 1, SRCCOPY);
  Canvas* m = mono->Surface();
  EXPECT_EQ(m->Get(0, 0), kBlack);
  EXPECT_EQ(m->Get(1, 0), kWhite);
  // And back: 0 bits take the text colour, 1 bits the background colour.
  t->SetTextColor(RGB(9, 9, 9));
  t->SetBkColor(RGB(200, 100, 0));
  t->StretchBlt(0, 0, 3, 1, mono, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(target.Get(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(target.Get(1, 0), RGB(200, 100, 0));
  mono->SelectObject(old);
  DeleteObject(bitmap);
}

TEST_F(dc, InformationContextDrawsNothing) {
  DeviceContext* d = Open(CreateIC());
  EXPECT_EQ(d->Surface(), nullptr);
  EXPECT_TRUE(d->Ellipse(0, 0, 10, 10));
  EXPECT_EQ(d->GetDeviceCaps(HORZRES), 640);
  EXPECT_EQ(d->GetDeviceCaps(HORZSIZE), 169);
}

}  // namespace
}  // namespace qur
