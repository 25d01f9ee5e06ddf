// tests/illustrator/winsys/wintable_test.cpp
#include "illustrator/winsys/wintable.h"

#include <gtest/gtest.h>

#include "illustrator/winsys/headless.h"
#include "illustrator/winsys/winsys.h"

namespace qur {
namespace {

// Only the strip the contents left is to paint again, clamped to the client area.
TEST(WindowTable, ScrollingInvalidatesTheUncoveredStripAlone) {
  struct Case {
    int dx, dy;
    WinRect want;
  };
  // The client area is 40 by 20. A shift of -3 uncovers columns 37 to 39, and one of -5 rows 15 to
  // 19. Shifts of 50 and -30 exceed the area, so the strip is all of it.
  const Case cases[] = {
      {4, 0, {0, 0, 4, 20}},   {-3, 0, {37, 0, 40, 20}},  {0, 2, {0, 0, 40, 2}},
      {0, -5, {0, 15, 40, 20}}, {50, 0, {0, 0, 40, 20}}, {0, -30, {0, 0, 40, 20}},
  };
  winsys_Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    // Each case has its own back end, so no update of an earlier one joins in.
    std::unique_ptr<WinBackend> backend = MakeHeadlessBackend();
    const WindowId w = backend->CreateWindow(WindowSpec{"Class", "Title", 0, 0, 40, 20, false});
    // Without this, anything still to paint from the creation would widen the box.
    backend->ValidateAll(w);
    backend->ScrollWindow(w, c.dx, c.dy);
    const WinRect got = backend->UpdateBox(w);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.right, c.want.right);
    EXPECT_EQ(got.bottom, c.want.bottom);
    EXPECT_TRUE(backend->UpdateErase(w));
  }
}

}  // namespace
}  // namespace qur
