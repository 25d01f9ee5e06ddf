// tests/illustrator/picture/tools_test.cpp
#include "illustrator/picture/tools.h"

#include <gtest/gtest.h>

#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Checks the drawing tools: their defaults, the colours they copy, the flag that marks a changed
// text pen, and their record form. Records go out through RecordOf and come back through ReadBack,
// and whole byte strings are compared as well as fields. User patterns and face names sit in
// tables outside the tools, so the test that registers them empties the tables with tools_Init
// before it can show that reading fills them again.
class tools : public test::PictureTest {};

TEST_F(tools, ConstructionDefaultsAndColourClones) {
  SetDefaultTextSize(16);
  TRGBColor red(2);
  TPen pen(&red);
  red.SetNamed(4);  // the pen holds its own copy
  EXPECT_EQ(pen.Color->ColorRef, RGB(255, 0, 0));
  EXPECT_EQ(pen.Width, 0);
  EXPECT_EQ(pen.Style, 1);
  EXPECT_EQ(TPen().Color->ColorRef, RGB(0, 0, 0));
  EXPECT_EQ(TBrush().Color->ColorRef, RGB(255, 255, 255));
  EXPECT_EQ(TBrush().Style, 1);
  TTextPen text;
  EXPECT_EQ(text.TextColor->ColorRef, RGB(0, 0, 0));
  EXPECT_EQ(text.BackColor->ColorRef, RGB(255, 255, 255));
  EXPECT_EQ(text.Size, 16);
  EXPECT_EQ(text.Face, 1);
  EXPECT_EQ(text.Changed, 1);
  pen.SetColor(nullptr);  // ignored
  EXPECT_EQ(pen.Color->ColorRef, RGB(255, 0, 0));
}

TEST_F(tools, TextPenChangedFollowsFaceSizeAndFlagsOnly) {
  TTextPen t;
  TRGBColor blue(4);
  struct Case {
    const char* what;
    void (*change)(TTextPen&, const TColor*);
    int changed;
  };
  const Case cases[] = {
      {"colour", [](TTextPen& p, const TColor* c) { p.SetColor(c); }, 0},
      {"back colour", [](TTextPen& p, const TColor* c) { p.SetBackColor(c); }, 0},
      {"size", [](TTextPen& p, const TColor*) { p.SetTextSize(20); }, 1},
      {"face", [](TTextPen& p, const TColor*) { p.SetFace(6); }, 1},
      {"flags", [](TTextPen& p, const TColor*) { p.SetFlags(tfBold); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one text pen, and Changed starts out as 1, so it is cleared before each
    // change.
    t.ClearChanged();
    c.change(t, &blue);
    EXPECT_EQ(t.Changed, c.changed);
  }
}

// Record sizes of each tool, and records that read back as the same bytes.
TEST_F(tools, RecordSizesAndRoundTrips) {
  TRGBColor green(3);
  TPen pen;
  pen.SetAll(&green, 3, 7, 4, 2);
  TBrush brush(&green);
  brush.Style = 15;
  TTextPen text(&green, nullptr);
  text.SetAll(nullptr, nullptr, tfItalic | tfUnderline, 24, 7, 8, 0);
  struct Case {
    TObject* tool;
    std::uint32_t size;
  };
  // Six bytes come before the colour, a colour takes 13, and the tool's own fields follow: 24
  // bytes for the pen, 20 for the brush, and 38 for the text pen with its two colours.
  const Case cases[] = {{&pen, 6 + 13 + 5}, {&brush, 6 + 13 + 1}, {&text, 6 + 13 + 13 + 6}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = RecordOf(c.tool);
    EXPECT_EQ(bytes.size(), c.size);
    std::unique_ptr<TObject> back = ReadBack<TObject>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RecordOf(back.get()), bytes);
  }
  std::unique_ptr<TPen> p = ReadBack<TPen>(RecordOf(&pen));
  EXPECT_EQ(p->Width, 7);
  EXPECT_EQ(p->RasterOp, 4);
  EXPECT_EQ(p->Color->ColorRef, RGB(0, 255, 0));
}

TEST_F(tools, UserPatternAndFaceTravelWithTheRecordAndRegisterOnReading) {
  RegisterUserPattern(22, {true, 300, ""});
  RegisterUserPattern(23, {false, 0, "dots"});
  RegisterFaceName(12, "Courier");
  TBrush by_id;
  by_id.Style = 22;
  TBrush by_name;
  by_name.Style = 23;
  TTextPen face;
  face.SetFace(12);
  std::vector<std::uint8_t> id_bytes = RecordOf(&by_id);
  // A numbered pattern adds a flag and a two-byte id, low byte first, to the brush's 20 bytes: 300
  // is 44 + 1 * 256.
  ASSERT_EQ(id_bytes.size(), 20u + 3);
  EXPECT_EQ(id_bytes[20], 1);
  EXPECT_EQ(id_bytes[21] | id_bytes[22] << 8, 300);
  std::vector<std::uint8_t> name_bytes = RecordOf(&by_name);
  EXPECT_EQ(name_bytes.size(), 20u + 1 + 2 + 4);
  std::vector<std::uint8_t> face_bytes = RecordOf(&face);
  EXPECT_EQ(face_bytes.size(), 38u + 2 + 7);

  tools_Init();  // the tables empty, as in another program reading the records
  EXPECT_TRUE(UserPattern(22).Empty());
  // The tools read here are dropped at once; what counts is what reading them puts into the
  // tables.
  ReadBack<TBrush>(id_bytes);
  ReadBack<TBrush>(name_bytes);
  ReadBack<TTextPen>(face_bytes);
  EXPECT_TRUE(UserPattern(22).is_id);
  EXPECT_EQ(UserPattern(22).id, 300);
  EXPECT_EQ(UserPattern(23).name, "dots");
  EXPECT_EQ(UserFaceName(12), "Courier");

  RegisterUserPattern(30, {true, 5, ""});  // outside 20..29: ignored
  EXPECT_TRUE(UserPattern(30).Empty());
  // Registering an empty pattern clears the slot.
  RegisterUserPattern(22, {});
  EXPECT_TRUE(UserPattern(22).Empty());
}

TEST_F(tools, ToolWithoutItsColourDoesNotLoad) {
  TPen pen;
  std::vector<std::uint8_t> bytes = RecordOf(&pen);
  // The first 6 bytes and the last 5 are those of a good pen record; only the 13 colour bytes
  // between them give way to two zero bytes, so a failure can come from nothing but the colour.
  std::vector<std::uint8_t> crafted(bytes.begin(), bytes.begin() + 6);
  crafted.push_back(0);  // nil where the colour belongs
  crafted.push_back(0);
  crafted.insert(crafted.end(), bytes.end() - 5, bytes.end());
  int status = stOk;
  EXPECT_EQ(ReadBack<TPen>(crafted, &status), nullptr);
  EXPECT_EQ(status, stReadError);
}

}  // namespace
}  // namespace qur
