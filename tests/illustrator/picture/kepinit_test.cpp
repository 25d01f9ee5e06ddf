// tests/illustrator/picture/kepinit_test.cpp
#include "illustrator/picture/kepinit.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "illustrator/picture/mapping.h"
#include "illustrator/raster/sysinfo.h"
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

TEST_F(kepinit, DisplayProviders) {
  DisplayMetrics fixed = FixedDisplayMetrics();
  EXPECT_GT(fixed.width_mm, 0);
  EXPECT_GT(fixed.height_mm, 0);
  const char* display = std::getenv("DISPLAY");
  // With a display named, the outcome depends on the machine, so it is not checked; the later
  // figures need only be positive.
  if (display == nullptr || *display == '\0') {
    EXPECT_FALSE(UseXDisplay());
  }
  DisplayMetrics d = GetDisplayMetrics();
  EXPECT_GT(d.width_px, 0);
  EXPECT_GT(d.width_mm, 0);
  // Switches back to the fixed display, so that nothing after this depends on the machine.
  UseFixedDisplay();
  EXPECT_EQ(GetDisplayMetrics().width_px, 640);
}

}  // namespace
}  // namespace qur
