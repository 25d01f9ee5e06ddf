// illustrator/raster/gdiobj.h
// The table of drawing objects: pens, brushes, fonts, bitmaps, regions and palettes, each known by a
// handle (a serial number, never an address). Stock objects are made at start and cannot be deleted;
// an object selected into a device context cannot be deleted either. Counters of live objects per
// kind let a test prove that a sequence of selects and deletes leaves nothing behind.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "illustrator/raster/canvas.h"
#include "illustrator/raster/rastertypes.h"
#include "illustrator/raster/region.h"

namespace qur {

using HGDIOBJ = std::uint32_t;  // 0 is no object

enum GdiKind { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 3, OBJ_BITMAP = 4, OBJ_REGION = 5, OBJ_PAL = 6 };
inline constexpr int GdiKindCount = 7;

// Pen styles
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
// Brush styles
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_PATTERN = 3;

struct LogPen {
  int style = PS_SOLID;
  int width = 0;  // logical units; 0 is one pixel at any scale
  COLORREF color = 0;
};

struct LogBrush {
  int style = BS_SOLID;
  COLORREF color = 0;
  std::array<std::uint8_t, 8> pattern{};  // rows of an 8 x 8 monochrome pattern, bit 7 leftmost
};

// Character sets and weights of a font
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int OEM_CHARSET = 255;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

struct LogFont {
  int height = 0;  // logical units: below 0 the character height, above 0 the cell height
  int width = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int charset = ANSI_CHARSET;
  int pitch_and_family = 0;
  std::string face;
};

struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct BITMAP {
  int bmWidth = 0;
  int bmHeight = 0;
  int bmPlanes = 1;
  int bmBitsPixel = 1;
};

// The depth of a colour device bitmap; monochrome ones have one bit.
inline constexpr int DisplayBitsPixel = 24;

// Stock objects
enum StockObject {
  WHITE_BRUSH,
  LTGRAY_BRUSH,
  GRAY_BRUSH,
  DKGRAY_BRUSH,
  BLACK_BRUSH,
  NULL_BRUSH,
  WHITE_PEN,
  BLACK_PEN,
  NULL_PEN,
  SYSTEM_FONT,
  SYSTEM_FIXED_FONT,
  DEFAULT_PALETTE,
  DEFAULT_BITMAP,  // the 1 x 1 monochrome bitmap of a new memory context
  StockCount
};

struct GdiObject {
  GdiKind kind;
  bool stock = false;
  int selected = 0;  // device contexts that hold it
  LogPen pen;
  LogBrush brush;
  LogFont font;
  std::unique_ptr<Canvas> bitmap;
  Region region;
  std::vector<PaletteEntry> palette;
};

HGDIOBJ CreatePen(int style, int width, COLORREF color);
HGDIOBJ CreateBrushIndirect(const LogBrush& brush);
HGDIOBJ CreateSolidBrush(COLORREF color);
// A brush of the 8 x 8 top-left corner of a monochrome bitmap.
HGDIOBJ CreatePatternBrush(HGDIOBJ bitmap);
HGDIOBJ CreateFontIndirect(const LogFont& font);
HGDIOBJ CreateBitmap(int width, int height, bool mono);
// A monochrome bitmap from rows of bits, each row padded to 16 bits, bit 7 of a byte leftmost.
HGDIOBJ CreateBitmapFromBits(int width, int height, const std::uint8_t* bits);
HGDIOBJ CreateRegion(Region region);
HGDIOBJ CreatePalette(const std::vector<PaletteEntry>& entries);
// Replaces entries of a palette from the start index on; false when they do not all fit.
bool AnimatePalette(HGDIOBJ palette, int start, const std::vector<PaletteEntry>& entries);
HGDIOBJ GetStockObject(StockObject which);
// False for a stock object, an object selected into a context, or no object.
bool DeleteObject(HGDIOBJ object);
GdiObject* FindObject(HGDIOBJ object);  // nil when it does not exist
GdiObject* FindObject(HGDIOBJ object, GdiKind kind);
bool GetObject(HGDIOBJ bitmap, BITMAP& info);
bool UnrealizeObject(HGDIOBJ object);  // nothing to do here: brushes take the origin when they fill

// Regions by handle
HGDIOBJ CreateRectRgn(int left, int top, int right, int bottom);
HGDIOBJ CreateEllipticRgn(int left, int top, int right, int bottom);
HGDIOBJ CreateRoundRectRgn(int left, int top, int right, int bottom, int corner_w, int corner_h);
RegionKind CombineRgn(HGDIOBJ dest, HGDIOBJ a, HGDIOBJ b, RegionOp op);
bool PtInRegion(HGDIOBJ region, int x, int y);
RegionKind GetRgnBox(HGDIOBJ region, WinRect& box);
RegionKind OffsetRgn(HGDIOBJ region, int dx, int dy);

// Objects alive of a kind, stock ones not counted.
int LiveObjects(GdiKind kind);
void SelectCount(HGDIOBJ object, int delta);  // for device contexts

void gdiobj_Init();  // the table empty but for the stock objects

}  // namespace qur
