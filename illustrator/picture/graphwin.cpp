// illustrator/picture/graphwin.cpp
#include "illustrator/picture/graphwin.h"

#include <algorithm>

#include "illustrator/picture/picstream.h"
#include "illustrator/raster/gdiobj.h"
#include "illustrator/raster/resources.h"

namespace qur {

// Shows one picture in a window and turns mouse messages into hook calls with points in the view's
// world units. A system paint stores its context in paint_dc_, attaches the device to this window
// as its surface, and passes control to the virtual Paint, which draws either the picture or the
// icon. Dispatch uses Captured to tell a drag from a plain move. The setters keep clones, so
// callers still own what they pass in, and without a view positions stay in client pixels.
PointerShape CursorOfIndex(int index) {
  switch (index) {
    case 3:
    case 4: return PointerShape::IBeam;
    case 5:
    case 6: return PointerShape::Wait;
    case 7:
    case 8: return PointerShape::Cross;
    case 9:
    case 10: return PointerShape::Size;  // the program's "spread" cursor
    case 11:
    case 12: return PointerShape::Size;
    case 13:
    case 14: return PointerShape::Hand;  // the program's "finger" cursor
    default: return PointerShape::Arrow;
  }
}

namespace {

// Client pixels to world units of the view; unchanged without a view.
void Convert(TMapping* view, const TGPoint* pixel, TGPoint* world) {
  if (view != nullptr) {
    view->DeviceToWorld(pixel, world);
  } else {
    world->X = pixel->X;
    world->Y = pixel->Y;
  }
}

}  // namespace

TGraphicWindow::TGraphicWindow(TAppWindow* parent, std::string title)
    : TAppWindow(parent, std::move(title)),
      Device(std::make_unique<TWinDevice>()),
      Picture(std::make_unique<TPicture>()),
      View(std::make_unique<TMapping>(ukPixel, 1)) {
  // Index 1 falls to the default arrow; being nonzero, it makes Dispatch apply the pointer again
  // on mouse moves.
  SetCursorIndex(1);
}

TGraphicWindow::TGraphicWindow(TStream& s) : TAppWindow(nullptr, "") {
  SkipRecordLength(s);
  LoadWindow(s);
  Device.reset(s.GetAs<TWinDevice>());
  Picture.reset(s.GetAs<TPicture>());
  View.reset(s.GetAs<TMapping>());
  SetCursorIndex(s.ReadU8());
  Background.reset(s.GetAs<TBrush>());
  Icon.reset(s.GetAs<TIconGraphic>());
}

void TGraphicWindow::Store(TStream& s) {
  WriteRecordLength(s, this);
  StoreWindow(s);
  s.Put(Device.get());
  s.Put(Picture.get());
  s.Put(View.get());
  s.WriteU8(CursorIndex);
  s.Put(Background.get());
  s.Put(Icon.get());
}

TGraphicWindow::~TGraphicWindow() {
  // The device may be attached to this window as its surface, so it lets go first. It can be null
  // after SetDevice(nullptr).
  if (Device != nullptr) Device->Detach();
}

// Null outside a paint, so the device can draw through this surface only while Paint runs.
DeviceContext* TGraphicWindow::GetContext() { return paint_dc_; }

// Nothing to give back: the context belongs to whoever called Paint.
void TGraphicWindow::ReleaseContext(DeviceContext*) {}

void TGraphicWindow::InvalidateRect(const WinRect& rect, bool erase) {
  CurrentWinBackend().Invalidate(HWindow, &rect, erase);
}

void TGraphicWindow::ScrollWindow(int dx, int dy) { CurrentWinBackend().ScrollWindow(HWindow, dx, dy); }

void TGraphicWindow::InvalidateAll() { CurrentWinBackend().Invalidate(HWindow, nullptr, true); }

// The box is in client pixels, not in world units of the view.
void TGraphicWindow::GetClientBox(TBoxObject* box) {
  if (box == nullptr) return;
  const WinRect r = CurrentWinBackend().ClientRect(HWindow);  // all zero for no window
  TGPoint p1(r.left, r.top), p2(r.right, r.bottom);
  box->SetP1(&p1);
  box->SetP2(&p2);
}

void TGraphicWindow::GetScrollOrigin(TGPoint* point) {
  if (point != nullptr) point->X = point->Y = 0;
}

void TGraphicWindow::ScrollToGraphic(const TGPoint* target) {
  if (target == nullptr || Device == nullptr || View == nullptr) return;
  TBoxObject box;
  // The box passed to ScrollTo becomes the view box. SetView marks the mapping stale, so the next
  // conversion works out the device box again.
  Device->ScrollTo(target, this, &box);
  View->SetView(&box);
}

// Null drops the icon, and PaintIcon falls back to the application's.
void TGraphicWindow::SetIcon(const TIconGraphic* icon) { Icon.reset(icon != nullptr ? icon->Clone() : nullptr); }

void TGraphicWindow::SetBackground(const TBrush* brush) {
  Background.reset(brush != nullptr ? brush->Clone() : nullptr);
}

// Moved one pixel aside first without repainting and then back with it: a box equal to the current
// one still repaints the window.
void TGraphicWindow::SetWindowBox(TBoxObject* box) {
  if (box == nullptr || !IsWindow()) return;
  WinBackend& backend = CurrentWinBackend();
  backend.MoveWindow(HWindow, box->Left() - 1, box->Top(), box->Width(), box->Height(), false);
  backend.MoveWindow(HWindow, box->Left(), box->Top(), box->Width(), box->Height(), true);
}

// The window shows its own clone, so later changes to the caller's picture do not appear until it
// is set again. Null leaves Paint with no picture to draw, and no repaint is requested here.
void TGraphicWindow::SetPicture(const TPicture* picture) {
  Picture.reset(picture != nullptr ? picture->Clone() : nullptr);
}

void TGraphicWindow::SetDevice(const TWinDevice* device) {
  // Detach comes before the reset, which frees the old device.
  if (Device != nullptr) Device->Detach();
  Device.reset(device != nullptr ? device->Clone() : nullptr);
}

void TGraphicWindow::SetMapping(TMapping* mapping) { View.reset(mapping != nullptr ? mapping->Clone() : nullptr); }

void TGraphicWindow::SetCursorIndex(int index) {
  // Kept even without a window: Dispatch applies it on a later mouse move. Index 0 stops Dispatch
  // from touching the pointer.
  CursorIndex = static_cast<std::uint8_t>(index);
  if (IsWindow()) CurrentWinBackend().SetCursor(HWindow, CursorOfIndex(index));
}

void TGraphicWindow::GetMousePosition(TGPoint* result) {
  if (result == nullptr) return;
  WinBackend& backend = CurrentWinBackend();
  // The position is polled from the screen rather than taken from a message, so it goes from
  // screen to client pixels before the view converts it.
  const WinPoint p = ScreenToClient(backend, HWindow, backend.GetCursorPos());
  TGPoint pixel(p.x, p.y);
  Convert(View.get(), &pixel, result);
}

void TGraphicWindow::SetMousePosition(const TGPoint* point) {
  if (point == nullptr) return;
  // Starts as the point itself, which is the right answer when there is no view.
  TGPoint pixel(point->X, point->Y);
  if (View != nullptr) View->WorldToDevice(point, &pixel);
  WinBackend& backend = CurrentWinBackend();
  const WinPoint s = ClientToScreen(backend, HWindow, WinPoint{pixel.X, pixel.Y});
  backend.SetCursorPos(s.x, s.y);
}

void TGraphicWindow::ClipMouse(TBoxObject* box) {
  if (box == nullptr) return;
  TGPoint a(box->P1->X, box->P1->Y), b(box->P2->X, box->P2->Y);
  if (View != nullptr) {
    View->WorldToDevice(box->P1.get(), &a);
    View->WorldToDevice(box->P2.get(), &b);
  }
  WinBackend& backend = CurrentWinBackend();
  const WinPoint s1 = ClientToScreen(backend, HWindow, WinPoint{a.X, a.Y});
  const WinPoint s2 = ClientToScreen(backend, HWindow, WinPoint{b.X, b.Y});
  // A view whose y axis runs upward can swap the corners, while the clip rectangle needs them in
  // order: (10, 90) and (40, 20) become left 10, top 20, right 40, bottom 90.
  const WinRect r{std::min(s1.x, s2.x), std::min(s1.y, s2.y), std::max(s1.x, s2.x), std::max(s1.y, s2.y)};
  backend.ClipCursor(&r);
}

void TGraphicWindow::ToWorld(const WinMessage& message, TGPoint* point) {
  const TGPoint pixel(message.x, message.y);
  Convert(View.get(), &pixel, point);
}

void TGraphicWindow::StartCapture(const WinMessage& message) {
  // A second press during a capture is ignored, so MouseDown is paired with one MouseUp.
  if (Captured) return;
  Captured = true;
  CurrentWinBackend().SetCapture(HWindow);
  TGPoint point;
  ToWorld(message, &point);
  MouseDown(&point, message.keys);
}

void TGraphicWindow::Paint(TDevice* device, TBoxObject* clip) {
  if (device == nullptr) return;
  if (CurrentWinBackend().IsIconic(HWindow)) {
    PaintIcon(device, clip);
    return;
  }
  // Set here as well as in the context overload, because a caller may pass a device other than the
  // window's own.
  device->SetMapping(View.get());
  if (Picture != nullptr) Picture->Draw(device);
}

void TGraphicWindow::PaintIcon(TDevice* device, TBoxObject*) {
  if (device == nullptr) return;
  // The icon is placed in plain pixels, whatever the units and zoom of the view.
  TMapping pixels(ukPixel, 1);
  device->SetMapping(&pixels);
  if (Icon != nullptr) {
    Icon->Draw(device);
    return;
  }
  ResourceName application;
  application.is_id = true;
  application.id = IDI_APPLICATION;
  TIconGraphic icon(0, 0, application);
  icon.Draw(device);
}

bool TGraphicWindow::EraseBackground(DeviceContext* dc, const WinRect&) {
  // False leaves the erasing to the default, true reports it as done.
  if (CurrentWinBackend().IsIconic(HWindow) || Background == nullptr) return false;
  HGDIOBJ brush = MakeBrush(Background.get(), dc);
  if (brush == 0) return true;
  HGDIOBJ old_brush = dc->SelectObject(brush);
  // With the null pen the rectangle has no outline and comes out one pixel short at the right and
  // bottom, hence the + 1 below.
  HGDIOBJ old_pen = dc->SelectObject(GetStockObject(NULL_PEN));
  WinRect box;
  dc->GetClipBox(box);
  dc->Rectangle(box.left, box.top, box.right + 1, box.bottom + 1);
  // The old tools go back first, because a brush still selected in a context cannot be deleted.
  dc->SelectObject(old_pen);
  dc->SelectObject(old_brush);
  DeleteObject(brush);
  return true;
}

// The device draws on the back buffer's context for this paint: attached, its clip box the update
// in world units, and detached again afterwards.
void TGraphicWindow::Paint(DeviceContext* dc, const WinRect& update) {
  if (Device == nullptr) return;
  paint_dc_ = dc;
  Device->SetMapping(View.get());
  if (Device->AttachSurface(this)) {
    TGPoint a(update.left, update.top), b(update.right, update.bottom), wa, wb;
    Device->Mapping->DeviceToWorld(&a, &wa);
    Device->Mapping->DeviceToWorld(&b, &wb);
    Device->ClipBox = std::make_unique<TBoxObject>(std::min(wa.X, wb.X), std::min(wa.Y, wb.Y), std::max(wa.X, wb.X),
                                                   std::max(wa.Y, wb.Y));
    Paint(Device.get(), Device->ClipBox.get());
    Device->ClipBox.reset();
    Device->Detach();
  }
  paint_dc_ = nullptr;
}

void TGraphicWindow::Dispatch(const WinMessage& message) {
  switch (message.kind) {
    case MsgKind::MouseDown:
    case MsgKind::MouseDblClk:
      // A double click counts as a press too; other buttons are ignored.
      if (message.button == 1) StartCapture(message);
      return;
    case MsgKind::MouseMove: {
      if (CursorIndex != 0) CurrentWinBackend().SetCursor(HWindow, CursorOfIndex(CursorIndex));
      TGPoint point;
      ToWorld(message, &point);
      if (Captured) MouseDrag(&point, message.keys);
      else MouseMove(&point, message.keys);
      return;
    }
    case MsgKind::MouseUp: {
      if (message.button != 1 || !Captured) return;
      // Capture ends before the hook runs, so MouseUp already sees Captured false and may start a
      // new capture.
      Captured = false;
      CurrentWinBackend().ReleaseCapture();
      TGPoint point;
      ToWorld(message, &point);
      MouseUp(&point, message.keys);
      return;
    }
    default:
      TAppWindow::Dispatch(message);
  }
}

}  // namespace qur
