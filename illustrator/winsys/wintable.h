// illustrator/winsys/wintable.h
// What every window back end keeps alike: the table of windows with their specs, back buffers and
// update areas, the queue of messages, the capture. A back end derives from it and adds only what
// its platform does differently (showing the buffer, moving, grabbing, turning events into messages).
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "illustrator/winsys/winback.h"

namespace qur {

struct BackendWindow {
  WindowSpec spec;
  std::unique_ptr<Canvas> buffer;
  WinRect update;  // empty when right <= left
  bool erase = false;
  bool iconic = false;
  unsigned long handle = 0;  // the platform's own window; 0 where windows live in memory only
};

class WindowTable : public WinBackend {
 public:
  // Drops the window and the messages still queued for it, and frees the capture it held.
  void DestroyWindow(WindowId window) override;
  bool IsWindow(WindowId window) const override;
  std::string WindowTitle(WindowId window) const override;
  std::string WindowClass(WindowId window) const override;
  WinRect ClientRect(WindowId window) const override;
  bool IsIconic(WindowId window) const override;

  Canvas* BackBuffer(WindowId window) override;
  void Invalidate(WindowId window, const WinRect* rect, bool erase) override;
  WinRect UpdateBox(WindowId window) const override;
  bool UpdateErase(WindowId window) const override;
  void ValidateAll(WindowId window) override;
  // Shifts the back buffer, shows it whole and invalidates the uncovered strips.
  void ScrollWindow(WindowId window, int dx, int dy) override;

  WindowId GetCapture() const override { return capture_; }

  void PostMessage(const WinMessage& message) override;
  // Messages come only from code and from the update areas: with none left, it waits for the input
  // alone.
  Waited WaitMessage(WinMessage& message, int input) override;

 protected:
  // A new window under the next id with a back buffer of the size given; all of it is to paint.
  WindowId AddWindow(const WindowSpec& spec, int buffer_width, int buffer_height);
  BackendWindow* Find(WindowId window);
  const BackendWindow* Find(WindowId window) const;
  // The next queued message, else a paint message for the first window with an update area.
  bool NextMessage(WinMessage& message);

  std::map<WindowId, BackendWindow> windows_;
  std::deque<WinMessage> queue_;
  WindowId capture_ = 0;

 private:
  WindowId last_id_ = 0;
};

}  // namespace qur
