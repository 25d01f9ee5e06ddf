// tests/illustrator/winsys/xwindows_test.cpp
// Runs only under the virtual X server that run-xvfb.sh starts (it sets QUR_XVFB).
#include "illustrator/winsys/xwindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "illustrator/raster/sysinfo.h"
#include "illustrator/winsys/application.h"
#include "illustrator/winsys/winback.h"
#include "illustrator/winsys/winsys.h"
#include "tests/illustrator/winsys/xdisplay_support.h"
#include "tests/support/scratch_file.h"
#include "tests/illustrator/winsys/xobserver.h"

namespace qur {
namespace {

using test::SecondClient;
using test::Square;
using test::SquareApp;

class XWindows : public test::OnXServer {};

// The virtual server's screen is 800 x 600 pixels; once it is open the graphics layer measures it.
TEST_F(XWindows, TheOpenDisplayGivesTheMetrics) {
  const DisplayMetrics d = GetDisplayMetrics();
  EXPECT_EQ(d.width_px, 800);
  EXPECT_EQ(d.height_px, 600);
  EXPECT_GT(d.width_mm, 0);
  winsys_Init();
  EXPECT_EQ(GetDisplayMetrics().width_px, 640);
}

TEST_F(XWindows, TheWindowShowsItsClassTitleAndPictureAndItsCloseEndsTheRun) {
  const std::string shot = test::ScratchPath("square.ppm");
  SecondClient client("shot 'Square window' " + shot);
  SquareApp app("Square window");
  app.Run();
  std::string out;
  EXPECT_EQ(client.Finish(out), 0);
  EXPECT_EQ(out, "SquareClass\n");
  EXPECT_FALSE(app.MainWindow->IsWindow());
  const Canvas c = test::ReadPpm(shot);
  ASSERT_EQ(c.Width(), 160);
  ASSERT_EQ(c.Height(), 80);
  EXPECT_EQ(c.Get(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(c.Get(5, 5), kWhite);
  EXPECT_EQ(c.Get(150, 70), kWhite);
}

TEST_F(XWindows, PressesCloseInTimeAndPlaceMakeADoubleClick) {
  WinBackend& backend = CurrentWinBackend();
  Square w("Clicks");
  ASSERT_TRUE(w.Create());
  test::XObserver observer;
  ASSERT_TRUE(observer.Find("Clicks"));
  Display* other = observer.display();
  const Window target = observer.window();
  struct Press {
    int type;
    Time time;
    int x;
  };
  // Down, up, down 100 ms later (double), up, down again soon (a new first press), and one far away.
  const Press presses[] = {{ButtonPress, 1000, 5},   {ButtonRelease, 1050, 5}, {ButtonPress, 1100, 6},
                           {ButtonRelease, 1150, 6}, {ButtonPress, 1200, 6},   {ButtonRelease, 1250, 6},
                           {ButtonPress, 1300, 50}};
  for (const Press& p : presses) {
    XEvent e{};
    e.xbutton.type = p.type;
    e.xbutton.window = target;
    e.xbutton.time = p.time;
    e.xbutton.x = p.x;
    e.xbutton.y = 5;
    e.xbutton.button = Button1;
    e.xbutton.state = p.type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(other, target, False, ButtonPressMask | ButtonReleaseMask, &e);
  }
  XSync(other, False);
  std::vector<MsgKind> kinds;
  std::vector<unsigned> keys;
  WinMessage m;
  while (kinds.size() < 7 && backend.GetMessage(m)) {
    if (m.kind == MsgKind::Paint || m.kind == MsgKind::Size) {
      w.Dispatch(m);
      continue;
    }
    kinds.push_back(m.kind);
    keys.push_back(m.keys);
  }
  EXPECT_EQ(kinds, (std::vector<MsgKind>{MsgKind::MouseDown, MsgKind::MouseUp, MsgKind::MouseDblClk, MsgKind::MouseUp,
                                         MsgKind::MouseDown, MsgKind::MouseUp, MsgKind::MouseDown}));
  EXPECT_EQ(keys[0], MK_LBUTTON);
  EXPECT_EQ(keys[1], 0u);
}

// Drawing on the window after another client destroyed it, before and after its end is read, fails
// unseen; the run ends with a destroy message as with a close.
TEST_F(XWindows, AWindowDestroyedByAnotherClientEndsTheRun) {
  WinBackend& backend = CurrentWinBackend();
  Square w("Destroyed");
  ASSERT_TRUE(w.Create());
  const WindowId id = w.HWindow;
  test::XObserver observer;
  ASSERT_TRUE(observer.Find("Destroyed"));
  observer.Destroy();
  backend.Present(id, backend.ClientRect(id));
  backend.SetCursor(id, PointerShape::Cross);
  WinMessage m;
  while (backend.GetMessage(m) && m.kind != MsgKind::Destroy) w.Dispatch(m);
  EXPECT_EQ(m.kind, MsgKind::Destroy);
  EXPECT_EQ(m.window, id);
  EXPECT_FALSE(backend.IsWindow(id));
  w.Dispatch(m);
  EXPECT_EQ(w.HWindow, 0u);
  backend.Present(id, WinRect{0, 0, 10, 10});  // a window it no longer has: nothing
  backend.DestroyWindow(id);
  EXPECT_FALSE(observer.Find("Destroyed"));
}

}  // namespace
}  // namespace qur
