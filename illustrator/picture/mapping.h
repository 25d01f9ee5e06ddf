// illustrator/picture/mapping.h
// Mappings from world coordinates to device pixels: the world box and its axis directions, the view
// shown, the device box it fills, the unit kind and factor, zoom, stretch and snapping grid; and the
// five standard views built from the display's metrics, which give each unit kind its size in pixels.
// Products are taken in 64 bits, so none overflows, and each quotient is rounded in tenths, half away
// from zero, so a stored picture maps to the same pixels wherever it is loaded; a divisor of 0 gives
// 0 (an empty box maps onto its corner), and a result beyond the 16-bit world ends the program.
#pragma once
#include <cstdint>
#include <memory>

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/geometry.h"

namespace qur {

// Unit kinds
inline constexpr int ukNone = 0;
inline constexpr int ukInch = 1;
inline constexpr int ukCentimetre = 2;
inline constexpr int ukPica = 3;
inline constexpr int ukPoint = 4;
inline constexpr int ukPixel = 5;

// (a * b + c div 2) div c, rounded alike for negative products; 0 for c = 0.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

class TMapping : public TObject {
 public:
  std::unique_ptr<TBoxObject> WorldBox;
  std::unique_ptr<TBoxObject> ViewBox;
  std::unique_ptr<TBoxObject> DeviceBox;
  std::uint8_t Kind = ukNone;
  std::int16_t Factor = 1;
  std::uint8_t Stretch = 1;
  std::unique_ptr<TGPoint> Zoom;
  std::unique_ptr<TGPoint> Grid;
  std::uint8_t Dirty = 0;

  TMapping();  // the default mapping: the pixel standard view
  TMapping(int kind, int factor);
  explicit TMapping(TStream& s);

  virtual TMapping* Clone();
  virtual void SetGrid(const TGPoint* point);
  virtual void SetWorld(const TBoxObject* box);
  virtual void SetView(const TBoxObject* box);
  virtual void SetStretch(int flag);
  virtual void SetZoom(int zx, int zy);
  virtual void SetUnits(int kind, int factor);
  virtual void Update();
  virtual void SetDeviceBox(const TBoxObject* box);
  virtual void SetViewExtent(int dy, int dx);
  virtual void MoveViewTo(const TGPoint* point);
  virtual void SnapToGrid(TGPoint* point);
  virtual std::int32_t PixelAspect();
  virtual void AdjustAspect(TBoxObject* box);
  virtual int YSign();
  virtual int XSign();
  virtual bool OutsideBottom(int y);
  virtual bool OutsideTop(int y);
  virtual bool OutsideRight(int x);
  virtual bool OutsideLeft(int x);
  virtual std::int16_t ConvertHeight(int value, TMapping* other);
  virtual std::int16_t ConvertWidth(int value, TMapping* other);
  virtual void ConvertPoint(const TGPoint* point, TMapping* target, TGPoint* result);
  virtual void WorldToDevice(const TGPoint* point, TGPoint* result);
  virtual void DeviceToWorld(const TGPoint* point, TGPoint* result);
  virtual void WorldToPixels(const TGPoint* vector, TGPoint* result);
  virtual void PixelsToWorld(const TGPoint* vector, TGPoint* result);
  virtual void Store(TStream& s);
};

// Copies the boxes, zoom, grid, stretch, kind, factor and dirty mark into the target's own objects.
void CopyMapping(const TMapping* source, TMapping* target);

// Standard views
// Asks the display for its pixels and millimetres and hands its font height to the text pens.
void MeasureDisplay(TGPoint* pixels, TGPoint* millimetres);
void BuildStandardViews(const TGPoint* pixels, const TGPoint* millimetres);
TMapping* StandardView(int kind);  // kinds 1..5; nil for any other or before the views are built

void mapping_Init();  // no standard views

}  // namespace qur
