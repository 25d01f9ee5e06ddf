// illustrator/raster/region.h
// Regions as bands of spans: each band a range of rows holding sorted, disjoint spans of columns
// (right and bottom exclusive). Made from rectangles, ellipses and rounded rectangles, combined by
// union, intersection, subtraction and exclusive or, tested by point and bounded by a box.
#pragma once
#include <vector>

#include "illustrator/raster/rastertypes.h"

namespace qur {

struct Span {
  int left, right;
  bool operator==(const Span&) const = default;
};
struct Band {
  int top, bottom;
  std::vector<Span> spans;
  bool operator==(const Band&) const = default;
};

enum RegionOp { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// What a combination gave, as the region calls report it.
enum RegionKind { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class Region {
 public:
  Region() = default;
  static Region Rect(int left, int top, int right, int bottom);  // corners in any order
  static Region Ellipse(int left, int top, int right, int bottom);
  static Region RoundRect(int left, int top, int right, int bottom, int corner_w, int corner_h);

  static Region Combine(const Region& a, const Region& b, RegionOp op);
  bool Contains(int x, int y) const;
  bool Empty() const { return bands_.empty(); }
  WinRect Box() const;  // all zero when empty
  RegionKind Kind() const;
  void Offset(int dx, int dy);
  const std::vector<Band>& Bands() const { return bands_; }
  bool operator==(const Region&) const = default;

 private:
  void AddRow(int y, int left, int right);  // rows must come in order; joins equal bands
  std::vector<Band> bands_;
};

// The columns [left, right) of row y inside the ellipse whose box is [l, r) x [t, b); none when
// left >= right. Filling and hit tests share it, so a hit test answers what the fill shows.
void EllipseRow(int l, int t, int r, int b, int y, int& left, int& right);

}  // namespace qur
