// illustrator/picture/graphwin.h
// The picture window: a window of the application that shows one picture through its own drawing
// device and view, erases its background with an optional brush, and hands mouse positions in the
// world units of its view to four hooks. It owns its device, picture, view and background.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "illustrator/picture/device.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/picture/tools.h"
#include "illustrator/winsys/application.h"

namespace qur {

inline constexpr const char* KepWindowClass = "KEPWindow";

class TGraphicWindow : public TAppWindow, public TSurface, public TObject {
 public:
  std::unique_ptr<TWinDevice> Device;
  std::unique_ptr<TPicture> Picture;
  std::unique_ptr<TMapping> View;
  std::uint8_t CursorIndex = 0;
  bool Captured = false;
  std::unique_ptr<TBrush> Background;  // nil: the default erasing
  std::unique_ptr<TIconGraphic> Icon;  // nil: the application's icon

  TGraphicWindow() : TGraphicWindow(nullptr, "") {}
  TGraphicWindow(TAppWindow* parent, std::string title);
  // The stored window, device, picture, view, cursor index, background and icon; no parent.
  explicit TGraphicWindow(TStream& s);
  ~TGraphicWindow() override;

  std::string GetClassName() const override { return KepWindowClass; }
  bool ClassDoubleClicks() const override { return true; }

  // The surface the device draws on while it paints: the back buffer's context.
  DeviceContext* GetContext() override;
  void ReleaseContext(DeviceContext* dc) override;
  void InvalidateRect(const WinRect& rect, bool erase) override;
  void ScrollWindow(int dx, int dy) override;

  virtual void InvalidateAll();
  virtual void GetClientBox(TBoxObject* box);
  virtual void GetScrollOrigin(TGPoint* point);
  virtual void ScrollToGraphic(const TGPoint* target);
  virtual void SetBackground(const TBrush* brush);
  virtual void SetWindowBox(TBoxObject* box);
  virtual void SetIcon(const TIconGraphic* icon);
  virtual void SetPicture(const TPicture* picture);
  virtual void SetDevice(const TWinDevice* device);
  virtual void SetMapping(TMapping* mapping);
  virtual void SetCursorIndex(int index);
  virtual void GetMousePosition(TGPoint* result);
  virtual void SetMousePosition(const TGPoint* point);
  virtual void ClipMouse(TBoxObject* box);
  virtual void MouseDown(const TGPoint*, unsigned) {}
  virtual void MouseDrag(const TGPoint*, unsigned) {}
  virtual void MouseUp(const TGPoint*, unsigned) {}
  virtual void MouseMove(const TGPoint*, unsigned) {}
  virtual void StartCapture(const WinMessage& message);
  virtual void Paint(TDevice* device, TBoxObject* clip);
  virtual void PaintIcon(TDevice* device, TBoxObject* clip);
  virtual void Store(TStream& s);

  void Dispatch(const WinMessage& message) override;
  void Paint(DeviceContext* dc, const WinRect& update) override;  // through the device
  bool EraseBackground(DeviceContext* dc, const WinRect& update) override;

 private:
  void ToWorld(const WinMessage& message, TGPoint* point);
  DeviceContext* paint_dc_ = nullptr;  // only while a paint runs
};

// The pointer shape of a cursor index.
PointerShape CursorOfIndex(int index);

}  // namespace qur
