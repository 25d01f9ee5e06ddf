// illustrator/picture/tools.h
// The drawing tools: pens for lines and outlines, brushes for fills and text pens for text, each owning
// its colours and naming its look by indices; the tables of user patterns and user faces that brushes
// and text pens refer to, and the default text size of new text pens.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/colours.h"

namespace qur {

// Brush styles 20..29 take a user pattern; faces 11..20 a user face name.
inline constexpr int FirstUserPattern = 20;
inline constexpr int LastUserPattern = 29;
inline constexpr int FirstUserFace = 11;
inline constexpr int LastUserFace = 20;
inline constexpr int BuiltinPatternCount = 17;  // styles 3..19
// The names of the built-in pattern bitmaps, style 3 first.
extern const char* const PatternNames[BuiltinPatternCount];

// Text pen flags
inline constexpr std::uint8_t tfBold = 2;
inline constexpr std::uint8_t tfItalic = 4;
inline constexpr std::uint8_t tfStrikeOut = 8;
inline constexpr std::uint8_t tfUnderline = 16;

// A registered bitmap resource: by name, by 16-bit id, or nothing.
struct ResourceName {
  bool is_id = false;
  std::uint16_t id = 0;
  std::string name;
  bool Empty() const { return is_id ? id == 0 : name.empty(); }
};

// In a record: flag 1 and the 16-bit id, or flag 0 and the name; nothing is stored as the id 0.
void StoreResourceName(TStream& s, const ResourceName& name);
ResourceName LoadResourceName(TStream& s);

class TPen : public TObject {
 public:
  std::int16_t Width = 0;
  std::unique_ptr<TColor> Color;
  std::uint8_t Style = 1;
  std::uint8_t RasterOp = 1;
  std::uint8_t BkMode = 1;

  TPen() : TPen(nullptr) {}
  explicit TPen(const TColor* color);  // a clone of the colour, black for nil
  explicit TPen(TStream& s);

  virtual void SetAll(const TColor* color, int style, int width, int raster_op, int bk_mode);
  virtual TPen* Clone() const;
  virtual void SetColor(const TColor* color);  // keeps a clone; nil is ignored
  virtual void Store(TStream& s);
};

class TBrush : public TObject {
 public:
  std::unique_ptr<TColor> Color;
  std::uint8_t Style = 1;

  TBrush() : TBrush(nullptr) {}
  explicit TBrush(const TColor* color);  // a clone of the colour, white for nil
  explicit TBrush(TStream& s);

  virtual TBrush* Clone() const;
  virtual void SetAll(const TColor* color, int style);
  virtual void SetColor(const TColor* color);
  virtual void Store(TStream& s);
};

class TTextPen : public TObject {
 public:
  std::unique_ptr<TColor> TextColor;
  std::unique_ptr<TColor> BackColor;
  std::uint8_t Flags = 0;
  std::int16_t Size = 0;
  std::uint8_t Face = 1;
  std::uint8_t RasterOp = 1;
  std::uint8_t Transparent = 1;
  std::uint8_t Changed = 1;

  TTextPen() : TTextPen(nullptr, nullptr) {}
  TTextPen(const TColor* text_color, const TColor* back_color);  // black on white for nil
  explicit TTextPen(TStream& s);

  virtual TTextPen* Clone() const;
  virtual void SetAll(const TColor* text_color, const TColor* back_color, int flags, int size, int face, int raster_op,
                      int transparent);
  virtual void ClearChanged() { Changed = 0; }
  virtual void SetFlags(int flags);
  virtual void SetColor(const TColor* color);
  virtual void SetTextSize(int size);
  virtual void SetFace(int face);
  virtual void SetBackColor(const TColor* color);
  virtual void Store(TStream& s);
};

// Tables
// Styles outside 20..29 and faces outside 11..20 are ignored; an empty name or id 0 empties the entry.
void RegisterUserPattern(int style, const ResourceName& pattern);
const ResourceName& UserPattern(int style);
void RegisterFaceName(int face, std::string_view name);
const std::string& UserFaceName(int face);  // empty when none
void SetDefaultTextSize(int size);
int DefaultTextSize();

void tools_Init();

}  // namespace qur
