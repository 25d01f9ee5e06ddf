// tests/illustrator/raster/pngwrite_test.cpp
#include "illustrator/raster/pngwrite.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/scratch_file.h"

namespace qur {
namespace {

// Writes a two-pixel canvas as PNG and takes the file apart by byte offset, with Be32 reading the
// big-endian numbers.
std::uint32_t Be32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

TEST(pngwrite, SignatureHeaderAndPixels) {
  Canvas canvas(2, 1, false);
  canvas.Set(0, 0, RGB(255, 0, 0));
  canvas.Set(1, 0, RGB(0, 0, 255));
  std::string path = test::ScratchPath("canvas.png");
  ASSERT_TRUE(WritePng(canvas, path));
  std::string bytes = test::ReadWholeFile(path);
  std::vector<unsigned char> b(bytes.begin(), bytes.end());
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4), so
  // the next chunk starts at 33.
  ASSERT_GT(b.size(), 33u);
  EXPECT_EQ(std::vector<unsigned char>(b.begin(), b.begin() + 8),
            (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
  EXPECT_EQ(Be32(b, 16), 2u);
  EXPECT_EQ(Be32(b, 20), 1u);
  // Eight bits a channel, and colour type 2, plain RGB.
  EXPECT_EQ(b[24], 8);
  EXPECT_EQ(b[25], 2);
  std::size_t idat = 33;
  std::uint32_t n = Be32(b, idat);
  EXPECT_EQ(std::string(b.begin() + idat + 4, b.begin() + idat + 8), "IDAT");
  // One filter byte, then two pixels of three bytes.
  std::vector<unsigned char> raw(7);
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_size, b.data() + idat + 8, n), Z_OK);
  EXPECT_EQ(raw, (std::vector<unsigned char>{0, 255, 0, 0, 0, 0, 255}));
  // A path that cannot be opened gives false.
  EXPECT_FALSE(WritePng(canvas, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace qur
