// illustrator/winsys/headless.cpp
#include "illustrator/winsys/headless.h"

#include <algorithm>
#include <deque>
#include <map>

namespace qur {
namespace {

struct HeadlessWindow {
  WindowSpec spec;
  std::unique_ptr<Canvas> buffer;
  WinRect update;  // empty when right <= left
  bool erase = false;
  bool iconic = false;
};

bool EmptyRect(const WinRect& r) { return r.right <= r.left || r.bottom <= r.top; }

WinRect Union(const WinRect& a, const WinRect& b) {
  if (EmptyRect(a)) return b;
  if (EmptyRect(b)) return a;
  return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

WinRect Clamp(const WinRect& r, int width, int height) {
  WinRect c;
  c.left = static_cast<std::int16_t>(std::clamp<int>(r.left, 0, width));
  c.top = static_cast<std::int16_t>(std::clamp<int>(r.top, 0, height));
  c.right = static_cast<std::int16_t>(std::clamp<int>(r.right, 0, width));
  c.bottom = static_cast<std::int16_t>(std::clamp<int>(r.bottom, 0, height));
  return c;
}

class HeadlessBackend : public WinBackend {
 public:
  bool HasDisplay() const override { return false; }

  WindowId CreateWindow(const WindowSpec& spec) override {
    const WindowId id = ++last_id_;
    HeadlessWindow& w = windows_[id];
    w.spec = spec;
    w.buffer = std::make_unique<Canvas>(std::max(spec.width, 0), std::max(spec.height, 0), false);
    Invalidate(id, nullptr, true);
    return id;
  }
  void DestroyWindow(WindowId window) override {
    windows_.erase(window);
    if (capture_ == window) capture_ = 0;
    std::erase_if(queue_, [window](const WinMessage& m) { return m.window == window; });
  }
  bool IsWindow(WindowId window) const override { return windows_.contains(window); }
  std::string WindowTitle(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    return w != nullptr ? w->spec.title : std::string();
  }
  std::string WindowClass(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    return w != nullptr ? w->spec.class_name : std::string();
  }
  WinRect ClientRect(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    if (w == nullptr) return WinRect{};
    return WinRect{0, 0, static_cast<std::int16_t>(w->spec.width), static_cast<std::int16_t>(w->spec.height)};
  }
  WinRect WindowBox(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    if (w == nullptr) return WinRect{};
    return WinRect{static_cast<std::int16_t>(w->spec.x), static_cast<std::int16_t>(w->spec.y),
                   static_cast<std::int16_t>(w->spec.x + w->spec.width),
                   static_cast<std::int16_t>(w->spec.y + w->spec.height)};
  }
  void MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) override {
    HeadlessWindow* w = Find(window);
    if (w == nullptr) return;
    const bool resized = width != w->spec.width || height != w->spec.height;
    w->spec.x = x;
    w->spec.y = y;
    w->spec.width = std::max(width, 0);
    w->spec.height = std::max(height, 0);
    if (resized) {
      w->buffer = std::make_unique<Canvas>(w->spec.width, w->spec.height, false);
      PostMessage(WinMessage{window, MsgKind::Size, w->spec.width, w->spec.height, 0, 0, {}});
    }
    if (repaint) Invalidate(window, nullptr, true);
  }
  bool IsIconic(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    return w != nullptr && w->iconic;
  }
  void Minimise(WindowId window, bool minimised) override {
    HeadlessWindow* w = Find(window);
    if (w == nullptr || w->iconic == minimised) return;
    w->iconic = minimised;
    Invalidate(window, nullptr, true);
  }

  Canvas* BackBuffer(WindowId window) override {
    HeadlessWindow* w = Find(window);
    return w != nullptr ? w->buffer.get() : nullptr;
  }
  void Invalidate(WindowId window, const WinRect* rect, bool erase) override {
    HeadlessWindow* w = Find(window);
    if (w == nullptr) return;
    const WinRect all = ClientRect(window);
    const WinRect part = rect != nullptr ? Clamp(*rect, w->spec.width, w->spec.height) : all;
    if (EmptyRect(part)) return;
    w->update = Union(w->update, part);
    w->erase = w->erase || erase;
  }
  WinRect UpdateBox(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    return w != nullptr && !EmptyRect(w->update) ? w->update : WinRect{};
  }
  bool UpdateErase(WindowId window) const override {
    const HeadlessWindow* w = Find(window);
    return w != nullptr && w->erase;
  }
  void ValidateAll(WindowId window) override {
    HeadlessWindow* w = Find(window);
    if (w == nullptr) return;
    w->update = WinRect{};
    w->erase = false;
  }
  void Present(WindowId, const WinRect&) override {}
  void ScrollWindow(WindowId window, int dx, int dy) override {
    HeadlessWindow* w = Find(window);
    if (w == nullptr || (dx == 0 && dy == 0)) return;
    ScrollCanvas(*w->buffer, dx, dy);
    InvalidateUncovered(window, dx, dy);
  }

  void SetCapture(WindowId window) override { capture_ = IsWindow(window) ? window : 0; }
  void ReleaseCapture() override { capture_ = 0; }
  WindowId GetCapture() const override { return capture_; }
  void SetCursor(WindowId, PointerShape) override {}
  WinPoint GetCursorPos() const override { return cursor_; }
  void SetCursorPos(int x, int y) override {
    cursor_.x = static_cast<std::int16_t>(x);
    cursor_.y = static_cast<std::int16_t>(y);
  }
  void ClipCursor(const WinRect*) override {}

  void PostMessage(const WinMessage& message) override {
    if (IsWindow(message.window)) queue_.push_back(message);
  }
  bool GetMessage(WinMessage& message) override {
    if (!queue_.empty()) {
      message = queue_.front();
      queue_.pop_front();
      return true;
    }
    for (auto& [id, w] : windows_) {
      if (EmptyRect(w.update)) continue;
      message = WinMessage{id, MsgKind::Paint, 0, 0, 0, 0, w.update};
      return true;
    }
    return false;  // nothing posts here but code, so nothing more will come
  }
  void ModalMessage(const std::string&, const std::string&) override {}

 private:
  HeadlessWindow* Find(WindowId window) {
    auto it = windows_.find(window);
    return it != windows_.end() ? &it->second : nullptr;
  }
  const HeadlessWindow* Find(WindowId window) const {
    auto it = windows_.find(window);
    return it != windows_.end() ? &it->second : nullptr;
  }
  void ScrollCanvas(Canvas& c, int dx, int dy) {
    Canvas old = c;
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = 0; x < c.Width(); ++x) {
        if (old.Inside(x - dx, y - dy)) c.Set(x, y, old.Get(x - dx, y - dy));
      }
    }
  }
  void InvalidateUncovered(WindowId window, int dx, int dy) {
    const WinRect all = ClientRect(window);
    if (dx != 0) {
      WinRect strip = all;
      if (dx > 0) strip.right = static_cast<std::int16_t>(std::min<int>(dx, all.right));
      else strip.left = static_cast<std::int16_t>(std::max<int>(all.right + dx, 0));
      Invalidate(window, &strip, true);
    }
    if (dy != 0) {
      WinRect strip = all;
      if (dy > 0) strip.bottom = static_cast<std::int16_t>(std::min<int>(dy, all.bottom));
      else strip.top = static_cast<std::int16_t>(std::max<int>(all.bottom + dy, 0));
      Invalidate(window, &strip, true);
    }
  }

  std::map<WindowId, HeadlessWindow> windows_;
  std::deque<WinMessage> queue_;
  WindowId last_id_ = 0;
  WindowId capture_ = 0;
  WinPoint cursor_;
};

}  // namespace

std::unique_ptr<WinBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace qur
