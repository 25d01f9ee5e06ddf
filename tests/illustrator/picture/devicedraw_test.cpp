// tests/illustrator/picture/devicedraw_test.cpp
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "illustrator/picture/bitmapgraphic.h"
#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/textgraphic.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

// A window stand-in: its contexts log every call, and it keeps what it was asked to repaint or scroll.
class RecordingSurface : public TSurface {
 public:
  // The contexts work on this canvas, so a pixel put here beforehand can be read through the
  // device, as the copy test does.
  Canvas canvas{320, 240, false};
  std::vector<std::string> log;
  std::vector<WinRect> invalid;
  int dx = 0, dy = 0;
  // Each call makes a new context, but all of them write to the one log, which therefore runs on
  // across attachments until a test clears it.
  DeviceContext* GetContext() override { return CreateRecordingDC(&canvas, &log); }
  void ReleaseContext(DeviceContext* dc) override { DeleteDC(dc); }
  void InvalidateRect(const WinRect& r, bool) override { invalid.push_back(r); }
  void ScrollWindow(int x, int y) override {
    // Only the last scroll is kept; distances are not added up.
    dx = x;
    dy = y;
  }
  // Picks the log lines of one call by name. The space after the name keeps out longer names that
  // begin the same way, and the comparison with the bare name catches a call logged without
  // arguments.
  std::vector<std::string> Calls(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.rfind(name + " ", 0) == 0 || l == name) out.push_back(l);
    return out;
  }
};

class devicedraw : public test::PictureTest {};

TEST_F(devicedraw, GridDotsReachOneStepBeyondTheSnappedWorld) {
  RecordingSurface s;
  TWinDevice d;
  TMapping m;
  // With a step of 10 the far corner (35, 25) snaps to (40, 30), and one step more gives (50, 40).
  // Columns 0 to 50 are 6 and rows 0 to 40 are 5, hence 30 dots.
  TBoxObject world(0, 0, 35, 25);
  m.SetWorld(&world);
  TGPoint grid(10, 10);
  m.SetGrid(&grid);
  d.SetMapping(&m);
  ASSERT_TRUE(d.AttachSurface(&s));
  d.DrawGrid();
  std::vector<std::string> dots = s.Calls("SetPixel");
  ASSERT_EQ(dots.size(), 6u * 5u);
  EXPECT_EQ(dots.front(), "SetPixel 0 0 0");
  EXPECT_EQ(dots.back(), "SetPixel 50 40 0");
  // Without this the dots of the first grid would still be found below.
  s.log.clear();
  // At zoom 100 this step is two pixels, which is too fine for dots, so none are drawn.
  TGPoint fine(2, 2);
  m.SetGrid(&fine);
  d.SetMapping(&m);
  d.DrawGrid();
  EXPECT_TRUE(s.Calls("SetPixel").empty());
  d.Detach();
}

TEST_F(devicedraw, FiguresFramesClipsAndInvalidation) {
  RecordingSurface s;
  TWinDevice d;
  TMapping m;
  m.SetZoom(200, 200);
  d.SetMapping(&m);
  ASSERT_TRUE(d.AttachSurface(&s));
  TRoundRect wide(0, 0, 60, 12, true);
  wide.Draw(&d);
  // The numbers are not doubled although the zoom is 200: the device passes world units and leaves
  // the scaling to the context. The last two are the width and height of the corner ellipse.
  EXPECT_EQ(s.Calls("RoundRect"), (std::vector<std::string>{"RoundRect 0 0 60 12 10 10"}));
  TRegionPicture area;
  area.Insert(new TRectangle(0, 0, 10, 10, true));
  d.FrameRegion(&area);  // two device pixels at zoom 200 are one world unit
  EXPECT_EQ(s.Calls("FrameRgn"), (std::vector<std::string>{"FrameRgn 1 1"}));
  TRectangle r(10, 20, 30, 40, false);
  r.Pen->Width = 4;
  d.ExcludeBounds(&r);
  // Half the pen of width 4 is added on each side, in world units: 10 - 2, 20 - 2, 30 + 2, 40 + 2.
  EXPECT_EQ(s.Calls("ExcludeClipRect"), (std::vector<std::string>{"ExcludeClipRect 8 18 32 42"}));
  d.ClipToShape(&r);  // the corners in pixels, then half the pen around them
  // A clip region is in device pixels, so the corners double to 20, 40, 60, 80 first. The half pen
  // of 2 is then added without being doubled.
  EXPECT_EQ(s.Calls("SelectClipRgn").back(), "SelectClipRgn 18 38 62 82");
  // The corners are swapped on purpose. Doubled, x runs from 10 back to 4; put in order and grown
  // by one it is 3 to 11.
  TBoxObject dirty(5, 5, 2, 2);
  d.InvalidateBounds(&dirty, true);
  ASSERT_EQ(s.invalid.size(), 1u);
  EXPECT_EQ(s.invalid[0].left, 3);  // device pixels, normalised, grown by one
  EXPECT_EQ(s.invalid[0].right, 11);
  d.Detach();
  d.InvalidateBounds(&dirty, true);  // detached: nothing
  EXPECT_EQ(s.invalid.size(), 1u);
}

TEST_F(devicedraw, ScrollToStopsAtTheWorldsEdge) {
  RecordingSurface s;
  TWinDevice d;
  TMapping m;
  TBoxObject view(100, 0, 300, 200);
  m.SetView(&view);
  d.SetMapping(&m);
  TBoxObject result;
  TGPoint left(-50, 0);
  // The device is not attached here; the surface to scroll is passed in. The target x of -50 is
  // held at 0, and the view keeps its width of 200.
  d.ScrollTo(&left, &s, &result);
  EXPECT_EQ(result.Left(), 0);
  EXPECT_EQ(result.Right(), 200);
  EXPECT_EQ(s.dx, 100);  // the contents move right by the 100 units the view moved left
  EXPECT_EQ(s.dy, 0);
}

// A frame scrolls its own view: the view's first corner moves to the point, kept inside the world.
TEST_F(devicedraw, ScrollFrameToMovesTheFramesView) {
  TBitmapGraphic frame;
  TBoxObject view(0, 0, 200, 100);
  frame.FrameMapping->SetView(&view);
  frame.RenderDevice->SetMapping(frame.FrameMapping.get());
  TGPoint to(50, 30);
  frame.ScrollFrameTo(&to);
  EXPECT_EQ(test::Corners(*frame.FrameMapping->ViewBox), (test::Box{50, 30, 250, 130}));
  TGPoint left(-40, 30);
  frame.ScrollFrameTo(&left);
  EXPECT_EQ(frame.FrameMapping->ViewBox->Left(), 0);
  frame.ScrollFrameTo(nullptr);
  EXPECT_EQ(frame.FrameMapping->ViewBox->Left(), 0);
}

// A device with a palette realises it in the memory context the bitmap is drawn from.
TEST_F(devicedraw, DrawingABitmapSelectsTheDevicesPaletteIntoItsMemoryContext) {
  class Probe : public TBitmapGraphic {
   public:
    HGDIOBJ palette = 0;
    int holders = -1;
    void MakeBitmapHandle(DeviceContext* dc) override {
      holders = FindObject(palette)->selected;
      TBitmapGraphic::MakeBitmapHandle(dc);
    }
  };
  RecordingSurface s;
  TWinDevice d;
  TColorPalette colours;
  colours.Insert(new TRGBColor(1, 2, 3));
  d.SetPalette(&colours);
  ASSERT_TRUE(d.AttachSurface(&s));
  ASSERT_NE(d.PaletteHandle, 0u);
  Probe bitmap;
  bitmap.palette = d.PaletteHandle;
  d.DrawBitmapGraphic(&bitmap);
  EXPECT_EQ(bitmap.holders, 2);  // the device's context and the memory context
  d.Detach();
}

// The picture of a drawing: a circle, a line and a legend text drawn into a 600 x 400 bitmap.
TEST_F(devicedraw, PictureIntoABitmapByPixels) {
  TPicture picture;
  auto* circle = new TEllipse(100, 100, 200, 200, false);
  TRGBColor green(0, 128, 0), white(1), red(2), blue(4);
  circle->Pen->SetColor(&green);
  circle->Pen->Width = 3;
  circle->Brush->SetColor(&white);
  picture.Insert(circle);
  auto* line = new TLine(250, 150, 500, 150, false);
  line->Pen->SetColor(&red);
  picture.Insert(line);
  auto* legend = new TTextGraphic(300, 300, "a -> b", false);
  legend->TextPen->SetColor(&blue);
  picture.Insert(legend);

  TBitmapGraphic bitmap;
  bitmap.SetBounds(0, 0, 600, 400);
  // The bitmap brings its own device, which is then attached to that same bitmap.
  TWinDevice& d = *bitmap.RenderDevice;
  ASSERT_TRUE(d.AttachBitmap(&bitmap));
  picture.Draw(&d);
  d.Detach();
  ASSERT_EQ(bitmap.PixelWidth, 600);
  HGDIOBJ h = 0;
  bitmap.MakeBitmapHandle(nullptr);
  h = bitmap.BitmapHandle;
  ASSERT_NE(h, 0u);
  // This refers into the bitmap object, so it must not be used after DeleteBitmapHandle.
  const Canvas& c = *FindObject(h)->bitmap;
  EXPECT_EQ(c.Get(150, 150), kWhite);  // inside the circle
  // The four extreme points of the outline. A pen of width 3 reaches about a pixel to either side
  // of it, so 101 and 198 are green, while row 96 above is still white.
  for (auto [x, y] : {std::pair{150, 101}, std::pair{150, 198}, std::pair{101, 150}, std::pair{198, 150}})
    EXPECT_EQ(c.Get(x, y), RGB(0, 128, 0)) << x << "," << y;
  EXPECT_EQ(c.Get(150, 96), kWhite);
  for (int x = 250; x < 500; x += 25) EXPECT_EQ(c.Get(x, 150), RGB(255, 0, 0)) << x;
  // The end point of a line is not drawn: 500 is the first white pixel.
  EXPECT_EQ(c.Get(500, 150), kWhite);
  int ink = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      // The exact glyph shapes are left open. What counts is that every blue pixel lies within the
      // text's bounds and that there are enough of them to be text.
      if (c.Get(x, y) != RGB(0, 0, 255)) continue;
      ++ink;
      EXPECT_TRUE(x >= legend->Left() && x < legend->Right() && y >= legend->Top() && y < legend->Bottom());
    }
  EXPECT_GT(ink, 20);
  // Six characters, each 8 units wide.
  EXPECT_EQ(legend->Width(), 6 * 8);
  bitmap.DeleteBitmapHandle();

  // Rendering one graphic into a bitmap of its own bounds.
  TBitmapGraphic rendered;
  TWinDevice screen;
  circle->RenderInto(&screen, 1, &rendered);
  // The circle is 100 wide, and half of 3 in whole units is 1 on each side: 100 + 2.
  EXPECT_EQ(rendered.PixelWidth, 102);  // the circle's bounds with half its pen
  EXPECT_FALSE(rendered.Bits.empty());
}

TEST_F(devicedraw, CopyAreaToBitmapTakesTheDevicesPixels) {
  RecordingSurface s;
  // Relative to the area's corner at (10, 5) this pixel is (2, 2), where the copy is checked.
  s.canvas.Set(12, 7, RGB(1, 2, 3));
  TWinDevice d;
  ASSERT_TRUE(d.AttachSurface(&s));
  TBitmapGraphic copy;
  TBoxObject area(10, 5, 20, 10);
  d.CopyAreaToBitmap(&area, &copy);
  d.Detach();
  // The right and bottom edges do not count: 20 - 10 wide and 10 - 5 high.
  EXPECT_EQ(copy.PixelWidth, 10);
  EXPECT_EQ(copy.PixelHeight, 5);
  copy.MakeBitmapHandle(nullptr);
  ASSERT_NE(copy.BitmapHandle, 0u);
  EXPECT_EQ(FindObject(copy.BitmapHandle)->bitmap->Get(2, 2), RGB(1, 2, 3));
  copy.DeleteBitmapHandle();
}

}  // namespace
}  // namespace qur
