// illustrator/raster/region.cpp
#include "illustrator/raster/region.h"

#include <algorithm>
#include <cmath>

namespace qur {
namespace {

// Holds a region as bands of rows from top to bottom, each with spans of columns from left to
// right; right and bottom edges lie outside. The shape builders and Combine add bands in rising y,
// leave out empty ones and join a band to the one above when they touch and have equal spans. The
// queries depend on this form: Box reads the first and last span of each band without a test, and
// Kind tells a plain rectangle by its single band and span.
bool InSpans(const std::vector<Span>& spans, int x) {
  for (const Span& s : spans)
    if (x >= s.left && x < s.right) return true;
  return false;
}

// The bands run downwards without overlap, so the row is found by halving: a region of a shape as
// high as the world has a band per row.
const std::vector<Span>* SpansAt(const std::vector<Band>& bands, int y) {
  auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  return it != bands.end() && it->top <= y ? &it->spans : nullptr;
}

// Each operation gives false when both inputs are false, so the area outside both regions never
// needs testing.
bool Apply(RegionOp op, bool a, bool b) {
  switch (op) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    case RGN_COPY:
      return a;
  }
  return false;
}

// Cuts the row at every edge of both inputs. Membership cannot change between neighbouring edges,
// so testing the left end settles each piece. For 0..10 XOR 5..15 the edges 0, 5, 10, 15 leave
// 0..5 and 10..15.
std::vector<Span> CombineSpans(const std::vector<Span>* a, const std::vector<Span>* b, RegionOp op) {
  static const std::vector<Span> none;
  const std::vector<Span>& sa = a != nullptr ? *a : none;
  const std::vector<Span>& sb = b != nullptr ? *b : none;
  std::vector<int> edges;
  for (const Span& s : sa) edges.insert(edges.end(), {s.left, s.right});
  for (const Span& s : sb) edges.insert(edges.end(), {s.left, s.right});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Span> out;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    int x = edges[i];
    if (!Apply(op, InSpans(sa, x), InSpans(sb, x))) continue;
    // Joins touching pieces, so OR of the same two spans gives one span 0..15.
    if (!out.empty() && out.back().right == x)
      out.back().right = edges[i + 1];
    else
      out.push_back({x, edges[i + 1]});
  }
  return out;
}

}  // namespace

void EllipseRow(int l, int t, int r, int b, int y, int& left, int& right) {
  left = right = 0;
  if (r <= l || b <= t || y < t || y >= b) return;
  double a = (r - l) / 2.0, bb = (b - t) / 2.0;
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  // Rows and columns are tested at pixel centres, hence the halves. In a 4 x 4 box, row 0 has dy =
  // -0.75 and half about 1.32, which gives left 1 and right 3: columns 1 and 2.
  double dy = (y + 0.5 - cy) / bb;
  if (dy * dy > 1.0) return;
  double half = a * std::sqrt(1.0 - dy * dy);
  left = static_cast<int>(std::ceil(cx - half - 0.5));
  right = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
  left = std::max(left, l);
  right = std::min(right, r);
}

// Rows must come in rising y, since only the last band is considered for joining. An empty row
// adds nothing.
void Region::AddRow(int y, int left, int right) {
  if (left >= right) return;
  std::vector<Span> spans = {{left, right}};
  if (!bands_.empty() && bands_.back().bottom == y && bands_.back().spans == spans)
    bands_.back().bottom = y + 1;
  else
    bands_.push_back({y, y + 1, spans});
}

Region Region::Rect(int left, int top, int right, int bottom) {
  Region r;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < right && top < bottom) r.bands_.push_back({top, bottom, {{left, right}}});
  return r;
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Region r;
  for (int y = top; y < bottom; ++y) {
    int l = 0, rr = 0;
    EllipseRow(left, top, right, bottom, y, l, rr);
    r.AddRow(y, l, rr);
  }
  return r;
}

Region Region::RoundRect(int left, int top, int right, int bottom, int corner_w, int corner_h) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int cw = std::clamp(std::abs(corner_w), 0, right - left);
  int ch = std::clamp(std::abs(corner_h), 0, bottom - top);
  // Corners under 2 pixels have no curve to draw, so the result is the plain rectangle.
  if (cw < 2 || ch < 2) return Rect(left, top, right, bottom);
  Region r;
  for (int y = top; y < bottom; ++y) {
    int l = left, rr = right;
    // Maps the row to a row of the corner ellipse, or -1 on the straight sides. With top 0, bottom
    // 20 and ch 6, rows 0..2 give 0..2, rows 17..19 give 3..5 and the rest -1.
    int cy = y < top + ch / 2 ? y - top : (y >= bottom - ch / 2 ? y - (bottom - ch) : -1);
    if (cy >= 0) {
      int el = 0, er = 0;
      EllipseRow(0, 0, cw, ch, cy, el, er);
      l = left + el;
      // cw - er is the gap right of the ellipse, measured here from the right side.
      rr = right - (cw - er);
    }
    r.AddRow(y, l, rr);
  }
  return r;
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
  std::vector<int> ys;
  for (const Band& band : a.bands_) ys.insert(ys.end(), {band.top, band.bottom});
  if (op != RGN_COPY)
    for (const Band& band : b.bands_) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    // The same cutting as in CombineSpans, applied to rows; a strip outside all bands of a region
    // gives a null pointer, which counts as no spans.
    std::vector<Span> spans = CombineSpans(SpansAt(a.bands_, ys[i]), SpansAt(b.bands_, ys[i]), op);
    if (spans.empty()) continue;
    // Without this joining, two stacked rectangles of equal width would be reported as
    // COMPLEXREGION.
    if (!out.bands_.empty() && out.bands_.back().bottom == ys[i] && out.bands_.back().spans == spans)
      out.bands_.back().bottom = ys[i + 1];
    else
      out.bands_.push_back({ys[i], ys[i + 1], std::move(spans)});
  }
  return out;
}

bool Region::Contains(int x, int y) const {
  const std::vector<Span>* spans = SpansAt(bands_, y);
  return spans != nullptr && InSpans(*spans, x);
}

WinRect Region::Box() const {
  if (bands_.empty()) return {};
  int l = bands_.front().spans.front().left, r = bands_.front().spans.back().right;
  for (const Band& b : bands_) {
    l = std::min(l, b.spans.front().left);
    r = std::max(r, b.spans.back().right);
  }
  // The result has 16-bit fields, so the bounds must lie within that range.
  return {static_cast<std::int16_t>(l), static_cast<std::int16_t>(bands_.front().top), static_cast<std::int16_t>(r),
          static_cast<std::int16_t>(bands_.back().bottom)};
}

RegionKind Region::Kind() const {
  if (bands_.empty()) return NULLREGION;
  return bands_.size() == 1 && bands_[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// One shift for all edges keeps the order and the joins intact, so nothing has to be rebuilt.
void Region::Offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (Span& s : b.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
}

}  // namespace qur
