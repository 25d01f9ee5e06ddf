// tests/illustrator/picture/textgraphic_test.cpp
#include "illustrator/picture/textgraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/raster/resources.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Tests how texts are measured, split, stored, scaled and drawn, and how icons differ from them by
// keeping a fixed size. Measuring turns the font's pixels into world units through a mapping, so
// most expected sizes come from a zoom or a unit conversion. A text remembers whether it has been
// measured, and changes to its string or to the size of its own pen make it due again. Many cases
// turn on whether a text uses its own pen or the shared default, which tests must leave as they
// found it.
class textgraphic : public test::PictureTest {};

struct Pt {
  int x, y;
  bool operator==(const Pt&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Pt& p) { return o << "(" << p.x << ", " << p.y << ")"; }
// Keeps the sign, so a mapping whose y axis points up shows as a negative height.
Pt Extent(const TTextGraphic& t) { return {t.P2->X - t.P1->X, t.P2->Y - t.P1->Y}; }

TEST_F(textgraphic, LinesSplitIntoATextPicture) {
  TTextGraphic empty(3, 4, "", false);
  EXPECT_EQ(empty.GetTextLength(), 0);
  TTextGraphic t(10, 40, "ab\r\ncd", false);
  t.TextPen->SetTextSize(12);
  TTextPicture lines;
  t.SplitLines(&lines);
  ASSERT_EQ(lines.ItemCount(), 2);
  // 9 is only an upper limit on the characters returned; shorter texts come back whole.
  EXPECT_EQ(lines.At(0)->GetText(9), "ab");
  EXPECT_EQ(lines.At(1)->GetText(9), "cd");
  // Each line lies one text size plus 2 below the last: 40, then 54, then 68 for the position
  // after them.
  EXPECT_EQ(lines.At(1)->P1->Y, 40 + 12 + 2);
  EXPECT_EQ(lines.At(1)->TextPen, DefaultTextPen());  // it draws with the picture's text pen
  EXPECT_EQ(t.Text, "ab\r\ncd");
  TGPoint next;
  lines.NextLinePosition(&next);
  EXPECT_EQ((Pt{next.X, next.Y}), (Pt{10, 68}));
}

// Natural size in world units through the mapping. A made font (face 7) has the pen's size in world
// units at any zoom; the system font (face 1) keeps its 16 pixels, so it shrinks in world units as
// the view zooms in.
TEST_F(textgraphic, ComputeExtentAtSeveralMappings) {
  TMapping plain;
  TMapping zoomed;
  zoomed.SetZoom(200, 200);
  TMapping up;
  // The box has its larger y first, which makes world y grow upwards.
  TBoxObject world(0, 480, 640, 0);
  up.SetWorld(&world);
  up.SetView(&world);
  TMapping inch(ukInch, 100);  // 16 hundredths of an inch are 15 pixels: cells of 7
  struct Case {
    const char* what;
    int face;
    TMapping* mapping;
    Pt extent;
  };
  // Two characters of the system font take 16 pixels: 8 units at 200 per cent, and 16 * 100 / 96,
  // rounded to 17, in hundredths of an inch. The made font in inches is 14 pixels wide and 15
  // high, which gives 15 and 16.
  const Case cases[] = {{"system font", 1, &plain, {16, 16}},          {"system font zoomed", 1, &zoomed, {8, 8}},
                        {"system font in inches", 1, &inch, {17, 17}}, {"made font zoomed", 7, &zoomed, {16, 16}},
                        {"made font y upwards", 7, &up, {16, -16}},    {"made font in inches", 7, &inch, {15, 16}}};
  for (const Case& c : cases) {
    // A fresh text with its own pen for each case keeps SetFace away from the shared pen.
    TTextGraphic t(0, 0, "ab", false);
    t.TextPen->SetFace(c.face);
    t.ComputeExtent(c.mapping);
    EXPECT_EQ(Extent(t), c.extent) << c.what;
  }
  TTextGraphic tab(0, 0, "a\tb", false);
  tab.ComputeExtent(&plain);
  // The tab moves on to 64, eight columns of 8 pixels, and the b adds another 8.
  EXPECT_EQ(Extent(tab), (Pt{72, 16}));
}

TEST_F(textgraphic, MeasuredAgainOnlyWhenItsOwnPenChanged) {
  TTextGraphic own(0, 0, "abc", false);
  own.TextPen->SetFace(7);
  TTextGraphic shared(0, 0, "abc", true);
  TMapping m;
  EXPECT_TRUE(own.NeedsMeasuring());
  own.ComputeExtent(&m);
  shared.ComputeExtent(&m);
  EXPECT_FALSE(own.NeedsMeasuring());
  EXPECT_FALSE(shared.NeedsMeasuring());
  own.TextPen->SetTextSize(32);
  EXPECT_TRUE(own.NeedsMeasuring());
  own.ComputeExtent(&m);
  // At size 32 each of the three characters is 16 wide, half the size.
  EXPECT_EQ(Extent(own), (Pt{48, 32}));
  EXPECT_FALSE(own.NeedsMeasuring());
  own.TextPen->SetColor(nullptr);
  // Colour has no effect on the extent, so changing it does not call for measuring.
  EXPECT_FALSE(own.NeedsMeasuring());
  shared.SetText("abcd");
  // A new string always calls for measuring, even on the shared pen.
  EXPECT_TRUE(shared.NeedsMeasuring());
}

TEST_F(textgraphic, TextPensRecordsAndScaling) {
  TTextGraphic t(1, 2, "hi", false);
  t.SetTextPen(DefaultTextPen());
  EXPECT_EQ(t.TextPen, DefaultTextPen());
  std::vector<std::uint8_t> bytes = RecordOf(&t);
  EXPECT_EQ(bytes.size(), 29u + 2 + 4);  // a nil text pen, then the text
  std::unique_ptr<TTextGraphic> back = ReadBack<TTextGraphic>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->TextPen, DefaultTextPen());
  EXPECT_EQ(back->Text, "hi");
  // The measured state is not restored from the record, so a loaded text has to be measured before
  // its extent can be relied on.
  EXPECT_TRUE(back->NeedsMeasuring());

  // Scaling a text on the shared text pen gives it a pen of its own; the shared one stays.
  int before = DefaultTextPen()->Size;
  TTextGraphic scaled(0, 0, "x", true);
  scaled.TextPen = DefaultTextPen();
  DefaultTextPen()->Size = 10;
  scaled.Scale(200, 150);
  EXPECT_EQ(DefaultTextPen()->Size, 10);
  EXPECT_TRUE(scaled.OwnsTextPen());
  // The pen follows the vertical factor: 10 at 150 per cent is 15.
  EXPECT_EQ(scaled.TextPen->Size, 15);
  // The shared pen outlives this test, so its size must be put back. The checks in between are all
  // EXPECTs, so a failed one does not skip this line.
  DefaultTextPen()->Size = static_cast<std::int16_t>(before);
}

TEST_F(textgraphic, TextPictureAcceptsOnlyTextAndSplitsAtAPosition) {
  TTextPicture p;
  TEllipse ellipse(0, 0, 5, 5, true);
  p.Insert(&ellipse);  // refused: it stays the caller's
  EXPECT_EQ(p.ItemCount(), 0);
  auto* x = new TTextGraphic(0, 0, "x", true);
  p.AtInsert(p.ItemCount(), x);  // unlike a plain picture, no append at the end index
  EXPECT_EQ(p.ItemCount(), 0);
  // The refused text was never taken over, so it is still the test's to free.
  delete x;
  struct Case {
    int position;
    std::vector<std::string> kept, moved;
  };
  // The position counts characters across all lines: 3 is the whole of "ab" plus the "c", which
  // cuts the second line in two. At 2 the cut falls between lines, and no empty line is left on
  // either side.
  const Case cases[] = {{3, {"ab", "c"}, {"d", "ef", "gh"}}, {2, {"ab"}, {"cd", "ef", "gh"}}};
  for (const Case& c : cases) {
    TTextPicture lines;
    for (const char* s : {"ab", "cd", "ef", "gh"}) lines.Insert(new TTextGraphic(0, 0, s, true));
    TTextPicture tail;
    lines.SplitAt(c.position, &tail);
    std::vector<std::string> kept, moved;
    for (int i = 0; i < lines.ItemCount(); ++i) kept.push_back(lines.At(i)->GetText(9));
    for (int i = 0; i < tail.ItemCount(); ++i) moved.push_back(tail.At(i)->GetText(9));
    EXPECT_EQ(kept, c.kept) << c.position;
    EXPECT_EQ(moved, c.moved) << c.position;
  }
  TTextPicture three;
  for (const char* s : {"a", "b", "c"}) three.Insert(new TTextGraphic(0, 0, s, true));
  EXPECT_EQ(three.GetText(2), "ab");
  EXPECT_EQ(three.GetText(3), "abc");
  EXPECT_EQ(three.GetText(9), "abc");
  std::unique_ptr<TTextPicture> back = ReadBack<TTextPicture>(RecordOf(&three));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetText(9), "abc");

  // A record whose last line is a rectangle: the kind is refused on reading and disposed of.
  std::vector<std::uint8_t> bytes = RecordOf(&three);
  ASSERT_EQ(bytes[2] | bytes[3] << 8, static_cast<int>(bytes.size()));  // the length counts from the id
  const std::vector<std::uint8_t> last = RecordOf(three.At(2));
  TRectangle box(0, 0, 5, 5, true);
  const std::vector<std::uint8_t> rectangle = RecordOf(&box);
  // Makes sure the last line's record really ends the block before it is cut off by its size.
  ASSERT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - static_cast<std::ptrdiff_t>(last.size())));
  bytes.resize(bytes.size() - last.size());
  bytes.insert(bytes.end(), rectangle.begin(), rectangle.end());
  const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());  // the record is the whole block
  // Writes the new length low byte first into bytes 2 to 5, behind the 2-byte id, because the
  // rectangle's record need not be as long as the one it replaces.
  for (int i = 0; i < 4; ++i) bytes[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
  // Starts at -1 so that stOk can only come from the read. Unlike a wrong corner in a box, a wrong
  // kind of line does not put the stream into error.
  int status = -1;
  std::unique_ptr<TTextPicture> refused = ReadBack<TTextPicture>(bytes, &status);
  EXPECT_EQ(status, stOk);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->GetText(9), "ab");
}

TEST_F(textgraphic, AppendTextTakesCopiesOfTheTextAndTheOtherPicturesBounds) {
  TPicture other;
  other.Insert(new TTextGraphic(0, 0, "ab", true));
  other.Insert(new TEllipse(10, 10, 30, 40, false));  // no text: refused
  TTextPicture t;
  t.AppendText(nullptr);
  EXPECT_EQ(t.ItemCount(), 0);
  t.AppendText(&other);
  ASSERT_EQ(t.ItemCount(), 1);
  EXPECT_NE(t.At(0), other.At(0));
  EXPECT_EQ(t.At(0)->GetText(9), "ab");
  EXPECT_EQ(test::Corners(t), test::Corners(other));
  EXPECT_EQ(other.ItemCount(), 2);
}

// Drawn through a device, a text is measured as ComputeExtent measures it, and its ink stays inside
// the measured box.
TEST_F(textgraphic, DrawnTextMatchesItsComputedExtent) {
  test::CanvasSurface surface(300, 100);
  TMapping view;
  view.SetZoom(150, 150);
  TTextGraphic computed(10, 10, "Legend 12", false);
  computed.ComputeExtent(&view);
  TTextGraphic drawn(10, 10, "Legend 12", false);
  TRGBColor red(2);
  drawn.TextPen->SetColor(&red);
  TWinDevice d;
  d.SetMapping(&view);
  ASSERT_TRUE(d.AttachSurface(&surface));
  drawn.Draw(&d);
  d.Detach();
  EXPECT_EQ(Extent(drawn), Extent(computed));
  TGPoint a, b;
  view.WorldToDevice(drawn.P1.get(), &a);
  view.WorldToDevice(drawn.P2.get(), &b);
  int ink = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      // Only pure red counts as ink, which leaves out the background.
      if (surface.canvas.Get(x, y) != RGB(255, 0, 0)) continue;
      ++ink;
      // The far edges allow one more pixel, since the box is held in whole world units and is
      // rounded at 150 per cent.
      EXPECT_TRUE(x >= a.X && x < b.X + 1 && y >= a.Y && y < b.Y + 1) << x << "," << y;
    }
  // Without this the test would also pass if nothing had been drawn, as the loop would then check
  // no pixel.
  EXPECT_GT(ink, 30);
}

TEST_F(textgraphic, IconsKeepTheirSizeAndStoreIdOrName) {
  TIconGraphic by_id(10, 20, {true, IDI_APPLICATION, ""});
  EXPECT_EQ(by_id.Width(), 32);
  std::vector<std::uint8_t> bytes = RecordOf(&by_id);
  // After the 29 common bytes comes a flag, 1 for an id and 0 for a name; the id follows in 2
  // bytes, low byte first.
  ASSERT_EQ(bytes.size(), 29u + 3);
  EXPECT_EQ(bytes[29], 1);
  EXPECT_EQ(bytes[30] | bytes[31] << 8, IDI_APPLICATION);
  TIconGraphic by_name(0, 0, {false, 0, "finger"});
  std::vector<std::uint8_t> named = RecordOf(&by_name);
  EXPECT_EQ(named[29], 0);
  std::unique_ptr<TIconGraphic> back = ReadBack<TIconGraphic>(named);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->IconName.name, "finger");
  by_id.Scale(200, 200);
  TGPoint far(500, 500);
  by_id.SetP2(&far);
  // Neither scaling nor moving the second corner changes the size: 10 + 32 is still 42.
  EXPECT_EQ(by_id.Right(), 42);
  TGPoint to(0, 0);
  // Setting the first corner moves the whole icon, so the bottom follows to 0 + 32.
  by_id.SetP1(&to);
  EXPECT_EQ(by_id.Left(), 0);
  EXPECT_EQ(by_id.Bottom(), 32);

  test::CanvasSurface s(80, 40);
  TWinDevice d;
  ASSERT_TRUE(d.AttachSurface(&s));
  TIconGraphic app(40, 2, {true, IDI_APPLICATION, ""});
  app.Draw(&d);
  // This one stands at (0, 0), left of the expected area, so anything it drew would fail the check
  // below.
  by_name.Draw(&d);  // no such icon: nothing
  TIconGraphic nameless;
  nameless.Draw(&d);
  d.Detach();
  int changed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      if (s.canvas.Get(x, y) != kWhite) {
        ++changed;
        // The icon at (40, 2) may touch only its own 32 by 32 square, up to but not including 72
        // and 34.
        EXPECT_TRUE(x >= 40 && x < 72 && y >= 2 && y < 34) << x << "," << y;
      }
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace qur
