// illustrator/picture/device.cpp
#include "illustrator/picture/device.h"

#include <cstdlib>

#include "illustrator/picture/bitmapgraphic.h"
#include "illustrator/picture/graphwin.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/shapes.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/raster/resources.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {
namespace {

// Keeps a set of drawing tools and carries them, with the mapping from world to device units, into
// a device context. The base device owns copies of its pen, brush, text pen, mapping and palette;
// its setters replace a copy and, while attached, apply it at once. Attaching to a surface or
// bitmap obtains a context and applies everything, drawing then goes through that context, and
// detaching puts the stock objects back before the context is released. One flag per tool records
// whether the context holds a stock object, which decides what may be deleted. Shapes are drawn in
// world units, while clip regions and invalidated areas are converted to device units first.
int PenStyleOf(int style) {
  static const int styles[] = {PS_SOLID, PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
  return style >= 0 && style <= 6 ? styles[style] : PS_SOLID;
}

// The position is the pen's RasterOp: 0 and 1 both copy, 4 is exclusive-or, and a value outside 0
// to 8 falls back to copying. DrawBitmapGraphic has a table in the same order for bitmaps, so the
// two must change together.
int LineRopOf(int rop) {
  static const int rops[] = {R2_COPYPEN, R2_COPYPEN,    R2_MASKPEN,     R2_MERGEPEN, R2_XORPEN,
                             R2_NOT,     R2_NOTMASKPEN, R2_NOTMERGEPEN, R2_NOTXORPEN};
  return rop >= 0 && rop <= 8 ? rops[rop] : R2_COPYPEN;
}

// A null result is handed to Require and then replaced by a default tool, so the device's tool
// pointers are never null even after a failed read.
template <class T>
std::unique_ptr<T> LoadTool(TStream& s) {
  T* t = s.GetAs<T>();
  s.Require(t);
  return std::unique_ptr<T>(t != nullptr ? t : new T());
}

}  // namespace

TSurface::~TSurface() = default;
// A surface that does not override these three ignores invalidation and scrolling.
void TSurface::InvalidateRect(const WinRect&, bool) {}
void TSurface::InvalidateRegion(HGDIOBJ, bool) {}
void TSurface::ScrollWindow(int, int) {}

// A face is described either by family and pitch with no name, or by a name with family 0;
// MakeFont uses the name only in the second case. Faces 1 and 2 have no case of their own and end
// at "system".
FaceInfo FaceOf(int face) {
  // The family sits in the high four bits and the pitch in the low ones, so the two combine with
  // OR: swiss with fixed pitch is 0x21.
  constexpr int FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40;
  constexpr int FIXED_PITCH = 1, VARIABLE_PITCH = 2;
  switch (face) {
    case 3:
    case 6:
      return {FF_SWISS | FIXED_PITCH, nullptr, ANSI_CHARSET};
    case 4:
      return {FF_MODERN | FIXED_PITCH, nullptr, ANSI_CHARSET};
    case 5:
      return {FF_ROMAN | VARIABLE_PITCH, nullptr, ANSI_CHARSET};
    case 7:
      return {FF_SWISS | VARIABLE_PITCH, nullptr, ANSI_CHARSET};
    case 8:
      return {FF_ROMAN | VARIABLE_PITCH, nullptr, OEM_CHARSET};
    case 9:
      return {FF_MODERN | VARIABLE_PITCH, nullptr, OEM_CHARSET};
    case 10:
      return {FF_SCRIPT | VARIABLE_PITCH, nullptr, OEM_CHARSET};
  }
  // A user face with no name registered falls through to the system font.
  if (face >= FirstUserFace && face <= LastUserFace && !UserFaceName(face).empty())
    return {0, UserFaceName(face).c_str(), ANSI_CHARSET};
  return {0, "system", ANSI_CHARSET};
}

// Gives a new brush that the caller must delete, or 0 when a pattern cannot be loaded. Styles 0
// and 1 are solid, 2 is hollow, 3 to 19 are built-in patterns, and higher ones up to
// LastUserPattern are user patterns.
HGDIOBJ MakeBrush(const TBrush* brush, DeviceContext* dc) {
  if (brush == nullptr || dc == nullptr) return 0;
  HGDIOBJ made = 0;
  if (brush->Style <= 1) {
    made = CreateSolidBrush(brush->Color->ColorRef);
  } else if (brush->Style == 2) {
    LogBrush hollow;
    hollow.style = BS_NULL;
    made = CreateBrushIndirect(hollow);
  } else {
    HGDIOBJ bitmap = 0;
    if (brush->Style <= 19) {
      // Built-in patterns start at style 3, so style 3 takes name 0 and style 19 takes name 16.
      bitmap = LoadBitmap(PatternNames[brush->Style - 3]);
    } else if (brush->Style <= LastUserPattern) {
      const ResourceName& r = UserPattern(brush->Style);
      bitmap = r.is_id ? LoadBitmap(r.id) : LoadBitmap(r.name);
    }
    // Also reached with a style above LastUserPattern, for which no bitmap was looked up.
    if (bitmap == 0) return 0;
    made = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    // A monochrome pattern has no colours of its own: GDI paints its 0 bits in the text colour and
    // its 1 bits in the background colour. Making a pattern brush therefore changes both colours
    // of the context.
    dc->SetTextColor(brush->Color->ColorRef);
    dc->SetBkColor(kWhite);
  }
  // GDI takes up a new brush origin when the brush is next selected, so this comes before the
  // caller selects it.
  UnrealizeObject(made);
  WinPoint org = dc->GetViewportOrg();
  // The origin is taken modulo 8, the width of a brush pattern. The unsigned cast keeps the
  // remainder from going negative: -3 becomes 65533, which gives 5.
  dc->SetBrushOrg(static_cast<std::uint16_t>(org.x) % 8, static_cast<std::uint16_t>(org.y) % 8);
  return made;
}

HGDIOBJ MakeFont(const TTextPen* text_pen) {
  if (text_pen == nullptr) return 0;
  FaceInfo face = FaceOf(text_pen->Face);
  LogFont f;
  // A negative height asks GDI for the character height, without the internal leading that a
  // positive cell height includes.
  f.height = -text_pen->Size;
  f.weight = (text_pen->Flags & tfBold) != 0 ? FW_BOLD : FW_NORMAL;
  f.italic = (text_pen->Flags & tfItalic) != 0;
  f.underline = (text_pen->Flags & tfUnderline) != 0;
  f.strikeout = (text_pen->Flags & tfStrikeOut) != 0;
  f.charset = face.charset;
  f.pitch_and_family = face.pitch_and_family;
  // A GDI face name holds 32 characters including the terminating zero, so at most 31 are kept.
  if (face.pitch_and_family == 0 && face.name != nullptr) f.face = std::string(face.name).substr(0, 31);
  return CreateFontIndirect(f);
}

// TDevice
TDevice::TDevice()
    : Pen(std::make_unique<TPen>()),
      Brush(std::make_unique<TBrush>()),
      TextPen(std::make_unique<TTextPen>()),
      Mapping(std::make_unique<TMapping>()) {
  AssignColours();
}

// Reads in the order Store writes. The palette alone may be null, so it is not passed to Require
// and gets no default.
TDevice::TDevice(TStream& s) {
  SkipRecordLength(s);
  Pen = LoadTool<TPen>(s);
  Brush = LoadTool<TBrush>(s);
  TextPen = LoadTool<TTextPen>(s);
  Mapping = LoadTool<TMapping>(s);
  Palette.reset(s.GetAs<TColorPalette>());
}

TDevice::~TDevice() = default;

// The target ends up detached and without a clip box, since neither an attachment nor a clip box
// is copied.
void CopyDevice(const TDevice* source, TDevice* target) {
  if (source == nullptr || target == nullptr) return;
  // Detaching first means the setter and assignments below change only the target's tools and
  // leave its old context alone.
  if (target->Attached()) target->Detach();
  target->ClipBox.reset();
  target->Pen.reset(source->Pen->Clone());
  target->Brush.reset(source->Brush->Clone());
  target->TextPen.reset(source->TextPen->Clone());
  CopyMapping(source->Mapping.get(), target->Mapping.get());
  target->SetPalette(source->Palette.get());
}

TDevice* TDevice::Clone() const {
  auto* d = new TDevice();
  CopyDevice(this, d);
  return d;
}

bool TDevice::NeedsDrawing(TGraphic* graphic) {
  if (graphic == nullptr) return false;
  // Without a clip box every graphic counts as visible.
  return ClipBox == nullptr || graphic->Overlaps(ClipBox.get());
}

// The device keeps its own clone, so later changes to the caller's mapping have no effect here.
// The clone is made before the old mapping is freed, so passing the device's own mapping works.
void TDevice::SetMapping(TMapping* mapping) {
  if (mapping == nullptr) return;
  if (mapping->Dirty) mapping->Update();
  Mapping.reset(mapping->Clone());
  if (Attached()) ApplyMapping();
}

// The shared default brush stands for no choice and leaves the current brush in place, as null
// does. SetPen and SetTextPen follow the same rule.
void TDevice::SetBrush(const TBrush* brush) {
  if (brush == nullptr || brush == DefaultBrush()) return;
  Brush.reset(brush->Clone());
  if (Attached()) ApplyBrush();
}

void TDevice::SetPen(const TPen* pen) {
  if (pen == nullptr || pen == DefaultPen()) return;
  Pen.reset(pen->Clone());
  if (Attached()) ApplyPen();
}

void TDevice::SetTextPen(const TTextPen* text_pen) {
  if (text_pen == nullptr || text_pen == DefaultTextPen()) return;
  TextPen.reset(text_pen->Clone());
  if (Attached()) ApplyTextPen();
}

// The copy is made before the old palette goes: the colours may be the device's own.
void TDevice::SetPalette(TCollection* colours) {
  std::unique_ptr<TColorPalette> copy;
  if (colours != nullptr) {
    copy = std::make_unique<TColorPalette>(10, 10);
    for (int i = 0; i < colours->Count(); ++i)
      if (auto* c = dynamic_cast<TColor*>(colours->At(i))) copy->Insert(c->Clone());
  }
  Palette = std::move(copy);
  if (Attached()) ApplyPalette();
}

// Lines and text get the window text colour, fills and the text background the window colour. The
// values come from the colour cache.
void TDevice::AssignColours() {
  TSysColor text(COLOR_WINDOWTEXT), window(COLOR_WINDOW);
  Pen->SetColor(&text);
  TextPen->SetColor(&text);
  Brush->SetColor(&window);
  TextPen->SetBackColor(&window);
}

// After a change of system colours, RefreshSysColors has to run first, or the cached old values
// are assigned again.
void TDevice::ResetColours() {
  AssignColours();
  if (!Attached()) return;
  ApplyPen();
  ApplyBrush();
  ApplyTextPen();
}

// The clip box and the attachment are not stored, so a device read back starts without them.
void TDevice::Store(TStream& s) {
  WriteRecordLength(s, this);
  s.Put(Pen.get());
  s.Put(Brush.get());
  s.Put(TextPen.get());
  s.Put(Mapping.get());
  s.Put(Palette.get());
}

// TWinDevice
TWinDevice::TWinDevice() = default;

TWinDevice::TWinDevice(TStream& s) : TDevice(s) {}

// TWinDevice
TWinDevice::~TWinDevice() { Detach(); }

TWinDevice* TWinDevice::Clone() const {
  auto* d = new TWinDevice();
  CopyDevice(this, d);
  return d;
}

// Puts an object in the context and deletes the one it displaces, unless that was a stock object.
// The deletion comes after the selection because GDI does not delete an object that is still
// selected.
void TWinDevice::Select(HGDIOBJ object, std::uint8_t& stock_flag, bool now_stock) {
  HGDIOBJ old = DC->SelectObject(object);
  if (stock_flag == 0) DeleteObject(old);
  stock_flag = now_stock ? 1 : 0;
}

void TWinDevice::ApplyPen() {
  if (DC == nullptr) return;
  Select(CreatePen(PenStyleOf(Pen->Style), Pen->Width, Pen->Color->ColorRef), StockPen, false);
  DC->SetROP2(LineRopOf(Pen->RasterOp));
  // The background mode decides whether the gaps of a dashed line are filled. ApplyTextPen sets
  // this mode and the raster operation too, so whichever of the two ran last decides both.
  DC->SetBkMode(Pen->BkMode == 1 ? TRANSPARENT : OPAQUE);
}

// A brush that cannot be made leaves the previous one selected.
void TWinDevice::ApplyBrush() {
  if (DC == nullptr) return;
  HGDIOBJ made = MakeBrush(Brush.get(), DC);
  if (made == 0) return;
  // Remembered for FrameRegion, which has to pass a brush handle explicitly.
  BrushHandle = made;
  Select(made, StockBrush, false);
}

// The window origin is the view's first corner and the viewport origin 0, so a point lands on the
// pixel the mapping's own conversion gives.
void TWinDevice::ApplyMapping() {
  if (DC == nullptr) return;
  // A surface's mapping is recomputed each time it is applied, a bitmap's only when it has
  // changed.
  if (Mapping->Dirty || SurfaceKind == skSurface) Mapping->Update();
  // This mode lets the two axes scale separately and run in either direction. With a view 200 wide
  // starting at 50 and a device box 100 wide, world x 90 lands on pixel (90 - 50) * 100 / 200 =
  // 20.
  DC->SetMapMode(MM_ANISOTROPIC);
  DC->SetWindowExt(Mapping->ViewBox->Width(), Mapping->ViewBox->Height());
  // A sign of -1 turns its axis round, for example so that y grows upwards.
  DC->SetViewportExt(Mapping->XSign() * Mapping->DeviceBox->Width(), Mapping->YSign() * Mapping->DeviceBox->Height());
  DC->SetWindowOrg(Mapping->ViewBox->Left(), Mapping->ViewBox->Top());
  DC->SetViewportOrg(0, 0);
}

void TWinDevice::ApplyTextPen() {
  if (DC == nullptr) return;
  // These faces use GDI's stock fonts, so the flag passed to Select keeps them from being deleted
  // later.
  bool stock = TextPen->Face == 1 || TextPen->Face == 2 || TextPen->Face == 6;
  HGDIOBJ font = stock ? GetStockObject(TextPen->Face == 6 ? SYSTEM_FIXED_FONT : SYSTEM_FONT) : MakeFont(TextPen.get());
  Select(font, StockFont, stock);
  DC->SetTextColor(TextPen->TextColor->ColorRef);
  if (TextPen->Transparent == 1) {
    DC->SetBkMode(TRANSPARENT);
  } else {
    DC->SetBkMode(OPAQUE);
    // The background colour matters only in opaque mode, so a transparent pen leaves the context's
    // colour as it was.
    DC->SetBkColor(TextPen->BackColor->ColorRef);
  }
  DC->SetROP2(LineRopOf(TextPen->RasterOp));
}

void TWinDevice::ApplyPalette() {
  if (DC == nullptr) return;
  // A palette with colours is built and selected; no palette at all brings back the default one if
  // ours was in use. A palette that exists but is empty changes nothing.
  if (Palette != nullptr && Palette->Count() > 0) {
    std::vector<PaletteEntry> entries;
    std::vector<std::uint8_t> bytes = Palette->PaletteEntries();
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) entries.push_back({bytes[i], bytes[i + 1], bytes[i + 2], 0});
    PaletteHandle = CreatePalette(entries);
    HGDIOBJ old = DC->SelectPalette(PaletteHandle, false);
    if (StockPalette == 0) DeleteObject(old);
    StockPalette = 0;
    // Selecting a palette does not yet map its colours to the display; realizing it does.
    DC->RealizePalette();
  } else if (Palette == nullptr && StockPalette == 0) {
    DeleteObject(DC->SelectPalette(GetStockObject(DEFAULT_PALETTE), false));
    StockPalette = 1;
  }
}

void TWinDevice::ApplyAll() {
  // A newly obtained context holds stock objects. The flags must say so before the first Select,
  // or it would try to delete them.
  StockPen = StockBrush = StockFont = StockPalette = 1;
  // The mapping goes first because MakeBrush reads the viewport origin from the context to align
  // patterns.
  ApplyMapping();
  ApplyPen();
  ApplyBrush();
  ApplyTextPen();
  ApplyPalette();
}

// Selecting a stock object frees ours from the context so that it can be deleted. This must happen
// while the context is still held, so both detach methods call it before releasing.
void TWinDevice::RestoreStockObjects() {
  if (DC != nullptr) {
    if (StockPen == 0) DeleteObject(DC->SelectObject(GetStockObject(BLACK_PEN)));
    if (StockBrush == 0) DeleteObject(DC->SelectObject(GetStockObject(WHITE_BRUSH)));
    if (StockFont == 0) DeleteObject(DC->SelectObject(GetStockObject(SYSTEM_FONT)));
    if (StockPalette == 0) DeleteObject(DC->SelectPalette(GetStockObject(DEFAULT_PALETTE), true));
  }
  StockPen = StockBrush = StockFont = StockPalette = 1;
  // The objects behind these handles are gone, so the handles must not be used again.
  BrushHandle = 0;
  PaletteHandle = 0;
}

// On failure the device is left without a context: any earlier attachment has been dropped by
// then.
bool TWinDevice::AttachSurface(TSurface* surface) {
  if (surface == nullptr) return false;
  if (Attached()) Detach();
  DC = surface->GetContext();
  if (DC == nullptr) return false;
  Surface = surface;
  // Set before ApplyAll because ApplyMapping checks it to decide whether to recompute the mapping.
  SurfaceKind = skSurface;
  ApplyAll();
  return true;
}

bool TWinDevice::AttachBitmap(TBitmapGraphic* bitmap) {
  if (bitmap == nullptr) return false;
  if (Attached()) Detach();
  DC = bitmap->GetMemoryDC();
  if (DC == nullptr) return false;
  // The bitmap's frame mapping replaces the device's own and remains after detaching.
  SetMapping(bitmap->FrameMapping.get());
  Surface = bitmap;
  bitmap_ = bitmap;
  SurfaceKind = skBitmap;
  ApplyAll();
  return true;
}

// Does nothing for another kind of attachment, so the bitmap pointer is used only when
// AttachBitmap has set it.
void TWinDevice::DetachBitmap() {
  if (SurfaceKind != skBitmap) return;
  RestoreStockObjects();
  bitmap_->ReleaseMemoryDC(DC);
  DC = nullptr;
  Surface = nullptr;
  bitmap_ = nullptr;
  SurfaceKind = skDetached;
}

bool TWinDevice::AttachDisplay() {
  if (Attached()) Detach();
  display_window_ = std::make_unique<TGraphicWindow>(nullptr, "Dummy");
  Surface = display_window_.get();
  SurfaceKind = skDisplay;
  display_window_->SetDevice(this);
  DC = CreateDisplayDC();
  if (DC == nullptr) {
    display_window_.reset();
    Surface = nullptr;
    SurfaceKind = skDetached;
    return false;
  }
  ApplyAll();
  return true;
}

void TWinDevice::DetachDisplay() {
  if (SurfaceKind != skDisplay) return;
  RestoreStockObjects();
  DeleteDC(DC);
  DC = nullptr;
  display_window_.reset();
  Surface = nullptr;
  SurfaceKind = skDetached;
}

void TWinDevice::DetachSurface() {
  if (SurfaceKind != skSurface) return;
  RestoreStockObjects();
  Surface->ReleaseContext(DC);
  DC = nullptr;
  Surface = nullptr;
  SurfaceKind = skDetached;
  Mapping->Update();
}

void TWinDevice::Detach() {
  if (SurfaceKind == skSurface) DetachSurface();
  if (SurfaceKind == skBitmap) DetachBitmap();
  if (SurfaceKind == skDisplay) DetachDisplay();
}

// GDI's LineTo leaves out the end point, so the pixel at P2 is not drawn.
void TWinDevice::DrawLine(TGraphic* g) {
  if (DC == nullptr || g == nullptr) return;
  DC->MoveTo(g->P1->X, g->P1->Y);
  DC->LineTo(g->P2->X, g->P2->Y);
}

void TWinDevice::DrawRectangle(TGraphic* g) {
  if (DC != nullptr && g != nullptr) DC->Rectangle(g->Left(), g->Top(), g->Right(), g->Bottom());
}

void TWinDevice::DrawEllipse(TGraphic* g) {
  if (DC != nullptr && g != nullptr) DC->Ellipse(g->P1->X, g->P1->Y, g->P2->X, g->P2->Y);
}

void TWinDevice::DrawRoundRect(TGraphic* g) {
  if (DC == nullptr || g == nullptr) return;
  // One value serves as both width and height of the corner ellipse, which keeps the corners
  // circular in world units.
  int r = RoundRectCorner(g->Width(), g->Height());
  DC->RoundRect(g->Left(), g->Top(), g->Right(), g->Bottom(), r, r);
}

// The frame is two device pixels wide, whatever the zoom.
void TWinDevice::FrameRegion(TPicture* picture) {
  if (DC == nullptr || picture == nullptr) return;
  HGDIOBJ region = picture->PictureRegion();
  TGPoint two(2, 2), w;
  // Converts the point (2, 2) and takes its distance from the view's corner, giving the length of
  // two pixels in world units. At 2 units a pixel with Left at 50, w.X is 54 and the frame is 4
  // units wide.
  Mapping->DeviceToWorld(&two, &w);
  DC->FrameRgn(region, BrushHandle, std::abs(w.X - Mapping->ViewBox->Left()), std::abs(w.Y - Mapping->ViewBox->Top()));
  DeleteObject(region);
}

// Inverting the same region a second time restores the pixels.
void TWinDevice::InvertRegion(TPicture* picture) {
  if (DC == nullptr || picture == nullptr) return;
  HGDIOBJ region = picture->PictureRegion();
  DC->InvertRgn(region);
  DeleteObject(region);
}

void TWinDevice::DrawTextGraphic(TTextGraphic* text) {
  if (DC == nullptr || text == nullptr) return;
  // The text is measured with the font now selected, so the matching text pen should already be
  // set.
  if (text->NeedsMeasuring()) MeasureText(text);
  if (!text->Text.empty()) DC->TabbedTextOut(text->P1->X, text->P1->Y, text->Text, 0);
}

// The extent in world units, signed as the world's axes run.
void TWinDevice::MeasureText(TTextGraphic* text) {
  if (DC == nullptr || text == nullptr) return;
  // Empty text gets a zero extent without asking the context.
  TGPoint size(0, 0);
  if (!text->Text.empty()) {
    WinPoint e = DC->GetTabbedTextExtent(text->Text);
    size.SetXY(Mapping->XSign() * e.x, Mapping->YSign() * e.y);
  }
  text->SetExtent(&size);
}

void TWinDevice::InvalidateText(TTextGraphic* text, bool erase) {
  if (text == nullptr || !Attached()) return;
  if (text->NeedsMeasuring()) {
    // Measuring needs the text's own font in the context. The device keeps this text pen
    // afterwards.
    SetTextPen(text->TextPen);
    MeasureText(text);
  }
  TBoxObject b;
  text->CopyTo(&b);
  InvalidateBounds(&b, erase);
}

void TWinDevice::DrawBitmapGraphic(TBitmapFrame* frame) {
  auto* bitmap = dynamic_cast<TBitmapGraphic*>(frame);
  if (DC == nullptr || bitmap == nullptr) return;
  static const Rop3 rops[] = {SRCCOPY, SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, DSTINVERT, DSan, NOTSRCERASE, DSxn};
  DeviceContext* mem = CreateCompatibleDC(DC);
  if (mem == nullptr) return;
  if (PaletteHandle != 0) {
    mem->SelectPalette(PaletteHandle, false);
    mem->RealizePalette();
  }
  const TPen* pen = bitmap->Pen != nullptr ? bitmap->Pen : DefaultPen();
  const TBrush* brush = bitmap->Brush != nullptr ? bitmap->Brush : DefaultBrush();
  DC->SetTextColor(pen->Color->ColorRef);
  DC->SetBkColor(brush->Color->ColorRef);
  bitmap->MakeBitmapHandle(DC);
  if (bitmap->BitmapHandle != 0) {
    HGDIOBJ old = mem->SelectObject(bitmap->BitmapHandle);
    int rows = static_cast<int>(std::abs(bitmap->PixelHeight));
    Rop3 rop = pen->RasterOp <= 8 ? rops[pen->RasterOp] : SRCCOPY;
    DC->StretchBlt(bitmap->P1->X, bitmap->P1->Y, Mapping->XSign() * bitmap->Width(),
                   Mapping->YSign() * bitmap->Height(), mem, 0, 0, bitmap->PixelWidth, rows, rop);
    mem->SelectObject(old);
  }
  DeleteDC(mem);
  bitmap->DeleteBitmapHandle();
}

void TWinDevice::DrawIconGraphic(TIconGraphic* icon) {
  if (DC == nullptr || icon == nullptr || icon->IconName.Empty()) return;
  const ResourceName& n = icon->IconName;
  HGDIOBJ shape = n.is_id ? LoadIcon(false, n.id) : LoadIcon(false, n.name);
  if (shape == 0) shape = n.is_id ? LoadIcon(true, n.id) : LoadIcon(true, n.name);
  if (shape == 0) return;
  DrawIcon(DC, icon->P1->X, icon->P1->Y, shape);
  DeleteObject(shape);
}

void TWinDevice::GetClipBounds(TBoxObject* box) {
  if (DC == nullptr || box == nullptr) return;
  WinRect r;
  DC->GetClipBox(r);
  // The qualified call sets just the box's corners and bypasses an override in a derived graphic.
  // The values are in world units, as GDI reports the clip box in logical coordinates.
  box->TBoxObject::SetBounds(r.left, r.top, r.right, r.bottom);
}

// GDI takes clip regions in device units, so the corners are converted first. Null opens clipping
// to the full device area.
void TWinDevice::ClipToBounds(TBoxObject* box) {
  if (DC == nullptr) return;
  HGDIOBJ region = 0;
  if (box != nullptr) {
    TBoxObject b;
    box->CopyTo(&b);
    TGPoint p1, p2;
    Mapping->WorldToDevice(b.P1.get(), &p1);
    Mapping->WorldToDevice(b.P2.get(), &p2);
    region = CreateRectRgn(p1.X, p1.Y, p2.X, p2.Y);
  } else {
    region = CreateRectRgn(0, 0, DC->GetDeviceCaps(HORZRES), DC->GetDeviceCaps(VERTRES));
  }
  DC->SelectClipRgn(region);
  // Selecting a clip region makes GDI copy it, so this one can be deleted straight away.
  DeleteObject(region);
}

void TWinDevice::DrawGrid() {
  if (DC == nullptr) return;
  TBoxObject area;
  Mapping->WorldBox->CopyTo(&area);
  // Only the part of the world inside the clip box is dotted; with no overlap there is nothing to
  // draw.
  if (ClipBox != nullptr && !area.Intersect(ClipBox.get(), &area)) return;
  int gx = Mapping->Grid->X, gy = Mapping->Grid->Y;
  // A grid step of 2 units or less in either direction is not drawn.
  if (gx <= 2 || gy <= 2) return;
  int rop = DC->SetROP2(R2_NOTXORPEN);
  // Both corners are moved onto grid points so that the loops, which advance by whole steps, stay
  // on the grid. Normalizing afterwards makes them run upwards.
  Mapping->SnapToGrid(area.P1.get());
  Mapping->SnapToGrid(area.P2.get());
  area.Normalize();
  // One extra step covers an edge that was snapped inwards: if 95 became 90 with a step of 10, the
  // last row is at 100.
  for (int y = area.Top(); y <= area.Bottom() + gy; y += gy)
    for (int x = area.Left(); x <= area.Right() + gx; x += gx) DC->SetPixel(x, y, 0);
  DC->SetROP2(rop);
}

// Joins the parts into one region in device units, which the caller must delete. The parts' own
// bounds are overwritten with device coordinates, so the callers pass a temporary picture.
HGDIOBJ TWinDevice::DeviceRegion(TPicture* parts) {
  // CombineRgn needs an existing region as its target, so the union starts from an empty one. With
  // no parts the result stays empty.
  HGDIOBJ all = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < parts->ItemCount(); ++i) {
    TGraphic* part = parts->At(i);
    TGPoint a, b;
    Mapping->WorldToDevice(part->P1.get(), &a);
    Mapping->WorldToDevice(part->P2.get(), &b);
    part->TBoxObject::SetBounds(a.X, a.Y, b.X, b.Y);
    HGDIOBJ r = part->GetRegion();
    CombineRgn(all, all, r, RGN_OR);
    DeleteObject(r);
  }
  return all;
}

// Null opens clipping to the full area, but a graphic that adds no parts gives an empty region,
// and then nothing can be drawn.
void TWinDevice::ClipToShape(TGraphic* graphic) {
  if (DC == nullptr) return;
  if (graphic == nullptr) return ClipToBounds(nullptr);
  TRegionPicture parts;
  graphic->AddShapeTo(&parts);
  HGDIOBJ region = DeviceRegion(&parts);
  DC->SelectClipRgn(region);
  DeleteObject(region);
}

void TWinDevice::ExcludeShape(TGraphic* graphic) {
  if (DC == nullptr || graphic == nullptr) return;
  TRegionPicture parts;
  graphic->AddShapeTo(&parts);
  for (int i = 0; i < parts.ItemCount(); ++i) {
    TGraphic* p = parts.At(i);
    // GDI takes this rectangle in logical coordinates, so the parts stay in world units here and
    // do not go through DeviceRegion.
    DC->ExcludeClipRect(p->Left(), p->Top(), p->Right(), p->Bottom());
  }
}

// Cuts out the whole bounding box, where ExcludeShape cuts out the rectangle of each part.
void TWinDevice::ExcludeBounds(TGraphic* graphic) {
  if (DC == nullptr || graphic == nullptr) return;
  TBoxObject b;
  graphic->CopyTo(&b);
  DC->ExcludeClipRect(b.Left(), b.Top(), b.Right(), b.Bottom());
}

void TWinDevice::ScrollTo(const TGPoint* point, TSurface* window, TBoxObject* result) {
  if (point == nullptr || window == nullptr) return;
  TGPoint old(Mapping->ViewBox->Left(), Mapping->ViewBox->Top());
  Mapping->MoveViewTo(point);
  TGPoint offset;
  // After the move, the old corner's device position is the distance to scroll. Moving the view
  // from 0 to 30 at one pixel a unit puts the old corner at -30, so the window shifts left by 30.
  Mapping->WorldToDevice(&old, &offset);
  window->ScrollWindow(offset.X, offset.Y);
  if (result != nullptr) result->TBoxObject::Assign(Mapping->ViewBox.get());
}

void TWinDevice::InvertBounds(TBoxObject* box) {
  if (DC == nullptr || box == nullptr) return;
  // Works on a copy, so the caller's box keeps the order of its corners.
  TBoxObject b(box->P1->X, box->P1->Y, box->P2->X, box->P2->Y);
  b.Normalize();
  DC->InvertRect({b.P1->X, b.P1->Y, b.P2->X, b.P2->Y});
}

void TWinDevice::InvalidateRegion(TPicture* picture) {
  if (picture == nullptr || !Attached()) return;
  TRegionPicture parts;
  picture->AddShapeTo(&parts);
  HGDIOBJ region = DeviceRegion(&parts);
  Surface->InvalidateRegion(region, true);
  DeleteObject(region);
}

void TWinDevice::AnimateColours(TColorPalette* palette) {
  // Needs a palette handle from ApplyPalette. The device's own Palette object is not changed.
  if (PaletteHandle == 0 || palette == nullptr) return;
  std::vector<PaletteEntry> entries;
  std::vector<std::uint8_t> bytes = palette->PaletteEntries();
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) entries.push_back({bytes[i], bytes[i + 1], bytes[i + 2], 0});
  AnimatePalette(PaletteHandle, 0, entries);
}

void TWinDevice::CopyAreaToBitmap(TBoxObject* box, TBitmapGraphic* bitmap) {
  if (box == nullptr || bitmap == nullptr || DC == nullptr) return;
  // The bitmap is moved to the origin and given the area's size and the device's mapping before
  // its pixel size is updated, and the blit below relies on that size.
  bitmap->TBoxObject::SetBounds(0, 0, box->Width(), box->Height());
  bitmap->IsColour = 1;
  bitmap->SetFrameMapping(Mapping.get());
  bitmap->UpdatePixelSize();
  DeviceContext* mem = bitmap->GetMemoryDC();
  // The source rectangle is in world units and passes through the device's mapping, while the
  // target is given in the bitmap's pixels.
  mem->StretchBlt(0, 0, bitmap->PixelWidth, bitmap->PixelHeight, DC, box->Left(), box->Top(), box->Width(),
                  box->Height(), SRCCOPY);
  bitmap->ReleaseMemoryDC(mem);
}

void TWinDevice::InvalidateBounds(TBoxObject* box, bool erase) {
  if (box == nullptr || !Attached()) return;
  TGPoint a, b;
  Mapping->WorldToDevice(box->P1.get(), &a);
  Mapping->WorldToDevice(box->P2.get(), &b);
  TBoxObject r(a.X, a.Y, b.X, b.Y);
  // Conversion can swap the corners when an axis is reversed, so they are ordered before widening.
  // Device corners (10, 40) and (30, 20) give the rectangle 9, 19, 31, 41, one pixel more on each
  // side.
  r.Normalize();
  WinRect rect = {Coord(r.Left() - 1), Coord(r.Top() - 1), Coord(r.Right() + 1), Coord(r.Bottom() + 1)};
  Surface->InvalidateRect(rect, erase);
}

}  // namespace qur
