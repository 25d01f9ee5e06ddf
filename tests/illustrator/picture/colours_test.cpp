// tests/illustrator/picture/colours_test.cpp
#include "illustrator/picture/colours.h"

#include <gtest/gtest.h>

#include "illustrator/raster/sysinfo.h"
#include "tests/illustrator/picture/picture_fixture.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Checks the colour kinds first alone and then as palette entries. A colour keeps its reference in
// ColorRef, a palette gathers these into one block that it rebuilds when dirty, and both must
// survive a trip through a stream record unchanged.
class colours : public test::PictureTest {};

TEST_F(colours, ColourReferences) {
  TRGBColor c;
  EXPECT_EQ(c.ColorRef, 0u);
  c.SetRGB(255, 128, 0);
  // Red sits in the lowest byte, then green and blue: 255, 128, 0 become FF, 80, 00 read from the
  // low end.
  EXPECT_EQ(c.ColorRef, 0x000080FFu);
  c.SetCMY(0, 0, 0);
  // Cyan, magenta and yellow are the complements of red, green and blue, so three zeros give
  // white.
  EXPECT_EQ(c.ColorRef, 0x00FFFFFFu);
  c.SetFlags(1);
  // The flags fill the top byte, and later changes of colour keep them: the 01 is still there
  // after SetNamed.
  EXPECT_EQ(c.ColorRef, 0x01FFFFFFu);
  c.SetCyan(255);
  EXPECT_EQ(c.Red, 0);
  EXPECT_EQ(c.GetCyan(), 255);
  c.SetNamed(6);
  EXPECT_EQ(c.ColorRef, 0x01FF00FFu);
  c.SetPaletteIndex(3);  // not a palette colour: nothing happens
  EXPECT_EQ(c.ColorRef, 0x01FF00FFu);
  // A palette index is marked by 1 in the top byte, with the index itself in the low bytes.
  EXPECT_EQ(TPaletteIndexColor(5).ColorRef, 5u + (1u << 24));
  EXPECT_EQ(TPaletteIndexColor(5).GetIndex(), 5);
  EXPECT_EQ(TRGBColor(99).ColorRef, 0u);  // no such named colour: black
}

TEST_F(colours, MagentaAndYellowSetComplementsAndPaletteEntriesTakeFlags) {
  TRGBColor c(10, 20, 30);
  c.SetMagenta(55);
  c.SetYellow(5);
  EXPECT_EQ(c.Green, 200);
  EXPECT_EQ(c.Blue, 250);
  EXPECT_EQ(c.ColorRef, 0x00FAC80Au);
  TColorPalette p(4, 4);
  p.Insert(new TRGBColor(1, 2, 3));
  auto* entry = static_cast<TRGBColor*>(p.At(0));
  p.SetEntryFlag(0);
  EXPECT_EQ(entry->Flags, 1);
  p.Dirty = false;
  p.ClearEntryFlag(0);
  EXPECT_EQ(entry->Flags, 0);
  EXPECT_EQ(entry->ColorRef, 0x00030201u);
  EXPECT_TRUE(p.Dirty);
}

TEST_F(colours, SystemColourTakesAChangeOnlyAtItsNextRefresh) {
  TSysColor window(COLOR_WINDOW);
  // The object holds its own copy of the system value. Neither setting the system colour nor
  // refreshing the system table alters it until its own Refresh is called.
  COLORREF before = window.ColorRef;
  EXPECT_EQ(before, GetSysColor(COLOR_WINDOW));
  SetSysColor(COLOR_WINDOW, RGB(1, 2, 3));
  RefreshSysColors();
  EXPECT_EQ(window.ColorRef, before);
  window.Refresh();
  EXPECT_EQ(window.ColorRef, RGB(1, 2, 3));
  EXPECT_EQ(window.GetBlue(), 3);
  // Yellow is the complement of blue: 255 - 3.
  EXPECT_EQ(window.GetYellow(), 252);
  EXPECT_EQ(TSysColor(19).ColorRef, 0u);
}

// Record sizes: type id and length, then the fields; every kind reads back as the same bytes.
TEST_F(colours, RecordSizesAndRoundTrips) {
  TRGBColor rgb(10, 20, 300);
  rgb.SetFlags(2);
  TPaletteIndexColor index(513);
  TSysColor sys(8);
  struct Case {
    TColor* colour;
    std::uint32_t size;
  };
  // After 6 bytes of type id and length, 7 are left for the RGB colour, 2 for the palette index
  // and 1 for the system colour.
  const Case cases[] = {{&rgb, 13}, {&index, 8}, {&sys, 7}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = RecordOf(c.colour);
    EXPECT_EQ(bytes.size(), c.size);
    std::unique_ptr<TColor> back = ReadBack<TColor>(bytes);
    ASSERT_NE(back, nullptr);
    // The record is read through the base type, so this proves that the stored id brought back the
    // same concrete kind.
    EXPECT_EQ(typeid(*back), typeid(*c.colour));
    EXPECT_EQ(back->ColorRef, c.colour->ColorRef);
    EXPECT_EQ(RecordOf(back.get()), bytes);
  }
}

TEST_F(colours, PaletteBlockTakesTheBytesOfEveryColourReference) {
  TColorPalette p(2, 2);
  p.Insert(new TRGBColor(255, 128, 0));
  p.Insert(new TSysColor(COLOR_WINDOWTEXT));
  p.Insert(new TPaletteIndexColor(0x0102));
  EXPECT_TRUE(p.Dirty);
  // Asking for the block rebuilds it and clears Dirty. The palette keeps the block, so the caller
  // must not free it.
  const std::uint8_t* block = p.GetLogPalette();
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(p.Dirty);
  // 4 bytes of version and count, then 4 for each of the three entries and 4 for one spare entry
  // that stays zero. With two entries the same sum gives 16.
  EXPECT_EQ(p.LogPaletteSize, 20u);
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const std::vector<std::uint8_t> want = {0x00,
                                          0x03,
                                          3,
                                          0,  // version 0x300, three entries
                                          255,
                                          128,
                                          0,
                                          0,
                                          static_cast<std::uint8_t>(GetRValue(text)),
                                          static_cast<std::uint8_t>(GetGValue(text)),
                                          static_cast<std::uint8_t>(GetBValue(text)),
                                          0,
                                          2,
                                          1,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0};
  // Index 0x0102 appears as 2, 1, 0, 0: its low bytes are taken, but not the 1 that marks an index
  // in the top byte of ColorRef.
  EXPECT_EQ(std::vector<std::uint8_t>(block, block + 20), want);

  // Changing a flag makes the block stale, so the palette is dirty again.
  p.SetEntryFlag(0);
  EXPECT_EQ(static_cast<TRGBColor*>(p.ColorAt(0))->Flags, 1);
  EXPECT_TRUE(p.Dirty);
  std::unique_ptr<TColorPalette> copy(p.Clone());
  EXPECT_EQ(copy->Count(), 3);
  // The clone is up to date although its source is still dirty. The source has to rebuild its
  // block below before the two can be compared.
  EXPECT_FALSE(copy->Dirty);
  p.GetLogPalette();
  EXPECT_EQ(copy->LogPalette, p.LogPalette);
  EXPECT_EQ(copy->PaletteEntries().size(), 12u);
}

TEST_F(colours, PaletteRoundTripAndAForeignItem) {
  TColorPalette p(4, 4);
  p.Insert(new TRGBColor(1, 2, 3));
  p.Insert(new TSysColor(5));
  std::vector<std::uint8_t> bytes = RecordOf(&p);
  // Id and length take 6 bytes, the collection's three 16-bit numbers another 6, and the two
  // colours 13 and 7, which makes 32.
  EXPECT_EQ(bytes.size(), 6u + 6 + 13 + 7);
  std::unique_ptr<TColorPalette> back = ReadBack<TColorPalette>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Count(), 2);
  EXPECT_EQ(back->Limit(), 4);
  // Loading has already built the block, so its size is valid without a call to GetLogPalette.
  EXPECT_FALSE(back->Dirty);
  EXPECT_EQ(back->LogPaletteSize, 16u);
  EXPECT_EQ(RecordOf(back.get()), bytes);

  bytes[12] = 0x18;  // the first item's id becomes 10008, a point: not a colour
  bytes[13] = 0x27;
  int status = stOk;
  // One item of the wrong kind makes the whole palette fail; it is not loaded with the item left
  // out.
  EXPECT_EQ(ReadBack<TColorPalette>(bytes, &status), nullptr);
  EXPECT_NE(status, stOk);
}

}  // namespace
}  // namespace qur
