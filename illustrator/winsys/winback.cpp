// illustrator/winsys/winback.cpp
#include "illustrator/winsys/winback.h"

#include "illustrator/winsys/headless.h"
#include "illustrator/winsys/xwindows.h"

namespace qur {
namespace {

// Owns the one current back end and converts points between client and screen pixels. A reference
// from CurrentWinBackend is good only until SetWinBackend, OpenWinBackend or winback_Init replaces
// or drops the back end.
struct State {
  std::unique_ptr<WinBackend> backend;
};
State g;

}  // namespace

WinBackend::~WinBackend() = default;

WinPoint ClientToScreen(const WinBackend& backend, WindowId window, WinPoint point) {
  const WinRect box = backend.WindowBox(window);
  // With the client area at left 100, client x 5 becomes screen x 105; ScreenToClient subtracts
  // the same offset.
  return WinPoint{static_cast<std::int16_t>(point.x + box.left), static_cast<std::int16_t>(point.y + box.top)};
}

WinPoint ScreenToClient(const WinBackend& backend, WindowId window, WinPoint point) {
  const WinRect box = backend.WindowBox(window);
  return WinPoint{static_cast<std::int16_t>(point.x - box.left), static_cast<std::int16_t>(point.y - box.top)};
}

WinBackend& CurrentWinBackend() {
  if (g.backend == nullptr) g.backend = MakeHeadlessBackend();
  return *g.backend;
}

void SetWinBackend(std::unique_ptr<WinBackend> backend) {
  g.backend = std::move(backend);
  DisplayMetrics metrics;
  if (g.backend != nullptr && g.backend->ScreenMetrics(metrics))
    UseDisplayMetrics(metrics);
  else
    UseFixedDisplay();
}

bool OpenWinBackend() {
  std::unique_ptr<WinBackend> display = OpenXBackend();
  const bool opened = display != nullptr;
  SetWinBackend(opened ? std::move(display) : MakeHeadlessBackend());
  return opened;
}

void winback_Init() { g = State{}; }

}  // namespace qur
