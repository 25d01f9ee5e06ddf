// tests/illustrator/picture/bitmapgraphic_test.cpp
#include "illustrator/picture/bitmapgraphic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/shapes.h"
#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using test::ReadBack;
using test::RecordOf;

// Images are made by drawing a line through a graphic's own render device, then sent through
// files, stream records and screen drawing. The tests compare headers, bits and colours, and check
// that refused input leaves the earlier image as it was.
class bitmapgraphic : public test::PictureTest {};

// Draws a line into a fresh bitmap graphic of the size through its render device.
void Paint(TBitmapGraphic& b, int w, int h, bool colour) {
  // Size and colour mode are set before the device attaches, since the bitmap that receives the
  // line is made from them. IsColour selects 24 bits a pixel, otherwise 1.
  b.SetBounds(0, 0, w, h);
  b.IsColour = colour ? 1 : 0;
  TWinDevice& d = *b.RenderDevice;
  ASSERT_TRUE(d.AttachBitmap(&b));
  TLine line(0, 1, w, 1, false);
  TRGBColor red(2);
  line.Pen->SetColor(&red);
  line.Draw(&d);
  // The callers look at Bits and save the image only after this detach, when drawing is over.
  d.Detach();
}

// Reads a little-endian 32-bit header field. Each char passes through uint8_t first, because a
// signed char of 0x80 or more would spread its sign into the higher bytes. The top byte is widened
// before its shift so that it does not land in the sign bit of an int.
std::uint32_t U32(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
         static_cast<std::uint8_t>(s[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

TEST_F(bitmapgraphic, FiguresOfAMonochromeAndAColourImage) {
  struct Case {
    int w, h;
    bool colour;
    int bit_count;
    std::uint32_t image, info;
  };
  // Rows are padded to multiples of 4 bytes. 33 pixels of 1 bit need 5 bytes, padded to 8, and 10
  // rows make 80; 5 pixels of 3 bytes need 15, padded to 16, and 3 rows make 48. The info is a
  // 40-byte header, plus two 4-byte colours for the monochrome image.
  const Case cases[] = {{33, 10, false, 1, 80, 48}, {5, 3, true, 24, 48, 40}};
  for (const Case& c : cases) {
    TBitmapGraphic b;
    Paint(b, c.w, c.h, c.colour);
    EXPECT_EQ(b.BitCount, c.bit_count);
    EXPECT_EQ(b.ImageSize(), c.image);
    EXPECT_EQ(b.BitmapInfoSize(), c.info);
    EXPECT_EQ(b.Bits.size(), c.image);
    std::string path = test::ScratchPath("image.bmp");
    ASSERT_EQ(b.SaveToFile(path), 0);
    std::string file = test::ReadWholeFile(path);
    ASSERT_EQ(file.size(), 14 + c.info + c.image);
    EXPECT_EQ(file.substr(0, 2), "BM");
    // Offset 2 holds the size of the whole file and offset 10 the start of the bits, which follow
    // the 14-byte file header and the info.
    EXPECT_EQ(U32(file, 2), 14 + c.info + c.image);
    EXPECT_EQ(U32(file, 10), 14 + c.info);
    TBitmapGraphic back;
    ASSERT_EQ(back.LoadFromFile(path, nullptr), 0);
    EXPECT_EQ(back.BitCount, b.BitCount);
    EXPECT_EQ(back.PixelWidth, c.w);
    EXPECT_EQ(back.PixelHeight, c.h);
    EXPECT_EQ(back.BitmapInfo, b.BitmapInfo);
    EXPECT_EQ(back.Bits, b.Bits);
    EXPECT_EQ(back.Width(), c.w);  // the box follows the image
  }
}

// A pasted bitmap: its format and pixels are read, its box is its pixel size in world units from P1,
// and the handle stays with its owner.
TEST_F(bitmapgraphic, TakesTheFormatAndPixelsOfABitmapItDoesNotOwn) {
  HGDIOBJ bitmap = CreateBitmap(6, 4, false);
  DeviceContext* dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc->SelectObject(bitmap);
  dc->SetPixel(1, 0, RGB(255, 0, 0));
  dc->SelectObject(old);
  DeleteDC(dc);
  TMapping halves(ukPixel, 2);  // two world units a pixel
  TBitmapGraphic b;
  b.SetBounds(10, 20, 11, 21);
  b.TakeBitmapHandle(bitmap, &halves);
  EXPECT_EQ(b.PixelWidth, 6);
  EXPECT_EQ(std::abs(b.PixelHeight), 4);
  EXPECT_EQ(b.BitCount, 24);
  EXPECT_EQ(b.BitmapHandle, 0u);
  EXPECT_EQ((std::vector<int>{b.P1->X, b.P1->Y, b.P2->X, b.P2->Y}), (std::vector<int>{10, 20, 10 + 12, 20 + 8}));
  ASSERT_EQ(b.Bits.size(), 4u * 20);  // rows of 18 bytes padded to 20
  const std::size_t top_row = b.PixelHeight > 0 ? 3 * 20 : 0;  // bottom-up unless the height is negative
  EXPECT_EQ((std::vector<int>{b.Bits[top_row + 3], b.Bits[top_row + 4], b.Bits[top_row + 5]}),
            (std::vector<int>{0, 0, 255}));  // blue, green, red
  EXPECT_TRUE(DeleteObject(bitmap));  // still its owner's

  TBitmapGraphic none;
  none.SetBounds(10, 20, 11, 21);
  none.TakeBitmapHandle(0, &halves);
  EXPECT_EQ(none.P2->X, 11);
  EXPECT_TRUE(none.Bits.empty());
}

TEST_F(bitmapgraphic, ColoursOfTheTableAndTheBoxOnTheDevice) {
  TBitmapGraphic mono;
  Paint(mono, 33, 10, false);
  TCollection colours(4, 4);
  mono.GetColours(&colours);
  ASSERT_EQ(colours.Count(), 2);  // one per entry of the table, whose quads hold blue, green, red
  for (int i = 0; i < 2; ++i) {
    const auto* c = static_cast<TRGBColor*>(colours.At(i));
    const std::size_t at = 40 + 4 * static_cast<std::size_t>(i);
    EXPECT_EQ((std::vector<int>{c->Red, c->Green, c->Blue}),
              (std::vector<int>{mono.BitmapInfo[at + 2], mono.BitmapInfo[at + 1], mono.BitmapInfo[at]}));
  }
  TBitmapGraphic colour;
  Paint(colour, 5, 3, true);
  TCollection none(4, 4);
  colour.GetColours(&none);  // 24 bits a pixel: no table
  EXPECT_EQ(none.Count(), 0);

  TMapping zoomed(ukPixel, 1);
  zoomed.SetZoom(200, 200);
  mono.SetFrameMapping(&zoomed);
  TBoxObject box;
  mono.GetDeviceBox(&box);
  EXPECT_EQ(test::Corners(box), (test::Box{0, 0, 66, 20}));
}

TEST_F(bitmapgraphic, GoneWhileItsRenderDeviceStillDrawsIntoIt) {
  // Counts taken beforehand serve as the baseline, so handles that already exist do not matter.
  const int dcs = LiveDCs(), bitmaps = LiveObjects(OBJ_BITMAP);
  {
    TBitmapGraphic b;
    b.SetBounds(0, 0, 8, 8);
    // There is deliberately no Detach: the destructor at the end of the block has to release the
    // device context and the bitmap by itself.
    ASSERT_TRUE(b.RenderDevice->AttachBitmap(&b));
  }
  EXPECT_EQ(LiveDCs(), dcs);
  EXPECT_EQ(LiveObjects(OBJ_BITMAP), bitmaps);
}

// Drawn into and read back, a 32-bit image keeps a block of the header alone.
TEST_F(bitmapgraphic, ThirtyTwoBitImageHasNoColourTable) {
  std::string file = "BM";
  auto put = [&file](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file += static_cast<char>(v >> (8 * i));
  };
  put(14 + 40 + 8, 4), put(0, 4), put(54, 4);                    // file header
  put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(32, 2);        // 2 x 1 pixels, 32 bits
  put(0, 4), put(8, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  put(0x00FF0000, 4), put(0x000000FF, 4);                         // red, blue
  TBitmapGraphic b;
  ASSERT_EQ(b.LoadFromFile(test::WriteScratchFile("deep.bmp", file), nullptr), 0);
  ASSERT_TRUE(b.RenderDevice->AttachBitmap(&b));
  b.RenderDevice->Detach();
  EXPECT_EQ(b.BitCount, 32);
  EXPECT_EQ(b.BitmapInfoSize(), 40u);
  std::string path = test::ScratchPath("deep-out.bmp");
  ASSERT_EQ(b.SaveToFile(path), 0);
  EXPECT_EQ(U32(test::ReadWholeFile(path), 10), 54u);
}

TEST_F(bitmapgraphic, MonochromeDrawsZeroBitsInThePenColourAndOnesInTheBrushColour) {
  TBitmapGraphic b;
  // The red pen of Paint leaves 0 bits in a monochrome image, so its own colour is lost and the
  // pen set below decides what is shown.
  Paint(b, 16, 4, false);  // row 1 black, the rest white
  TPen pen;
  TRGBColor red(2), blue(4);
  pen.SetColor(&red);
  TBrush brush(&blue);
  b.SetPen(&pen);
  b.SetBrush(&brush);
  test::CanvasSurface s(20, 10);
  TWinDevice d;
  ASSERT_TRUE(d.AttachSurface(&s));
  b.Draw(&d);
  d.Detach();
  EXPECT_EQ(s.canvas.Get(3, 1), RGB(255, 0, 0));
  EXPECT_EQ(s.canvas.Get(3, 2), RGB(0, 0, 255));
  // Column 17 lies outside the 16-pixel image, so the brush colour must not reach it.
  EXPECT_EQ(s.canvas.Get(17, 2), kWhite);
}

TEST_F(bitmapgraphic, StreamRecordOverSixtyFourKilobytes) {
  TBitmapGraphic b;
  // 200 pixels of 3 bytes give rows of 600 bytes, and 120 rows give 72000, more than a 16-bit size
  // could express.
  Paint(b, 200, 120, true);
  ASSERT_GT(b.Bits.size(), 65535u);
  std::vector<std::uint8_t> bytes = RecordOf(&b);
  std::unique_ptr<TBitmapGraphic> back = ReadBack<TBitmapGraphic>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Bits, b.Bits);
  EXPECT_EQ(back->BitmapInfo, b.BitmapInfo);
  // Writing the loaded graphic again must give identical bytes, which also covers fields not
  // compared above.
  EXPECT_EQ(RecordOf(back.get()), bytes);
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 20);  // the bits no longer fit the header
  int status = stOk;
  EXPECT_EQ(ReadBack<TBitmapGraphic>(cut, &status), nullptr);
  EXPECT_NE(status, stOk);
}

// Files that a writer of this format never makes: each is refused and the image there was stays.
TEST_F(bitmapgraphic, CraftedFilesAreRefusedAndKeepTheOldImage) {
  TBitmapGraphic good;
  Paint(good, 9, 5, true);
  std::string path = test::ScratchPath("good.bmp");
  ASSERT_EQ(good.SaveToFile(path), 0);
  const std::string base = test::ReadWholeFile(path);
  // Returns a copy of the valid file with the low bytes of v written at an offset, lowest first.
  // Each case made with it thus differs from a good file in one header field only.
  auto with = [&base](std::size_t at, std::uint32_t v, int bytes) {
    std::string f = base;
    for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
    return f;
  };
  struct Case {
    const char* what;
    std::string file;
    int result;
  };
  // The valid file has 54 bytes of headers and 5 rows of 28 bytes, 194 in all. A bits offset of 40
  // falls inside the headers. A bit count of 8 calls for a colour table, but the bits start right
  // after the info. A width of 3000 needs 5 rows of 9000 bytes, and the huge width would overflow
  // a 32-bit row size if it were multiplied unchecked.
  const Case cases[] = {
      {"not BM", "MZ" + base.substr(2), bmNotBitmap},
      {"bits before the header's end", with(10, 40, 4), bmBadFile},
      {"bits past the file", with(10, 100000, 4), bmBadFile},
      {"info shorter than a header", with(14, 39, 4), bmBadFile},
      {"no width", with(18, 0, 4), bmBadFile},
      {"no height", with(22, 0, 4), bmBadFile},
      {"unknown bit count", with(28, 3, 2), bmBadFile},
      {"compressed", with(30, 1, 4), bmBadFile},
      {"colour table missing", with(28, 8, 2), bmBadFile},
      {"image past the file", with(18, 3000, 4), bmBadFile},
      {"huge width", with(18, 0x7FFFFFFF, 4), bmBadFile},
      {"cut header", base.substr(0, 12), bmBadFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = test::WriteScratchFile("bad.bmp", c.file);
    TBitmapGraphic b;
    Paint(b, 4, 4, true);
    // This copy is taken before the load, to show that a refused file did not overwrite the pixels
    // on the way.
    std::vector<std::uint8_t> bits = b.Bits;
    EXPECT_EQ(b.LoadFromFile(name, nullptr), c.result);
    EXPECT_EQ(b.Bits, bits);
    EXPECT_EQ(b.PixelWidth, 4);
  }
  TBitmapGraphic none;
  EXPECT_EQ(none.LoadFromFile("", nullptr), bmNoName);
  // The path is usable, but the graphic holds no image, so there is nothing to save.
  EXPECT_EQ(none.SaveToFile(path), bmNoName);
  EXPECT_NE(none.LoadFromFile(test::ScratchPath("missing.bmp"), nullptr), 0);
}

TEST_F(bitmapgraphic, TopDownFileAndResource) {
  TBitmapGraphic b;
  Paint(b, 4, 3, true);  // the red line is on row 1 from the top
  std::string path = test::ScratchPath("up.bmp");
  ASSERT_EQ(b.SaveToFile(path), 0);
  std::string file = test::ReadWholeFile(path);
  // Turn it into a top-down image: the height negative and the rows in the other order.
  std::string flipped = file;
  std::uint32_t off = U32(file, 10);
  std::size_t row = 12;  // 4 pixels of 3 bytes
  // Rows are taken from the untouched file, not from the copy being changed; otherwise row 2 would
  // receive the row 2 just moved into row 0.
  for (int r = 0; r < 3; ++r) flipped.replace(off + r * row, row, file.substr(off + (2 - r) * row, row));
  std::int32_t minus = -3;
  // -3 is 0xFFFFFFFD, stored as FD FF FF FF in the height field at offset 22. A negative height
  // marks rows that run from top to bottom.
  for (int i = 0; i < 4; ++i) flipped[22 + i] = static_cast<char>(static_cast<std::uint32_t>(minus) >> (8 * i));
  TBitmapGraphic down;
  ASSERT_EQ(down.LoadFromFile(test::WriteScratchFile("down.bmp", flipped), nullptr), 0);
  // The sign stays in PixelHeight because it records the row order, while the box takes the plain
  // height.
  EXPECT_EQ(down.PixelHeight, -3);
  EXPECT_EQ(down.Height(), 3);
  HGDIOBJ h = 0;
  // The handle is made on request and stored in the graphic; the delete below pairs with it once
  // the pixels have been examined.
  down.MakeBitmapHandle(nullptr);
  h = down.BitmapHandle;
  ASSERT_NE(h, 0u);
  EXPECT_EQ(FindObject(h)->bitmap->Get(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(FindObject(h)->bitmap->Get(0, 2), kWhite);
  down.DeleteBitmapHandle();

  TBitmapGraphic pattern;
  EXPECT_EQ(pattern.LoadFromResource("Brick", nullptr), 0);
  EXPECT_EQ(pattern.PixelWidth, 8);
  EXPECT_EQ(pattern.BitCount, 1);
  EXPECT_EQ(pattern.LoadFromResource("no such", nullptr), bmNoName);
}

}  // namespace
}  // namespace qur
