// illustrator/picture/shapes.h
// Graphics of one figure drawn with a pen and a brush: lines, rectangles, ellipses, rounded
// rectangles and the dotted selection rectangle. A shape's tools are the shared defaults or private
// copies it owns; its extent includes half its own pen's width.
#pragma once
#include "illustrator/picture/graphic.h"

namespace qur {

class TShape : public TGraphic {
 public:
  TShape() = default;  // the shared default tools
  TShape(int x1, int y1, int x2, int y2, bool default_tools);
  explicit TShape(TStream& s);

  TShape* Clone() const override;
  void CopyTo(TBoxObject* box) override;
  void Store(TStream& s) override;
  void SetPen(const TPen* pen) override;
  void SetBrush(const TBrush* brush) override;
  void DrawWithCurrentTools(TDevice* device) override;
  void Draw(TDevice* device) override;
  virtual void SetExtentFromCentre(const TGPoint* point);
  virtual void DrawShape(TDevice* device);

 protected:
  TShape(TStream& s, bool with_brush);
  // The pen and brush records after the shared part: nil stands for a shared default.
  void StoreTools(TStream& s, bool with_brush);
  void LoadTools(TStream& s, bool with_brush);
};

class TLine : public TShape {
 public:
  TLine() = default;
  TLine(int x1, int y1, int x2, int y2, bool default_pen);
  explicit TLine(TStream& s);
  TLine* Clone() const override;
  void Store(TStream& s) override;
  void SetBrush(const TBrush*) override {}
  void DrawShape(TDevice* device) override;
};

class TRectangle : public TShape {
 public:
  using TShape::TShape;
  TRectangle() = default;
  TRectangle* Clone() const override;
  void DrawShape(TDevice* device) override;
};

class TEllipse : public TShape {
 public:
  using TShape::TShape;
  TEllipse() = default;
  TEllipse* Clone() const override;
  HGDIOBJ GetRegion() override;
  void DrawShape(TDevice* device) override;
};

// Corners of (the larger of width and height) div 6, for drawing and for the region alike.
int RoundRectCorner(int width, int height);

class TRoundRect : public TShape {
 public:
  using TShape::TShape;
  TRoundRect() = default;
  TRoundRect* Clone() const override;
  HGDIOBJ GetRegion() override;
  void DrawShape(TDevice* device) override;
};

class TSelectRect : public TShape {
 public:
  TSelectRect();  // own tools: a dotted pen in the reversible not-xor mix, a hollow brush
  explicit TSelectRect(TStream& s) : TShape(s) {}
  TSelectRect* Clone() const override;
  void DrawShape(TDevice* device) override;
  // Equal corners are a click at P1; others a drag over the rectangle. Items go into the result as
  // they are, not copied.
  virtual void SelectItems(TPicture* source, TPicture* result);
  virtual void SelectNextItem(TPicture* source, TGraphic* current, TPicture* result);
};

}  // namespace qur
