// tests/illustrator/grlowwin_test.cpp
#include "illustrator/grlowwin.h"

#include <gtest/gtest.h>

#include "illustrator/grlow.h"
#include "illustrator/gtypes.h"
#include "illustrator/illustrator.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picture.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/winsys/winback.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

class GrLowWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    illustrator_Init();
    RegisterKepTypes();
    InitKepLibrary();
    line_thickness = 1;
    GrWinOpen();
  }
  // The picture as the illustrator's window shows it, on a headless back end.
  Canvas Shown() {
    TIllustratorWindow w(nullptr, GrAppName);
    EXPECT_TRUE(w.Create());
    WinMessage m;
    while (CurrentWinBackend().GetMessage(m)) w.Dispatch(m);
    return *CurrentWinBackend().BackBuffer(w.HWindow);
  }
  TGraphic* Item(int i) { return GrWinPicture()->At(i); }
};

TEST_F(GrLowWinTest, UnitsAndTheColourTable) {
  EXPECT_EQ(gr_unit_x, 5);
  EXPECT_EQ(gr_unit_y, 4);
  struct Case {
    std::int16_t index;
    int r, g, b;
  };
  // 12 repeats 0, 18 repeats 2 and 23 repeats 7.
  const Case cases[] = {{0, 0, 0, 0},       {12, 0, 0, 0},   {2, 0, 255, 0},  {18, 0, 255, 0},
                        {7, 130, 130, 130}, {23, 130, 130, 130}, {9, 255, 134, 13}, {31, 0, 128, 255}};
  for (const Case& c : cases) {
    int r = -1, g = -1, b = -1;
    GrWinColour(c.index, r, g, b);
    EXPECT_EQ(r, c.r) << c.index;
    EXPECT_EQ(g, c.g) << c.index;
    EXPECT_EQ(b, c.b) << c.index;
  }
}

TEST_F(GrLowWinTest, CirclesAreWhiteFilledEllipsesAndKeepTheirColour) {
  GrWinSetColor(4);
  GrWinCircle(9, 10, 10);  // the grid cell (1, 1)... centred at (45, 40)
  GrWinSetColor(1);        // after the graphic: changes nothing of it
  GrWinSetColor(99);       // outside the table: no change
  GrWinLine(100, 200, 300, 200);
  ASSERT_EQ(GrWinPicture()->ItemCount(), 2);
  TGraphic* circle = Item(0);
  EXPECT_EQ(circle->Left(), 35);
  EXPECT_EQ(circle->Top(), 30);
  EXPECT_EQ(circle->Width(), 20);
  const Canvas c = Shown();
  EXPECT_EQ(c.Get(35, 40), RGB(255, 0, 0));    // the outline's left end
  EXPECT_EQ(c.Get(45, 40), kWhite);            // its inside
  EXPECT_EQ(c.Get(200, 200), RGB(0, 0, 255));  // the line, in the colour set before it
  EXPECT_EQ(c.Get(200, 201), kWhite);
}

TEST_F(GrLowWinTest, TextPlacementByCode) {
  GrWinText(103, 20, "a legend", 7);
  GrWinText(9, 10, "12", 4);
  GrWinText(10, 10, "", 4);  // nothing for an empty text
  GrWinText(10, 30, "left", 0);
  ASSERT_EQ(GrWinPicture()->ItemCount(), 3);
  TGraphic* legend = Item(0);
  EXPECT_EQ(legend->Right(), 515);
  EXPECT_LE(std::abs(legend->Top() + legend->Bottom() - 2 * 80), 1);
  TGraphic* number = Item(1);
  EXPECT_LE(std::abs(number->Left() + number->Right() - 2 * 45), 1);
  EXPECT_LE(std::abs(number->Top() + number->Bottom() - 2 * 40), 1);
  TGraphic* left = Item(2);
  EXPECT_EQ(left->Left(), 50);
  EXPECT_EQ(left->Bottom(), 120);
  EXPECT_GT(legend->Width(), 0);
}

TEST_F(GrLowWinTest, AnyOtherTextCodeEndsWithTheMessageBox) {
  const test::Halted h = test::RunToHalt([] { GrWinText(10, 10, "x", 5); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Error in application: Not implemented text insertion"}));
  EXPECT_EQ(GrWinPicture()->ItemCount(), 0);
}

TEST_F(GrLowWinTest, TheWaitEndsWhenTheWindowIsClosed) {
  GrWinCircle(9, 10, 5);
  // The loop of the run, with the user's close waiting in the queue.
  TIllustratorApp app;
  app.InitInstance();
  ASSERT_TRUE(app.MainWindow->Create());
  const WindowId id = app.MainWindow->HWindow;
  EXPECT_EQ(CurrentWinBackend().WindowTitle(id), "QURILLUS for Windows");
  EXPECT_EQ(CurrentWinBackend().WindowClass(id), "KEPWindow");
  CurrentWinBackend().PostMessage(WinMessage{id, MsgKind::Close, 0, 0, 0, 0, {}});
  WinMessage m;
  while (app.MainWindow->IsWindow() && CurrentWinBackend().GetMessage(m)) {
    if (TAppWindow* w = WindowObject(m.window)) w->Dispatch(m);
  }
  EXPECT_FALSE(CurrentWinBackend().IsWindow(id));
  // The window showed copies: the picture is still the drawing's.
  EXPECT_EQ(GrWinPicture()->ItemCount(), 1);
}

}  // namespace
}  // namespace qur
