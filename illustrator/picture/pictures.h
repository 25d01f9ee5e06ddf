// illustrator/picture/pictures.h
// Pictures: graphics made of an ordered list of graphics that they own, draw in order (the last on
// top) and keep their bounds around, with index, search, selection, alignment and stacking. Two
// kinds: the reference picture, which lists graphics owned elsewhere, and the region picture, which
// stands for the area its items cover.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "illustrator/objects/tobject.h"
#include "illustrator/picture/shapes.h"

namespace qur {

using GraphicTest = std::function<bool(TGraphic*)>;
using GraphicAction = std::function<void(TGraphic*)>;

class TPicture : public TShape {
 public:
  TPicture() = default;  // the shared default tools
  explicit TPicture(TStream& s);
  ~TPicture() override;

  int ItemCount() const { return static_cast<int>(items_.size()); }
  void Assign(const TPicture* source);

  TPicture* Clone() const override;
  void Scale(int fx, int fy) override;
  void SetP1(const TGPoint*) override {}  // a picture's corners follow its items
  void SetP2(const TGPoint*) override {}
  void SetTop(int) override {}
  void SetLeft(int) override {}
  void SetBottom(int) override {}
  void SetRight(int) override {}
  void MoveBy(const TGPoint* offset) override;
  void Store(TStream& s) override;
  void SetTextPen(const TTextPen* text_pen) override;
  void AddShapeTo(TPicture* picture) override;
  void AddBoundsTo(TPicture* picture) override;
  void Invalidate(TDevice* device) override;
  void DrawWithCurrentTools(TDevice* device) override;
  void Draw(TDevice* device) override;
  void InvalidateNoErase(TDevice* device) override;
  std::string GetText(int size) override;
  int GetTextLength() override;
  void SetExtentFromCentre(const TGPoint*) override {}

  virtual TGraphic* ValidateItem(TGraphic* item, bool report);
  virtual void AddCollection(TCollection* collection);
  virtual void AlignMiddles();
  virtual void AlignCentres();
  virtual void AlignTops();
  virtual void AlignLefts();
  virtual void AlignBottoms();
  virtual void AlignRights();
  virtual void IncludeInBounds(TGraphic* item);
  virtual void RecomputeBounds();
  virtual void CollectInto(TPicture* result, const GraphicTest& test);
  virtual void BringToFront(TGraphic* item);
  virtual void SendToBack(TGraphic* item);
  virtual TGraphic* ItemById(int id);
  virtual TGraphic* At(int index);
  virtual int IndexOf(const TGraphic* item);
  virtual void AtInsert(int index, TGraphic* item);
  virtual void AtPut(int index, TGraphic* item);
  virtual void AtDelete(int index);
  virtual void AtFree(int index);
  virtual void Insert(TGraphic* item);
  virtual void AppendItem(TGraphic* item);
  virtual void Delete(TGraphic* item);
  virtual void DeleteAll();
  virtual void Free(TGraphic* item);
  virtual void FreeItem(TGraphic* item);
  virtual void FreeAll();
  virtual TGraphic* First() { return At(0); }
  virtual TGraphic* FirstThat(const GraphicTest& test);
  virtual TGraphic* Last() { return At(ItemCount() - 1); }
  virtual TGraphic* LastThat(const GraphicTest& test);
  virtual TGraphic* NextItem(const TGraphic* item);
  virtual TGraphic* FirstThatAfter(const TGraphic* item, const GraphicTest& test);
  virtual TGraphic* PrevItem(const TGraphic* item);
  virtual TGraphic* LastThatBefore(const TGraphic* item, const GraphicTest& test);
  virtual void ForEach(const GraphicAction& action);
  virtual void ForEachBackward(const GraphicAction& action);
  virtual TGraphic* ItemAt(const TGPoint* point);
  virtual TGraphic* NextItemAt(const TGPoint* point, const TGraphic* item);
  virtual TGraphic* PrevItemAt(const TGPoint* point, const TGraphic* item);

  // The union of the items' regions (world units); the caller deletes it.
  HGDIOBJ PictureRegion();

 protected:
  // The items' part of a record: the count, then each item as a nested record.
  void StoreItems(TStream& s);
  void LoadItems(TStream& s);
  void SetBoundsRaw(const TBoxObject& b) { TBoxObject::Assign(&b); }

 private:
  void Unlink(int index);
  std::vector<TGraphic*> items_;  // the drawing order
};

// The items belong to someone else. Those that nobody else holds (read from a stream, pasted) belong
// to a picture kept beside the list, shared with the clones, and freed with the last of them.
class TReferencePicture : public TPicture {
 public:
  TReferencePicture() = default;
  explicit TReferencePicture(TStream& s);
  ~TReferencePicture() override;
  void Assign(const TPicture* source);  // the source's items themselves, not copies
  TReferencePicture* Clone() const override;
  void FreeItem(TGraphic*) override {}
  // The picture becomes the owner of the items listed from now on; the previous owner is let go.
  void Adopt(std::unique_ptr<TPicture> owner);

 private:
  std::shared_ptr<TPicture> owner_;
};

// The selection handles of graphics: a copy of its shape centred on each handle point. Unless the
// handles zoom, they keep their size in pixels at any zoom of the view.
class THandlePicture : public TPicture {
 public:
  std::unique_ptr<TGraphic> Shape;
  bool ZoomHandles = false;

  THandlePicture();
  explicit THandlePicture(TStream& s);
  void Assign(const THandlePicture* source);

  THandlePicture* Clone() const override;
  void CopyTo(TBoxObject* box) override;
  void Store(TStream& s) override;
  void DrawWithCurrentTools(TDevice* device) override;
  void Draw(TDevice* device) override;
  virtual void DrawUnzoomed(TDevice* device);
  virtual void CopyToZoomed(TDevice* device, TBoxObject* box);
  virtual void SetShape(const TGraphic* graphic);  // nil: a copy of the library's handle shape
  virtual void AddHandle(const TGPoint* point);

 private:
  bool Unzoomed(TDevice* device) const;
};

class TRegionPicture : public TPicture {
 public:
  TRegionPicture() = default;
  explicit TRegionPicture(TStream& s);
  TPicture* Clone() const override;  // a plain picture
  void Store(TStream& s) override;
  void AddShapeTo(TPicture* picture) override;
  void DrawWithCurrentTools(TDevice* device) override;
  void Draw(TDevice* device) override;
  void DrawShape(TDevice* device) override;
};

}  // namespace qur
