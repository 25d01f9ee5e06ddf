// tests/illustrator/raster/dib_test.cpp
#include "illustrator/raster/dib.h"

#include <gtest/gtest.h>

#include <vector>

#include "illustrator/raster/raster.h"

namespace qur {
namespace {

// Takes bitmaps apart into device-independent headers and bits with GetDIBits, builds them again
// with CreateDIBitmap, and compares the pixels. The headers are written into raw byte blocks by
// WriteInfoHeader, and block sizes are passed along with the pointers, so blocks that are too
// short can be tried too. Rows are padded to four bytes throughout, which the buffer sizes rely
// on.
class dib : public ::testing::Test {
 protected:
  void SetUp() override { raster_Init(); }
};

// A bitmap read out at a bit count and made again from those bits has the same pixels.
TEST_F(dib, RoundTripAtEveryBitCount) {
  struct Case {
    int bits;
    std::vector<COLORREF> colours;  // what the depth holds exactly
  };
  const Case cases[] = {
      {1, {kBlack, kWhite}},
      {4, {RGB(128, 0, 0), RGB(0, 255, 255), kWhite, RGB(192, 192, 192)}},
      {8, {RGB(0, 51, 255), RGB(128, 128, 0), RGB(204, 102, 153)}},
      {16, {RGB(255, 0, 255), RGB(0, 255, 0), kBlack}},
      {24, {RGB(1, 2, 3), RGB(250, 128, 7)}},
      {32, {RGB(9, 8, 7), RGB(200, 100, 50)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Seven pixels leave padding at several depths: a 24-bit row has 21 bytes of colour and takes
    // 24.
    const int w = 7, h = 3;
    HGDIOBJ bitmap = CreateBitmap(w, h, false);
    Canvas& canvas = *FindObject(bitmap)->bitmap;
    // Each row starts two colours further on; with three colours the rows begin at 0, 2 and 1, so
    // rows read in the wrong order would show.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) canvas.Set(x, y, c.colours[(x + 2 * y) % c.colours.size()]);
    // Room for the header and a full table of 256 four-byte colours, which the 8-bit case needs.
    std::vector<std::uint8_t> info(InfoHeaderSize + 4 * 256);
    BITMAPINFOHEADER hdr;
    // Only the bit count is given; GetDIBits fills in the width and image size, and the bitmap is
    // then remade from that same header.
    hdr.biBitCount = static_cast<std::uint16_t>(c.bits);
    WriteInfoHeader(hdr, info.data());
    std::vector<std::uint8_t> bits(DibRowBytes(w, c.bits) * h);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, h, bits.data(), bits.size(), info.data(), info.size()), h);
    BITMAPINFOHEADER filled;
    ASSERT_TRUE(ReadInfoHeader(info.data(), info.size(), filled));
    EXPECT_EQ(filled.biWidth, w);
    EXPECT_EQ(filled.biSizeImage, bits.size());
    HGDIOBJ again = CreateDIBitmap(nullptr, info.data(), info.size(), bits.data(), bits.size());
    ASSERT_NE(again, 0u);
    Canvas& copy = *FindObject(again)->bitmap;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(copy.Get(x, y), canvas.Get(x, y)) << x << "," << y;
    DeleteObject(bitmap);
    DeleteObject(again);
  }
}

TEST_F(dib, RowsRunBottomUpUnlessTheHeightIsNegative) {
  std::vector<std::uint8_t> info(InfoHeaderSize);
  BITMAPINFOHEADER h;
  h.biWidth = 1;
  h.biHeight = 2;
  h.biBitCount = 24;
  WriteInfoHeader(h, info.data());
  // Each row is one pixel, blue, green, red, and a padding byte.
  const std::vector<std::uint8_t> bits = {0, 0, 255, 0, 255, 0, 0, 0};  // red row, then green row
  HGDIOBJ up = CreateDIBitmap(nullptr, info.data(), info.size(), bits.data(), bits.size());
  EXPECT_EQ(FindObject(up)->bitmap->Get(0, 1), RGB(255, 0, 0));  // the first row is the bottom one
  // The bits stay the same; the sign of the height alone moves the red row to the top.
  h.biHeight = -2;
  WriteInfoHeader(h, info.data());
  HGDIOBJ down = CreateDIBitmap(nullptr, info.data(), info.size(), bits.data(), bits.size());
  EXPECT_EQ(FindObject(down)->bitmap->Get(0, 0), RGB(255, 0, 0));
  DeleteObject(up);
  DeleteObject(down);
}

TEST_F(dib, BlocksAndBitsThatDoNotFitAreRefused) {
  struct Case {
    const char* what;
    int bits, width, height;
    std::uint32_t compression;
    std::size_t info_size, bits_size;
  };
  // Each case breaks one thing. An 8-bit block needs 40 + 1024 = 1064 bytes, a 4 by 4 picture at
  // 24 bits needs 4 rows of 12 = 48, so 47 is one short, as 39 is for the header.
  const Case cases[] = {
      {"bit count", 3, 4, 4, 0, 48, 64},           {"compressed", 8, 4, 4, 1, 1064, 64},
      {"no width", 8, 0, 4, 0, 1064, 64},          {"no height", 8, 4, 0, 0, 1064, 64},
      {"short colour table", 8, 4, 4, 0, 100, 64}, {"short bits", 24, 4, 4, 0, 40, 47},
      {"short header", 24, 4, 4, 0, 39, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer always has room for the header written below; the shorter size is only what the
    // call is told.
    std::vector<std::uint8_t> info(std::max<std::size_t>(c.info_size, InfoHeaderSize));
    BITMAPINFOHEADER h;
    h.biWidth = c.width;
    h.biHeight = c.height;
    h.biBitCount = static_cast<std::uint16_t>(c.bits);
    h.biCompression = c.compression;
    WriteInfoHeader(h, info.data());
    std::vector<std::uint8_t> bits(c.bits_size);
    EXPECT_EQ(CreateDIBitmap(nullptr, info.data(), c.info_size, bits.data(), bits.size()), 0u);
  }
  std::vector<std::uint8_t> info(InfoHeaderSize + 8);
  BITMAPINFOHEADER h;
  h.biBitCount = 1;
  WriteInfoHeader(h, info.data());
  HGDIOBJ bitmap = CreateBitmap(33, 10, true);
  std::vector<std::uint8_t> bits(79);  // one byte short of 10 rows of 8
  // 33 pixels need 5 bytes, padded to 8.
  EXPECT_EQ(DibRowBytes(33, 1), 8u);
  EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 10, bits.data(), bits.size(), info.data(), info.size()), 0);
  DeleteObject(bitmap);
}

TEST_F(dib, MonochromeContextMakesMonochromeBitmaps) {
  DeviceContext* mono = CreateCompatibleDC(nullptr);
  std::vector<std::uint8_t> info(InfoHeaderSize);
  BITMAPINFOHEADER h;
  h.biWidth = 2;
  h.biHeight = 1;
  h.biBitCount = 24;
  WriteInfoHeader(h, info.data());
  // Two pixels take 6 bytes and 2 of padding. Neither is pure, so near white must become white and
  // near black black.
  const std::vector<std::uint8_t> bits = {250, 250, 250, 10, 10, 10, 0, 0};
  HGDIOBJ bitmap = CreateDIBitmap(mono, info.data(), info.size(), bits.data(), bits.size());
  BITMAP b;
  ASSERT_TRUE(GetObject(bitmap, b));
  EXPECT_EQ(b.bmBitsPixel, 1);
  EXPECT_EQ(FindObject(bitmap)->bitmap->Get(0, 0), kWhite);
  EXPECT_EQ(FindObject(bitmap)->bitmap->Get(1, 0), kBlack);
  DeleteObject(bitmap);
  DeleteDC(mono);
}

}  // namespace
}  // namespace qur
