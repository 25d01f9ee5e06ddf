// tests/illustrator/winsys/application_test.cpp
#include "illustrator/winsys/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "illustrator/winsys/winback.h"
#include "illustrator/winsys/winsys.h"

namespace qur {
namespace {

// Remembers what reached it and paints a red square at (2, 2)-(6, 6).
class Recorder : public TAppWindow {
 public:
  // Attr holds edges, not a size: left 10, top 20, right 50 and bottom 40 give the client area of
  // 40 by 20 that the tests measure.
  Recorder() : TAppWindow(nullptr, "Recorder") { Attr = WinRect{10, 20, 50, 40}; }
  std::string GetClassName() const override { return "RecorderClass"; }
  // Each paint adds one entry to updates, so its size is also the number of paints so far.
  void Paint(DeviceContext* dc, const WinRect& update) override {
    updates.push_back(update);
    HGDIOBJ brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = dc->SelectObject(brush);
    dc->Rectangle(2, 2, 6, 6);
    // The old brush goes back before the delete, because GDI does not let an object be deleted
    // while a context has it selected.
    dc->SelectObject(old);
    DeleteObject(brush);
  }
  void MouseMessage(const WinMessage& m) override { mouse.push_back(m.kind); }
  std::vector<WinRect> updates;
  std::vector<MsgKind> mouse;
};

// Its first paint posts a press, a release, the close and a move after it.
class Scripted : public Recorder {
 public:
  // The base call records the update before the count is tested, so the size is 1 in the first
  // paint and a second paint returns without posting the script again. Posting from here means
  // that the window exists and its messages are already being dispatched.
  void Paint(DeviceContext* dc, const WinRect& update) override {
    Recorder::Paint(dc, update);
    if (updates.size() > 1) return;
    WinBackend& b = CurrentWinBackend();
    b.PostMessage(WinMessage{HWindow, MsgKind::MouseDown, 3, 3, MK_LBUTTON, 1, {}});
    b.PostMessage(WinMessage{HWindow, MsgKind::MouseUp, 3, 3, 0, 1, {}});
    b.PostMessage(WinMessage{HWindow, MsgKind::Close, 0, 0, 0, 0, {}});
    b.PostMessage(WinMessage{HWindow, MsgKind::MouseMove, 3, 3, 0, 0, {}});
  }
};

class ScriptedApp : public TApp {
 public:
  ScriptedApp() : TApp("Scripted app") {}
  // MainWindow owns the window object, which outlives the window on the screen; that is why its
  // records can still be read after Run has returned.
  void InitMainWindow() override { MainWindow = std::make_unique<Scripted>(); }
  // Valid only once InitMainWindow has run; the cast holds because that method stores a Scripted.
  Scripted& Main() { return static_cast<Scripted&>(*MainWindow); }
};

class ApplicationTest : public ::testing::Test {
 protected:
  // Every test gets a fresh back end, with no windows or messages of the test before it and with
  // window numbers that start at 1 again.
  void SetUp() override { winsys_Init(); }
  WinBackend& backend() { return CurrentWinBackend(); }
};

TEST_F(ApplicationTest, FirstPaintErasesToWhiteAndDrawsOnlyInsideTheUpdate) {
  Recorder w;
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(backend().WindowClass(w.HWindow), "RecorderClass");
  EXPECT_EQ(backend().WindowTitle(w.HWindow), "Recorder");
  Canvas* canvas = backend().BackBuffer(w.HWindow);
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(canvas->Width(), 40);
  ASSERT_EQ(canvas->Height(), 20);
  // Blue is neither the erase colour nor that of the square, so each pixel read later tells
  // whether it was erased, painted or left alone.
  canvas->Fill(RGB(0, 0, 255));
  WinRect part{0, 0, 4, 4};
  // Clears what the creation left to paint; otherwise the update would be larger than part and (5,
  // 5) would not stay blue.
  backend().ValidateAll(w.HWindow);
  backend().Invalidate(w.HWindow, &part, true);
  WinMessage m;
  ASSERT_TRUE(backend().GetMessage(m));
  EXPECT_EQ(m.kind, MsgKind::Paint);
  w.Dispatch(m);
  EXPECT_EQ(canvas->Get(1, 1), kWhite);              // erased
  EXPECT_EQ(canvas->Get(3, 3), RGB(255, 0, 0));      // the square, inside the update
  EXPECT_EQ(canvas->Get(5, 5), RGB(0, 0, 255));      // the square, outside: left alone
  EXPECT_FALSE(backend().GetMessage(m));             // validated: no second paint
}

TEST_F(ApplicationTest, CloseMessageEndsTheRunLoopAndDestroysTheMainWindow) {
  ScriptedApp app;
  app.Run();
  ASSERT_EQ(app.Main().updates.size(), 1u);
  const WindowId id = 1;  // the first window of a fresh back end
  // The window is gone from the back end and the object's handle is back to 0, although the object
  // itself still lives in app.
  EXPECT_FALSE(backend().IsWindow(id));
  EXPECT_EQ(app.Main().HWindow, 0u);
  EXPECT_EQ(app.Main().mouse, (std::vector<MsgKind>{MsgKind::MouseDown, MsgKind::MouseUp}));  // not the move
}

TEST_F(ApplicationTest, InvalidatedPartsJoinIntoOnePaintAfterOtherMessages) {
  Recorder w;
  ASSERT_TRUE(w.Create());
  backend().ValidateAll(w.HWindow);
  // a and b join into their bounding box, (1, 1)-(12, 8). The third rectangle lies wholly beyond
  // the 40 by 20 client area and must not stretch it.
  WinRect a{1, 1, 3, 3}, b{10, 5, 12, 8}, outside{100, 100, 120, 120};
  backend().Invalidate(w.HWindow, &a, false);
  backend().Invalidate(w.HWindow, &b, false);
  backend().Invalidate(w.HWindow, &outside, false);
  // Posted after the invalidations, yet delivered first: a paint is handed out only when no other
  // message waits.
  backend().PostMessage(WinMessage{w.HWindow, MsgKind::MouseMove, 0, 0, 0, 0, {}});
  WinMessage m;
  ASSERT_TRUE(backend().GetMessage(m));
  EXPECT_EQ(m.kind, MsgKind::MouseMove);
  ASSERT_TRUE(backend().GetMessage(m));
  ASSERT_EQ(m.kind, MsgKind::Paint);
  EXPECT_EQ(m.update.left, 1);
  EXPECT_EQ(m.update.top, 1);
  EXPECT_EQ(m.update.right, 12);
  EXPECT_EQ(m.update.bottom, 8);
  // All three calls passed false for erasing, and joining them must not turn it on.
  EXPECT_FALSE(backend().UpdateErase(w.HWindow));
}

TEST_F(ApplicationTest, ScrollingMovesTheContentsAndInvalidatesTheUncoveredStrip) {
  Recorder w;
  ASSERT_TRUE(w.Create());
  backend().ValidateAll(w.HWindow);
  Canvas* canvas = backend().BackBuffer(w.HWindow);
  canvas->Set(5, 5, RGB(0, 255, 0));
  backend().ScrollWindow(w.HWindow, -3, 2);
  // The pixel at (5, 5) moved by (-3, 2).
  EXPECT_EQ(canvas->Get(2, 7), RGB(0, 255, 0));
  // The box is a single rectangle, so columns 37 to 39 and rows 0 to 1 together come out as the
  // full 40 by 20.
  const WinRect update = backend().UpdateBox(w.HWindow);
  // The strips: three columns on the right and two rows at the top.
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.right, 40);
  EXPECT_EQ(update.bottom, 20);
  EXPECT_TRUE(backend().UpdateErase(w.HWindow));
}

TEST_F(ApplicationTest, DestroyingAWindowDropsItsQueuedMessagesAndCapture) {
  Recorder w;
  ASSERT_TRUE(w.Create());
  backend().SetCapture(w.HWindow);
  // Still queued when the window goes; delivered later, it would name a window that no longer
  // exists.
  backend().PostMessage(WinMessage{w.HWindow, MsgKind::MouseMove, 0, 0, 0, 0, {}});
  w.Destroy();
  EXPECT_EQ(backend().GetCapture(), 0u);
  WinMessage m;
  EXPECT_FALSE(backend().GetMessage(m));
  EXPECT_EQ(WindowObject(m.window), nullptr);
}

}  // namespace
}  // namespace qur
