// tests/illustrator/picture/kepinit_test.cpp
#include "illustrator/picture/kepinit.h"

#include <gtest/gtest.h>

#include "illustrator/picture/mapping.h"
#include "illustrator/raster/sysinfo.h"
#include "illustrator/winsys/headless.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

// Checks what library start-up leaves behind: display measures, clipboard format, default tools
// and standard views. The exact figures hold because the display is the fixed one of 640 by 480
// pixels.
class kepinit : public test::PictureTest {};

TEST_F(kepinit, StartUpFillsTheLibraryState) {
  EXPECT_EQ(DisplayResolution().X, 640);
  EXPECT_EQ(DisplayResolution().Y, 480);
  EXPECT_EQ(DisplaySize().X, 169);
  EXPECT_EQ(DisplaySize().Y, 127);
  EXPECT_EQ(IconSize().X, 32);
  // Half of 17, cut to a whole number.
  EXPECT_EQ(HandleSize().X, 8);  // scroll-bar metrics of 17 by 17
  EXPECT_EQ(HandleSize().Y, 8);
  EXPECT_EQ(KepClipboardFormat(), RegisterClipboardFormat("CF_KEP"));
  EXPECT_NE(KepClipboardFormat(), 0u);
  EXPECT_NE(RegisterClipboardFormat("CF_OTHER"), KepClipboardFormat());
  EXPECT_EQ(DefaultTextSize(), SystemFontHeight);
  EXPECT_EQ(DefaultTextPen()->Size, SystemFontHeight);
  EXPECT_NE(StandardView(ukPixel), nullptr);
  EXPECT_EQ(TSysColor(COLOR_WINDOW).ColorRef, GetSysColor(COLOR_WINDOW));
  // No size given means a size of zero, not the old one.
  SetIconSize(nullptr);
  EXPECT_EQ(IconSize().X, 0);
}

TEST_F(kepinit, DefaultToolsAreSharedByIdentity) {
  TPen* pen = DefaultPen();
  ASSERT_NE(pen, nullptr);
  TPen same_look;
  EXPECT_NE(pen, &same_look);  // equal fields, not the default
  EXPECT_EQ(DefaultPen(), pen);
  EXPECT_EQ(DefaultBrush()->Style, 1);
  EXPECT_EQ(DefaultBrush()->Color->ColorRef, RGB(255, 255, 255));
}

// The library measures the open display; without one, the fixed display of 640 x 480 pixels.
TEST_F(kepinit, TheDisplayIsMeasuredWhenOneIsOpen) {
  EXPECT_EQ(GetDisplayMetrics().width_px, 640);
  picture_Init();  // the library starts once, now with a display open
  test::DisplayBackend::Install();
  DisplayMetrics d = GetDisplayMetrics();
  EXPECT_EQ(d.width_px, 1024);
  EXPECT_EQ(d.height_mm, 203);
  EXPECT_EQ(d.font_height, SystemFontHeight);
  InitKepLibrary();
  EXPECT_EQ(DisplayResolution().X, 1024);
  EXPECT_EQ(DisplayResolution().Y, 768);
  EXPECT_EQ(DisplaySize().X, 270);
  EXPECT_EQ(StandardView(ukPixel)->WorldBox->Right(), 1024);
  SetWinBackend(MakeHeadlessBackend());
  EXPECT_EQ(GetDisplayMetrics().width_px, 640);
  DisplayMetrics empty;  // a display that reports no size
  UseDisplayMetrics(empty);
  EXPECT_EQ(GetDisplayMetrics().height_px, 480);
}

}  // namespace
}  // namespace qur
