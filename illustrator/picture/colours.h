// illustrator/picture/colours.h
// Colour objects: an explicit red-green-blue colour, a palette index and a system colour, each with a
// colour reference ready for drawing; the cache of system colours; and the palette, a collection of
// colours that builds a logical palette block.
#pragma once
#include <cstdint>
#include <vector>

#include "illustrator/objects/tobject.h"
#include "illustrator/objects/tstream.h"
#include "illustrator/raster/rastertypes.h"

namespace qur {

inline constexpr int NamedColorCount = 8;  // black, white, red, green, blue, cyan, magenta, yellow

class TColor : public TObject {
 public:
  COLORREF ColorRef = 0;

  virtual TColor* Clone() const = 0;
  virtual void SetSysIndex(int index);
  virtual void SetCMY(int c, int m, int y);
  virtual void SetPaletteIndex(int index);
  virtual void SetNamed(int index);
  virtual void SetRGB(int r, int g, int b);
  virtual void Store(TStream& s);
};

class TRGBColor : public TColor {
 public:
  std::int16_t Red = 0;
  std::int16_t Green = 0;
  std::int16_t Blue = 0;
  std::uint8_t Flags = 0;

  TRGBColor() : TRGBColor(0) {}
  explicit TRGBColor(int named);  // an index outside the named colours gives black
  TRGBColor(int r, int g, int b);
  explicit TRGBColor(TStream& s);

  TRGBColor* Clone() const override;
  void SetCMY(int c, int m, int y) override;
  void SetNamed(int index) override;
  void SetRGB(int r, int g, int b) override;
  void Store(TStream& s) override;
  virtual int GetYellow() const { return 255 - Blue; }
  virtual int GetMagenta() const { return 255 - Green; }
  virtual int GetCyan() const { return 255 - Red; }
  virtual void Update();
  virtual void SetRed(int v);
  virtual void SetGreen(int v);
  virtual void SetBlue(int v);
  virtual void SetCyan(int v);
  virtual void SetMagenta(int v);
  virtual void SetYellow(int v);
  virtual void SetFlags(int v);
};

class TPaletteIndexColor : public TColor {
 public:
  TPaletteIndexColor() : TPaletteIndexColor(0) {}
  explicit TPaletteIndexColor(int index);
  explicit TPaletteIndexColor(TStream& s);

  TPaletteIndexColor* Clone() const override;
  void SetPaletteIndex(int index) override;
  void Store(TStream& s) override;
  virtual int GetIndex() const { return static_cast<int>(ColorRef & 0xFFFF); }
};

class TSysColor : public TColor {
 public:
  std::uint8_t SysIndex = 0;

  TSysColor() : TSysColor(0) {}
  explicit TSysColor(int index);  // outside the system colours: black
  explicit TSysColor(TStream& s);

  TSysColor* Clone() const override;
  void SetSysIndex(int index) override;
  void Store(TStream& s) override;
  virtual int GetRed() const { return GetRValue(ColorRef); }
  virtual int GetGreen() const { return GetGValue(ColorRef); }
  virtual int GetBlue() const { return GetBValue(ColorRef); }
  virtual int GetYellow() const { return 255 - GetBlue(); }
  virtual int GetMagenta() const { return 255 - GetGreen(); }
  virtual int GetCyan() const { return 255 - GetRed(); }
  virtual void Refresh();  // takes the cached system colour
};

// The cache of system colours, read again from the system.
void RefreshSysColors();
COLORREF CachedSysColor(int index);  // black outside the table

class TColorPalette : public TCollection {
 public:
  std::vector<std::uint8_t> LogPalette;  // empty while there is no block
  std::uint32_t LogPaletteSize = 0;      // 4 bytes a colour + 8
  bool Dirty = false;

  TColorPalette() : TColorPalette(10, 10) {}
  TColorPalette(int limit, int delta);
  explicit TColorPalette(TStream& s);

  TColor* ColorAt(int index) { return static_cast<TColor*>(At(index)); }
  void FreeItem(TObject* item) override;
  void Insert(TObject* item) override;
  TObject* GetItem(TStream& s) override;  // only colours
  virtual TColorPalette* Clone();
  virtual void SetEntryFlag(int index);
  virtual void ClearEntryFlag(int index);
  virtual const std::uint8_t* GetLogPalette();  // rebuilt first when dirty
  virtual void Rebuild();
  virtual void Store(TStream& s);
  void Assign(TColorPalette* source);
  // One entry of 4 bytes per colour: red, green, blue, 0.
  std::vector<std::uint8_t> PaletteEntries();
};

void colours_Init();

}  // namespace qur
