// illustrator/raster/gdiobj.cpp
#include "illustrator/raster/gdiobj.h"

#include <algorithm>
#include <map>

namespace qur {
namespace {

// Keeps pens, brushes, fonts, bitmaps, regions and palettes in one map that owns them. The
// creating functions fill a fresh GdiObject and pass it to Add, which gives it a number and counts
// it; later calls look the handle up and report failure when it is absent or of the wrong kind.
// gdiobj_Init must run before stock handles are asked for, because it empties this shared state
// and rebuilds the stock set. SelectCount keeps the selection count that DeleteObject checks.
struct State {
  std::map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
  // Raised before use, so the first handle is 1 and 0 stays free to mean no object.
  HGDIOBJ last = 0;
  HGDIOBJ stock[StockCount] = {};
  // Indexed by GdiKind; slot 0 stays unused because the kinds start at 1.
  int live[GdiKindCount] = {};
};
State g;

// Numbers are not reused after a delete, so a stale handle finds nothing rather than a newer
// object.
HGDIOBJ Add(std::unique_ptr<GdiObject> o) {
  HGDIOBJ h = ++g.last;
  if (!o->stock) ++g.live[o->kind];
  g.objects[h] = std::move(o);
  return h;
}

std::unique_ptr<GdiObject> Make(GdiKind kind) {
  auto o = std::make_unique<GdiObject>();
  o->kind = kind;
  return o;
}

HGDIOBJ AddStock(std::unique_ptr<GdiObject> o) {
  // Must be set before Add, which reads it to decide whether the object counts as live.
  o->stock = true;
  return Add(std::move(o));
}

}  // namespace

// Destroys everything, selected objects included, and restarts the numbering, so handles and
// pointers from before the call must not be used again.
void gdiobj_Init() {
  g.objects.clear();
  g.last = 0;
  for (int& n : g.live) n = 0;
  // The order must match WHITE_BRUSH to BLACK_BRUSH in StockObject, since the loop adds its index
  // to the enum: i = 3 fills DKGRAY_BRUSH.
  const COLORREF greys[] = {kWhite, RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), kBlack};
  for (int i = 0; i < 5; ++i) {
    auto b = Make(OBJ_BRUSH);
    b->brush.color = greys[i];
    g.stock[WHITE_BRUSH + i] = AddStock(std::move(b));
  }
  auto null_brush = Make(OBJ_BRUSH);
  null_brush->brush.style = BS_NULL;
  g.stock[NULL_BRUSH] = AddStock(std::move(null_brush));
  // Same rule as for the greys: WHITE_PEN, BLACK_PEN, NULL_PEN.
  const LogPen pens[] = {{PS_SOLID, 0, kWhite}, {PS_SOLID, 0, kBlack}, {PS_NULL, 0, kBlack}};
  for (int i = 0; i < 3; ++i) {
    auto p = Make(OBJ_PEN);
    p->pen = pens[i];
    g.stock[WHITE_PEN + i] = AddStock(std::move(p));
  }
  auto system = Make(OBJ_FONT);
  system->font.face = "System";
  g.stock[SYSTEM_FONT] = AddStock(std::move(system));
  auto fixed = Make(OBJ_FONT);
  fixed->font.face = "Fixedsys";
  fixed->font.pitch_and_family = 1;
  g.stock[SYSTEM_FIXED_FONT] = AddStock(std::move(fixed));
  auto palette = Make(OBJ_PAL);
  for (COLORREF c : {kBlack, kWhite})
    palette->palette.push_back({static_cast<std::uint8_t>(GetRValue(c)), static_cast<std::uint8_t>(GetGValue(c)),
                                static_cast<std::uint8_t>(GetBValue(c)), 0});
  g.stock[DEFAULT_PALETTE] = AddStock(std::move(palette));
  auto bitmap = Make(OBJ_BITMAP);
  bitmap->bitmap = std::make_unique<Canvas>(1, 1, true);
  g.stock[DEFAULT_BITMAP] = AddStock(std::move(bitmap));
}

HGDIOBJ CreatePen(int style, int width, COLORREF color) {
  auto o = Make(OBJ_PEN);
  o->pen = {style, width < 0 ? -width : width, color};
  return Add(std::move(o));
}

HGDIOBJ CreateBrushIndirect(const LogBrush& brush) {
  auto o = Make(OBJ_BRUSH);
  o->brush = brush;
  return Add(std::move(o));
}

HGDIOBJ CreateSolidBrush(COLORREF color) {
  LogBrush b;
  b.color = color;
  return CreateBrushIndirect(b);
}

// The pixels are copied into the brush, so the bitmap may be deleted afterwards.
HGDIOBJ CreatePatternBrush(HGDIOBJ bitmap) {
  GdiObject* bm = FindObject(bitmap, OBJ_BITMAP);
  if (bm == nullptr) return 0;
  LogBrush b;
  b.style = BS_PATTERN;
  // A bitmap smaller than 8 x 8 is repeated by the remainder: at width 3, x = 7 reads column 1. A
  // set bit means white after reduction to monochrome.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (MonoOf(bm->bitmap->Get(x % std::max(bm->bitmap->Width(), 1), y % std::max(bm->bitmap->Height(), 1))) ==
          kWhite)
        b.pattern[y] = static_cast<std::uint8_t>(b.pattern[y] | 0x80 >> x);
  return CreateBrushIndirect(b);
}

HGDIOBJ CreateFontIndirect(const LogFont& font) {
  auto o = Make(OBJ_FONT);
  o->font = font;
  return Add(std::move(o));
}

HGDIOBJ CreateBitmap(int width, int height, bool mono) {
  if (width <= 0 || height <= 0) return 0;
  auto o = Make(OBJ_BITMAP);
  o->bitmap = std::make_unique<Canvas>(width, height, mono);
  return Add(std::move(o));
}

HGDIOBJ CreateBitmapFromBits(int width, int height, const std::uint8_t* bits) {
  HGDIOBJ h = CreateBitmap(width, height, true);
  // Without bits the caller still gets a bitmap, with the pixels Canvas gave it.
  if (h == 0 || bits == nullptr) return h;
  Canvas& c = *FindObject(h)->bitmap;
  // A width of 17 needs (17 + 15) / 16 * 2 = 4 bytes. No size is passed in, so bits must hold
  // height times this many bytes.
  int row_bytes = (width + 15) / 16 * 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      c.Set(x, y, (bits[y * row_bytes + x / 8] & (0x80 >> (x % 8))) != 0 ? kWhite : kBlack);
  return h;
}

HGDIOBJ CreateRegion(Region region) {
  auto o = Make(OBJ_REGION);
  o->region = std::move(region);
  return Add(std::move(o));
}

HGDIOBJ CreatePalette(const std::vector<PaletteEntry>& entries) {
  if (entries.empty()) return 0;
  auto o = Make(OBJ_PAL);
  o->palette = entries;
  return Add(std::move(o));
}

bool AnimatePalette(HGDIOBJ palette, int start, const std::vector<PaletteEntry>& entries) {
  GdiObject* p = FindObject(palette, OBJ_PAL);
  // All or nothing: 10 entries from index 250 do not fit a palette of 256, and none is copied. The
  // test for a negative start has to precede the sum, which is unsigned.
  if (p == nullptr || p->stock || start < 0 || start + entries.size() > p->palette.size()) return false;
  std::copy(entries.begin(), entries.end(), p->palette.begin() + start);
  return true;
}

HGDIOBJ GetStockObject(StockObject which) { return which >= 0 && which < StockCount ? g.stock[which] : 0; }

bool DeleteObject(HGDIOBJ object) {
  auto it = g.objects.find(object);
  if (it == g.objects.end() || it->second->stock || it->second->selected > 0) return false;
  // Reads the kind while the object still exists; the erase below destroys it.
  --g.live[it->second->kind];
  g.objects.erase(it);
  return true;
}

// The pointer stays good while other objects come and go, and ends with DeleteObject of this one
// or with gdiobj_Init.
GdiObject* FindObject(HGDIOBJ object) {
  auto it = g.objects.find(object);
  return it == g.objects.end() ? nullptr : it->second.get();
}

GdiObject* FindObject(HGDIOBJ object, GdiKind kind) {
  GdiObject* o = FindObject(object);
  return o != nullptr && o->kind == kind ? o : nullptr;
}

bool GetObject(HGDIOBJ bitmap, BITMAP& info) {
  GdiObject* o = FindObject(bitmap, OBJ_BITMAP);
  if (o == nullptr) return false;
  info.bmWidth = o->bitmap->Width();
  info.bmHeight = o->bitmap->Height();
  info.bmPlanes = 1;
  info.bmBitsPixel = o->bitmap->Mono() ? 1 : DisplayBitsPixel;
  return true;
}

bool UnrealizeObject(HGDIOBJ object) { return FindObject(object) != nullptr; }

HGDIOBJ CreateRectRgn(int left, int top, int right, int bottom) {
  return CreateRegion(Region::Rect(left, top, right, bottom));
}

HGDIOBJ CreateEllipticRgn(int left, int top, int right, int bottom) {
  return CreateRegion(Region::Ellipse(left, top, right, bottom));
}

HGDIOBJ CreateRoundRectRgn(int left, int top, int right, int bottom, int corner_w, int corner_h) {
  return CreateRegion(Region::RoundRect(left, top, right, bottom, corner_w, corner_h));
}

RegionKind CombineRgn(HGDIOBJ dest, HGDIOBJ a, HGDIOBJ b, RegionOp op) {
  GdiObject* d = FindObject(dest, OBJ_REGION);
  GdiObject* ra = FindObject(a, OBJ_REGION);
  // A copy ignores b, so its handle need not be valid; using ra keeps the check below simple.
  GdiObject* rb = op == RGN_COPY ? ra : FindObject(b, OBJ_REGION);
  if (d == nullptr || ra == nullptr || rb == nullptr) return ERROR_REGION;
  // Combine builds a new region before the assignment, so dest may also be one of the sources.
  d->region = Region::Combine(ra->region, rb->region, op);
  return d->region.Kind();
}

bool PtInRegion(HGDIOBJ region, int x, int y) {
  GdiObject* r = FindObject(region, OBJ_REGION);
  return r != nullptr && r->region.Contains(x, y);
}

RegionKind GetRgnBox(HGDIOBJ region, WinRect& box) {
  GdiObject* r = FindObject(region, OBJ_REGION);
  if (r == nullptr) return ERROR_REGION;
  box = r->region.Box();
  return r->region.Kind();
}

RegionKind OffsetRgn(HGDIOBJ region, int dx, int dy) {
  GdiObject* r = FindObject(region, OBJ_REGION);
  if (r == nullptr) return ERROR_REGION;
  r->region.Offset(dx, dy);
  return r->region.Kind();
}

int LiveObjects(GdiKind kind) { return kind > 0 && kind < GdiKindCount ? g.live[kind] : 0; }

// Unknown handles are ignored. Each raise needs a matching drop, or DeleteObject keeps refusing
// the object.
void SelectCount(HGDIOBJ object, int delta) {
  if (GdiObject* o = FindObject(object)) o->selected += delta;
}

}  // namespace qur
