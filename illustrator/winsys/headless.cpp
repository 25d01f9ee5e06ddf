// illustrator/winsys/headless.cpp
#include "illustrator/winsys/headless.h"

#include <algorithm>

#include "illustrator/winsys/wintable.h"

namespace qur {
namespace {

class HeadlessBackend : public WindowTable {
 public:
  bool HasDisplay() const override { return false; }
  bool ScreenMetrics(DisplayMetrics&) const override { return false; }

  WindowId CreateWindow(const WindowSpec& spec) override {
    return AddWindow(spec, std::max(spec.width, 0), std::max(spec.height, 0));
  }
  WinRect WindowBox(WindowId window) const override {
    const BackendWindow* w = Find(window);
    if (w == nullptr) return WinRect{};
    // The right and bottom edges are exclusive: x 100 with width 640 gives right 740.
    return WinRect{static_cast<std::int16_t>(w->spec.x), static_cast<std::int16_t>(w->spec.y),
                   static_cast<std::int16_t>(w->spec.x + w->spec.width),
                   static_cast<std::int16_t>(w->spec.y + w->spec.height)};
  }
  void MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    const bool resized = width != w->spec.width || height != w->spec.height;
    w->spec.x = x;
    w->spec.y = y;
    w->spec.width = std::max(width, 0);
    w->spec.height = std::max(height, 0);
    if (resized) {
      // Only a change of size replaces the canvas: the old pixels are lost and pointers to the old
      // canvas become invalid. A plain move keeps both.
      w->buffer = std::make_unique<Canvas>(w->spec.width, w->spec.height, false);
      PostMessage(WinMessage{window, MsgKind::Size, w->spec.width, w->spec.height, 0, 0, {}});
    }
    if (repaint) Invalidate(window, nullptr, true);
  }
  void Minimise(WindowId window, bool minimised) override {
    BackendWindow* w = Find(window);
    // Asking for the state the window already has causes no repaint; a real change, either way,
    // invalidates all of it.
    if (w == nullptr || w->iconic == minimised) return;
    w->iconic = minimised;
    Invalidate(window, nullptr, true);
  }

  void Present(WindowId, const WinRect&) override {}

  // Naming a window that does not exist releases the capture.
  void SetCapture(WindowId window) override { capture_ = IsWindow(window) ? window : 0; }
  void ReleaseCapture() override { capture_ = 0; }
  void SetCursor(WindowId, PointerShape) override {}
  WinPoint GetCursorPos() const override { return cursor_; }
  void SetCursorPos(int x, int y) override {
    cursor_.x = static_cast<std::int16_t>(x);
    cursor_.y = static_cast<std::int16_t>(y);
  }
  void ClipCursor(const WinRect*) override {}

  void ModalMessage(const std::string&, const std::string&) override {}

 private:
  WinPoint cursor_;
};

}  // namespace

std::unique_ptr<WinBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace qur
