// illustrator/winsys/winback.h
// The window system as the picture library sees it: top-level windows with a class and a title, each
// with a back-buffer canvas of its client area, and the messages they receive. A back end (the X
// server, or memory only) implements it; one back end is current at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "illustrator/raster/canvas.h"
#include "illustrator/raster/rastertypes.h"
#include "illustrator/raster/sysinfo.h"

namespace qur {

using WindowId = std::uint32_t;  // 0 is no window

// Destroy: another client destroyed the window; it is gone from the back end already.
enum class MsgKind { Paint, Close, Destroy, Size, MouseDown, MouseDblClk, MouseMove, MouseUp, KeyDown };

// Key flags of mouse messages.
inline constexpr unsigned MK_LBUTTON = 0x01;
inline constexpr unsigned MK_RBUTTON = 0x02;
inline constexpr unsigned MK_SHIFT = 0x04;
inline constexpr unsigned MK_CONTROL = 0x08;
inline constexpr unsigned MK_MBUTTON = 0x10;

// The keys of key messages: the only keys read from a window are the ones that end a wait.
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;

struct WinMessage {
  WindowId window = 0;
  MsgKind kind = MsgKind::Paint;
  int x = 0, y = 0;      // mouse: client pixels; size: the new client width and height
  unsigned keys = 0;     // mouse: MK_ flags after the event
  int button = 0;        // mouse down, double click, up: 1 left, 2 middle, 3 right
  WinRect update;        // paint: the part to draw again, client pixels
  int key = 0;           // key down: its VK_ code
};

enum class PointerShape { Arrow, IBeam, Wait, Cross, Size, Hand };

struct WindowSpec {
  std::string class_name;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;  // client area on the screen
  bool double_clicks = false;               // presses close in time and place become double clicks
  bool fixed_size = false;                  // the user cannot resize it
};

// What ended a wait for a message: a message, input on the descriptor watched, or nothing more to
// wait for.
enum class Waited : std::uint8_t { Message, Input, Nothing };

class WinBackend {
 public:
  virtual ~WinBackend();

  // True for a back end that shows its windows to a user.
  virtual bool HasDisplay() const = 0;
  // The display's size in pixels and millimetres; false without a display.
  virtual bool ScreenMetrics(DisplayMetrics& metrics) const = 0;

  // Windows
  virtual WindowId CreateWindow(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(WindowId window) = 0;  // its messages still queued are dropped
  virtual bool IsWindow(WindowId window) const = 0;
  virtual std::string WindowTitle(WindowId window) const = 0;
  virtual std::string WindowClass(WindowId window) const = 0;
  virtual WinRect ClientRect(WindowId window) const = 0;  // (0, 0)-(width, height); all zero for no window
  virtual WinRect WindowBox(WindowId window) const = 0;   // the client area on the screen
  virtual void MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) = 0;
  virtual bool IsIconic(WindowId window) const = 0;
  virtual void Minimise(WindowId window, bool minimised) = 0;  // shown as an icon, or restored

  // Painting. Invalidated parts collect into the window's update area; when no other message waits,
  // it comes as one paint message. ValidateAll empties it; Present shows the back buffer's part.
  virtual Canvas* BackBuffer(WindowId window) = 0;  // nil for no window
  virtual void Invalidate(WindowId window, const WinRect* rect, bool erase) = 0;  // nil: all of it
  virtual WinRect UpdateBox(WindowId window) const = 0;
  virtual bool UpdateErase(WindowId window) const = 0;
  virtual void ValidateAll(WindowId window) = 0;
  // Present returns when the display shows the part.
  virtual void Present(WindowId window, const WinRect& rect) = 0;
  // Moves the client area's contents by (dx, dy); the uncovered strips are invalidated with erasing.
  virtual void ScrollWindow(WindowId window, int dx, int dy) = 0;

  // Mouse
  virtual void SetCapture(WindowId window) = 0;
  virtual void ReleaseCapture() = 0;
  virtual WindowId GetCapture() const = 0;
  virtual void SetCursor(WindowId window, PointerShape shape) = 0;
  virtual WinPoint GetCursorPos() const = 0;  // screen pixels
  virtual void SetCursorPos(int x, int y) = 0;
  virtual void ClipCursor(const WinRect* rect) = 0;  // screen pixels; nil frees the pointer

  // Messages. WaitMessage waits for the next one, or for the descriptor `input` to be readable or at
  // its end (a negative one is none); GetMessage waits for a message only, false when none can come.
  virtual void PostMessage(const WinMessage& message) = 0;
  virtual Waited WaitMessage(WinMessage& message, int input) = 0;
  bool GetMessage(WinMessage& message) { return WaitMessage(message, -1) == Waited::Message; }

  // A modal box with the text and an OK button, until the user answers; nothing without a display.
  virtual void ModalMessage(const std::string& caption, const std::string& text) = 0;
};

// Client pixels of the window to screen pixels and back.
WinPoint ClientToScreen(const WinBackend& backend, WindowId window, WinPoint point);
WinPoint ScreenToClient(const WinBackend& backend, WindowId window, WinPoint point);

// The current back end: the one that SetWinBackend gave, else a headless one made on first use.
// From SetWinBackend on, the graphics layer measures the back end's display, or the fixed one.
WinBackend& CurrentWinBackend();
void SetWinBackend(std::unique_ptr<WinBackend> backend);
// The display's back end when a display opens, else the headless one; true for the display.
bool OpenWinBackend();

void winback_Init();

}  // namespace qur
