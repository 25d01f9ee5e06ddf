// illustrator/picture/colours.cpp
#include "illustrator/picture/colours.h"

#include "illustrator/picture/picstream.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {
namespace {

// Turns each kind of colour into a ready colour reference and packs a collection of them into a
// logical palette block. The setters a kind supports leave ColorRef up to date, so drawing code
// can read that one field whatever the kind. System colours take theirs from the shared table in
// g, which stays black until RefreshSysColors has filled it. A palette marks itself Dirty when its
// items change and builds its block again when the block is next asked for. Stored records begin
// with a length, which the reading constructors skip.
struct Rgb {
  std::int16_t r, g, b;
};
// The order follows the list beside NamedColorCount: index 2 is red and index 5 is cyan. An index
// is just a position here, so reordering the table changes what existing indexes mean.
constexpr Rgb NamedColors[NamedColorCount] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                              {0, 0, 255}, {0, 255, 255},   {255, 0, 255}, {255, 255, 0}};

struct State {
  COLORREF sys_colors[SysColorCount] = {};
};
State g;

Rgb Named(int index) { return index >= 0 && index < NamedColorCount ? NamedColors[index] : NamedColors[0]; }

}  // namespace

// Sets the whole table to 0, so a system colour made before the first RefreshSysColors comes out
// black.
void colours_Init() { g = State{}; }

// Colours that already exist keep their old ColorRef; each TSysColor needs its own Refresh
// afterwards to take the new value.
void RefreshSysColors() {
  for (int i = 0; i < SysColorCount; ++i) g.sys_colors[i] = GetSysColor(i);
}

COLORREF CachedSysColor(int index) { return index >= 0 && index < SysColorCount ? g.sys_colors[index] : 0; }

// TColor: every setter does nothing unless the kind has what it sets.
void TColor::SetSysIndex(int) {}
void TColor::SetCMY(int, int, int) {}
void TColor::SetPaletteIndex(int) {}
void TColor::SetNamed(int) {}
void TColor::SetRGB(int, int, int) {}
// Writes only the length. A derived Store calls this first, then writes its fields in the order
// its reading constructor takes them.
void TColor::Store(TStream& s) { WriteRecordLength(s, this); }

// TRGBColor
TRGBColor::TRGBColor(int named) {
  Rgb c = Named(named);
  Red = c.r;
  Green = c.g;
  Blue = c.b;
  Update();
}

TRGBColor::TRGBColor(int r, int g, int b) {
  Red = static_cast<std::int16_t>(r);
  Green = static_cast<std::int16_t>(g);
  Blue = static_cast<std::int16_t>(b);
  Update();
}

TRGBColor::TRGBColor(TStream& s) {
  SkipRecordLength(s);
  Red = s.ReadI16();
  Green = s.ReadI16();
  Blue = s.ReadI16();
  Flags = s.ReadU8();
  Update();
}

TRGBColor* TRGBColor::Clone() const {
  auto* c = new TRGBColor();
  c->Red = Red;
  c->Green = Green;
  c->Blue = Blue;
  c->Flags = Flags;
  c->ColorRef = ColorRef;
  return c;
}

// Each component is the complement of red, green or blue: (0, 255, 255) becomes (255, 0, 0), which
// is red.
void TRGBColor::SetCMY(int c, int m, int y) { SetRGB(255 - c, 255 - m, 255 - y); }

void TRGBColor::SetNamed(int index) {
  Rgb c = Named(index);
  SetRGB(c.r, c.g, c.b);
}

void TRGBColor::SetRGB(int r, int g, int b) {
  Red = static_cast<std::int16_t>(r);
  Green = static_cast<std::int16_t>(g);
  Blue = static_cast<std::int16_t>(b);
  Update();
}

void TRGBColor::Store(TStream& s) {
  TColor::Store(s);
  s.WriteI16(Red);
  s.WriteI16(Green);
  s.WriteI16(Blue);
  s.WriteU8(Flags);
}

// Flags goes in the top byte, above blue, green and red: 255, 128, 0 with Flags 1 gives
// 0x010080FF. This has to run after a change to any of the four fields, or ColorRef goes stale.
void TRGBColor::Update() { ColorRef = RGB(Red, Green, Blue) | static_cast<COLORREF>(Flags) << 24; }

void TRGBColor::SetRed(int v) {
  Red = static_cast<std::int16_t>(v);
  Update();
}
void TRGBColor::SetGreen(int v) {
  Green = static_cast<std::int16_t>(v);
  Update();
}
void TRGBColor::SetBlue(int v) {
  Blue = static_cast<std::int16_t>(v);
  Update();
}
void TRGBColor::SetCyan(int v) { SetRed(255 - v); }
void TRGBColor::SetMagenta(int v) { SetGreen(255 - v); }
void TRGBColor::SetYellow(int v) { SetBlue(255 - v); }
void TRGBColor::SetFlags(int v) {
  Flags = static_cast<std::uint8_t>(v);
  Update();
}

// TPaletteIndexColor
TPaletteIndexColor::TPaletteIndexColor(int index) { SetPaletteIndex(index); }

TPaletteIndexColor::TPaletteIndexColor(TStream& s) {
  SkipRecordLength(s);
  SetPaletteIndex(s.ReadU16());
}

TPaletteIndexColor* TPaletteIndexColor::Clone() const { return new TPaletteIndexColor(GetIndex()); }

// The index has no field of its own. GetIndex takes it back from the low 16 bits of ColorRef, and
// Clone and Store depend on that.
void TPaletteIndexColor::SetPaletteIndex(int index) { ColorRef = PaletteIndex(index); }

void TPaletteIndexColor::Store(TStream& s) {
  TColor::Store(s);
  s.WriteU16(static_cast<std::uint16_t>(GetIndex()));
}

// TSysColor
TSysColor::TSysColor(int index) { SetSysIndex(index); }

TSysColor::TSysColor(TStream& s) {
  SkipRecordLength(s);
  SetSysIndex(s.ReadU8());
}

TSysColor* TSysColor::Clone() const { return new TSysColor(SysIndex); }

void TSysColor::SetSysIndex(int index) {
  SysIndex = static_cast<std::uint8_t>(index);
  Refresh();
}

void TSysColor::Store(TStream& s) {
  TColor::Store(s);
  // Only the index is stored, so a colour read back takes whatever the cache holds for it at that
  // time.
  s.WriteU8(SysIndex);
}

void TSysColor::Refresh() { ColorRef = CachedSysColor(SysIndex); }

// TColorPalette
TColorPalette::TColorPalette(int limit, int delta) : TCollection(limit, delta) {}

TColorPalette::TColorPalette(TStream& s) : TCollection(0, 0) {
  SkipRecordLength(s);
  // Loading is done here, not in the base constructor, because virtual calls reach this class's
  // GetItem only once the base part is complete.
  LoadItems(s);
  if (s.Status == stOk) Rebuild();  // otherwise Get discards the palette
}

TObject* TColorPalette::GetItem(TStream& s) {
  TColor* c = s.GetAs<TColor>();
  s.Require(c);
  return c;
}

void TColorPalette::FreeItem(TObject* item) {
  Dirty = true;
  TCollection::FreeItem(item);
}

void TColorPalette::Insert(TObject* item) {
  Dirty = true;
  TCollection::Insert(item);
}

TColorPalette* TColorPalette::Clone() {
  auto* p = new TColorPalette(Limit(), Delta());
  p->Assign(this);
  return p;
}

void TColorPalette::SetEntryFlag(int index) {
  // Only explicit RGB colours carry Flags; for other kinds the entry stays as it is, though the
  // block is still marked for rebuilding.
  if (auto* c = dynamic_cast<TRGBColor*>(ColorAt(index))) c->SetFlags(1);
  Dirty = true;
}

void TColorPalette::ClearEntryFlag(int index) {
  if (auto* c = dynamic_cast<TRGBColor*>(ColorAt(index))) c->SetFlags(0);
  Dirty = true;
}

// A new, empty palette is not Dirty and gives null. Changing a colour through ColorAt does not set
// Dirty, so such a change needs a Rebuild to reach the block.
const std::uint8_t* TColorPalette::GetLogPalette() {
  if (Dirty) Rebuild();
  return LogPalette.empty() ? nullptr : LogPalette.data();
}

void TColorPalette::Rebuild() {
  // The header takes 4 bytes, then come the entries, and the last 4 bytes stay 0. Two colours give
  // 16 bytes, with entries in bytes 4 to 11.
  LogPaletteSize = 4 * static_cast<std::uint32_t>(Count()) + 8;
  LogPalette.assign(LogPaletteSize, 0);
  LogPalette[0] = 0x00;  // version 0x300
  LogPalette[1] = 0x03;
  // The count is stored low byte first: 300 becomes 0x2C, 0x01.
  LogPalette[2] = static_cast<std::uint8_t>(Count());
  LogPalette[3] = static_cast<std::uint8_t>(Count() >> 8);
  std::vector<std::uint8_t> entries = PaletteEntries();
  std::copy(entries.begin(), entries.end(), LogPalette.begin() + 4);
  Dirty = false;
}

void TColorPalette::Store(TStream& s) {
  WriteRecordLength(s, this);
  TCollection::Store(s);
}

void TColorPalette::Assign(TColorPalette* source) {
  if (source == nullptr || source == this) return;
  FreeAll();
  Dirty = true;
  SetLimit(source->Limit());
  for (int i = 0; i < source->Count(); ++i)
    if (TColor* c = source->ColorAt(i)) Insert(c->Clone());
  Rebuild();
}

// Every colour kind gives the bytes of its colour reference, so system and palette-index colours
// contribute what they stand for.
std::vector<std::uint8_t> TColorPalette::PaletteEntries() {
  // A null item keeps its four zero bytes, so entry i still belongs to item i.
  std::vector<std::uint8_t> entries(4 * static_cast<std::size_t>(Count()), 0);
  for (int i = 0; i < Count(); ++i) {
    if (ColorAt(i) == nullptr) continue;
    COLORREF c = ColorAt(i)->ColorRef;
    entries[4 * i] = static_cast<std::uint8_t>(GetRValue(c));
    entries[4 * i + 1] = static_cast<std::uint8_t>(GetGValue(c));
    entries[4 * i + 2] = static_cast<std::uint8_t>(GetBValue(c));
  }
  return entries;
}

}  // namespace qur
