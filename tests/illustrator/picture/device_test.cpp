// tests/illustrator/picture/device_test.cpp
#include "illustrator/picture/device.h"

#include <gtest/gtest.h>

#include "illustrator/picture/graphwin.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/raster/canvas.h"
#include "illustrator/raster/sysinfo.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

using test::CanvasSurface;

// Checks a drawing device against an in-memory canvas: which drawing objects it makes and deletes,
// what cloning and recording keep, and where a picture's pixels land. A test lends the device a
// surface with AttachSurface, sets tools or draws, calls Detach, and then reads the canvas or the
// object counts. Leaks show up as a difference from counts taken before the device existed.
// MakeBrush and MakeFont are also called without a device, and then the test itself deletes what
// they return.
class device : public test::PictureTest {
 protected:
  int Live(GdiKind k) { return LiveObjects(k); }
};

TEST_F(device, LifecycleLeavesNoDrawingObjectBehind) {
  const int pens = Live(OBJ_PEN), brushes = Live(OBJ_BRUSH), fonts = Live(OBJ_FONT), dcs = LiveDCs();
  CanvasSurface surface(50, 50);
  {
    // This scope ends the device before the final counts, so its destructor is covered as well as
    // Detach. The tools are declared after the device and so die first: the device must not need
    // them when it is destroyed.
    TWinDevice d;
    ASSERT_TRUE(d.AttachSurface(&surface));
    EXPECT_EQ(Live(OBJ_PEN), pens + 1);
    TPen red;
    TRGBColor r(2);
    red.SetColor(&r);
    d.SetPen(&red);  // the second pen replaces the first, which is deleted
    EXPECT_EQ(Live(OBJ_PEN), pens + 1);
    d.SetPen(DefaultPen());  // ignored: the device keeps its pen
    EXPECT_EQ(d.Pen->Color->ColorRef, RGB(255, 0, 0));
    TTextPen fixed;
    fixed.SetFace(6);
    d.SetTextPen(&fixed);  // a stock font: the made one goes, the stock one is never deleted
    EXPECT_EQ(Live(OBJ_FONT), fonts);
    fixed.SetFace(7);
    d.SetTextPen(&fixed);
    EXPECT_EQ(Live(OBJ_FONT), fonts + 1);
    TColorPalette colours;
    colours.Insert(new TRGBColor(1, 2, 3));
    d.SetPalette(&colours);
    EXPECT_EQ(Live(OBJ_PAL), 1);
    d.Detach();
    EXPECT_FALSE(d.Attached());
    EXPECT_EQ(surface.lent, nullptr);
  }
  EXPECT_EQ(Live(OBJ_PEN), pens);
  EXPECT_EQ(Live(OBJ_BRUSH), brushes);
  EXPECT_EQ(Live(OBJ_FONT), fonts);
  EXPECT_EQ(Live(OBJ_PAL), 0);
  EXPECT_EQ(LiveDCs(), dcs);
  // The shared pen was passed to SetPen above and must still be black: the red went to the
  // device's pen only.
  EXPECT_EQ(DefaultPen()->Color->ColorRef, RGB(0, 0, 0));
}

// Attached to the display, the device draws on an off-screen canvas of the display's size; its surface
// is a hidden picture window of its own that goes with the detachment.
TEST_F(device, AttachedToTheDisplayItDrawsOffScreen) {
  const int dcs = LiveDCs(), pens = Live(OBJ_PEN);
  TWinDevice d;
  ASSERT_TRUE(d.AttachDisplay());
  EXPECT_EQ(d.SurfaceKind, skDisplay);
  auto* hidden = dynamic_cast<TGraphicWindow*>(d.Surface);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->Title, "Dummy");
  EXPECT_FALSE(hidden->IsWindow());
  ASSERT_NE(hidden->Device, nullptr);
  EXPECT_NE(hidden->Device.get(), &d);
  ASSERT_NE(d.DC, nullptr);
  EXPECT_EQ(d.DC->GetDeviceCaps(HORZRES), 640);
  EXPECT_EQ(d.DC->GetDeviceCaps(VERTRES), 480);
  TPen pen;
  TRGBColor red(2);
  pen.SetColor(&red);
  d.SetPen(&pen);
  TLine line(10, 10, 600, 10, false);
  d.DrawLine(&line);
  EXPECT_EQ(d.DC->Surface()->Get(599, 10), RGB(255, 0, 0));
  CanvasSurface other(20, 20);
  ASSERT_TRUE(d.AttachSurface(&other));  // the display goes first
  EXPECT_EQ(LiveDCs(), dcs + 1);
  ASSERT_TRUE(d.AttachDisplay());
  d.Detach();
  EXPECT_EQ(d.SurfaceKind, skDetached);
  EXPECT_EQ(d.Surface, nullptr);
  EXPECT_EQ(d.DC, nullptr);
  EXPECT_EQ(LiveDCs(), dcs);
  EXPECT_EQ(Live(OBJ_PEN), pens);
}

TEST_F(device, ResetColoursAndCloneAndRecord) {
  TWinDevice d;
  EXPECT_EQ(d.Pen->Color->ColorRef, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(d.Brush->Color->ColorRef, GetSysColor(COLOR_WINDOW));
  std::unique_ptr<TWinDevice> copy(d.Clone());
  EXPECT_EQ(copy->SurfaceKind, skDetached);
  EXPECT_NE(copy->Pen.get(), d.Pen.get());
  std::vector<std::uint8_t> bytes = test::RecordOf(&d);
  // A record opens with its type number, low byte first: 38 | 39 << 8 is 10022.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 10022);
  std::unique_ptr<TWinDevice> back = test::ReadBack<TWinDevice>(bytes);
  ASSERT_NE(back, nullptr);
  // Writing the loaded device again and comparing bytes covers every recorded field without naming
  // it.
  EXPECT_EQ(test::RecordOf(back.get()), bytes);
  EXPECT_EQ(back->Palette, nullptr);
}

TEST_F(device, BrushesAndFontsFromTools) {
  struct Case {
    int style;
    bool fills;
  };
  CanvasSurface surface(8, 8);
  DeviceContext* dc = surface.GetContext();
  // Style 2 still gives a real handle, to a brush of style BS_NULL, while style 22 gives no handle
  // at all, so its fills value is not looked at.
  for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{6, true}, Case{22, false}}) {
    TBrush b;
    b.Style = static_cast<std::uint8_t>(c.style);
    HGDIOBJ h = MakeBrush(&b, dc);
    if (c.style == 22) {
      EXPECT_EQ(h, 0u);  // no pattern registered for it
      continue;
    }
    ASSERT_NE(h, 0u);
    EXPECT_EQ(FindObject(h)->brush.style != BS_NULL, c.fills) << c.style;
    DeleteObject(h);
  }
  surface.ReleaseContext(dc);
  for (int face = 0; face <= 12; ++face) {
    TTextPen t;
    t.Face = static_cast<std::uint8_t>(face);
    HGDIOBJ f = MakeFont(&t);
    // This refers into the font object, so the font is deleted only after the last check. Faces 3
    // to 10 carry no face name, and of these 8 to 10 use the OEM character set.
    const LogFont& lf = FindObject(f)->font;
    EXPECT_EQ(lf.charset == OEM_CHARSET, face >= 8 && face <= 10) << face;
    EXPECT_EQ(lf.face.empty(), face >= 3 && face <= 10) << face;
    EXPECT_EQ(lf.height, -t.Size);
    DeleteObject(f);
  }
  EXPECT_EQ(MakeFont(nullptr), 0u);
}

// A picture drawn through a device lands where its mapping puts it, with its tools.
TEST_F(device, PictureDrawnOnACanvas) {
  CanvasSurface surface(200, 100);
  TPicture picture;
  auto* circle = new TEllipse(20, 20, 60, 60, false);
  TRGBColor blue(4), yellow(7);
  circle->Pen->SetColor(&blue);
  circle->Brush->SetColor(&yellow);
  picture.Insert(circle);
  auto* line = new TLine(70, 10, 150, 10, false);
  line->Pen->SetColor(&blue);
  line->Pen->Width = 3;
  picture.Insert(line);
  auto* hidden = new TLine(70, 90, 150, 90, false);
  hidden->Pen->Style = 6;  // no line
  picture.Insert(hidden);
  TWinDevice d;
  TMapping view;
  TBoxObject half(0, 0, 400, 200);  // the world shown at half size
  view.SetView(&half);
  // 50 percent of the 400 by 200 view is 200 by 100, exactly the canvas.
  view.SetZoom(50, 50);
  d.SetMapping(&view);
  ASSERT_TRUE(d.AttachSurface(&surface));
  picture.Draw(&d);
  d.Detach();
  const Canvas& c = surface.canvas;
  EXPECT_EQ(c.Get(20, 20), RGB(255, 255, 0));  // the circle's centre at (40, 40) is (20, 20) on the canvas
  // The leftmost point of the circle: world (20, 40) halved.
  EXPECT_EQ(c.Get(10, 20), RGB(0, 0, 255));
  EXPECT_EQ(c.Get(5, 5), kWhite);
  EXPECT_EQ(c.Get(50, 5), RGB(0, 0, 255));  // the line at y 10 is row 5, a pixel or so wide
  // The hidden line would be here: world (100, 90) halved is (50, 45).
  EXPECT_EQ(c.Get(50, 45), kWhite);
  // Column 110 is world x 220, past the line's end at 150, which falls on column 75.
  EXPECT_EQ(c.Get(110, 5), kWhite);
}

}  // namespace
}  // namespace qur
