// illustrator/winsys/application.h
// The application object and its windows: a window object receives the messages of its window on
// the current back end; the application makes its main window and runs the message loop until that
// window is destroyed. Closing a window (the window manager's close) destroys it unless the window
// object decides otherwise.
#pragma once
#include <memory>
#include <string>

#include "illustrator/objects/tstream.h"
#include "illustrator/raster/dc.h"
#include "illustrator/winsys/winback.h"

namespace qur {

class TAppWindow {
 public:
  TAppWindow(TAppWindow* parent, std::string title);
  virtual ~TAppWindow();  // destroys the window when it still exists
  TAppWindow(const TAppWindow&) = delete;
  TAppWindow& operator=(const TAppWindow&) = delete;

  WindowId HWindow = 0;  // 0 until Create, and again once destroyed
  TAppWindow* Parent;
  std::string Title;
  WinRect Attr{0, 0, 640, 480};  // where Create puts the client area, screen pixels

  virtual std::string GetClassName() const;
  virtual bool ClassDoubleClicks() const { return false; }
  // Makes the window on the current back end; false when there is none to make.
  bool Create();
  void Destroy();
  bool IsWindow() const;

  // Each message of the window, as the loop takes it.
  virtual void Dispatch(const WinMessage& message);
  // Painting: a context on the back buffer clipped to the update box, which the erase step has
  // already filled with the window's background when the update asked for erasing.
  virtual void Paint(DeviceContext* dc, const WinRect& update);
  virtual bool EraseBackground(DeviceContext* dc, const WinRect& update);  // false: default white fill
  virtual void MouseMessage(const WinMessage&) {}
  virtual void SizeMessage(const WinMessage&) {}
  virtual void CloseMessage();  // destroys the window

  // The paint step outside the loop: what a paint message does, now.
  void UpdateWindow();

  // The stored form of a window: what it takes to make it again, its title and its box on the
  // screen (Attr), which is all a window of this system is made from besides its class. The window
  // itself is not stored: a loaded window object is made again by Create.
  void StoreWindow(TStream& s) const;
  void LoadWindow(TStream& s);
};

class TApp {
 public:
  explicit TApp(std::string name);
  virtual ~TApp();
  TApp(const TApp&) = delete;
  TApp& operator=(const TApp&) = delete;

  std::string Name;
  std::unique_ptr<TAppWindow> MainWindow;

  virtual void InitInstance();
  virtual void InitMainWindow();
  // The start, then messages until the main window is destroyed (or no message can come).
  void Run();
};

// The window object of a window on the current back end, or nil.
TAppWindow* WindowObject(WindowId window);

void application_Init();

}  // namespace qur
