// illustrator/picture/bitmapgraphic.cpp
#include "illustrator/picture/bitmapgraphic.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/shapes.h"
#include "illustrator/raster/resources.h"

namespace qur {
namespace {

// Keeps a picture's image as a device-independent bitmap and moves it between object streams, BMP
// files, bitmap handles and devices. At rest the image lives in BitmapInfo and Bits. To be drawn
// into, it becomes a device bitmap in BitmapHandle, and ReadBits copies the result back, so a
// context from GetMemoryDC has to return through ReleaseMemoryDC or the drawing is lost. BMP
// files, and records that hold both parts, must pass ImageFits. The frame beneath adds the box,
// crop box and mapping that place the image in the picture.
constexpr std::uint32_t FileHeaderSize = 14;

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Colour-table bytes a bit count brings, 2 to the bit count taken in 16 bits: none from 16 bits up.
std::uint32_t TableBytes(int bit_count) { return bit_count >= 16 ? 0 : 4 * (1u << bit_count); }

// True when the block holds a header this library draws and a colour table its bit count needs,
// and the bits hold the whole image.
bool ImageFits(const std::vector<std::uint8_t>& info, std::uint64_t bits_size) {
  BITMAPINFOHEADER h;
  if (!ReadInfoHeader(info.data(), info.size(), h) || !DibSupported(h)) return false;
  // The sum is taken in 64 bits so that a large colour count does not wrap. A 40-byte header with
  // 256 colours needs 40 + 1024 = 1064 bytes.
  if (h.biSize > info.size() || h.biSize + 4ull * DibColourCount(h) > info.size()) return false;
  std::uint64_t image = DibImageBytes(h);
  // The 32-bit limit is there because records store the size of the bits in 32 bits.
  return image <= std::numeric_limits<std::uint32_t>::max() && image <= bits_size;
}

// No crop box is stored as id 0 and comes back null without an error, so the result is not passed
// to Require.
std::unique_ptr<TBoxObject> LoadCrop(TStream& s) { return std::unique_ptr<TBoxObject>(s.GetAs<TBoxObject>()); }

}  // namespace

// TBitmapFrame
TBitmapFrame::TBitmapFrame()
    : RenderDevice(std::make_unique<TWinDevice>()), FrameMapping(std::make_unique<TMapping>(ukPixel, 1)) {}

TBitmapFrame::TBitmapFrame(TStream& s) : TGraphic(s), RenderDevice(std::make_unique<TWinDevice>()) {
  // Null is normal here: StoreFramePart writes id 0 for a pen the frame does not own, and the Pen
  // already set then stays.
  if (TPen* p = s.GetAs<TPen>()) Pen = p;
  if (TBrush* b = s.GetAs<TBrush>()) Brush = b;
  PixelWidth = s.ReadI32();
  PixelHeight = s.ReadI32();
  CropBox = LoadCrop(s);
  IsColour = s.ReadU8();
  TMapping* m = s.GetAs<TMapping>();
  s.Require(m);
  // Even a failed record leaves a mapping behind, because UpdatePixelSize and GetDeviceBox use
  // FrameMapping without a test.
  FrameMapping.reset(m != nullptr ? m : new TMapping(ukPixel, 1));
}

// The order of these writes is the record's layout. The stream constructor reads in the same
// order, so both have to change together.
void TBitmapFrame::StoreFramePart(TStream& s) {
  StoreGraphicPart(s);
  s.Put(OwnsPen() ? Pen : nullptr);
  s.Put(OwnsBrush() ? Brush : nullptr);
  s.WriteI32(PixelWidth);
  s.WriteI32(PixelHeight);
  s.Put(CropBox.get());
  s.WriteU8(IsColour);
  s.Put(FrameMapping.get());
}

void TBitmapFrame::Store(TStream& s) { StoreFramePart(s); }

void TBitmapFrame::Scale(int fx, int fy) {
  // Scaling the corners as points also shifts the box, so the centre is noted first and restored
  // at the end.
  TGPoint centre;
  GetCentre(&centre);
  P1->Scale(fx, fy);
  P2->Scale(fx, fy);
  if (CropBox != nullptr) {
    TGPoint c;
    CropBox->GetCentre(&c);
    // The crop's centre is scaled as a point, as the frame's corners are, and the crop's own Scale
    // then changes its size.
    c.Scale(fx, fy);
    CropBox->MoveCentreTo(&c);
    CropBox->Scale(fx, fy);
  }
  MoveCentreTo(&centre);
}

void TBitmapFrame::MoveBy(const TGPoint* offset) {
  TBoxObject::MoveBy(offset);
  if (CropBox != nullptr) CropBox->MoveBy(offset);
}

void TBitmapFrame::CopyTo(TBoxObject* box) {
  if (box == nullptr) return;
  TBoxObject::CopyTo(box);
  // With a crop box the result is the part both boxes share, so AddShapeTo and GetDeviceBox work
  // on the cropped area.
  if (CropBox != nullptr) box->Intersect(CropBox.get(), box);
}

void TBitmapFrame::SetPen(const TPen* pen) { TakePen(pen); }

void TBitmapFrame::SetBrush(const TBrush* brush) { TakeBrush(brush); }

void TBitmapFrame::AddShapeTo(TPicture* picture) {
  if (picture == nullptr) return;
  TBoxObject b;
  CopyTo(&b);
  picture->Insert(new TRectangle(b.Left(), b.Top(), b.Right(), b.Bottom(), true));
}

void TBitmapFrame::Draw(TDevice* device) {
  if (device == nullptr || !device->NeedsDrawing(this)) return;
  device->SetPen(Pen);
  device->SetBrush(Brush);
  device->DrawBitmapGraphic(this);
}

void TBitmapFrame::RenderInto(TDevice* device, int option, TBitmapFrame* target) {
  if (target == nullptr) return;
  auto* self = dynamic_cast<TBitmapGraphic*>(this);
  auto* copy = dynamic_cast<TBitmapGraphic*>(target);
  // Copying needs a bitmap graphic at both ends; a plain frame on either side makes a cast null
  // and leads to drawing instead.
  if (option == IsColour && self != nullptr && copy != nullptr)
    CopyBitmap(self, copy);
  else
    TGraphic::RenderInto(device, IsColour, target);
}

void TBitmapFrame::SetFrameMapping(const TMapping* mapping) {
  // The clone is made before reset frees the old mapping, so the frame's own mapping may be passed
  // in. Null changes nothing, which keeps FrameMapping set.
  if (mapping != nullptr) FrameMapping.reset(const_cast<TMapping*>(mapping)->Clone());
}

void TBitmapFrame::SetCropBox(const TBoxObject* box) { CropBox.reset(box != nullptr ? box->Clone() : nullptr); }

void TBitmapFrame::UpdatePixelSize() {
  TGPoint extent(Width(), Height()), pixels;
  // The pixel size follows from the box and FrameMapping, so it is out of date after either
  // changes until this runs; GetMemoryDC calls it first.
  FrameMapping->WorldToPixels(&extent, &pixels);
  PixelWidth = pixels.X;
  PixelHeight = pixels.Y;
}

void TBitmapFrame::ScrollFrameTo(const TGPoint* point) {
  if (point == nullptr) return;
  TBoxObject view;
  RenderDevice->ScrollTo(point, this, &view);
  FrameMapping->SetView(&view);
}

void TBitmapFrame::GetDeviceBox(TBoxObject* box) {
  if (box == nullptr) return;
  CopyTo(box);
  TGPoint a, b;
  FrameMapping->WorldToDevice(box->P1.get(), &a);
  FrameMapping->WorldToDevice(box->P2.get(), &b);
  // The qualified name calls TBoxObject's own SetBounds, even if the box passed in is of a class
  // that overrides it.
  box->TBoxObject::SetBounds(a.X, a.Y, b.X, b.Y);
}

// TBitmapGraphic
TBitmapGraphic::TBitmapGraphic() { IsColour = 1; }

TBitmapGraphic::TBitmapGraphic(TStream& s) : TBitmapFrame(s) {
  BitCount = s.ReadU16();
  // The bit count overrules the colour flag read by the frame part, so the two cannot disagree: 1
  // bit is monochrome, 4 bits are colour.
  IsColour = BitCount > 1 ? 1 : 0;
  std::uint32_t n = s.ReadU32();
  if (n > 0) {
    // On a stream that reports its size, a damaged length is refused here before memory is taken
    // for it.
    if (!s.CanRead(n)) {
      s.Error(stReadError, 0);
      return;
    }
    Bits.resize(n);
    s.Read(Bits.data(), n);
  }
  std::uint32_t info = s.ReadU32();
  if (info > 0) {
    if (!s.CanRead(info)) {
      s.Error(stReadError, 0);
      return;
    }
    BitmapInfo.resize(info);
    s.Read(BitmapInfo.data(), info);
  }
  // A record whose block does not describe its bits is no image.
  if (s.Status == stOk && !BitmapInfo.empty() && !Bits.empty() && !ImageFits(BitmapInfo, Bits.size()))
    s.Error(stReadError, 0);
}

// Its own render device may still draw into it: that ends first, while the bits are there to take
// what was drawn.
TBitmapGraphic::~TBitmapGraphic() {
  // This cannot wait for the base destructor: by then virtual calls reach TBitmapFrame's empty
  // ReleaseContext and no longer read the bits back.
  if (RenderDevice != nullptr && RenderDevice->Surface == this) RenderDevice->Detach();
  DeleteBitmapHandle();
}

void CopyBitmap(const TBitmapGraphic* source, TBitmapGraphic* target) {
  if (source == nullptr || target == nullptr || source == target) return;
  target->TGraphic::Assign(source);
  target->SetCropBox(source->CropBox.get());
  target->SetFrameMapping(source->FrameMapping.get());
  target->RenderDevice.reset(source->RenderDevice->Clone());
  target->IsColour = source->IsColour;
  target->PixelWidth = source->PixelWidth;
  target->PixelHeight = source->PixelHeight;
  target->BitCount = source->BitCount;
  target->Bits = source->Bits;
  target->BitmapInfo = source->BitmapInfo;
}

TBitmapGraphic* TBitmapGraphic::Clone() const {
  auto* b = new TBitmapGraphic();
  CopyBitmap(this, b);
  return b;
}

void TBitmapGraphic::Store(TStream& s) {
  StoreFramePart(s);
  s.WriteU16(BitCount);
  // Each block follows its byte count, which the stream constructor checks before reading; an
  // empty block is a count of 0 and no bytes.
  s.WriteU32(static_cast<std::uint32_t>(Bits.size()));
  if (!Bits.empty()) s.Write(Bits.data(), static_cast<std::uint32_t>(Bits.size()));
  s.WriteU32(BitmapInfoSize());
  if (!BitmapInfo.empty()) s.Write(BitmapInfo.data(), BitmapInfoSize());
}

void TBitmapGraphic::SetPen(const TPen* pen) {
  TBitmapFrame::SetPen(pen);
  // A monochrome image keeps its two colours in the colour table, so a new pen shows only once the
  // table is rewritten.
  if (IsColour == 0) SetMonoColours();
}

void TBitmapGraphic::SetBrush(const TBrush* brush) {
  TBitmapFrame::SetBrush(brush);
  if (IsColour == 0) SetMonoColours();
}

namespace {
// With a crop box the device is clipped to it for the drawing, and its clip bounds come back after.
template <class Drawing>
void DrawCropped(TDevice* device, TBoxObject* crop, Drawing draw) {
  if (device == nullptr) return;
  TBoxObject saved;
  if (crop != nullptr) {
    device->GetClipBounds(&saved);
    device->ClipToBounds(crop);
  }
  draw();
  if (crop != nullptr) device->ClipToBounds(&saved);
}
}  // namespace

void TBitmapGraphic::DrawWithCurrentTools(TDevice* device) {
  // Unlike Draw, this leaves the device's pen and brush as they are and does not ask NeedsDrawing.
  DrawCropped(device, CropBox.get(), [&] { device->DrawBitmapGraphic(this); });
}

void TBitmapGraphic::Draw(TDevice* device) {
  DrawCropped(device, CropBox.get(), [&] { TBitmapFrame::Draw(device); });
}

DeviceContext* TBitmapGraphic::GetMemoryDC() {
  UpdatePixelSize();
  DeviceContext* mem = CreateCompatibleDC(nullptr);
  if (BitmapInfo.empty()) {
    BitmapHandle = CreateBitmap(PixelWidth, PixelHeight, IsColour == 0);
    BITMAP info;
    // The format is taken from the bitmap actually made, because ReadBits later sizes the table
    // and the bits by these fields.
    if (GetObject(BitmapHandle, info)) SetFormatFromBitmap(info);
    OldBitmap = mem->SelectObject(BitmapHandle);
    // White is the ground for a new image: pixels the drawing does not touch are read back as
    // white.
    mem->PatBlt(0, 0, PixelWidth, PixelHeight, WHITENESS);
  } else {
    // An earlier handle goes first, since MakeBitmapHandle overwrites the field without deleting
    // what it held.
    DeleteBitmapHandle();
    MakeBitmapHandle(IsColour != 0 ? nullptr : mem);
    OldBitmap = mem->SelectObject(BitmapHandle);
  }
  return mem;
}

void TBitmapGraphic::ReleaseMemoryDC(DeviceContext* dc) {
  if (dc == nullptr) return;
  // The order matters: GetDIBits needs the bitmap out of the context, so the old one is selected
  // back before ReadBits, and the context is deleted only after ReadBits has used it.
  if (OldBitmap != 0) dc->SelectObject(OldBitmap);
  OldBitmap = 0;
  ReadBits(dc);
  DeleteDC(dc);
  DeleteBitmapHandle();
}

void TBitmapGraphic::MakeBitmapHandle(DeviceContext* dc) {
  BitmapHandle = 0;
  // Without both parts the handle stays 0, which ReadBits and DeleteBitmapHandle take as nothing
  // to do.
  if (BitmapInfo.empty() || Bits.empty()) return;
  BitmapHandle = CreateDIBitmap(dc, BitmapInfo.data(), BitmapInfo.size(), Bits.data(), Bits.size());
}

void TBitmapGraphic::DeleteBitmapHandle() {
  if (BitmapHandle != 0) DeleteObject(BitmapHandle);
  BitmapHandle = 0;
}

void TBitmapGraphic::ReadBits(DeviceContext* dc) {
  if (BitmapHandle == 0) return;
  // Room for header and table: 1 bit gives 40 + 8 = 48 bytes, 8 bits give 40 + 1024 = 1064, and 24
  // bits have no table and give 40.
  BitmapInfo.assign(40 + TableBytes(BitCount), 0);
  // The header has to be filled before GetDIBits, which takes the wanted format from it.
  FillInfoHeader();
  Bits.assign(ImageSize(), 0);
  int rows = static_cast<int>(std::abs(PixelHeight));
  GetDIBits(dc, BitmapHandle, 0, rows, Bits.data(), Bits.size(), BitmapInfo.data(), BitmapInfo.size());
  BITMAPINFOHEADER h;
  if (ReadInfoHeader(BitmapInfo.data(), BitmapInfo.size(), h)) SetFormatFromInfo(h);
  // GetDIBits may have filled the table with its own colours, so those of the pen and brush are
  // put back.
  if (IsColour == 0) SetMonoColours();
}

void TBitmapGraphic::TakeBitmapHandle(HGDIOBJ bitmap, TMapping* mapping) {
  if (bitmap == 0) return;
  BitmapHandle = bitmap;
  BITMAP info;
  if (GetObject(bitmap, info)) SetFormatFromBitmap(info);
  ReadBits(nullptr);
  SetFrameMapping(mapping);
  // With a null mapping one pixel counts as one world unit, and the frame keeps the mapping it
  // had.
  BoxFromPixels(mapping);
  BitmapHandle = 0;  // the handle stays with its owner
}

void TBitmapGraphic::GetColours(TCollection* colours) {
  if (colours == nullptr || BitCount > 8) return;
  for (std::uint32_t i = 0; i < (1u << BitCount); ++i) {
    std::size_t at = 40 + 4 * i;
    // A table may hold fewer entries than the bit count allows; the loop then ends at the last
    // whole entry.
    if (at + 3 >= BitmapInfo.size()) break;
    // Table entries are stored blue, green, red, so the bytes are handed over in reverse.
    colours->Insert(new TRGBColor(BitmapInfo[at + 2], BitmapInfo[at + 1], BitmapInfo[at]));
  }
}

void TBitmapGraphic::SetFormatFromInfo(const BITMAPINFOHEADER& header) {
  PixelWidth = header.biWidth;
  PixelHeight = header.biHeight;
  BitCount = header.biBitCount;
  IsColour = BitCount > 1 ? 1 : 0;
}

void TBitmapGraphic::SetFormatFromBitmap(const BITMAP& bitmap) {
  PixelWidth = bitmap.bmWidth;
  PixelHeight = bitmap.bmHeight;
  // With one bit per pixel the planes carry the depth: 4 planes give 4 bits, and a single plane
  // gives a monochrome image.
  BitCount = static_cast<std::uint16_t>(bitmap.bmBitsPixel == 1 ? bitmap.bmPlanes : bitmap.bmBitsPixel);
  IsColour = BitCount > 1 ? 1 : 0;
}

void TBitmapGraphic::FillInfoHeader() {
  if (BitmapInfo.size() < InfoHeaderSize) return;
  BITMAPINFOHEADER h;
  h.biWidth = PixelWidth;
  h.biHeight = PixelHeight;
  h.biBitCount = BitCount;
  h.biSizeImage = ImageSize();
  // In a bitmap header 0 means the full table for the bit count; a monochrome image names its two
  // entries.
  h.biClrUsed = IsColour == 0 ? 2 : 0;
  WriteInfoHeader(h, BitmapInfo.data());
}

void TBitmapGraphic::SetMonoColours() {
  if (BitmapInfo.size() < 40 + 8) return;
  const TColor* ink = Pen != nullptr ? Pen->Color.get() : DefaultPen()->Color.get();
  const TColor* paper = Brush != nullptr ? Brush->Color.get() : DefaultBrush()->Color.get();
  // Entry 0 gets the pen's colour and entry 1 the brush's. A pure red pen makes entry 0 the bytes
  // 0, 0, 255, 0.
  for (auto [entry, colour] : {std::pair{0, ink}, std::pair{1, paper}}) {
    std::uint8_t* q = BitmapInfo.data() + 40 + 4 * entry;
    q[0] = static_cast<std::uint8_t>(GetBValue(colour->ColorRef));
    q[1] = static_cast<std::uint8_t>(GetGValue(colour->ColorRef));
    q[2] = static_cast<std::uint8_t>(GetRValue(colour->ColorRef));
    q[3] = 0;
  }
}

// Rows padded to 4 bytes; a height below 0 (rows from the top) counts by its size. 0 beyond 32 bits.
std::uint32_t TBitmapGraphic::ImageSize() {
  // For example, 10 pixels of 24 bits take 30 bytes, padded to 32, and a height of -20 gives 32 *
  // 20 = 640.
  std::uint64_t n = DibRowBytes(PixelWidth, BitCount) * static_cast<std::uint64_t>(std::llabs(PixelHeight));
  return n <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(n) : 0;
}

void TBitmapGraphic::BoxFromPixels(TMapping* mapping) {
  TGPoint pixels(PixelWidth, static_cast<int>(std::abs(PixelHeight))), world;
  if (mapping != nullptr)
    mapping->PixelsToWorld(&pixels, &world);
  else
    world.Assign(&pixels);
  // P1 stays and P2 follows the image: with P1 at (5, 5) and a world size of 100 by 50, P2 becomes
  // (105, 55).
  P2->SetXY(P1->X + world.X, P1->Y + world.Y);
}

int TBitmapGraphic::SaveToFile(const std::string& name) {
  if (BitmapInfo.empty() || Bits.empty() || name.empty()) return bmNoName;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return errno != 0 ? errno : bmBadFile;
  std::uint8_t header[FileHeaderSize] = {'B', 'M'};
  // A 48-byte information block and 80 bytes of bits give a file size of 14 + 48 + 80 = 142, and
  // the bits start at 62. Header bytes not set here stay 0.
  Put32(header + 2, FileHeaderSize + BitmapInfoSize() + static_cast<std::uint32_t>(Bits.size()));
  Put32(header + 10, FileHeaderSize + BitmapInfoSize());
  bool ok = std::fwrite(header, 1, FileHeaderSize, f) == FileHeaderSize &&
            std::fwrite(BitmapInfo.data(), 1, BitmapInfo.size(), f) == BitmapInfo.size() &&
            std::fwrite(Bits.data(), 1, Bits.size(), f) == Bits.size();
  int err = ok ? 0 : (errno != 0 ? errno : bmBadFile);
  // Closing writes out what is still buffered and can fail by itself; an earlier write error keeps
  // its code.
  if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : bmBadFile;
  return err;
}

// Checked whole before anything changes: the old image stays when the file is refused.
int TBitmapGraphic::LoadFromFile(const std::string& name, TMapping* mapping) {
  if (name.empty()) return bmNoName;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return errno != 0 ? errno : bmBadFile;
  std::vector<std::uint8_t> file;
  std::uint8_t chunk[16384];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) file.insert(file.end(), chunk, chunk + n);
  bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  if (read_error) return bmBadFile;
  return LoadFromBytes(file, mapping);
}

// The bytes of a whole BMP file, from a file or from the clipboard.
int TBitmapGraphic::LoadFromBytes(const std::vector<std::uint8_t>& file, TMapping* mapping) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return bmNotBitmap;
  // The offset of the bits is read from bytes 10 to 13, so the whole file header has to be there
  // first.
  if (file.size() < FileHeaderSize) return bmBadFile;
  std::uint32_t off_bits = U32(file.data() + 10);
  // The lower limit leaves room for an information header, and the upper one keeps both ranges
  // copied below inside the file.
  if (off_bits < FileHeaderSize + InfoHeaderSize || off_bits > file.size()) return bmBadFile;
  std::vector<std::uint8_t> info(file.begin() + FileHeaderSize, file.begin() + off_bits);
  if (!ImageFits(info, file.size() - off_bits)) return bmBadFile;
  BITMAPINFOHEADER h;
  ReadInfoHeader(info.data(), info.size(), h);
  std::uint64_t image = DibImageBytes(h);
  BitmapInfo = std::move(info);
  // Just the bytes the header calls for are taken; whatever follows them in the file is dropped.
  Bits.assign(file.begin() + off_bits, file.begin() + off_bits + static_cast<std::ptrdiff_t>(image));
  SetFormatFromInfo(h);
  if (IsColour == 0) SetMonoColours();
  BoxFromPixels(mapping);
  return 0;
}

int TBitmapGraphic::LoadFromResource(const std::string& name, TMapping* mapping) {
  HGDIOBJ bitmap = LoadBitmap(name);
  if (bitmap == 0) return bmNoName;
  BITMAP b;
  GetObject(bitmap, b);
  SetFormatFromBitmap(b);
  BitmapHandle = bitmap;
  ReadBits(nullptr);
  // The field lent the handle to ReadBits. It is cleared before the bitmap is deleted, so that the
  // destructor does not delete it a second time.
  BitmapHandle = 0;
  DeleteObject(bitmap);
  BoxFromPixels(mapping);
  return 0;
}

}  // namespace qur
