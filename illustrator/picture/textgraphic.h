// illustrator/picture/textgraphic.h
// Text graphics: a line of text (or lines joined by CR LF) drawn with a text pen at its first corner,
// whose box is the measured extent; and the text picture, which holds text lines only and lays them
// out one below the other.
#pragma once
#include <string>
#include <string_view>

#include "illustrator/picture/graphic.h"
#include "illustrator/picture/pictures.h"

namespace qur {

class TTextPicture;

class TTextGraphic : public TGraphic {
 public:
  std::string Text;  // empty for no text

  TTextGraphic() = default;
  TTextGraphic(int x, int y, std::string_view text, bool shared_font);
  explicit TTextGraphic(TStream& s);

  TTextGraphic* Clone() const override;
  void Scale(int fx, int fy) override;
  void Store(TStream& s) override;
  void SetTextPen(const TTextPen* text_pen) override;
  void Invalidate(TDevice* device) override;
  void DrawWithCurrentTools(TDevice* device) override;
  void Draw(TDevice* device) override;
  void InvalidateNoErase(TDevice* device) override;
  std::string GetText(int size) override;
  int GetTextLength() override { return static_cast<int>(Text.size()); }
  virtual void SetText(std::string_view text);
  virtual void SplitLines(TTextPicture* picture);
  virtual void NextLinePosition(TGPoint* result);
  // Measures the text at natural size through the mapping, without a device.
  virtual void ComputeExtent(TMapping* mapping);
  virtual void SplitAt(int index, TTextGraphic* other);
  virtual bool NeedsMeasuring();
  virtual void SetExtent(const TGPoint* size);
};

// An icon drawn at its first corner in the system icon size; its box keeps that size.
class TIconGraphic : public TGraphic {
 public:
  ResourceName IconName;  // a numeric id or a name; empty for none

  TIconGraphic();
  TIconGraphic(int x, int y, const ResourceName& name);
  explicit TIconGraphic(TStream& s);

  TIconGraphic* Clone() const override;
  void Scale(int, int) override {}
  void SetP1(const TGPoint* point) override;  // moves the icon
  void SetP2(const TGPoint*) override {}
  void Store(TStream& s) override;
  void Draw(TDevice* device) override;
  virtual void SetIconName(const ResourceName& name);
};

class TTextPicture : public TPicture {
 public:
  TTextPicture() = default;
  explicit TTextPicture(TStream& s);

  TTextPicture* Clone() const override;
  void Store(TStream& s) override;
  void Draw(TDevice* device) override;
  void AtInsert(int index, TGraphic* item) override;
  void AtPut(int index, TGraphic* item) override;
  void Insert(TGraphic* item) override;
  void AppendItem(TGraphic* item) override;
  virtual void AppendText(TPicture* picture);
  virtual void SplitAt(int position, TTextPicture* tail);
  virtual bool AcceptsItem(const TGraphic* item) const;  // text graphics and text pictures only
  virtual void NextLinePosition(TGPoint* result);
};

// The line spacing of a text pen of the size: one size and a sixth.
int LineAdvance(int size);

}  // namespace qur
