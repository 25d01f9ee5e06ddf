// illustrator/winsys/application.cpp
#include "illustrator/winsys/application.h"

#include <map>

#include "illustrator/raster/gdiobj.h"

namespace qur {
namespace {

// Ties window objects to back end windows and runs the message loop. Create registers the object
// under its new window id, Run looks up that id for each message it gets, and Dispatch passes the
// message to the matching handler. A paint message goes through UpdateWindow, which draws into the
// back buffer and then presents it. The map holds plain pointers and owns nothing, so an object
// must leave it before it dies; the destructor sees to that through Destroy.
struct State {
  std::map<WindowId, TAppWindow*> objects;
};
State g;

}  // namespace

TAppWindow::TAppWindow(TAppWindow* parent, std::string title) : Parent(parent), Title(std::move(title)) {}

TAppWindow::~TAppWindow() { Destroy(); }

std::string TAppWindow::GetClassName() const { return "AppWindow"; }

void TAppWindow::StoreWindow(TStream& s) const {
  s.WriteStr(Title);
  for (std::int16_t v : {Attr.left, Attr.top, Attr.right, Attr.bottom}) s.WriteI16(v);
}

void TAppWindow::LoadWindow(TStream& s) {
  Title = s.ReadStr();
  for (std::int16_t* v : {&Attr.left, &Attr.top, &Attr.right, &Attr.bottom}) *v = s.ReadI16();
}

bool TAppWindow::Create() {
  // A second call while the window exists succeeds without making another one.
  if (IsWindow()) return true;
  WindowSpec spec;
  spec.class_name = GetClassName();
  spec.title = Title;
  spec.x = Attr.left;
  spec.y = Attr.top;
  // Attr holds edges and the spec wants sizes: the default 0, 0, 640, 480 gives a 640 x 480 client
  // area at the screen's origin.
  spec.width = Attr.right - Attr.left;
  spec.height = Attr.bottom - Attr.top;
  spec.double_clicks = ClassDoubleClicks();
  HWindow = CurrentWinBackend().CreateWindow(spec);
  if (HWindow == 0) return false;
  g.objects[HWindow] = this;
  return true;
}

void TAppWindow::Destroy() {
  if (HWindow == 0) return;
  // The entry goes first, so WindowObject no longer finds this object while the back end takes the
  // window down.
  g.objects.erase(HWindow);
  CurrentWinBackend().DestroyWindow(HWindow);
  HWindow = 0;
}

bool TAppWindow::IsWindow() const { return HWindow != 0 && CurrentWinBackend().IsWindow(HWindow); }

void TAppWindow::Dispatch(const WinMessage& message) {
  switch (message.kind) {
    case MsgKind::Paint:
      UpdateWindow();
      break;
    case MsgKind::Close:
      CloseMessage();
      break;
    case MsgKind::Destroy:  // by another client: only the object is left to forget
      Destroy();
      break;
    case MsgKind::Size:
      SizeMessage(message);
      break;
    case MsgKind::MouseDown:
    case MsgKind::MouseDblClk:
    case MsgKind::MouseMove:
    case MsgKind::MouseUp:
      MouseMessage(message);
      break;
    case MsgKind::KeyDown:
      break;
  }
}

void TAppWindow::Paint(DeviceContext*, const WinRect&) {}

bool TAppWindow::EraseBackground(DeviceContext*, const WinRect&) { return false; }

void TAppWindow::CloseMessage() { Destroy(); }

void TAppWindow::UpdateWindow() {
  WinBackend& backend = CurrentWinBackend();
  const WinRect update = backend.UpdateBox(HWindow);
  const bool erase = backend.UpdateErase(HWindow);
  // The box and erase flag are read before this call empties them. Validating before painting, not
  // after, keeps whatever Paint itself invalidates for the next paint message.
  backend.ValidateAll(HWindow);
  Canvas* buffer = backend.BackBuffer(HWindow);
  if (buffer == nullptr || update.right <= update.left || update.bottom <= update.top) return;
  DeviceContext* dc = CreateCanvasDC(buffer);
  HGDIOBJ clip = CreateRectRgn(update.left, update.top, update.right, update.bottom);
  dc->SelectClipRgn(clip);
  DeleteObject(clip);
  // EraseBackground is asked only when the update wants erasing; a false answer brings the white
  // fill, limited to the update box.
  if (erase && !EraseBackground(dc, update)) {
    for (int y = update.top; y < update.bottom; ++y) {
      for (int x = update.left; x < update.right; ++x) buffer->Set(x, y, kWhite);
    }
  }
  Paint(dc, update);
  DeleteDC(dc);
  // Painting may have destroyed the window.
  if (backend.IsWindow(HWindow)) backend.Present(HWindow, update);
}

TApp::TApp(std::string name) : Name(std::move(name)) {}

TApp::~TApp() = default;

void TApp::InitInstance() { InitMainWindow(); }

void TApp::InitMainWindow() { MainWindow = std::make_unique<TAppWindow>(nullptr, Name); }

void TApp::Run() {
  InitInstance();
  if (MainWindow == nullptr || !MainWindow->Create()) return;
  WinBackend& backend = CurrentWinBackend();
  WinMessage message;
  // The window is tested before each wait, so the loop ends at once when a handler has destroyed
  // the main window, instead of waiting for another message.
  while (MainWindow->IsWindow() && backend.GetMessage(message)) {
    // A message whose window has no registered object is dropped.
    if (TAppWindow* window = WindowObject(message.window)) window->Dispatch(message);
  }
}

TAppWindow* WindowObject(WindowId window) {
  auto it = g.objects.find(window);
  return it != g.objects.end() ? it->second : nullptr;
}

// Forgets the registered objects without destroying their windows.
void application_Init() { g = State{}; }

}  // namespace qur
