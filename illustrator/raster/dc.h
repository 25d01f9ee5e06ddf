// illustrator/raster/dc.h
// Device contexts: what drawing goes through. The interface holds the mapping mode with window and
// viewport origins and extents, the current position, the selected objects, the raster operation,
// background mode and colour, text colour, brush origin and clip region. The raster context draws on
// a canvas (none for an information context, which only measures); the recording context also logs
// every call in logical units, for tests.
// Logical to device: viewport origin + R((v - window origin) * viewport extent * 10 div window
// extent), R rounding tenths half away from zero, the rounding of the picture library's mappings.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "illustrator/raster/canvas.h"
#include "illustrator/raster/gdiobj.h"
#include "illustrator/raster/region.h"

namespace qur {

inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Line raster operations: the result of pen P on destination D is bit ((P << 1) | D) of code - 1.
enum Rop2 {
  R2_BLACK = 1,
  R2_NOTMERGEPEN,
  R2_MASKNOTPEN,
  R2_NOTCOPYPEN,
  R2_MASKPENNOT,
  R2_NOT,
  R2_XORPEN,
  R2_NOTMASKPEN,
  R2_MASKPEN,
  R2_NOTXORPEN,
  R2_NOP,
  R2_MERGENOTPEN,
  R2_COPYPEN,
  R2_MERGEPENNOT,
  R2_MERGEPEN,
  R2_WHITE
};
// Blit raster operations: bits 16..23 hold the result of pattern P, source S and destination D as
// bit ((P << 2) | (S << 1) | D).
using Rop3 = std::uint32_t;
inline constexpr Rop3 SRCCOPY = 0x00CC0020;
inline constexpr Rop3 SRCPAINT = 0x00EE0086;
inline constexpr Rop3 SRCAND = 0x008800C6;
inline constexpr Rop3 SRCINVERT = 0x00660046;
inline constexpr Rop3 NOTSRCERASE = 0x001100A6;
inline constexpr Rop3 DSTINVERT = 0x00550009;
inline constexpr Rop3 PATCOPY = 0x00F00021;
inline constexpr Rop3 PATINVERT = 0x005A0049;
inline constexpr Rop3 BLACKNESS = 0x00000042;
inline constexpr Rop3 WHITENESS = 0x00FF0062;
inline constexpr Rop3 DSan = 0x00770000;
inline constexpr Rop3 DSxn = 0x00990000;

COLORREF ApplyRop2(int rop, COLORREF pen, COLORREF dest);
COLORREF ApplyRop3(Rop3 rop, COLORREF pattern, COLORREF source, COLORREF dest);

enum DeviceCap { HORZRES, VERTRES, HORZSIZE, VERTSIZE, BITSPIXEL };

struct TextMetrics {
  int tmHeight = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
};

class DeviceContext {
 public:
  virtual ~DeviceContext();

  // Mapping
  virtual int SetMapMode(int mode) = 0;
  virtual int GetMapMode() const = 0;
  virtual WinPoint SetWindowOrg(int x, int y) = 0;
  virtual WinPoint SetWindowExt(int x, int y) = 0;
  virtual WinPoint SetViewportOrg(int x, int y) = 0;
  virtual WinPoint SetViewportExt(int x, int y) = 0;
  virtual WinPoint GetViewportOrg() const = 0;
  virtual void LPtoDP(WinPoint* points, int count) const = 0;
  virtual void DPtoLP(WinPoint* points, int count) const = 0;

  // Attributes and objects
  virtual int SetROP2(int rop) = 0;
  virtual int GetROP2() const = 0;
  virtual int SetBkMode(int mode) = 0;
  virtual COLORREF SetBkColor(COLORREF color) = 0;
  virtual COLORREF SetTextColor(COLORREF color) = 0;
  virtual WinPoint SetBrushOrg(int x, int y) = 0;    // device pixels
  virtual HGDIOBJ SelectObject(HGDIOBJ object) = 0;  // the previous object of its kind, 0 on failure
  virtual HGDIOBJ SelectPalette(HGDIOBJ palette, bool background) = 0;
  virtual int RealizePalette() = 0;
  virtual int GetDeviceCaps(DeviceCap cap) const = 0;
  virtual Canvas* Surface() = 0;  // nil for an information context

  // Drawing, in logical units
  virtual WinPoint MoveTo(int x, int y) = 0;
  virtual bool LineTo(int x, int y) = 0;  // the end point is not drawn
  virtual bool Rectangle(int left, int top, int right, int bottom) = 0;
  virtual bool Ellipse(int left, int top, int right, int bottom) = 0;
  virtual bool RoundRect(int left, int top, int right, int bottom, int corner_w, int corner_h) = 0;
  virtual COLORREF SetPixel(int x, int y, COLORREF color) = 0;
  virtual COLORREF GetPixel(int x, int y) = 0;
  virtual bool PatBlt(int x, int y, int w, int h, Rop3 rop) = 0;
  // A negative extent mirrors; pixels are taken nearest neighbour.
  virtual bool StretchBlt(int x, int y, int w, int h, DeviceContext* source, int sx, int sy, int sw, int sh,
                          Rop3 rop) = 0;
  virtual void InvertRect(const WinRect& rect) = 0;
  virtual bool TabbedTextOut(int x, int y, std::string_view text, int tab_origin) = 0;
  virtual WinPoint GetTabbedTextExtent(std::string_view text) = 0;  // width and height, logical
  virtual TextMetrics GetTextMetrics() = 0;

  // Regions and clipping; a clip region is in device pixels, the others in logical units.
  virtual RegionKind SelectClipRgn(HGDIOBJ region) = 0;  // 0 removes the clip region
  virtual RegionKind ExcludeClipRect(int left, int top, int right, int bottom) = 0;
  virtual RegionKind IntersectClipRect(int left, int top, int right, int bottom) = 0;
  virtual RegionKind GetClipBox(WinRect& box) = 0;
  virtual bool FillRgn(HGDIOBJ region, HGDIOBJ brush) = 0;
  virtual bool FrameRgn(HGDIOBJ region, HGDIOBJ brush, int w, int h) = 0;
  virtual bool InvertRgn(HGDIOBJ region) = 0;
};

// Contexts; DeleteDC frees one, and gives back what it held selected.
DeviceContext* CreateDisplayDC();                      // an off-screen canvas of the display's size
DeviceContext* CreateIC();                             // measures only
DeviceContext* CreateCompatibleDC(DeviceContext* dc);  // a memory context holding a 1 x 1 bitmap
DeviceContext* CreateCanvasDC(Canvas* canvas);         // draws on a canvas that stays the caller's
// As a raster context, and every call logged in logical units.
DeviceContext* CreateRecordingDC(Canvas* canvas, std::vector<std::string>* log);
bool DeleteDC(DeviceContext* dc);
int LiveDCs();

void dc_Init();

}  // namespace qur
