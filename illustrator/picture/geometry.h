// illustrator/picture/geometry.h
// The geometry under every graphic: points in 16-bit world coordinates (y grows downwards), point
// collections that also keep their points as one array for the drawing calls, and boxes given by two
// corners that may stand in any order until they are normalised.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "illustrator/objects/tobject.h"
#include "illustrator/objects/tstream.h"
#include "illustrator/raster/rastertypes.h"

namespace qur {

class TGPoint : public TObject {
 public:
  std::int16_t X = 0;
  std::int16_t Y = 0;

  TGPoint() = default;
  TGPoint(int x, int y) : X(static_cast<std::int16_t>(x)), Y(static_cast<std::int16_t>(y)) {}
  explicit TGPoint(TStream& s);

  void SetXY(int x, int y);
  void GetXY(WinPoint& p) const { p = {X, Y}; }
  void MoveBy(const TGPoint* offset);
  TGPoint* Clone() const { return new TGPoint(X, Y); }
  void Assign(const TGPoint* point);
  bool Equals(const TGPoint* point) const;
  std::int16_t MaxX(const TGPoint* point) const;
  std::int16_t MaxY(const TGPoint* point) const;
  std::int16_t MinX(const TGPoint* point) const;
  std::int16_t MinY(const TGPoint* point) const;
  void OffsetTo(const TGPoint* target, TGPoint* result) const;  // target - this
  // Percentages; each coordinate rounded to the nearest, halves away from zero.
  void Scale(int fx, int fy);
  void Store(TStream& s);
};

// A coordinate times a percentage, rounded to the nearest, halves away from zero.
std::int16_t ScalePercent(std::int16_t v, int percent);

class TBoxObject : public TObject {
 public:
  std::unique_ptr<TGPoint> P1;
  std::unique_ptr<TGPoint> P2;

  TBoxObject() : TBoxObject(0, 0, 0, 0) {}
  TBoxObject(int x1, int y1, int x2, int y2);
  explicit TBoxObject(TStream& s);

  void Assign(const TBoxObject* box);  // the four coordinates

  virtual TBoxObject* Clone() const;
  virtual void SetBounds(int x1, int y1, int x2, int y2);
  virtual void GetRect(WinRect& r);
  virtual void SetRect(const WinRect& r);
  virtual void Scale(int fx, int fy);  // about the centre
  virtual void SetP1(const TGPoint* point);
  virtual void SetP2(const TGPoint* point);
  virtual void SetCorners(const TGPoint* p1, const TGPoint* p2);
  virtual void SetTop(int y);
  virtual void SetLeft(int x);
  virtual void SetBottom(int y);
  virtual void SetRight(int x);
  virtual void MoveCentreTo(const TGPoint* point);
  virtual void MoveTopLeftTo(const TGPoint* point);
  virtual void MoveBy(const TGPoint* offset);
  virtual void Normalize();
  virtual void Inflate(int dx, int dy);
  virtual void CopyTo(TBoxObject* box);  // the corners, normalised, into the other box
  virtual void Union(TBoxObject* box, TBoxObject* result);
  virtual bool Intersect(TBoxObject* box, TBoxObject* result);
  virtual int OutCode(const TGPoint* point);  // 1 left, 2 right, 4 above, 8 below
  virtual void GetCentre(TGPoint* point);
  virtual int Height();
  virtual int Width();
  virtual int Right() { return P2->X; }
  virtual int Left() { return P1->X; }
  virtual int Top() { return P1->Y; }
  virtual int Bottom() { return P2->Y; }
  virtual bool ContainsPoint(const TGPoint* point);
  virtual bool IsInside(TBoxObject* box);
  virtual bool Overlaps(TBoxObject* box);
  virtual void Store(TStream& s);
};

// Position codes of OutCode
inline constexpr int ocLeft = 1;
inline constexpr int ocRight = 2;
inline constexpr int ocAbove = 4;
inline constexpr int ocBelow = 8;

class TPointCollection : public TCollection {
 public:
  TPointCollection(int limit, int delta) : TCollection(limit, delta) {}
  TPointCollection() : TPointCollection(10, 10) {}
  explicit TPointCollection(TStream& s);

  TGPoint* PointAt(int index) { return static_cast<TGPoint*>(At(index)); }
  void FreeItem(TObject* item) override;
  void Insert(TObject* item) override;
  virtual TPointCollection* Clone();
  virtual void AddPoint(TGPoint* item);
  virtual TGPoint* First();
  virtual TGPoint* Last();
  virtual void MoveBy(const TGPoint* offset);  // the items and the array, stale or not
  virtual const WinPoint* GetPoints();         // nil when there is no point
  virtual void UpdatePoints();
  virtual void Store(TStream& s);

  void AtPut(int index, TGPoint* item);  // the old item is not freed
  void Clear();
  void Assign(TPointCollection* source);

  std::size_t PointsSize() const { return 4 * points_.size(); }
  bool Dirty() const { return dirty_; }

 private:
  std::vector<WinPoint> points_;  // empty while there is no array
  bool dirty_ = false;
};

}  // namespace qur
