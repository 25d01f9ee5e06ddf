// illustrator/winsys/wintable.cpp
#include "illustrator/winsys/wintable.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>

namespace qur {
namespace {

// Right and bottom are exclusive, so a rectangle with equal or crossed edges covers no pixel.
bool EmptyRect(const WinRect& r) { return r.right <= r.left || r.bottom <= r.top; }

WinRect Union(const WinRect& a, const WinRect& b) {
  // An empty side has to be skipped: taking the bounds of {0,0,0,0} and {10,10,20,20} would give
  // {0,0,20,20} and repaint far too much.
  if (EmptyRect(a)) return b;
  if (EmptyRect(b)) return a;
  return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// Clamps as int before narrowing, so a large coordinate lands on the edge instead of wrapping. The
// upper limit must not be below 0.
std::int16_t Clamp16(int v, int high) { return static_cast<std::int16_t>(std::clamp(v, 0, high)); }

// Reads from a copy, because a shift to the right or down would otherwise read pixels it had just
// overwritten. With dx = 3, column 5 takes column 2, while columns 0 to 2 have no source and keep
// their old pixels.
void ShiftCanvas(Canvas& c, int dx, int dy) {
  const Canvas old = c;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (old.Inside(x - dx, y - dy)) c.Set(x, y, old.Get(x - dx, y - dy));
    }
  }
}

}  // namespace

WindowId WindowTable::AddWindow(const WindowSpec& spec, int buffer_width, int buffer_height) {
  // Ids start at 1, which leaves 0 free to mean no window, as in capture_.
  const WindowId id = ++last_id_;
  BackendWindow& w = windows_[id];
  w.spec = spec;
  w.buffer = std::make_unique<Canvas>(buffer_width, buffer_height, false);
  // Comes after the spec is stored, since the area is clipped to the size found there.
  Invalidate(id, nullptr, true);
  return id;
}

void WindowTable::DestroyWindow(WindowId window) {
  windows_.erase(window);
  if (capture_ == window) capture_ = 0;
  std::erase_if(queue_, [window](const WinMessage& m) { return m.window == window; });
}

bool WindowTable::IsWindow(WindowId window) const { return windows_.contains(window); }

std::string WindowTable::WindowTitle(WindowId window) const {
  const BackendWindow* w = Find(window);
  return w != nullptr ? w->spec.title : std::string();
}

std::string WindowTable::WindowClass(WindowId window) const {
  const BackendWindow* w = Find(window);
  return w != nullptr ? w->spec.class_name : std::string();
}

WinRect WindowTable::ClientRect(WindowId window) const {
  const BackendWindow* w = Find(window);
  if (w == nullptr) return WinRect{};
  return WinRect{0, 0, static_cast<std::int16_t>(w->spec.width), static_cast<std::int16_t>(w->spec.height)};
}

bool WindowTable::IsIconic(WindowId window) const {
  const BackendWindow* w = Find(window);
  return w != nullptr && w->iconic;
}

// The table keeps ownership of the canvas. The pointer dies with the window, and also when a back
// end replaces the buffer on a resize.
Canvas* WindowTable::BackBuffer(WindowId window) {
  BackendWindow* w = Find(window);
  return w != nullptr ? w->buffer.get() : nullptr;
}

void WindowTable::Invalidate(WindowId window, const WinRect* rect, bool erase) {
  BackendWindow* w = Find(window);
  if (w == nullptr) return;
  WinRect part = ClientRect(window);
  if (rect != nullptr) {
    part = WinRect{Clamp16(rect->left, w->spec.width), Clamp16(rect->top, w->spec.height),
                   Clamp16(rect->right, w->spec.width), Clamp16(rect->bottom, w->spec.height)};
  }
  // A part wholly outside ends here with the erase flag untouched: in a window 100 wide, 120 to
  // 150 clamps to 100 to 100.
  if (EmptyRect(part)) return;
  w->update = Union(w->update, part);
  w->erase = w->erase || erase;
}

WinRect WindowTable::UpdateBox(WindowId window) const {
  const BackendWindow* w = Find(window);
  return w != nullptr && !EmptyRect(w->update) ? w->update : WinRect{};
}

bool WindowTable::UpdateErase(WindowId window) const {
  const BackendWindow* w = Find(window);
  return w != nullptr && w->erase;
}

// Ends a paint. Until the update area is emptied, NextMessage keeps producing a Paint message for
// the window.
void WindowTable::ValidateAll(WindowId window) {
  BackendWindow* w = Find(window);
  if (w == nullptr) return;
  w->update = WinRect{};
  w->erase = false;
}

void WindowTable::ScrollWindow(WindowId window, int dx, int dy) {
  BackendWindow* w = Find(window);
  if (w == nullptr || (dx == 0 && dy == 0)) return;
  ShiftCanvas(*w->buffer, dx, dy);
  const WinRect all = ClientRect(window);
  Present(window, all);
  if (dx != 0) {
    WinRect strip = all;
    // In a window 200 wide, dx = 30 uncovers 0 to 30 and dx = -30 uncovers 170 to 200; a shift
    // beyond the width gives the whole window. As the update area is one bounding box, a diagonal
    // scroll ends up invalidating everything.
    if (dx > 0) strip.right = Clamp16(dx, all.right);
    else strip.left = Clamp16(all.right + dx, all.right);
    Invalidate(window, &strip, true);
  }
  if (dy != 0) {
    WinRect strip = all;
    if (dy > 0) strip.bottom = Clamp16(dy, all.bottom);
    else strip.top = Clamp16(all.bottom + dy, all.bottom);
    Invalidate(window, &strip, true);
  }
}

void WindowTable::PostMessage(const WinMessage& message) {
  if (IsWindow(message.window)) queue_.push_back(message);
}

Waited WindowTable::WaitMessage(WinMessage& message, int input) {
  if (NextMessage(message)) return Waited::Message;
  if (input < 0) return Waited::Nothing;
  pollfd watched{input, POLLIN, 0};
  while (poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) return Waited::Nothing;
  }
  return Waited::Input;
}

BackendWindow* WindowTable::Find(WindowId window) {
  auto it = windows_.find(window);
  return it != windows_.end() ? &it->second : nullptr;
}

const BackendWindow* WindowTable::Find(WindowId window) const {
  auto it = windows_.find(window);
  return it != windows_.end() ? &it->second : nullptr;
}

bool WindowTable::NextMessage(WinMessage& message) {
  if (!queue_.empty()) {
    message = queue_.front();
    queue_.pop_front();
    return true;
  }
  // Paint comes only once the queue is empty, so several changes merge into one repaint. The
  // update area stays set here; ValidateAll clears it.
  for (auto& [id, w] : windows_) {
    if (EmptyRect(w.update)) continue;
    message = WinMessage{id, MsgKind::Paint, 0, 0, 0, 0, w.update};
    return true;
  }
  return false;
}

}  // namespace qur
