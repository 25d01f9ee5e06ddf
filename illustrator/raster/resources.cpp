// illustrator/raster/resources.cpp
#include "illustrator/raster/resources.h"

namespace qur {
namespace {

// Builds small bitmaps in code: fill patterns from a table of 8 x 8 rows, and an icon drawn pixel
// by pixel. Both LoadBitmap forms pick a table entry and pass it to Make, so each successful call
// creates a new bitmap. DrawIcon takes a bitmap handle, selects it into a temporary memory context
// and copies it to the target. Ids are positions in the table, so reordering or inserting patterns
// changes what existing ids give.
struct Pattern {
  const char* name;
  std::uint8_t rows[8];  // 0 bits are ink, 1 bits the white between
};

// The ink share grows with the name, from about ten per cent to eighty-five.
constexpr Pattern Patterns[] = {
    {"ten", {0x7F, 0xFF, 0xF7, 0xFF, 0xFD, 0xFF, 0xDF, 0xFF}},
    {"fifteen", {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    {"thirty", {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF}},
    {"fifty", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {"seventy", {0x00, 0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55}},
    {"eighty5", {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88}},
    {"horizontal", {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}},
    {"thinHorz", {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}},
    {"Vertical", {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
    {"ThinVert", {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}},
    {"Diagonal", {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E}},
    {"ThinDiag", {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}},
    {"Hatch", {0x00, 0x00, 0x33, 0x33, 0x00, 0x00, 0x33, 0x33}},
    {"ThinHatch", {0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77}},
    {"Pebble", {0xC3, 0x99, 0x3C, 0x3C, 0x99, 0xC3, 0xFF, 0xFF}},
    {"ThinPebble", {0xE7, 0xDB, 0xBD, 0xDB, 0xE7, 0xFF, 0xFF, 0xFF}},
    {"Brick", {0x00, 0xF7, 0xF7, 0xF7, 0x00, 0x7F, 0x7F, 0x7F}},
};

HGDIOBJ Make(const Pattern& p) {
  std::uint8_t bits[16] = {};
  // Row 3 goes to bits[6] while bits[7] stays zero, so the 8 rows fill all 16 bytes.
  for (int y = 0; y < 8; ++y) bits[2 * y] = p.rows[y];  // rows padded to 16 bits
  return CreateBitmapFromBits(8, 8, bits);
}

}  // namespace

HGDIOBJ LoadIcon(bool system, std::uint16_t id) {
  if (!system || id != IDI_APPLICATION) return 0;
  HGDIOBJ icon = CreateBitmap(32, 32, false);
  Canvas& c = *FindObject(icon)->bitmap;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool frame = x == 2 || x == 29 || y == 4 || y == 27;
      bool title = y > 4 && y < 10 && x > 2 && x < 29;
      bool inside = x > 2 && x < 29 && y > 4 && y < 27;
      // The areas overlap, so the order of the tests matters: (10, 6) is both title and inside,
      // and comes out blue only because title is asked first.
      c.Set(x, y, frame ? kBlack : title ? RGB(0, 0, 128) : inside ? kWhite : RGB(0, 128, 128));
    }
  return icon;
}

HGDIOBJ LoadIcon(bool, std::string_view) { return 0; }

bool DrawIcon(DeviceContext* dc, int x, int y, HGDIOBJ icon) {
  GdiObject* o = FindObject(icon, OBJ_BITMAP);
  if (dc == nullptr || o == nullptr) return false;
  DeviceContext* mem = CreateCompatibleDC(dc);
  HGDIOBJ old = mem->SelectObject(icon);
  WinPoint p[2] = {{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, {}};
  dc->LPtoDP(p, 1);
  // The size is added in device pixels, between the two conversions, so the logical extents given
  // to StretchBlt match the bitmap's pixel size under the context's mapping.
  p[1] = {static_cast<std::int16_t>(p[0].x + o->bitmap->Width()),
          static_cast<std::int16_t>(p[0].y + o->bitmap->Height())};
  dc->DPtoLP(p, 2);
  dc->StretchBlt(p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y, mem, 0, 0, o->bitmap->Width(), o->bitmap->Height(),
                 SRCCOPY);
  // The icon is taken out of the memory context before that context is deleted.
  mem->SelectObject(old);
  DeleteDC(mem);
  return true;
}

// Names match exactly, case included: "thinHorz" is found, "ThinHorz" is not.
HGDIOBJ LoadBitmap(std::string_view name) {
  for (const Pattern& p : Patterns)
    if (name == p.name) return Make(p);
  return 0;
}

HGDIOBJ LoadBitmap(std::uint16_t id) {
  constexpr std::uint16_t count = sizeof(Patterns) / sizeof(Patterns[0]);
  // Id 1 is Patterns[0] and id 17 is Patterns[16]; the range test keeps id 0 from becoming index
  // -1.
  return id >= 1 && id <= count ? Make(Patterns[id - 1]) : 0;
}

}  // namespace qur
