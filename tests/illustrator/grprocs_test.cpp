// tests/illustrator/grprocs_test.cpp
#include "illustrator/grprocs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "illustrator/garclay.h"
#include "illustrator/grlowx11.h"
#include "illustrator/gtypes.h"
#include "lts/bdefine.h"
#include "lts/bfilesup.h"
#include "tests/illustrator/illu_support.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::IlluTest;

// Checks what draw_lts puts into the display list for small tables built by hand: the pieces of an
// arc, the arrows, the numbers in the circles, the label colours and the legend. A test places its
// nodes on a bordered plane, adds arcs and runs layout_arcs before it draws, because the drawing
// follows the ports chosen there. The fixture then filters the list by kind in drawing order, so
// the expected values fix the order as well as the pixels.
struct Seg {
  int x1, y1, x2, y2;
  bool operator==(const Seg&) const = default;
};

class grprocs : public IlluTest {
 protected:
  // Node 1 at (2, 2) and node 2 at (3, 2), one arc 1 -> 2 with the label, laid out.
  void TwoNeighbours(int label) {
    test::BorderPlane();
    node_cnt = 2;
    test::PlaceNode(1, 2, 2);
    test::PlaceNode(2, 3, 2);
    // The file numbers differ from the table numbers 1 and 2, so a printed number shows which of
    // the two was used.
    orig_id[1] = 40;
    orig_id[2] = 7;
    test::AddTestArc(1, 2, label);
    layout_arcs();
  }
  void Draw() {
    GrSetPictureName(test::ScratchPath("pic"));
    test::CaptureLines([] { draw_lts(); });
  }
  // The pointers lead into the display list and hold only until the next drawing changes it.
  static std::vector<const GrItem*> Items(GrKind kind) {
    std::vector<const GrItem*> items;
    for (const GrItem& item : GrDisplayList()) {
      if (item.kind == kind) items.push_back(&item);
    }
    return items;
  }
  static std::vector<Seg> Segments() {
    std::vector<Seg> segs;
    for (const GrItem* l : Items(GrKind::Line)) segs.push_back({l->x1, l->y1, l->x2, l->y2});
    return segs;
  }
};

TEST_F(grprocs, ArcPiecesTipWingsAndTheRootArrow) {
  TwoNeighbours(0);
  Draw();
  // One grid step is 5 pixels, so the centres are (90, 90) and (135, 90). Port 32 of node 1 is at
  // (18 + 4) * 5 = 110 and port 16 of node 2 at (27 - 4) * 5 = 115. With a radius of 5 the line
  // leaves the circle at 95, and its tip ends at 130. The wings go 9 pixels back and 3 to the
  // side.
  const std::vector<Seg> want = {
      {95, 90, 110, 90},   // from the circle's edge to port 32
      {110, 90, 115, 90},  // across to port 16 of node 2
      {115, 90, 130, 90},  // towards the centre, ending 5 pixels short
      {130, 90, 121, 93},  // the two wings
      {130, 90, 121, 87},
      {60, 60, 86, 86},  // the root arrow from the upper left
      {86, 86, 78, 82},
      {86, 86, 82, 78},
  };
  EXPECT_EQ(Segments(), want);
  for (const GrItem* l : Items(GrKind::Line)) EXPECT_EQ(l->colour, NodeColour);
  EXPECT_TRUE(Items(GrKind::Text).empty());  // no numbers, and the ring of a table without a file has no legend
}

TEST_F(grprocs, NumbersInTheVerticesWidenTheCircles) {
  struct Case {
    const char* name;
    bool numbers, file_numbers;
    int radius;
    Lines texts;
  };
  // When both options are set, the file numbers win.
  const Case cases[] = {
      {"none", false, false, 5, {}},
      {"N", true, false, 10, {"1", "2"}},
      {"O", false, true, 10, {"40", "7"}},
      {"N and O", true, true, 10, {"40", "7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes first because it would undo the table and the options set below.
    illustrator_Init();
    GrForceFile(true);
    TwoNeighbours(0);
    show_numbers = c.numbers;
    show_file_numbers = c.file_numbers;
    Draw();
    for (const GrItem* circle : Items(GrKind::Circle)) EXPECT_EQ(circle->radius, c.radius);
    Lines texts;
    for (const GrItem* t : Items(GrKind::Text)) {
      texts.push_back(t->text);
      EXPECT_EQ(t->horizontal, 1);
      EXPECT_EQ(t->vertical, 1);
    }
    EXPECT_EQ(texts, c.texts);
    // An arc takes three pieces and two wings; the root arrow adds one shaft and two wings.
    EXPECT_EQ(Items(GrKind::Line).size(), 5U * 1 + 3);
    EXPECT_EQ(Segments()[0].x1, 90 + c.radius);
  }
}

TEST_F(grprocs, LabelColoursInTheOrderTheDrawingMeetsThem) {
  // Ten colours are handed out in turn, so the eleventh label shares 9 with the first.
  const std::int16_t want[] = {9, 10, 11, 12, 13, 14, 2, 3, 5, 6, 9, 10};
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(label_colour_of(static_cast<std::uint16_t>(100 + i)), want[i]);
  }
  // A label that was met before keeps its colour, even after the colours have started again.
  EXPECT_EQ(label_colour_of(100), 9);
  EXPECT_EQ(label_colour_of(0), NodeColour);
  std::int16_t cursor = 8;
  EXPECT_EQ(next_label_colour(cursor, 31), 9);
  for (int i = 0; i < 5; ++i) next_label_colour(cursor, 31);
  // The calls above have used 9 to 14, and 15 is passed over.
  EXPECT_EQ(next_label_colour(cursor, 31), 16);
  // With a maximum this small there is no colour above the cursor, and the maximum itself is
  // returned.
  for (std::int16_t max : {0, 1}) {
    SCOPED_TRACE(max);
    cursor = 8;
    EXPECT_EQ(next_label_colour(cursor, max), max);
  }
}

TEST_F(grprocs, LegendListsTheDrawnLabelsInLabelOrderAtTheRightEdge) {
  test::BorderPlane();
  node_cnt = 2;
  test::PlaceNode(1, 2, 2);
  test::PlaceNode(2, 3, 4);
  // Label 12 is met first, at node 1, and gets colour 9; label 3 follows at node 2 with 10. The
  // legend sorts by label, so its colours come out in another order.
  test::AddTestArc(1, 2, 12);
  test::AddTestArc(2, 1, 3);
  test::AddTestArc(1, 1, 0);
  layout_arcs();
  // The legend takes its names from the current graph, so the graph must be current before symbols
  // are added. Label 5 has a name but no arc, and must not be listed.
  lts_graph = CreateLTS();
  SetCurrentGraph(lts_graph);
  Add_Symbol(0, "i");
  Add_Symbol(3, "a");
  Add_Symbol(5, "unused");
  Add_Symbol(12, "send");
  Draw();
  struct Want {
    const char* text;
    int y;
    std::int16_t colour;
  };
  // Numbers are padded to two places so that they line up at the right edge, x = 103 * 5. Rows are
  // two grid units, 10 pixels, apart.
  const Want want[] = {{"i: 0", 10, 7}, {"a: 3", 20, 10}, {"send:12", 30, 9}};
  const auto texts = Items(GrKind::Text);
  ASSERT_EQ(texts.size(), 3U);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(texts[i]->text, want[i].text);
    EXPECT_EQ(texts[i]->x1, 515);
    EXPECT_EQ(texts[i]->y1, want[i].y);
    EXPECT_EQ(texts[i]->colour, want[i].colour);
    EXPECT_EQ(texts[i]->horizontal, 2);
    EXPECT_EQ(texts[i]->vertical, 1);
  }
  EXPECT_EQ(Items(GrKind::Line).size(), 5U * 3 + 3);
}

}  // namespace
}  // namespace qur
