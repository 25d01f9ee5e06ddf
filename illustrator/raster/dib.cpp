// illustrator/raster/dib.cpp
#include "illustrator/raster/dib.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qur {
namespace {

// Turns packed rows of pixels under a 40-byte header and a colour table into a device bitmap, and
// reads a bitmap back into the same form. Both directions decode the caller's header first, reject
// what DibSupported does not pass, and size the colour table and rows with DibColourCount and
// DibRowBytes before touching a pixel. Header fields and 16-bit pixels go through little-endian
// byte helpers, so neither alignment nor the byte order of the host matters. Reading back to 1, 4
// or 8 bits matches each pixel to a fixed table of standard colours.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The colours of 4- and 8-bit images this layer writes: the 16 colours of a VGA palette, and for
// 8 bits a 6 x 6 x 6 cube after them.
COLORREF StandardColour(int bits, int index) {
  // For 1..6 the index bits 0, 1 and 2 switch on red, green and blue at half strength; 9..15 do
  // the same at full strength with index - 8.
  static const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                   RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                   RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                   RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  if (bits == 1) return index == 0 ? kBlack : kWhite;
  if (index < 16) return vga[index];
  int i = index - 16;
  // The cube ends at index 231, so 232..255 of an 8-bit table are black filler.
  if (bits != 8 || i >= 216) return kBlack;
  // Index 100 gives i = 84, so the steps are 2, 2 and 0 and the colour is RGB(102, 102, 0).
  return RGB(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
}

int Nearest(const std::vector<COLORREF>& table, COLORREF c) {
  int best = 0;
  long best_d = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    long dr = GetRValue(c) - GetRValue(table[i]), dg = GetGValue(c) - GetGValue(table[i]),
         db = GetBValue(c) - GetBValue(table[i]);
    // The squared distance is enough because only the order counts; it is at most 3 * 255 * 255,
    // which fits a long.
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie. Black stands at 0, 16 and 232..255 of
    // the full 8-bit table, and always comes out as 0.
    if (best_d < 0 || d < best_d) best = static_cast<int>(i), best_d = d;
  }
  return best;
}

}  // namespace

// biSize is stored unchecked, so a longer header passes here and its extra bytes are ignored. On
// failure h keeps its old values.
bool ReadInfoHeader(const std::uint8_t* block, std::size_t size, BITMAPINFOHEADER& h) {
  if (block == nullptr || size < InfoHeaderSize) return false;
  h.biSize = U32(block);
  h.biWidth = static_cast<std::int32_t>(U32(block + 4));
  h.biHeight = static_cast<std::int32_t>(U32(block + 8));
  h.biPlanes = U16(block + 12);
  h.biBitCount = U16(block + 14);
  h.biCompression = U32(block + 16);
  h.biSizeImage = U32(block + 20);
  h.biXPelsPerMeter = static_cast<std::int32_t>(U32(block + 24));
  h.biYPelsPerMeter = static_cast<std::int32_t>(U32(block + 28));
  h.biClrUsed = U32(block + 32);
  h.biClrImportant = U32(block + 36);
  return true;
}

void WriteInfoHeader(const BITMAPINFOHEADER& h, std::uint8_t* block) {
  Put32(block, h.biSize);
  Put32(block + 4, static_cast<std::uint32_t>(h.biWidth));
  Put32(block + 8, static_cast<std::uint32_t>(h.biHeight));
  Put16(block + 12, h.biPlanes);
  Put16(block + 14, h.biBitCount);
  Put32(block + 16, h.biCompression);
  Put32(block + 20, h.biSizeImage);
  Put32(block + 24, static_cast<std::uint32_t>(h.biXPelsPerMeter));
  Put32(block + 28, static_cast<std::uint32_t>(h.biYPelsPerMeter));
  Put32(block + 32, h.biClrUsed);
  Put32(block + 36, h.biClrImportant);
}

std::uint64_t DibRowBytes(std::int64_t width, int bit_count) {
  switch (bit_count) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return 0;
  }
  // Stops a negative width before the cast would turn it into a huge unsigned number.
  if (width <= 0) return 0;
  // Five pixels at 24 bits are 120 bits; (120 + 31) / 32 * 4 gives 16 bytes, 15 of pixels and one
  // of padding.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bit_count) + 31) / 32 * 4;
}

std::uint64_t DibImageBytes(const BITMAPINFOHEADER& h) {
  // llabs works in 64 bits, so even the lowest 32-bit height has a valid absolute value.
  return DibRowBytes(h.biWidth, h.biBitCount) * static_cast<std::uint64_t>(std::llabs(h.biHeight));
}

std::uint32_t DibColourCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  std::uint32_t full = 1u << h.biBitCount;
  // At 4 bits a biClrUsed of 10 gives 10 entries, while 0 or 300 gives the full 16.
  return h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
}

bool DibSupported(const BITMAPINFOHEADER& h) {
  // The size limits also keep the largest image, 32767 * 32767 * 4 bytes, just below 2 to the 32,
  // so its size fits biSizeImage.
  return h.biSize >= InfoHeaderSize && h.biCompression == 0 && h.biWidth > 0 && h.biHeight != 0 &&
         DibRowBytes(h.biWidth, h.biBitCount) > 0 && h.biWidth <= 32767 && std::llabs(h.biHeight) <= 32767;
}

HGDIOBJ CreateDIBitmap(DeviceContext* dc, const std::uint8_t* info, std::size_t info_size, const std::uint8_t* bits,
                       std::size_t bits_size) {
  BITMAPINFOHEADER h;
  if (!ReadInfoHeader(info, info_size, h) || !DibSupported(h)) return 0;
  std::uint32_t colours = DibColourCount(h);
  // The table starts after biSize bytes, not after 40. The sum is taken in 64 bits so that a large
  // biSize cannot wrap round and pass.
  if (static_cast<std::uint64_t>(h.biSize) + 4ull * colours > info_size) return 0;
  // The pixel loop has no bounds checks of its own and relies on this one.
  if (bits == nullptr || DibImageBytes(h) > bits_size) return 0;
  std::vector<COLORREF> table(colours);
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::uint8_t* q = info + h.biSize + 4 * i;  // blue, green, red, reserved
    table[i] = RGB(q[2], q[1], q[0]);
  }
  bool mono = dc != nullptr && dc->Surface() != nullptr && dc->Surface()->Mono();
  int w = h.biWidth, rows = static_cast<int>(std::llabs(h.biHeight));
  HGDIOBJ bitmap = CreateBitmap(w, rows, mono);
  // The lookup cannot fail: DibSupported has ruled out the zero and negative sizes for which
  // CreateBitmap returns 0.
  Canvas& c = *FindObject(bitmap)->bitmap;
  std::uint64_t row_bytes = DibRowBytes(w, h.biBitCount);
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = bits + row_bytes * static_cast<std::uint64_t>(r);
    // With a positive height, stored row 0 lands on the lowest canvas row, rows - 1.
    int y = h.biHeight > 0 ? rows - 1 - r : r;
    for (int x = 0; x < w; ++x) {
      COLORREF colour = kBlack;
      switch (h.biBitCount) {
        case 1:
        case 4:
        case 8: {
          int bit = x * h.biBitCount;
          // Leftmost pixels sit in the high bits. At 4 bits, x = 3 starts at bit 12: byte 1, shift
          // 0, the low half of the byte.
          int index = row[bit / 8] >> (8 - h.biBitCount - bit % 8) & ((1 << h.biBitCount) - 1);
          // A short table may leave indexes without an entry.
          colour = static_cast<std::uint32_t>(index) < colours ? table[static_cast<std::size_t>(index)] : kBlack;
          break;
        }
        case 16: {
          int v = U16(row + 2 * x);
          // Five bits per channel, red highest; the top bit is ignored. Scaling by 255 / 31 makes
          // 31 a full 255 and 16 becomes 131.
          colour = RGB((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
          break;
        }
        case 24:
          colour = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        case 32:
          colour = RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
          break;
      }
      c.Set(x, y, colour);
    }
  }
  return bitmap;
}

int GetDIBits(DeviceContext*, HGDIOBJ bitmap, int first, int lines, std::uint8_t* bits, std::size_t bits_size,
              std::uint8_t* info, std::size_t info_size) {
  GdiObject* o = FindObject(bitmap, OBJ_BITMAP);
  BITMAPINFOHEADER h;
  if (o == nullptr || !ReadInfoHeader(info, info_size, h)) return 0;
  const Canvas& c = *o->bitmap;
  // From the caller's header the bit count, the sign of the height, biClrUsed and the resolution
  // survive; the rest is overwritten. With biSize forced to 40, the colour table always follows at
  // offset 40.
  h.biSize = InfoHeaderSize;
  h.biWidth = c.Width();
  h.biHeight = h.biHeight < 0 ? -c.Height() : c.Height();
  h.biPlanes = 1;
  h.biCompression = 0;
  if (!DibSupported(h)) return 0;
  h.biSizeImage = static_cast<std::uint32_t>(DibImageBytes(h));
  std::uint32_t colours = DibColourCount(h);
  if (InfoHeaderSize + 4ull * colours > info_size) return 0;
  std::vector<COLORREF> table(colours);
  for (std::uint32_t i = 0; i < colours; ++i) {
    table[i] = StandardColour(h.biBitCount, static_cast<int>(i));
    std::uint8_t* q = info + InfoHeaderSize + 4 * i;
    q[0] = static_cast<std::uint8_t>(GetBValue(table[i]));
    q[1] = static_cast<std::uint8_t>(GetGValue(table[i]));
    q[2] = static_cast<std::uint8_t>(GetRValue(table[i]));
    q[3] = 0;
  }
  // Header and table are complete from here on, so a call without bits still fills the block
  // although it returns 0.
  WriteInfoHeader(h, info);
  int rows = c.Height();
  if (first < 0 || lines <= 0 || first >= rows || bits == nullptr) return 0;
  // A request past the last row is cut short: with 10 rows, first = 8 and lines = 5 give 2.
  lines = std::min(lines, rows - first);
  std::uint64_t row_bytes = DibRowBytes(h.biWidth, h.biBitCount);
  if (row_bytes * static_cast<std::uint64_t>(lines) > bits_size) return 0;
  for (int r = 0; r < lines; ++r) {
    int stored = first + r;  // rows counted from the bottom of the image
    // With a negative height first counts from the top row instead.
    int y = h.biHeight > 0 ? rows - 1 - stored : stored;
    std::uint8_t* row = bits + row_bytes * static_cast<std::uint64_t>(r);
    // Index pixels are ORed into their bytes below, so the row must start at zero; this also
    // clears the padding.
    std::fill(row, row + row_bytes, 0);
    for (int x = 0; x < c.Width(); ++x) {
      COLORREF colour = c.Get(x, y);
      switch (h.biBitCount) {
        case 1:
        case 4:
        case 8: {
          int index = Nearest(table, colour);
          int bit = x * h.biBitCount;
          row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | index << (8 - h.biBitCount - bit % 8));
          break;
        }
        case 16:
          // Drops the low three bits of each channel, so 128 is stored as 16 and reads back as
          // 131.
          Put16(row + 2 * x, static_cast<std::uint16_t>((GetRValue(colour) >> 3) << 10 | (GetGValue(colour) >> 3) << 5 |
                                                        GetBValue(colour) >> 3));
          break;
        case 24:
          row[3 * x] = static_cast<std::uint8_t>(GetBValue(colour));
          row[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(colour));
          row[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(colour));
          break;
        case 32:
          row[4 * x] = static_cast<std::uint8_t>(GetBValue(colour));
          row[4 * x + 1] = static_cast<std::uint8_t>(GetGValue(colour));
          row[4 * x + 2] = static_cast<std::uint8_t>(GetRValue(colour));
          row[4 * x + 3] = 0;
          break;
      }
    }
  }
  return lines;
}

}  // namespace qur
