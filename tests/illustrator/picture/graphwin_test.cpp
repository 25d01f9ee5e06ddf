// tests/illustrator/picture/graphwin_test.cpp
#include "illustrator/picture/graphwin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "illustrator/picture/shapes.h"
#include "illustrator/winsys/winback.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

// Records every hook call: its name and the point in world units.
class HookWindow : public TGraphicWindow {
 public:
  HookWindow() : TGraphicWindow(nullptr, "Hooks") { Attr = WinRect{0, 0, 100, 60}; }
  void MouseDown(const TGPoint* p, unsigned) override { Log("down", p); }
  void MouseDrag(const TGPoint* p, unsigned) override { Log("drag", p); }
  void MouseUp(const TGPoint* p, unsigned) override { Log("up", p); }
  void MouseMove(const TGPoint* p, unsigned) override { Log("move", p); }
  void Log(const char* what, const TGPoint* p) {
    calls.push_back(std::string(what) + " " + std::to_string(p->X) + "," + std::to_string(p->Y));
  }
  std::vector<std::string> calls;
};

class GraphWinTest : public test::PictureTest {
 protected:
  // Made after the library's start, which gives the window's pixel view its standard boxes.
  void SetUp() override {
    test::PictureTest::SetUp();
    window = std::make_unique<HookWindow>();
  }
  void TearDown() override { window.reset(); }
  void Send(MsgKind kind, int x, int y) {
    window->Dispatch(WinMessage{window->HWindow, kind, x, y, kind == MsgKind::MouseUp ? 0u : MK_LBUTTON, 1, {}});
  }
  Canvas& Painted() {
    WinMessage m;
    while (CurrentWinBackend().GetMessage(m)) window->Dispatch(m);
    return *CurrentWinBackend().BackBuffer(window->HWindow);
  }
  std::unique_ptr<HookWindow> window;
};

TEST_F(GraphWinTest, PaintsItsPictureOverTheBackgroundBrush) {
  ASSERT_TRUE(window->Create());
  EXPECT_EQ(CurrentWinBackend().WindowClass(window->HWindow), "KEPWindow");
  TPicture p;
  auto* line = new TLine(10, 20, 80, 20, false);
  TRGBColor red(255, 0, 0);
  line->Pen->SetColor(&red);
  p.Insert(line);
  window->SetPicture(&p);  // a copy: the caller keeps its own
  TRGBColor blue(0, 0, 255);
  TBrush brush(&blue);
  window->SetBackground(&brush);
  const Canvas& c = Painted();
  EXPECT_EQ(c.Get(40, 20), RGB(255, 0, 0));
  EXPECT_EQ(c.Get(40, 40), RGB(0, 0, 255));
  EXPECT_EQ(c.Get(99, 59), RGB(0, 0, 255));  // the whole clip box
  EXPECT_EQ(p.ItemCount(), 1);

  // Without a brush the default erasing leaves white; minimised, the picture is not drawn.
  window->SetBackground(nullptr);
  CurrentWinBackend().Minimise(window->HWindow, true);
  const Canvas& icon = Painted();
  EXPECT_EQ(icon.Get(40, 20), kWhite);
  EXPECT_EQ(icon.Get(40, 40), kWhite);
}

TEST_F(GraphWinTest, APressCapturesUntilTheReleaseAndTheHooksGetWorldPoints) {
  ASSERT_TRUE(window->Create());
  TMapping zoomed(ukPixel, 1);
  zoomed.SetZoom(200, 200);
  window->SetMapping(&zoomed);
  Send(MsgKind::MouseUp, 4, 4);  // no press before: no hook
  Send(MsgKind::MouseMove, 10, 10);
  Send(MsgKind::MouseDown, 20, 20);
  EXPECT_TRUE(window->Captured);
  EXPECT_EQ(CurrentWinBackend().GetCapture(), window->HWindow);
  Send(MsgKind::MouseDblClk, 20, 20);  // captured already: no second press
  Send(MsgKind::MouseMove, 30, 20);
  Send(MsgKind::MouseUp, 30, 20);
  EXPECT_FALSE(window->Captured);
  EXPECT_EQ(CurrentWinBackend().GetCapture(), 0u);
  TGPoint device_point(20, 20), world;
  window->View->DeviceToWorld(&device_point, &world);
  EXPECT_EQ(world.X, 10);  // twice the size: half the world units
  EXPECT_EQ(window->calls, (std::vector<std::string>{"move 5,5", "down 10,10", "drag 15,10", "up 15,10"}));
}

std::vector<int> Corners(TBoxObject& b) { return {b.Left(), b.Top(), b.Right(), b.Bottom()}; }

TEST_F(GraphWinTest, ClientBoxWindowBoxAndScrollOrigin) {
  TBoxObject box(1, 2, 3, 4);
  window->GetClientBox(&box);
  EXPECT_EQ(Corners(box), (std::vector<int>{0, 0, 0, 0}));  // no window yet
  TBoxObject moved(10, 20, 90, 50);
  window->SetWindowBox(&moved);  // no window: nothing happens
  ASSERT_TRUE(window->Create());
  window->GetClientBox(&box);
  EXPECT_EQ(Corners(box), (std::vector<int>{0, 0, 100, 60}));
  window->SetWindowBox(&moved);
  const WinRect on_screen = CurrentWinBackend().WindowBox(window->HWindow);
  EXPECT_EQ((std::vector<int>{on_screen.left, on_screen.top, on_screen.right, on_screen.bottom}),
            (std::vector<int>{10, 20, 90, 50}));
  window->GetClientBox(&box);
  EXPECT_EQ(Corners(box), (std::vector<int>{0, 0, 80, 30}));
  TGPoint origin(7, 7);
  window->GetScrollOrigin(&origin);
  EXPECT_EQ((std::vector<int>{origin.X, origin.Y}), (std::vector<int>{0, 0}));
}

TEST_F(GraphWinTest, InvalidateAllAsksForTheWholeClientAreaErased) {
  ASSERT_TRUE(window->Create());
  Painted();
  window->InvalidateAll();
  const WinRect update = CurrentWinBackend().UpdateBox(window->HWindow);
  EXPECT_EQ((std::vector<int>{update.left, update.top, update.right, update.bottom}),
            (std::vector<int>{0, 0, 100, 60}));
  EXPECT_TRUE(CurrentWinBackend().UpdateErase(window->HWindow));
}

TEST_F(GraphWinTest, TheMousePositionIsSetAndReadInWorldUnits) {
  ASSERT_TRUE(window->Create());
  TBoxObject at(30, 40, 130, 100);
  window->SetWindowBox(&at);
  TMapping zoomed(ukPixel, 1);
  zoomed.SetZoom(200, 200);
  window->SetMapping(&zoomed);
  const TGPoint world(10, 5);
  window->SetMousePosition(&world);
  const WinPoint screen = CurrentWinBackend().GetCursorPos();
  EXPECT_EQ((std::vector<int>{screen.x, screen.y}), (std::vector<int>{30 + 20, 40 + 10}));  // twice the size
  TGPoint back;
  window->GetMousePosition(&back);
  EXPECT_EQ((std::vector<int>{back.X, back.Y}), (std::vector<int>{10, 5}));
}

// A display whose windows' client areas start at (30, 40) on the screen, and which keeps the
// rectangle the pointer was last clipped to.
class ClipRecorder : public test::DisplayBackend {
 public:
  WinRect WindowBox(WindowId) const override { return WinRect{30, 40, 130, 100}; }
  void ClipCursor(const WinRect* rect) override { clip = rect != nullptr ? *rect : WinRect{-1, -1, -1, -1}; }
  WinRect clip{};
};

TEST_F(GraphWinTest, TheMouseIsClippedToABoxInWorldUnitsOnTheScreen) {
  auto recorder = std::make_unique<ClipRecorder>();
  ClipRecorder& backend = *recorder;
  SetWinBackend(std::move(recorder));
  ASSERT_TRUE(window->Create());
  TMapping zoomed(ukPixel, 1);
  zoomed.SetZoom(200, 200);
  window->SetMapping(&zoomed);
  TBoxObject box(20, 15, 5, 10);  // corners in either order
  window->ClipMouse(&box);
  EXPECT_EQ((std::vector<int>{backend.clip.left, backend.clip.top, backend.clip.right, backend.clip.bottom}),
            (std::vector<int>{30 + 10, 40 + 20, 30 + 40, 40 + 30}));  // twice the size, then moved
  window->ClipMouse(nullptr);  // nothing for no box: the clip stays
  EXPECT_EQ(backend.clip.left, 40);
}

TEST_F(GraphWinTest, IconAndDeviceAreKeptAsCopiesAndNilFreesThem) {
  TIconGraphic icon;
  window->SetIcon(&icon);
  ASSERT_NE(window->Icon, nullptr);
  EXPECT_NE(window->Icon.get(), &icon);
  window->SetIcon(nullptr);
  EXPECT_EQ(window->Icon, nullptr);
  TWinDevice device;
  window->SetDevice(&device);
  ASSERT_NE(window->Device, nullptr);
  EXPECT_NE(window->Device.get(), &device);
  window->SetDevice(nullptr);
  EXPECT_EQ(window->Device, nullptr);
}

TEST_F(GraphWinTest, ScrollingToAPointMovesTheViewsFirstCornerThere) {
  ASSERT_TRUE(window->Create());
  const TGPoint target(30, 20);
  window->SetDevice(nullptr);
  window->ScrollToGraphic(&target);  // no device: the view stays
  EXPECT_EQ((std::vector<int>{window->View->ViewBox->Left(), window->View->ViewBox->Top()}),
            (std::vector<int>{0, 0}));
  TWinDevice device;
  window->SetDevice(&device);
  window->ScrollToGraphic(&target);
  EXPECT_EQ((std::vector<int>{window->View->ViewBox->Left(), window->View->ViewBox->Top()}),
            (std::vector<int>{30, 20}));
}

TEST_F(GraphWinTest, TheCloseMessageEndsTheWindow) {
  ASSERT_TRUE(window->Create());
  const WindowId id = window->HWindow;
  window->Dispatch(WinMessage{id, MsgKind::Close, 0, 0, 0, 0, {}});
  EXPECT_FALSE(CurrentWinBackend().IsWindow(id));
}

// The window is stored with everything it is made again from; its record reads back as the same bytes.
TEST_F(GraphWinTest, StoredAndLoadedWithItsDevicePictureViewAndTools) {
  TGraphicWindow w(nullptr, "Stored");
  w.Attr = WinRect{10, 20, 310, 220};
  TPicture p;
  p.Insert(new TLine(1, 2, 30, 40, false));
  w.SetPicture(&p);
  w.View->SetZoom(200, 200);
  w.SetCursorIndex(7);
  TRGBColor blue(0, 0, 255);
  TBrush brush(&blue);
  w.SetBackground(&brush);
  ResourceName name;
  name.name = "icon";
  TIconGraphic icon(3, 4, name);
  w.SetIcon(&icon);
  const std::vector<std::uint8_t> bytes = test::RecordOf(&w);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, idGraphicWindow);
  std::unique_ptr<TGraphicWindow> back = test::ReadBack<TGraphicWindow>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Title, "Stored");
  EXPECT_EQ(back->Attr.left, 10);
  EXPECT_EQ(back->Attr.bottom, 220);
  EXPECT_EQ(back->HWindow, 0u);
  ASSERT_NE(back->Picture, nullptr);
  EXPECT_EQ(back->Picture->ItemCount(), 1);
  EXPECT_EQ(back->View->Zoom->X, 200);
  EXPECT_EQ(back->CursorIndex, 7);
  ASSERT_NE(back->Background, nullptr);
  EXPECT_EQ(back->Background->Color->ColorRef, blue.ColorRef);
  ASSERT_NE(back->Icon, nullptr);
  EXPECT_EQ(back->Icon->IconName.name, "icon");
  EXPECT_FALSE(back->Captured);
  EXPECT_EQ(test::RecordOf(back.get()), bytes);

  // Every type of the library is registered: 10002 to 10038 less the seven unused ids.
  int registered = 0;
  for (std::uint16_t id = 10002; id <= 10038; ++id) {
    std::unique_ptr<TObject> made(MakeRegistered(id));
    registered += made != nullptr;
  }
  EXPECT_EQ(registered, 30);
}

}  // namespace
}  // namespace qur
