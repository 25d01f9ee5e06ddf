// tests/illustrator/grlowx11_test.cpp
#include "illustrator/grlowx11.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "illustrator/grsvg.h"
#include "illustrator/gtypes.h"
#include "tests/illustrator/illu_support.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::IlluTest;

class grlowx11 : public IlluTest {
 protected:
  void Open() {
    GrSetPictureName(test::ScratchPath("pic"));
    gr_open();
  }
};

TEST_F(grlowx11, UnitsFromTheLargestCoordinates) {
  EXPECT_EQ(GrUnit(639, GrLogicalWidth), 5);
  EXPECT_EQ(GrUnit(479, GrLogicalHeight), 5);
  EXPECT_EQ(GrUnit(349, GrLogicalHeight), 3);
  Open();
  EXPECT_EQ(gr_unit_x, 5);
  EXPECT_EQ(gr_unit_y, 5);
  EXPECT_EQ(gr_max_color(), 15);
}

TEST_F(grlowx11, PlacementCodesAndTheCodeThatKeepsThePrevious) {
  Open();
  struct Case {
    int code, horizontal, vertical;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1},
                        {5, 1, 2}, {6, 2, 0}, {7, 2, 1}, {8, 2, 2}, {9, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    gr_text(1, 2, "t", static_cast<std::uint8_t>(c.code));
    const GrItem& item = GrDisplayList().back();
    EXPECT_EQ(item.horizontal, c.horizontal);
    EXPECT_EQ(item.vertical, c.vertical);
    EXPECT_EQ(item.x1, 5);
    EXPECT_EQ(item.y1, 10);
  }
  gr_text(1, 1, "", 4);
  EXPECT_EQ(GrDisplayList().size(), 10U);
}

TEST_F(grlowx11, ItemsCarryColourThicknessAndPixels) {
  const int widths[] = {1, 1, 2, 3, 4};
  for (int thickness = 0; thickness <= 4; ++thickness) {
    SCOPED_TRACE(thickness);
    illustrator_Init();
    GrForceFile(true);
    line_thickness = static_cast<std::uint16_t>(thickness);
    Open();
    gr_set_color(9);
    gr_circle(9, 18, 10);
    gr_line(1, 2, 3, 4);
    const GrItem& circle = GrDisplayList()[0];
    EXPECT_EQ(circle.kind, GrKind::Circle);
    EXPECT_EQ(circle.x1, 45);
    EXPECT_EQ(circle.y1, 90);
    EXPECT_EQ(circle.radius, 10);
    EXPECT_EQ(circle.colour, 9);
    EXPECT_EQ(circle.width, widths[thickness]);
    const GrItem& line = GrDisplayList()[1];
    EXPECT_EQ(line.kind, GrKind::Line);
    EXPECT_EQ(line.x1, 1);
    EXPECT_EQ(line.y2, 4);
    EXPECT_EQ(line.width, widths[thickness]);
  }
  gr_clear();
  EXPECT_TRUE(GrDisplayList().empty());
}

TEST_F(grlowx11, SvgOfASmallPicture) {
  line_thickness = 3;
  const std::string name = test::ScratchPath("small");
  GrSetPictureName(name);
  Lines out = test::CaptureLines([] {
    gr_open();
    gr_clear();
    gr_set_color(7);
    gr_circle(9, 9, 5);
    gr_line(40, 39, 45, 40);
    gr_set_color(12);
    gr_text(103, 2, "a<b & \"c\":12", 7);
    gr_wait();
    gr_close();
  });
  EXPECT_EQ(out, (Lines{"Picture written to " + name + ".svg"}));
  const std::string want =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 480\">\r\n"
      "<rect width=\"640\" height=\"480\" fill=\"#000000\"/>\r\n"
      "<circle cx=\"45\" cy=\"45\" r=\"5\" fill=\"none\" stroke=\"#aaaaaa\" stroke-width=\"3\" data-c=\"7\"/>\r\n"
      "<line x1=\"40\" y1=\"39\" x2=\"45\" y2=\"40\" stroke=\"#aaaaaa\" stroke-width=\"3\" data-c=\"7\"/>\r\n"
      "<text x=\"515\" y=\"10\" fill=\"#ff5555\" font-family=\"monospace\" font-size=\"8\" text-anchor=\"end\" "
      "dominant-baseline=\"central\" data-c=\"12\">a&lt;b &amp; &quot;c&quot;:12</text>\r\n"
      "</svg>\r\n";
  EXPECT_EQ(test::ReadWholeFile(name + ".svg"), want);
}

TEST_F(grlowx11, InverseModeTurnsTheBackgroundWhite) {
  EXPECT_EQ(GrPaletteColour(0, true).r, 255);
  EXPECT_EQ(GrPaletteColour(0, false).r, 0);
  EXPECT_EQ(GrPaletteColour(7, true).g, 170);
  const Lines svg = SvgLines({}, true);
  EXPECT_EQ(svg[2], "<rect width=\"640\" height=\"480\" fill=\"#ffffff\"/>");
}

TEST_F(grlowx11, AFileThatCannotBeCreatedStopsTheDrawing) {
  GrSetPictureName(test::ScratchPath("no-such-folder/ring"));
  test::Halted h = test::RunToHalt([] { gr_open(); });
  EXPECT_EQ(h.exit_code, 1);
  ASSERT_EQ(h.lines.size(), 1U);
  EXPECT_EQ(h.lines[0].rfind("Graphics init error: ", 0), 0U);
}

}  // namespace
}  // namespace qur
