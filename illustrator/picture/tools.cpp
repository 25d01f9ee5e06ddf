// illustrator/picture/tools.cpp
#include "illustrator/picture/tools.h"

#include "illustrator/picture/picstream.h"

namespace qur {

// Implements the drawing tools and the tables they refer to by number. Each tool owns clones of
// the colours it is given, so tools never share a colour object. Store writes the fields in
// exactly the order the stream constructor reads them, after a record length that loading skips.
// Brushes with a user pattern and text pens with a user face also carry the table entry in their
// record, and loading one registers that entry for the whole program. tools_Init empties the
// tables and resets the default text size.
const char* const PatternNames[BuiltinPatternCount] = {
    "ten",      "fifteen",  "thirty",   "fifty", "seventy",   "eighty5", "horizontal", "thinHorz", "Vertical",
    "ThinVert", "Diagonal", "ThinDiag", "Hatch", "ThinHatch", "Pebble",  "ThinPebble", "Brick"};

namespace {

// Entries are indexed by distance from the first user number: pattern style 20 is slot 0 and style
// 29 is slot 9.
struct State {
  ResourceName patterns[LastUserPattern - FirstUserPattern + 1];
  std::string faces[LastUserFace - FirstUserFace + 1];
  int default_text_size = 0;
};
State g;

// The lookups return references, so a number out of range needs an empty value that outlives the
// call.
const ResourceName NoPattern;
const std::string NoFace;

// A colour a tool cannot do without: the stream's one, or the fallback when the record held none.
std::unique_ptr<TColor> LoadColor(TStream& s, int fallback_named) {
  TColor* c = s.GetAs<TColor>();
  s.Require(c);
  // The fallback keeps the colour pointer non-null even when the read failed, so the tool can
  // still be cloned or stored.
  return std::unique_ptr<TColor>(c != nullptr ? c : new TRGBColor(fallback_named));
}

std::unique_ptr<TColor> CloneOr(const TColor* color, int fallback_named) {
  return std::unique_ptr<TColor>(color != nullptr ? color->Clone() : new TRGBColor(fallback_named));
}

void KeepClone(std::unique_ptr<TColor>& held, const TColor* color) {
  // Null leaves the held colour in place, so a tool never loses its colour this way. The clone is
  // made before the old colour is freed, so passing the held colour itself also works.
  if (color != nullptr) held.reset(color->Clone());
}

bool IsUserPattern(int style) { return style >= FirstUserPattern && style <= LastUserPattern; }
bool IsUserFace(int face) { return face >= FirstUserFace && face <= LastUserFace; }

constexpr int Black = 0;
constexpr int White = 1;

}  // namespace

void tools_Init() { g = State{}; }

void RegisterUserPattern(int style, const ResourceName& pattern) {
  if (!IsUserPattern(style)) return;
  // Every form of empty is stored as the plain default, so an id of 0 with a leftover name does
  // not survive in the table.
  g.patterns[style - FirstUserPattern] = pattern.Empty() ? ResourceName{} : pattern;
}

// The reference points into the table, so registering the style again or calling tools_Init
// changes what it shows.
const ResourceName& UserPattern(int style) {
  return IsUserPattern(style) ? g.patterns[style - FirstUserPattern] : NoPattern;
}

void RegisterFaceName(int face, std::string_view name) {
  if (IsUserFace(face)) g.faces[face - FirstUserFace] = name;
}

const std::string& UserFaceName(int face) { return IsUserFace(face) ? g.faces[face - FirstUserFace] : NoFace; }

// Text pens copy this value when constructed, so existing pens keep their size.
void SetDefaultTextSize(int size) { g.default_text_size = size; }

int DefaultTextSize() { return g.default_text_size; }

void StoreResourceName(TStream& s, const ResourceName& name) {
  // An id wins over a name when both are set.
  bool by_id = name.is_id || name.name.empty();
  s.WriteU8(by_id ? 1 : 0);
  if (by_id)
    s.WriteU16(name.id);
  else
    s.WriteStr(name.name);
}

// An empty name comes back as id 0 rather than in its original form; Empty() is true for both.
ResourceName LoadResourceName(TStream& s) {
  ResourceName name;
  name.is_id = s.ReadU8() != 0;
  if (name.is_id)
    name.id = s.ReadU16();
  else
    name.name = s.ReadStr();
  return name;
}

// TPen
TPen::TPen(const TColor* color) : Color(CloneOr(color, Black)) {}

TPen::TPen(TStream& s) {
  SkipRecordLength(s);
  Color = LoadColor(s, Black);
  Style = s.ReadU8();
  Width = s.ReadI16();
  RasterOp = s.ReadU8();
  BkMode = s.ReadU8();
}

// Numbers are cut to their field widths, so a style of 257 becomes 1. A null colour keeps the
// present one.
void TPen::SetAll(const TColor* color, int style, int width, int raster_op, int bk_mode) {
  KeepClone(Color, color);
  Style = static_cast<std::uint8_t>(style);
  Width = static_cast<std::int16_t>(width);
  RasterOp = static_cast<std::uint8_t>(raster_op);
  BkMode = static_cast<std::uint8_t>(bk_mode);
}

TPen* TPen::Clone() const {
  auto* p = new TPen(Color.get());
  p->SetAll(Color.get(), Style, Width, RasterOp, BkMode);
  return p;
}

void TPen::SetColor(const TColor* color) { KeepClone(Color, color); }

void TPen::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.Put(Color.get());
  s.WriteU8(Style);
  s.WriteI16(Width);
  s.WriteU8(RasterOp);
  s.WriteU8(BkMode);
}

// TBrush
TBrush::TBrush(const TColor* color) : Color(CloneOr(color, White)) {}

TBrush::TBrush(TStream& s) {
  SkipRecordLength(s);
  Color = LoadColor(s, White);
  Style = s.ReadU8();
  // Uses the same test as Store, because only these styles have a pattern following in the record.
  if (!IsUserPattern(Style)) return;
  ResourceName pattern = LoadResourceName(s);
  // The table is shared by all brushes, so a failed read must not replace an entry. A successful
  // one changes the pattern of every brush with this style.
  if (s.Status == stOk) RegisterUserPattern(Style, pattern);
}

TBrush* TBrush::Clone() const {
  auto* b = new TBrush(Color.get());
  b->Style = Style;
  return b;
}

void TBrush::SetAll(const TColor* color, int style) {
  KeepClone(Color, color);
  Style = static_cast<std::uint8_t>(style);
}

void TBrush::SetColor(const TColor* color) { KeepClone(Color, color); }

void TBrush::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.Put(Color.get());
  s.WriteU8(Style);
  if (!IsUserPattern(Style)) return;
  StoreResourceName(s, UserPattern(Style));
}

// TTextPen
TTextPen::TTextPen(const TColor* text_color, const TColor* back_color)
    : TextColor(CloneOr(text_color, Black)),
      BackColor(CloneOr(back_color, White)),
      Size(static_cast<std::int16_t>(g.default_text_size)) {}

TTextPen::TTextPen(TStream& s) {
  SkipRecordLength(s);
  TextColor = LoadColor(s, Black);
  BackColor = LoadColor(s, White);
  Flags = s.ReadU8();
  Size = s.ReadI16();
  Face = s.ReadU8();
  // The face name sits between the face and the raster op, and only for faces 11 to 20; Store
  // applies the same condition.
  if (IsUserFace(Face)) {
    std::string name = s.ReadStr();
    if (s.Status == stOk) RegisterFaceName(Face, name);
  }
  RasterOp = s.ReadU8();
  Transparent = s.ReadU8();
  // The mark is not part of the record. A loaded pen starts as changed, so a text owning it is
  // measured anew.
  Changed = 1;
}

TTextPen* TTextPen::Clone() const {
  auto* t = new TTextPen(TextColor.get(), BackColor.get());
  // SetAll also marks the copy as changed, even if this pen's mark was already cleared.
  t->SetAll(TextColor.get(), BackColor.get(), Flags, Size, Face, RasterOp, Transparent);
  return t;
}

void TTextPen::SetAll(const TColor* text_color, const TColor* back_color, int flags, int size, int face, int raster_op,
                      int transparent) {
  KeepClone(TextColor, text_color);
  KeepClone(BackColor, back_color);
  Flags = static_cast<std::uint8_t>(flags);
  Size = static_cast<std::int16_t>(size);
  Face = static_cast<std::uint8_t>(face);
  RasterOp = static_cast<std::uint8_t>(raster_op);
  Transparent = static_cast<std::uint8_t>(transparent);
  Changed = 1;
}

void TTextPen::SetFlags(int flags) {
  Flags = static_cast<std::uint8_t>(flags);
  Changed = 1;
}

// Leaves Changed alone, because a colour does not affect the measured extent, while flags, size
// and face do.
void TTextPen::SetColor(const TColor* color) { KeepClone(TextColor, color); }

void TTextPen::SetTextSize(int size) {
  Size = Coord(size);
  Changed = 1;
}

void TTextPen::SetFace(int face) {
  Face = static_cast<std::uint8_t>(face);
  Changed = 1;
}

void TTextPen::SetBackColor(const TColor* color) { KeepClone(BackColor, color); }

void TTextPen::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.Put(TextColor.get());
  s.Put(BackColor.get());
  s.WriteU8(Flags);
  s.WriteI16(Size);
  s.WriteU8(Face);
  if (IsUserFace(Face)) s.WriteStr(UserFaceName(Face));
  s.WriteU8(RasterOp);
  s.WriteU8(Transparent);
}

}  // namespace qur
