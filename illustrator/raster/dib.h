// illustrator/raster/dib.h
// Device-independent bitmaps: an information block (the 40-byte header, then the colour table) and
// rows of pixels at 1, 4, 8, 16, 24 or 32 bits, each row padded to 4 bytes, bottom row first for a
// positive height and top row first for a negative one. Turned into device bitmaps and read back;
// every read of a block or of the bits stays inside the sizes given.
#pragma once
#include <cstddef>
#include <cstdint>

#include "illustrator/raster/dc.h"
#include "illustrator/raster/gdiobj.h"

namespace qur {

inline constexpr std::uint32_t InfoHeaderSize = 40;

struct BITMAPINFOHEADER {
  std::uint32_t biSize = InfoHeaderSize;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};

// False when the block is shorter than the header.
bool ReadInfoHeader(const std::uint8_t* block, std::size_t size, BITMAPINFOHEADER& header);
void WriteInfoHeader(const BITMAPINFOHEADER& header, std::uint8_t* block);  // 40 bytes
// Bytes of one row, padded to 4; bytes of the whole image; 0 for a bit count this layer does not know.
std::uint64_t DibRowBytes(std::int64_t width, int bit_count);
std::uint64_t DibImageBytes(const BITMAPINFOHEADER& header);
// Colour-table entries the header needs (biClrUsed, or 2 to the bit count up to 8 bits).
std::uint32_t DibColourCount(const BITMAPINFOHEADER& header);
// True for an uncompressed header this layer draws: known bit count, width > 0, height not 0.
bool DibSupported(const BITMAPINFOHEADER& header);

// A device bitmap from the bits: monochrome when the context's surface is, else colour. 0 when the
// header is not supported or the block or the bits are too short for it.
HGDIOBJ CreateDIBitmap(DeviceContext* dc, const std::uint8_t* info, std::size_t info_size, const std::uint8_t* bits,
                       std::size_t bits_size);
// The bitmap's rows first .. first + lines - 1 (counted from the bottom) as bits of the block's header,
// whose colour table it fills; the number of rows given, 0 when nothing fits.
int GetDIBits(DeviceContext* dc, HGDIOBJ bitmap, int first, int lines, std::uint8_t* bits, std::size_t bits_size,
              std::uint8_t* info, std::size_t info_size);

}  // namespace qur
