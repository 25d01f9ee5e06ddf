// tests/illustrator/winsys/xdisplay_test.cpp
// Runs only under the virtual X server that run-xvfb.sh starts (it sets QUR_XVFB).
#include <gtest/gtest.h>

#include "illustrator/winsys/application.h"
#include "illustrator/winsys/clipboard.h"
#include "illustrator/winsys/winback.h"
#include "illustrator/winsys/winsys.h"
#include "illustrator/winsys/xclipboard.h"
#include "illustrator/winsys/xwindows.h"
#include "tests/illustrator/winsys/xdisplay_support.h"

// Xlib's headers define macros with common names; they come last.
#include <X11/Xlib.h>

namespace qur {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::SecondClient;

// A white window with a red square at (10, 10)-(30, 30).
class Square : public TAppWindow {
 public:
  // These are edges: 200 - 40 by 120 - 40 gives the 160 by 80 that the screenshot must measure.
  explicit Square(std::string title) : TAppWindow(nullptr, std::move(title)) { Attr = WinRect{40, 40, 200, 120}; }
  std::string GetClassName() const override { return "SquareClass"; }
  // The double-click test depends on this answer to get MouseDblClk for its second press.
  bool ClassDoubleClicks() const override { return true; }
  void Paint(DeviceContext* dc, const WinRect&) override {
    HGDIOBJ brush = CreateSolidBrush(RGB(255, 0, 0));
    // A null pen draws no outline, so the square is the brush's red alone.
    HGDIOBJ pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ old_brush = dc->SelectObject(brush);
    HGDIOBJ old_pen = dc->SelectObject(pen);
    dc->Rectangle(10, 10, 30, 30);
    dc->SelectObject(old_brush);
    dc->SelectObject(old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
};

class SquareApp : public TApp {
 public:
  explicit SquareApp(std::string title) : TApp(std::move(title)) {}
  // The application's name becomes the window title, and the title is what the second client is
  // given to find the window.
  void InitMainWindow() override { MainWindow = std::make_unique<Square>(Name); }
};

class XDisplay : public ::testing::Test {
 protected:
  // A skip leaves SetUp at once and the test body does not run, so nothing touches a display
  // outside the virtual server. The back end is opened after winsys_Init, on top of the fresh
  // state, and a failure to open it stops the test before its body.
  void SetUp() override {
    if (!test::UnderXvfb()) GTEST_SKIP() << "needs the virtual X server of run-xvfb.sh";
    winsys_Init();
    ASSERT_TRUE(OpenWinBackend());
  }
  // Runs after a skipped test too, and returns to the start-up state so that the X back end does
  // not carry over.
  void TearDown() override { winsys_Init(); }
  std::string Scratch(const std::string& name) { return ::testing::TempDir() + name; }
};

TEST_F(XDisplay, TheWindowShowsItsClassTitleAndPictureAndItsCloseEndsTheRun) {
  const std::string shot = Scratch("square.ppm");
  SecondClient client("shot 'Square window' " + shot);
  SquareApp app("Square window");
  // Returns only when the window has been closed, which the second client has to do; Finish then
  // collects its output and exit code.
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

TEST_F(XDisplay, ASecondClientReadsTargetsAndALargeBlockInIncrements) {
  WinBackend& backend = CurrentWinBackend();
  // Installed as the current clipboard, so that the copy below is offered to other clients while
  // an application's loop runs.
  SetClipboard(MakeXClipboard(backend));
  Clipboard& c = CurrentClipboard();
  const ClipFormat own = RegisterClipboardFormat("CF_OWN");
  Bytes large(700000);
  // i * 7 alone would repeat every 256 bytes; adding i / 256 makes each such stretch differ from
  // the next. Byte 0 is 0, byte 256 is 1, so data shifted by 256 bytes no longer matches.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  // The blocks are set once, before any window exists, and must outlast each application: four
  // runs follow, one here and one per case, and each answers a single client.
  ASSERT_TRUE(c.Open());
  c.Empty();
  c.SetData(CF_TEXT, Bytes{'c', 'a', 'f', 0xE9, 0});
  c.SetData(CF_BITMAP, Bytes{'B', 'M', 0, 0});
  c.SetData(own, large);
  c.Close();

  {
    SecondClient client("targets 'Clipboard owner'");
    SquareApp app("Clipboard owner");
    app.Run();
    std::string out;
    EXPECT_EQ(client.Finish(out), 0);
    // The first two names belong to the selection protocol itself. CF_TEXT is offered under the
    // three text names, CF_BITMAP as image/bmp, and a registered format under its own name.
    EXPECT_EQ(out, "TARGETS\nTIMESTAMP\nUTF8_STRING\nSTRING\nTEXT\nimage/bmp\nCF_OWN\n");
  }
  struct Case {
    std::string format;
    std::string expected;
  };
  // Lengths are given where a zero byte belongs to the data, since a plain C string would end
  // there.
  const Case cases[] = {
      {"text", std::string("caf\xE9", 4) + '\0'},  // through UTF8_STRING and back
      {"bitmap", std::string("BM\0\0", 4)},
      {"CF_OWN", std::string(large.begin(), large.end())},
  };
  for (const Case& k : cases) {
    const std::string file = Scratch("clip-" + k.format);
    SecondClient client("get 'Clipboard owner' " + k.format + " " + file);
    SquareApp app("Clipboard owner");
    app.Run();
    std::string out;
    EXPECT_EQ(client.Finish(out), 0) << k.format;
    // Compared inside EXPECT_TRUE, so a mismatch in the large block does not print all its bytes.
    EXPECT_TRUE(test::ReadFile(file) == k.expected) << k.format;
  }
}

TEST_F(XDisplay, ClipboardOfThisProgramAnswersFromItsOwnBlocks) {
  std::unique_ptr<Clipboard> c = MakeXClipboard(CurrentWinBackend());
  ASSERT_NE(c, nullptr);
  // Nobody owns the selection yet: nothing, at once.
  Bytes data;
  ASSERT_TRUE(c->Open());
  EXPECT_FALSE(c->GetData(CF_TEXT, data));
  c->Empty();
  c->SetData(CF_TEXT, Bytes{'x', 0});
  c->Close();
  // Opened again without Empty, which keeps the blocks in place for reading.
  ASSERT_TRUE(c->Open());
  EXPECT_TRUE(c->IsFormatAvailable(CF_TEXT));
  EXPECT_FALSE(c->IsFormatAvailable(CF_BITMAP));
  EXPECT_TRUE(c->GetData(CF_TEXT, data));
  c->Close();
  EXPECT_EQ(data, (Bytes{'x', 0}));
}

TEST_F(XDisplay, PressesCloseInTimeAndPlaceMakeADoubleClick) {
  WinBackend& backend = CurrentWinBackend();
  Square w("Clicks");
  ASSERT_TRUE(w.Create());
  // A second connection makes the test another client, whose events reach the window through the
  // server.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window target = 0;
  {
    // The window's handle, found through the title, as the other client sees it.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Waits until the server has handled the window's creation; otherwise the query on the other
    // connection could run first and miss it.
    XSync(XBackendDisplay(backend), False);
    // Gives only the direct children of the root, so the search works as long as no window manager
    // puts the window into a frame.
    XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      if (XFetchName(other, children[i], &name) != 0 && name != nullptr) {
        if (std::string(name) == "Clicks") target = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
  }
  ASSERT_NE(target, 0u);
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
    // X reports the buttons as they were just before the event: none at a press, button 1 at its
    // release. The message's keys tell the state after it, hence MK_LBUTTON and 0 in the last
    // checks.
    e.xbutton.state = p.type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(other, target, False, ButtonPressMask | ButtonReleaseMask, &e);
  }
  XSync(other, False);
  std::vector<MsgKind> kinds;
  std::vector<unsigned> keys;
  WinMessage m;
  // Stops after seven messages, one for each event sent. Paint and size messages are dispatched
  // but not counted; a paint left undone would be handed out again.
  while (kinds.size() < 7 && backend.GetMessage(m)) {
    if (m.kind == MsgKind::Paint || m.kind == MsgKind::Size) {
      w.Dispatch(m);
      continue;
    }
    kinds.push_back(m.kind);
    keys.push_back(m.keys);
  }
  XCloseDisplay(other);
  // The press at 1100 comes 100 ms and one pixel after the first, so it is a double click. The one
  // at 1200 is as close, but that pair is used up and it counts as a new first press. The one at
  // 1300 is in time but 44 pixels away.
  EXPECT_EQ(kinds, (std::vector<MsgKind>{MsgKind::MouseDown, MsgKind::MouseUp, MsgKind::MouseDblClk, MsgKind::MouseUp,
                                         MsgKind::MouseDown, MsgKind::MouseUp, MsgKind::MouseDown}));
  EXPECT_EQ(keys[0], MK_LBUTTON);
  EXPECT_EQ(keys[1], 0u);
}

}  // namespace
}  // namespace qur
