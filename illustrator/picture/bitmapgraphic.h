// illustrator/picture/bitmapgraphic.h
// Bitmap graphics: a frame with its own mapping (how many pixels its box covers), its own render
// device and an optional crop box; and the bitmap graphic that adds the pixels as a device-independent
// bitmap (an information block and the bits), turned into a device bitmap to be drawn or drawn into,
// read back afterwards, and saved to and loaded from BMP files. Every file and record is checked
// before its bits are used; a load that fails keeps the image there was.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "illustrator/picture/device.h"
#include "illustrator/picture/graphic.h"
#include "illustrator/raster/dib.h"

namespace qur {

// Results of the file operations besides 0 (success) and an I/O error's errno.
inline constexpr int bmNoName = -1;     // no name, no image, or no such resource
inline constexpr int bmNotBitmap = -2;  // the file does not start with "BM"
inline constexpr int bmBadFile = -3;    // the header, the colour table or the bits do not fit

class TBitmapFrame : public TGraphic, public TSurface {
 public:
  std::uint8_t IsColour = 0;
  std::unique_ptr<TWinDevice> RenderDevice;
  std::unique_ptr<TMapping> FrameMapping;
  std::int32_t PixelWidth = 0;
  std::int32_t PixelHeight = 0;
  std::unique_ptr<TBoxObject> CropBox;

  TBitmapFrame();
  explicit TBitmapFrame(TStream& s);

  void Scale(int fx, int fy) override;
  void MoveBy(const TGPoint* offset) override;
  void CopyTo(TBoxObject* box) override;
  void Store(TStream& s) override;
  void SetPen(const TPen* pen) override;
  void SetBrush(const TBrush* brush) override;
  void AddShapeTo(TPicture* picture) override;
  void Draw(TDevice* device) override;
  // A target of the same colour kind becomes a copy of this image; another is drawn into.
  void RenderInto(TDevice* device, int option, TBitmapFrame* target) override;
  virtual void SetFrameMapping(const TMapping* mapping);
  virtual void SetCropBox(const TBoxObject* box);
  virtual void UpdatePixelSize();
  virtual void GetDeviceBox(TBoxObject* box);
  virtual void GetOrigin(TGPoint* point) { point->SetXY(0, 0); }
  // The render device's view moves to the point (kept inside the world) and becomes the frame's
  // view; a frame has no window whose contents would move along.
  virtual void ScrollFrameTo(const TGPoint* point);

  // A frame has no pixels to lend.
  DeviceContext* GetContext() override { return nullptr; }
  void ReleaseContext(DeviceContext*) override {}

 protected:
  void StoreFramePart(TStream& s);
};

class TBitmapGraphic : public TBitmapFrame {
 public:
  std::vector<std::uint8_t> BitmapInfo;  // the header, then the colour table; empty for none
  HGDIOBJ BitmapHandle = 0;
  HGDIOBJ OldBitmap = 0;
  std::uint16_t BitCount = 1;
  std::vector<std::uint8_t> Bits;  // empty for none

  TBitmapGraphic();
  explicit TBitmapGraphic(TStream& s);
  ~TBitmapGraphic() override;

  std::uint32_t BitmapInfoSize() const { return static_cast<std::uint32_t>(BitmapInfo.size()); }
  TBitmapGraphic* Clone() const override;
  void Store(TStream& s) override;
  void SetPen(const TPen* pen) override;
  void SetBrush(const TBrush* brush) override;
  void DrawWithCurrentTools(TDevice* device) override;
  void Draw(TDevice* device) override;

  // The context the render device draws into; what was drawn ends in the bits when it is released.
  DeviceContext* GetContext() override { return GetMemoryDC(); }
  void ReleaseContext(DeviceContext* dc) override { ReleaseMemoryDC(dc); }
  virtual DeviceContext* GetMemoryDC();
  virtual void ReleaseMemoryDC(DeviceContext* dc);
  virtual void TakeBitmapHandle(HGDIOBJ bitmap, TMapping* mapping);
  virtual void MakeBitmapHandle(DeviceContext* dc);
  virtual void DeleteBitmapHandle();
  virtual void ReadBits(DeviceContext* dc);
  virtual void GetColours(TCollection* colours);
  virtual void SetFormatFromInfo(const BITMAPINFOHEADER& header);
  virtual void SetFormatFromBitmap(const BITMAP& bitmap);
  virtual void FillInfoHeader();
  virtual void SetBitmapHandle(HGDIOBJ bitmap) { BitmapHandle = bitmap; }
  virtual void SetMonoColours();
  virtual std::uint32_t ImageSize();
  virtual int SaveToFile(const std::string& name);
  virtual int LoadFromFile(const std::string& name, TMapping* mapping);
  virtual int LoadFromBytes(const std::vector<std::uint8_t>& file, TMapping* mapping);
  virtual int LoadFromResource(const std::string& name, TMapping* mapping);

 private:
  void BoxFromPixels(TMapping* mapping);
};

// Copies the image, mappings, crop box and render device of one bitmap graphic into another.
void CopyBitmap(const TBitmapGraphic* source, TBitmapGraphic* target);

}  // namespace qur
