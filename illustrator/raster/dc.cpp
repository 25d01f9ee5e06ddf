// illustrator/raster/dc.cpp
#include "illustrator/raster/dc.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "illustrator/raster/font.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {
namespace {

// Turns drawing calls in logical units into pixel writes on a canvas, using the mapping, colours,
// clip and objects selected at the time of the call. Shapes become regions whose pixels go through
// Plot, which applies the clip and the line raster operation, while blits test Writable and
// combine pattern, source and destination themselves. A context counts each object it holds
// selected and gives the counts back when destroyed. The recording variant writes a log line for
// the calls it overrides and then runs the same raster code. The count of live contexts is shared
// by the whole program and reset by dc_Init.
struct State {
  int live_dcs = 0;
};
State g;

// Works in tenths so that the rounding sees one decimal digit: 5 * 2 / 3 becomes 100 / 3 = 33
// tenths and then 3. A zero divisor yields 0, so a zero extent collapses coordinates onto the
// origin instead of dividing by zero.
std::int64_t Scale(std::int64_t v, std::int64_t num, std::int64_t den) {
  return den == 0 ? 0 : RoundTenths(v * num * 10 / den);
}

// Dash patterns of one-pixel pens: lengths of alternating ink and gap, ink first.
const std::vector<int>& DashPattern(int style) {
  // Even positions are ink and odd ones gap, which Line relies on. The empty solid list sums to a
  // cycle of 0, and Line takes that as ink throughout.
  static const std::vector<int> dash = {18, 6}, dot = {3, 3}, dashdot = {9, 6, 3, 6}, dashdotdot = {9, 3, 3, 3, 3, 3},
                                solid = {};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashdot;
    case PS_DASHDOTDOT:
      return dashdotdot;
  }
  return solid;
}

class RasterDC : public DeviceContext {
 public:
  // The stock objects are counted as selected from the start, so each slot can be swapped or
  // released like one the caller chose. A memory context ignores the canvas passed in and draws on
  // the stock bitmap until another is selected.
  RasterDC(Canvas* canvas, bool memory) : canvas_(canvas), memory_(memory) {
    ++g.live_dcs;
    pen_ = Hold(GetStockObject(BLACK_PEN));
    brush_ = Hold(GetStockObject(WHITE_BRUSH));
    font_ = Hold(GetStockObject(SYSTEM_FONT));
    palette_ = Hold(GetStockObject(DEFAULT_PALETTE));
    if (memory_) {
      bitmap_ = Hold(GetStockObject(DEFAULT_BITMAP));
      canvas_ = FindObject(bitmap_)->bitmap.get();
    }
  }
  ~RasterDC() override {
    // Mirrors the Hold calls and later swaps, so every object's selection count returns to what it
    // was. Outside memory contexts bitmap_ is still 0 here.
    for (HGDIOBJ h : {pen_, brush_, font_, palette_, bitmap_}) SelectCount(h, -1);
    --g.live_dcs;
  }
  // The raw pointer is taken after the move, because drawing code looks only at canvas_ while own_
  // merely keeps the canvas alive.
  void Own(std::unique_ptr<Canvas> canvas) {
    own_ = std::move(canvas);
    canvas_ = own_.get();
  }

  // Like the other setters here, returns the previous value so a caller can restore it. Extents
  // set earlier are kept but have no effect while the mode is MM_TEXT.
  int SetMapMode(int mode) override { return std::exchange(mode_, mode); }
  int GetMapMode() const override { return mode_; }
  WinPoint SetWindowOrg(int x, int y) override { return std::exchange(win_org_, Pt(x, y)); }
  WinPoint SetWindowExt(int x, int y) override { return std::exchange(win_ext_, Pt(x, y)); }
  WinPoint SetViewportOrg(int x, int y) override { return std::exchange(vp_org_, Pt(x, y)); }
  WinPoint SetViewportExt(int x, int y) override { return std::exchange(vp_ext_, Pt(x, y)); }
  WinPoint GetViewportOrg() const override { return vp_org_; }
  // Converts in place. Results beyond 16 bits are clamped by Pt, so far-off points stick to the
  // edge of the range instead of wrapping round.
  void LPtoDP(WinPoint* points, int count) const override {
    for (int i = 0; i < count; ++i) points[i] = Pt(DevX(points[i].x), DevY(points[i].y));
  }
  void DPtoLP(WinPoint* points, int count) const override {
    for (int i = 0; i < count; ++i) points[i] = Pt(LogX(points[i].x), LogY(points[i].y));
  }

  int SetROP2(int rop) override { return std::exchange(rop2_, rop); }
  int GetROP2() const override { return rop2_; }
  int SetBkMode(int mode) override { return std::exchange(bk_mode_, mode); }
  COLORREF SetBkColor(COLORREF color) override { return std::exchange(bk_color_, color); }
  COLORREF SetTextColor(COLORREF color) override { return std::exchange(text_color_, color); }
  WinPoint SetBrushOrg(int x, int y) override { return std::exchange(brush_org_, Pt(x, y)); }
  // The handle's own kind decides which slot changes, and an unknown handle changes nothing. For a
  // region the result is the clip's kind, not a handle, so it must not be selected back.
  HGDIOBJ SelectObject(HGDIOBJ object) override {
    GdiObject* o = FindObject(object);
    if (o == nullptr) return 0;
    switch (o->kind) {
      case OBJ_PEN:
        return Swap(pen_, object);
      case OBJ_BRUSH:
        return Swap(brush_, object);
      case OBJ_FONT:
        return Swap(font_, object);
      case OBJ_BITMAP:
        // Only a memory context may change its surface; elsewhere canvas_ belongs to the caller,
        // to own_, or is null.
        if (!memory_) return 0;
        // Drawing goes straight into the bitmap object's pixels, so the bitmap has to exist for as
        // long as it stays selected.
        canvas_ = o->bitmap.get();
        return Swap(bitmap_, object);
      case OBJ_REGION:
        return SelectClipRgn(object);
      case OBJ_PAL:
        return 0;  // palettes go through SelectPalette
    }
    return 0;
  }
  HGDIOBJ SelectPalette(HGDIOBJ palette, bool) override {
    if (FindObject(palette, OBJ_PAL) == nullptr) return 0;
    return Swap(palette_, palette);
  }
  // Gives the size of the selected palette and changes nothing, since Resolve looks palette
  // entries up at drawing time.
  int RealizePalette() override { return static_cast<int>(FindObject(palette_)->palette.size()); }
  // Pixel sizes and depth follow the canvas when there is one, but the millimetre sizes come from
  // the display in every case.
  int GetDeviceCaps(DeviceCap cap) const override {
    DisplayMetrics d = GetDisplayMetrics();
    switch (cap) {
      case HORZRES:
        return canvas_ != nullptr ? canvas_->Width() : d.width_px;
      case VERTRES:
        return canvas_ != nullptr ? canvas_->Height() : d.height_px;
      case HORZSIZE:
        return d.width_mm;
      case VERTSIZE:
        return d.height_mm;
      case BITSPIXEL:
        return canvas_ != nullptr && canvas_->Mono() ? 1 : DisplayBitsPixel;
    }
    return 0;
  }
  Canvas* Surface() override { return canvas_; }

  WinPoint MoveTo(int x, int y) override { return std::exchange(pos_, Pt(x, y)); }
  bool LineTo(int x, int y) override {
    WinPoint from = pos_;
    pos_ = Pt(x, y);
    const LogPen& pen = Pen();
    if (pen.style == PS_NULL) return true;
    Line(DevX(from.x), DevY(from.y), DevX(x), DevY(y), pen);
    return true;
  }
  bool Rectangle(int left, int top, int right, int bottom) override {
    WinRect r = DevRect(left, top, right, bottom);
    int w = PenPixels();
    if (w == 0) {
      Paint(Region::Rect(r.left, r.top, r.right - 1, r.bottom - 1), Region());
      return true;
    }
    Paint(Region::Rect(r.left, r.top, r.right, r.bottom),
          Region::Rect(r.left + w, r.top + w, r.right - w, r.bottom - w));
    return true;
  }
  bool Ellipse(int left, int top, int right, int bottom) override {
    WinRect r = DevRect(left, top, right, bottom);
    int w = PenPixels();
    Region outer = Region::Ellipse(r.left, r.top, r.right, r.bottom);
    if (w == 0) return Paint(outer, Region()), true;
    Paint(outer, Region::Ellipse(r.left + w, r.top + w, r.right - w, r.bottom - w));
    return true;
  }
  bool RoundRect(int left, int top, int right, int bottom, int corner_w, int corner_h) override {
    WinRect r = DevRect(left, top, right, bottom);
    int cw = static_cast<int>(std::llabs(Scale(corner_w, vp_ext_.x, win_ext_.x)));
    int ch = static_cast<int>(std::llabs(Scale(corner_h, vp_ext_.y, win_ext_.y)));
    if (mode_ == MM_TEXT) cw = std::abs(corner_w), ch = std::abs(corner_h);
    int w = PenPixels();
    Region outer = Region::RoundRect(r.left, r.top, r.right, r.bottom, cw, ch);
    if (w == 0) return Paint(outer, Region()), true;
    Paint(outer, Region::RoundRect(r.left + w, r.top + w, r.right - w, r.bottom - w, cw - 2 * w, ch - 2 * w));
    return true;
  }
  COLORREF SetPixel(int x, int y, COLORREF color) override {
    int dx = DevX(x), dy = DevY(y);
    Plot(dx, dy, Resolve(color), R2_COPYPEN);
    return canvas_ != nullptr ? canvas_->Get(dx, dy) : 0;
  }
  COLORREF GetPixel(int x, int y) override { return canvas_ != nullptr ? canvas_->Get(DevX(x), DevY(y)) : 0; }
  bool PatBlt(int x, int y, int w, int h, Rop3 rop) override {
    WinRect r = Visible(DevRect(x, y, x + w, y + h));
    for (int yy = r.top; yy < r.bottom; ++yy)
      for (int xx = r.left; xx < r.right; ++xx) {
        if (!Writable(xx, yy)) continue;
        COLORREF p = 0;
        BrushAt(xx, yy, p);
        canvas_->Set(xx, yy, ApplyRop3(rop, p, 0, canvas_->Get(xx, yy)));
      }
    return true;
  }
  bool StretchBlt(int x, int y, int w, int h, DeviceContext* source, int sx, int sy, int sw, int sh,
                  Rop3 rop) override {
    int dx0 = DevX(x), dy0 = DevY(y), dx1 = DevX(x + w), dy1 = DevY(y + h);
    Canvas* src = source != nullptr ? source->Surface() : nullptr;
    WinPoint s[2] = {Pt(sx, sy), Pt(sx + sw, sy + sh)};
    if (source != nullptr) source->LPtoDP(s, 2);
    int sdx = s[1].x - s[0].x, sdy = s[1].y - s[0].y;
    int ddx = dx1 - dx0, ddy = dy1 - dy0;
    if (ddx == 0 || ddy == 0) return true;
    COLORREF src_bk = source != nullptr ? static_cast<RasterDC*>(source)->bk_color_ : kWhite;
    // Only the steps that land on the target: target pixel dx0 + i, or dx0 - 1 - i when mirrored.
    const WinRect t = Target();
    auto steps = [](int from, int d, int lo, int hi, int& first, int& last) {
      first = d > 0 ? lo - from : from - hi;
      last = d > 0 ? hi - from : from - lo;
      first = std::max(first, 0);
      last = std::min(last, std::abs(d));
    };
    int i0, i1, j0, j1;
    steps(dx0, ddx, t.left, t.right, i0, i1);
    steps(dy0, ddy, t.top, t.bottom, j0, j1);
    for (int j = j0; j < j1; ++j)
      for (int i = i0; i < i1; ++i) {
        int tx = ddx > 0 ? dx0 + i : dx0 - 1 - i;
        int ty = ddy > 0 ? dy0 + j : dy0 - 1 - j;
        if (!Writable(tx, ty)) continue;
        COLORREF sc = 0;
        if (src != nullptr && sdx != 0 && sdy != 0) {
          // Each side walks from its own start in its own direction, so opposite signs mirror.
          int ci = static_cast<int>((2LL * i + 1) * std::abs(sdx) / (2LL * std::abs(ddx)));
          int cj = static_cast<int>((2LL * j + 1) * std::abs(sdy) / (2LL * std::abs(ddy)));
          int px = sdx > 0 ? s[0].x + ci : s[0].x - 1 - ci, py = sdy > 0 ? s[0].y + cj : s[0].y - 1 - cj;
          sc = src->Get(px, py);
          if (src->Mono() && !canvas_->Mono())
            sc = sc == kWhite ? Resolve(bk_color_) : Resolve(text_color_);
          else if (!src->Mono() && canvas_->Mono())
            sc = sc == (Resolve(src_bk) & 0xFFFFFF) ? kWhite : kBlack;
        }
        COLORREF p = 0;
        BrushAt(tx, ty, p);
        canvas_->Set(tx, ty, ApplyRop3(rop, p, sc, canvas_->Get(tx, ty)));
      }
    return true;
  }
  void InvertRect(const WinRect& rect) override {
    WinRect r = Visible(DevRect(rect.left, rect.top, rect.right, rect.bottom));
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) Plot(x, y, 0, R2_NOT);
  }
  bool TabbedTextOut(int x, int y, std::string_view text, int tab_origin) override {
    if (canvas_ == nullptr) return true;
    const LogFont& f = Font();
    int h = FontPixels();
    int cell = CellWidthFor(h);
    int ox = DevX(x), oy = DevY(y);
    int tab_from = ox - DevX(tab_origin);
    int pos = 0;
    for (char ch : text) {
      int next = pos + TextWidth(std::string_view(&ch, 1), h, tab_from + pos);
      if (bk_mode_ == OPAQUE)
        for (int yy = 0; yy < h; ++yy)
          for (int xx = pos; xx < next; ++xx) Plot(ox + xx, oy + yy, Resolve(bk_color_), R2_COPYPEN);
      if (ch != '\t') Glyph(static_cast<unsigned char>(ch), ox + pos, oy, h, cell, f);
      pos = next;
    }
    return true;
  }
  WinPoint GetTabbedTextExtent(std::string_view text) override {
    int h = FontPixels();
    if (mode_ == MM_TEXT) return Pt(TextWidth(text, h, 0), h);
    return Pt(std::llabs(Scale(TextWidth(text, h, 0), win_ext_.x, vp_ext_.x)),
              std::llabs(Scale(h, win_ext_.y, vp_ext_.y)));
  }
  TextMetrics GetTextMetrics() override {
    int h = FontPixels();
    int cell = CellWidthFor(h);
    auto ly = [&](int v) {
      return mode_ == MM_TEXT ? v : static_cast<int>(std::llabs(Scale(v, win_ext_.y, vp_ext_.y)));
    };
    auto lx = [&](int v) {
      return mode_ == MM_TEXT ? v : static_cast<int>(std::llabs(Scale(v, win_ext_.x, vp_ext_.x)));
    };
    TextMetrics m;
    m.tmHeight = ly(h);
    m.tmAscent = ly(h - h / 4);
    m.tmDescent = m.tmHeight - m.tmAscent;
    m.tmAveCharWidth = lx(cell);
    m.tmMaxCharWidth = lx(cell);
    return m;
  }

  RegionKind SelectClipRgn(HGDIOBJ region) override {
    if (region == 0) {
      has_clip_ = false;
      return SIMPLEREGION;
    }
    GdiObject* r = FindObject(region, OBJ_REGION);
    if (r == nullptr) return ERROR_REGION;
    clip_ = r->region;
    has_clip_ = true;
    return clip_.Kind();
  }
  RegionKind ExcludeClipRect(int left, int top, int right, int bottom) override {
    WinRect r = DevRect(left, top, right, bottom);
    clip_ = Region::Combine(Clip(), Region::Rect(r.left, r.top, r.right, r.bottom), RGN_DIFF);
    has_clip_ = true;
    return clip_.Kind();
  }
  RegionKind IntersectClipRect(int left, int top, int right, int bottom) override {
    WinRect r = DevRect(left, top, right, bottom);
    clip_ = Region::Combine(Clip(), Region::Rect(r.left, r.top, r.right, r.bottom), RGN_AND);
    has_clip_ = true;
    return clip_.Kind();
  }
  RegionKind GetClipBox(WinRect& box) override {
    Region c = Clip();
    WinRect d = c.Box();
    WinPoint p[2] = {Pt(d.left, d.top), Pt(d.right, d.bottom)};
    DPtoLP(p, 2);
    box = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
    return c.Kind();
  }
  bool FillRgn(HGDIOBJ region, HGDIOBJ brush) override {
    GdiObject* r = FindObject(region, OBJ_REGION);
    GdiObject* b = FindObject(brush, OBJ_BRUSH);
    if (r == nullptr || b == nullptr) return false;
    FillLogical(r->region, b->brush);
    return true;
  }
  bool FrameRgn(HGDIOBJ region, HGDIOBJ brush, int w, int h) override {
    GdiObject* r = FindObject(region, OBJ_REGION);
    GdiObject* b = FindObject(brush, OBJ_BRUSH);
    if (r == nullptr || b == nullptr) return false;
    Region inner = r->region;
    for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
      Region moved = r->region;
      moved.Offset(dx, dy);
      inner = Region::Combine(inner, moved, RGN_AND);
    }
    FillLogical(Region::Combine(r->region, inner, RGN_DIFF), b->brush);
    return true;
  }
  bool InvertRgn(HGDIOBJ region) override {
    GdiObject* r = FindObject(region, OBJ_REGION);
    if (r == nullptr) return false;
    ForDeviceRects(r->region, [&](const WinRect& rect) {
      const WinRect d = Visible(rect);
      for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x) Plot(x, y, 0, R2_NOT);
    });
    return true;
  }

 private:
  static WinPoint Pt(std::int64_t x, std::int64_t y) {
    return {static_cast<std::int16_t>(std::clamp<std::int64_t>(x, -32768, 32767)),
            static_cast<std::int16_t>(std::clamp<std::int64_t>(y, -32768, 32767))};
  }
  int DevX(int x) const {
    if (mode_ == MM_TEXT) return x - win_org_.x + vp_org_.x;
    return vp_org_.x + static_cast<int>(Scale(x - win_org_.x, vp_ext_.x, win_ext_.x));
  }
  int DevY(int y) const {
    if (mode_ == MM_TEXT) return y - win_org_.y + vp_org_.y;
    return vp_org_.y + static_cast<int>(Scale(y - win_org_.y, vp_ext_.y, win_ext_.y));
  }
  int LogX(int x) const {
    if (mode_ == MM_TEXT) return x - vp_org_.x + win_org_.x;
    return win_org_.x + static_cast<int>(Scale(x - vp_org_.x, win_ext_.x, vp_ext_.x));
  }
  int LogY(int y) const {
    if (mode_ == MM_TEXT) return y - vp_org_.y + win_org_.y;
    return win_org_.y + static_cast<int>(Scale(y - vp_org_.y, win_ext_.y, vp_ext_.y));
  }
  WinRect DevRect(int left, int top, int right, int bottom) const {
    int l = DevX(left), t = DevY(top), r = DevX(right), b = DevY(bottom);
    return {static_cast<std::int16_t>(std::min(l, r)), static_cast<std::int16_t>(std::min(t, b)),
            static_cast<std::int16_t>(std::max(l, r)), static_cast<std::int16_t>(std::max(t, b))};
  }
  HGDIOBJ Hold(HGDIOBJ h) {
    SelectCount(h, 1);
    return h;
  }
  HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ object) {
    SelectCount(object, 1);
    SelectCount(slot, -1);
    return std::exchange(slot, object);
  }
  const LogPen& Pen() const { return FindObject(pen_)->pen; }
  const LogBrush& Brush() const { return FindObject(brush_)->brush; }
  const LogFont& Font() const { return FindObject(font_)->font; }
  // A colour reference of the palette-index kind takes the entry of the selected palette.
  COLORREF Resolve(COLORREF c) const {
    if ((c >> 24) != 1) return c & 0xFFFFFF;
    const std::vector<PaletteEntry>& p = FindObject(palette_)->palette;
    std::size_t i = c & 0xFFFF;
    return i < p.size() ? RGB(p[i].red, p[i].green, p[i].blue) : kBlack;
  }
  // The pen's width in pixels; 0 for a null pen, 1 for width 0 at any scale.
  int PenPixels() const {
    const LogPen& pen = Pen();
    if (pen.style == PS_NULL) return 0;
    if (pen.width == 0) return 1;
    int w = mode_ == MM_TEXT ? pen.width : static_cast<int>(std::llabs(Scale(pen.width, vp_ext_.x, win_ext_.x)));
    return std::max(w, 1);
  }
  int FontPixels() const {
    int h = std::abs(Font().height);
    if (h == 0) return FontCellHeight;
    int d = mode_ == MM_TEXT ? h : static_cast<int>(std::llabs(Scale(h, vp_ext_.y, win_ext_.y)));
    return std::max(d, 1);
  }
  Region Clip() const {
    if (has_clip_) return clip_;
    return Region::Rect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
  }
  bool Writable(int x, int y) const {
    return canvas_ != nullptr && canvas_->Inside(x, y) && (!has_clip_ || clip_.Contains(x, y));
  }
  // The device pixels drawing can reach: the canvas within the clip region's box (right and bottom
  // exclusive); empty without a canvas. Every figure is cut to it before its pixels are visited, so
  // the cost follows the pixels drawn, not the figure's size.
  WinRect Target() const {
    if (canvas_ == nullptr) return {0, 0, 0, 0};
    WinRect t = {0, 0, static_cast<std::int16_t>(canvas_->Width()), static_cast<std::int16_t>(canvas_->Height())};
    if (!has_clip_) return t;
    const WinRect c = clip_.Box();
    return {std::max(t.left, c.left), std::max(t.top, c.top), std::min(t.right, c.right), std::min(t.bottom, c.bottom)};
  }
  WinRect Visible(const WinRect& r) const {
    const WinRect t = Target();
    return {std::max(r.left, t.left), std::max(r.top, t.top), std::min(r.right, t.right), std::min(r.bottom, t.bottom)};
  }
  // Calls f(y, left, right) for the row pieces of the region's spans on the target.
  template <class F>
  void ForVisibleSpans(const Region& area, F f) const {
    const WinRect t = Target();
    for (const Band& b : area.Bands()) {
      const int top = std::max<int>(b.top, t.top), bottom = std::min<int>(b.bottom, t.bottom);
      for (int y = top; y < bottom; ++y)
        for (const Span& s : b.spans) {
          const int l = std::max<int>(s.left, t.left), r = std::min<int>(s.right, t.right);
          if (l < r) f(y, l, r);
        }
    }
  }
  void Plot(int x, int y, COLORREF c, int rop) {
    if (Writable(x, y)) canvas_->Set(x, y, ApplyRop2(rop, c, canvas_->Get(x, y)));
  }
  // The brush's colour at a device pixel; false for a hollow brush.
  bool BrushAt(int x, int y, COLORREF& c) const { return BrushColour(Brush(), x, y, c); }
  bool BrushColour(const LogBrush& b, int x, int y, COLORREF& c) const {
    if (b.style == BS_NULL) return false;
    if (b.style != BS_PATTERN) {
      c = Resolve(b.color);
      return true;
    }
    int px = (x - brush_org_.x) & 7, py = (y - brush_org_.y) & 7;
    c = (b.pattern[py] & (0x80 >> px)) != 0 ? Resolve(bk_color_) : Resolve(text_color_);
    return true;
  }
  // The outline (outer less inner) in the pen's colour, the inner part with the brush.
  bool Paint(const Region& outer, const Region& inner) {
    COLORREF pen = Resolve(Pen().color);
    Region ring = Region::Combine(outer, inner, RGN_DIFF);
    ForVisibleSpans(ring, [&](int y, int l, int r) {
      for (int x = l; x < r; ++x) Plot(x, y, pen, rop2_);
    });
    FillDevice(inner.Empty() && PenPixels() == 0 ? outer : inner, Brush());
    return true;
  }
  void FillDevice(const Region& area, const LogBrush& brush) {
    if (brush.style == BS_NULL) return;
    ForVisibleSpans(area, [&](int y, int l, int r) {
      for (int x = l; x < r; ++x) {
        COLORREF c = 0;
        BrushColour(brush, x, y, c);
        Plot(x, y, c, rop2_);
      }
    });
  }
  template <class F>
  void ForDeviceRects(const Region& logical, F f) {
    for (const Band& b : logical.Bands())
      for (const Span& s : b.spans) f(DevRect(s.left, b.top, s.right, b.bottom));
  }
  void FillLogical(const Region& logical, const LogBrush& brush) {
    ForDeviceRects(logical,
                   [&](const WinRect& d) { FillDevice(Region::Rect(d.left, d.top, d.right, d.bottom), brush); });
  }
  void Line(int x0, int y0, int x1, int y1, const LogPen& pen) {
    COLORREF c = Resolve(pen.color);
    int w = PenPixels();
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    std::vector<std::pair<int, int>> path;
    for (int x = x0, y = y0;;) {
      if (x == x1 && y == y1) break;
      path.emplace_back(x, y);
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    if (w > 1) {  // a disc along the path, each pixel drawn once
      path.emplace_back(x1, y1);
      WideLine(path, w, c);
      return;
    }
    const std::vector<int>& dashes = DashPattern(pen.style);
    int cycle = 0;
    for (int v : dashes) cycle += v;
    for (std::size_t i = 0; i < path.size(); ++i) {
      bool ink = true;
      if (cycle > 0) {
        int at = static_cast<int>(i % static_cast<std::size_t>(cycle));
        for (std::size_t k = 0; k < dashes.size(); ++k) {
          if (at < dashes[k]) {
            ink = k % 2 == 0;
            break;
          }
          at -= dashes[k];
        }
      }
      if (ink)
        Plot(path[i].first, path[i].second, c, rop2_);
      else if (bk_mode_ == OPAQUE)
        Plot(path[i].first, path[i].second, Resolve(bk_color_), rop2_);
    }
  }
  // The union of the discs along the path, as spans per row of the target: each disc row is one
  // span, the spans of a row are merged, and a disc off the target is passed over.
  void WideLine(const std::vector<std::pair<int, int>>& path, int w, COLORREF c) {
    const WinRect t = Target();
    if (t.left >= t.right || t.top >= t.bottom) return;
    const int r0 = -(w / 2), r1 = r0 + w;
    std::vector<Span> disc(static_cast<std::size_t>(w));
    for (int yy = r0; yy < r1; ++yy) {
      Span& s = disc[static_cast<std::size_t>(yy - r0)];
      EllipseRow(r0, r0, r1, r1, yy, s.left, s.right);
    }
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(t.bottom - t.top));
    for (auto [px, py] : path) {
      if (px + r1 <= t.left || px + r0 >= t.right || py + r1 <= t.top || py + r0 >= t.bottom) continue;
      const int first = std::max(r0, t.top - py), last = std::min(r1, t.bottom - py);
      for (int yy = first; yy < last; ++yy) {
        const Span& s = disc[static_cast<std::size_t>(yy - r0)];
        const int l = std::max<int>(px + s.left, t.left), r = std::min<int>(px + s.right, t.right);
        if (l < r) rows[static_cast<std::size_t>(py + yy - t.top)].push_back({l, r});
      }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::vector<Span>& spans = rows[i];
      std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
      const int y = t.top + static_cast<int>(i);
      int x = std::numeric_limits<int>::min();  // the first column not drawn yet
      for (const Span& s : spans) {
        for (int xx = std::max(s.left, x); xx < s.right; ++xx) Plot(xx, y, c, rop2_);
        x = std::max(x, s.right);
      }
    }
  }
  void Glyph(unsigned char ch, int x, int y, int h, int cell, const LogFont& f) {
    COLORREF c = Resolve(text_color_);
    bool bold = f.weight >= FW_BOLD;
    for (int yy = 0; yy < h; ++yy) {
      int gy = yy * FontCellHeight / h;
      int shear = f.italic ? (h - 1 - yy) * cell / (3 * h) : 0;
      for (int xx = 0; xx < cell; ++xx) {
        int gx = xx * FontCellWidth / cell;
        bool on = (GlyphRow(ch, gy) & (0x80 >> gx)) != 0;
        if (bold && xx > 0) on = on || (GlyphRow(ch, gy) & (0x80 >> ((xx - 1) * FontCellWidth / cell))) != 0;
        if (f.underline && yy == h - 1 - h / 16) on = true;
        if (f.strikeout && yy == h / 2) on = true;
        if (on) Plot(x + std::min(xx + shear, cell - 1), y + yy, c, R2_COPYPEN);
      }
    }
  }

  // Not owned through this pointer. It refers to the caller's canvas, own_ or the selected bitmap,
  // and is null when the context can only measure.
  Canvas* canvas_;
  std::unique_ptr<Canvas> own_;
  bool memory_;
  int mode_ = MM_TEXT;
  WinPoint win_org_{}, win_ext_{1, 1}, vp_org_{}, vp_ext_{1, 1};
  WinPoint pos_{}, brush_org_{};
  int rop2_ = R2_COPYPEN;
  int bk_mode_ = OPAQUE;
  COLORREF bk_color_ = kWhite, text_color_ = kBlack;
  HGDIOBJ pen_ = 0, brush_ = 0, font_ = 0, palette_ = 0, bitmap_ = 0;
  // clip_ has a meaning only while this is true; removing the clip clears the flag and leaves the
  // old region behind.
  bool has_clip_ = false;
  Region clip_;

  friend class RecordingDC;
};

// Logs every call, in logical units, before the raster context carries it out.
class RecordingDC : public RasterDC {
 public:
  // The log stays the caller's and has to outlive the context. A null log is accepted and turns
  // logging off.
  RecordingDC(Canvas* canvas, std::vector<std::string>* log) : RasterDC(canvas, false), log_(log) {}

  // The comma operator logs first and then returns the raster result, so the entry shows the
  // arguments as given, before any clamping or mapping.
  int SetMapMode(int mode) override { return Log("SetMapMode", {mode}), RasterDC::SetMapMode(mode); }
  WinPoint SetWindowOrg(int x, int y) override { return Log("SetWindowOrg", {x, y}), RasterDC::SetWindowOrg(x, y); }
  WinPoint SetWindowExt(int x, int y) override { return Log("SetWindowExt", {x, y}), RasterDC::SetWindowExt(x, y); }
  WinPoint SetViewportOrg(int x, int y) override {
    return Log("SetViewportOrg", {x, y}), RasterDC::SetViewportOrg(x, y);
  }
  WinPoint SetViewportExt(int x, int y) override {
    return Log("SetViewportExt", {x, y}), RasterDC::SetViewportExt(x, y);
  }
  int SetROP2(int rop) override { return Log("SetROP2", {rop}), RasterDC::SetROP2(rop); }
  int SetBkMode(int mode) override { return Log("SetBkMode", {mode}), RasterDC::SetBkMode(mode); }
  WinPoint MoveTo(int x, int y) override { return Log("MoveTo", {x, y}), RasterDC::MoveTo(x, y); }
  bool LineTo(int x, int y) override { return Log("LineTo", {x, y}), RasterDC::LineTo(x, y); }
  bool Rectangle(int l, int t, int r, int b) override {
    return Log("Rectangle", {l, t, r, b}), RasterDC::Rectangle(l, t, r, b);
  }
  bool Ellipse(int l, int t, int r, int b) override {
    return Log("Ellipse", {l, t, r, b}), RasterDC::Ellipse(l, t, r, b);
  }
  bool RoundRect(int l, int t, int r, int b, int w, int h) override {
    return Log("RoundRect", {l, t, r, b, w, h}), RasterDC::RoundRect(l, t, r, b, w, h);
  }
  COLORREF SetPixel(int x, int y, COLORREF c) override {
    return Log("SetPixel", {x, y, static_cast<int>(c)}), RasterDC::SetPixel(x, y, c);
  }
  bool PatBlt(int x, int y, int w, int h, Rop3 rop) override {
    return Log("PatBlt", {x, y, w, h}), RasterDC::PatBlt(x, y, w, h, rop);
  }
  void InvertRect(const WinRect& r) override {
    Log("InvertRect", {r.left, r.top, r.right, r.bottom});
    RasterDC::InvertRect(r);
  }
  bool TabbedTextOut(int x, int y, std::string_view text, int tab_origin) override {
    Log("TabbedTextOut", {x, y}, text);
    return RasterDC::TabbedTextOut(x, y, text, tab_origin);
  }
  RegionKind SelectClipRgn(HGDIOBJ region) override {
    WinRect box;
    // If the region's box cannot be read, the call is still logged, by name alone.
    if (GetRgnBox(region, box) != ERROR_REGION)
      Log("SelectClipRgn", {box.left, box.top, box.right, box.bottom});
    else
      Log("SelectClipRgn", {});
    return RasterDC::SelectClipRgn(region);
  }
  RegionKind ExcludeClipRect(int l, int t, int r, int b) override {
    return Log("ExcludeClipRect", {l, t, r, b}), RasterDC::ExcludeClipRect(l, t, r, b);
  }
  RegionKind IntersectClipRect(int l, int t, int r, int b) override {
    return Log("IntersectClipRect", {l, t, r, b}), RasterDC::IntersectClipRect(l, t, r, b);
  }
  bool FrameRgn(HGDIOBJ region, HGDIOBJ brush, int w, int h) override {
    return Log("FrameRgn", {w, h}), RasterDC::FrameRgn(region, brush, w, h);
  }
  bool InvertRgn(HGDIOBJ region) override { return Log("InvertRgn", {}), RasterDC::InvertRgn(region); }

 private:
  // Builds one line per call, for example TabbedTextOut 3 4 "Hi". Empty text adds no quotes.
  void Log(std::string_view name, std::initializer_list<int> args, std::string_view text = {}) {
    if (log_ == nullptr) return;
    std::string line(name);
    for (int a : args) line.append(" ").append(std::to_string(a));
    if (!text.empty()) line.append(" \"").append(text).append("\"");
    log_->push_back(std::move(line));
  }
  std::vector<std::string>* log_;
};

}  // namespace

DeviceContext::~DeviceContext() = default;

COLORREF ApplyRop2(int rop, COLORREF pen, COLORREF dest) {
  // Operation codes start at 1, so R2_COPYPEN, 13, becomes binary 1100: bits 2 and 3 are set, the
  // two cases where the pen bit is 1, and the result is the pen.
  unsigned code = static_cast<unsigned>(rop - 1) & 15;
  auto m = [code](int bit) { return (code >> bit & 1) != 0 ? 0xFFFFFFu : 0u; };
  COLORREF p = pen & 0xFFFFFF, d = dest & 0xFFFFFF;
  return ((~p & ~d & m(0)) | (~p & d & m(1)) | (p & ~d & m(2)) | (p & d & m(3))) & 0xFFFFFF;
}

COLORREF ApplyRop3(Rop3 rop, COLORREF pattern, COLORREF source, COLORREF dest) {
  // Only bits 16 to 23 matter. SRCCOPY holds 0xCC, with bits 2, 3, 6 and 7 set, which are the
  // cases where the source bit is 1. Each set bit adds one term, worked out for all 24 colour bits
  // at once.
  unsigned code = rop >> 16 & 255;
  COLORREF p = pattern & 0xFFFFFF, s = source & 0xFFFFFF, d = dest & 0xFFFFFF, out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((code >> bit & 1) == 0) continue;
    COLORREF term = ((bit & 4) != 0 ? p : ~p) & ((bit & 2) != 0 ? s : ~s) & ((bit & 1) != 0 ? d : ~d);
    out |= term;
  }
  return out & 0xFFFFFF;
}

// The canvas is handed over after construction, so this context frees it when it is deleted.
DeviceContext* CreateDisplayDC() {
  auto* dc = new RasterDC(nullptr, false);
  DisplayMetrics d = GetDisplayMetrics();
  dc->Own(std::make_unique<Canvas>(d.width_px, d.height_px, false));
  return dc;
}

// With no canvas, Writable is false everywhere, so drawing calls change no pixels while sizes come
// from the display.
DeviceContext* CreateIC() { return new RasterDC(nullptr, false); }

// The context passed in is not consulted; the new one starts with the default attributes.
DeviceContext* CreateCompatibleDC(DeviceContext*) { return new RasterDC(nullptr, true); }

DeviceContext* CreateCanvasDC(Canvas* canvas) { return new RasterDC(canvas, false); }

DeviceContext* CreateRecordingDC(Canvas* canvas, std::vector<std::string>* log) { return new RecordingDC(canvas, log); }

// The virtual destructor lets this free any context created here, including a recording one.
bool DeleteDC(DeviceContext* dc) {
  if (dc == nullptr) return false;
  delete dc;
  return true;
}

int LiveDCs() { return g.live_dcs; }

// Sets the count to 0 without deleting anything, so a context still alive would take it below zero
// when deleted later.
void dc_Init() { g = State{}; }

}  // namespace qur
