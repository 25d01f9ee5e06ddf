// illustrator/winsys/xwindows.cpp
#include "illustrator/winsys/xwindows.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "illustrator/winsys/wintable.h"

// Xlib's headers define macros with common names; they come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

namespace qur {
namespace {

class XBackend;

// The library's error handler is one for the process: ours stands in front of it while a back end
// is open. The open back ends are a list through themselves: nothing here needs destroying at the
// program's end, when a back end may still be closed.
struct State {
  XBackend* first_open = nullptr;
  XErrorHandler other_errors = nullptr;
};
State g;

int OnXError(Display* display, XErrorEvent* error);

// Two presses of one button closer than this in time and place make a double click.
constexpr Time kDoubleClickMs = 500;
// Applies to each axis separately and includes the limit: 4 pixels across and 4 down still pair, 5
// on either axis do not. The time limit excludes its end, so presses exactly 500 ms apart are two
// single clicks.
constexpr int kDoubleClickPixels = 4;

// The position of the lowest set bit and the width of a colour mask of the visual.
void MaskShape(unsigned long mask, int& shift, int& bits) {
  // For a mask of 0x07E0 the first loop shifts five times and the second counts six bits. A zero
  // mask has to leave early, as the first loop would never end on it.
  shift = 0;
  bits = 0;
  if (mask == 0) return;
  while ((mask & 1UL) == 0) {
    mask >>= 1;
    ++shift;
  }
  while ((mask & 1UL) != 0) {
    mask >>= 1;
    ++bits;
  }
}

class XBackend : public WindowTable {
 public:
  explicit XBackend(Display* display) : display_(display) {
    screen_ = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen_);
    depth_ = DefaultDepth(display_, screen_);
    gc_ = XCreateGC(display_, RootWindow(display_, screen_), 0, nullptr);
    wm_protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wm_delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    wm_state_ = XInternAtom(display_, "WM_STATE", False);
    net_wm_name_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    MaskShape(visual_->red_mask, red_shift_, red_bits_);
    MaskShape(visual_->green_mask, green_shift_, green_bits_);
    MaskShape(visual_->blue_mask, blue_shift_, blue_bits_);
    if (g.first_open == nullptr) g.other_errors = XSetErrorHandler(OnXError);
    next_open_ = g.first_open;
    g.first_open = this;
  }
  ~XBackend() override {
    for (auto& [id, w] : windows_) XDestroyWindow(display_, w.handle);
    for (auto& [shape, cursor] : cursors_) XFreeCursor(display_, cursor);
    XFreeGC(display_, gc_);
    XCloseDisplay(display_);
    XBackend** link = &g.first_open;
    while (*link != this) link = &(*link)->next_open_;
    *link = next_open_;
    if (g.first_open == nullptr) XSetErrorHandler(g.other_errors);
  }

  const XBackend* next_open() const { return next_open_; }
  // Another client may destroy a window at any time: the requests on it fail until its
  // DestroyNotify has been read, and those already sent fail after it.
  bool LostWindowError(Display* display, const XErrorEvent& error) const {
    if (display != display_ || (error.error_code != BadWindow && error.error_code != BadDrawable)) return false;
    return by_handle_.contains(error.resourceid) || lost_.contains(error.resourceid);
  }

  Display* display() { return display_; }
  // There is one slot: a new hook replaces the old, and null removes it. The context must stay
  // valid for as long as the hook is set.
  void SetHook(XEventHook hook, void* context) {
    hook_ = hook;
    hook_context_ = context;
  }

  bool HasDisplay() const override { return true; }
  bool ScreenMetrics(DisplayMetrics& metrics) const override {
    metrics.width_px = DisplayWidth(display_, screen_);
    metrics.height_px = DisplayHeight(display_, screen_);
    metrics.width_mm = DisplayWidthMM(display_, screen_);
    metrics.height_mm = DisplayHeightMM(display_, screen_);
    return true;
  }

  WindowId CreateWindow(const WindowSpec& spec) override {
    WindowSpec sized = spec;
    sized.width = std::max(spec.width, 1);
    sized.height = std::max(spec.height, 1);
    const WindowId id = AddWindow(sized, sized.width, sized.height);
    BackendWindow& w = *Find(id);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // the back buffer covers every pixel: no flash of grey
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | PropertyChangeMask | KeyPressMask;
    w.handle = XCreateWindow(display_, RootWindow(display_, screen_), spec.x, spec.y,
                             static_cast<unsigned>(w.spec.width), static_cast<unsigned>(w.spec.height), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask,
                             &attributes);
    by_handle_[w.handle] = id;
    SetNames(w.handle, spec.title, spec.class_name);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize;
    hints->x = spec.x;
    hints->y = spec.y;
    hints->width = w.spec.width;
    hints->height = w.spec.height;
    if (spec.fixed_size) {
      hints->flags |= PMinSize | PMaxSize;
      hints->min_width = hints->max_width = w.spec.width;
      hints->min_height = hints->max_height = w.spec.height;
    }
    XSetWMNormalHints(display_, w.handle, hints);
    XFree(hints);
    XSetWMProtocols(display_, w.handle, &wm_delete_, 1);
    XMapWindow(display_, w.handle);
    XSync(display_, False);  // other clients find it from now on
    return id;
  }
  void DestroyWindow(WindowId window) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    if (capture_ == window) ReleaseCapture();
    by_handle_.erase(w->handle);
    XDestroyWindow(display_, w->handle);
    XFlush(display_);
    WindowTable::DestroyWindow(window);
  }
  WinRect WindowBox(WindowId window) const override {
    const BackendWindow* w = Find(window);
    if (w == nullptr) return WinRect{};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w->handle, RootWindow(display_, screen_), 0, 0, &x, &y, &child);
    return WinRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                   static_cast<std::int16_t>(x + w->spec.width), static_cast<std::int16_t>(y + w->spec.height)};
  }
  void MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    XMoveResizeWindow(display_, w->handle, x, y, static_cast<unsigned>(std::max(width, 1)),
                      static_cast<unsigned>(std::max(height, 1)));
    w->spec.x = x;
    w->spec.y = y;
    Resize(window, *w, std::max(width, 1), std::max(height, 1));
    if (repaint) Invalidate(window, nullptr, true);
    XFlush(display_);
  }
  void Minimise(WindowId window, bool minimised) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    if (minimised) XIconifyWindow(display_, w->handle, screen_);
    else XMapWindow(display_, w->handle);
    XFlush(display_);
  }

  void Present(WindowId window, const WinRect& rect) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    const int left = std::clamp<int>(rect.left, 0, w->spec.width);
    const int top = std::clamp<int>(rect.top, 0, w->spec.height);
    const int right = std::clamp<int>(rect.right, left, w->spec.width);
    const int bottom = std::clamp<int>(rect.bottom, top, w->spec.height);
    const int width = right - left, height = bottom - top;
    if (width == 0 || height == 0) return;
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return;
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
    if (image->data == nullptr) {
      XDestroyImage(image);
      return;
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) XPutPixel(image, x, y, PixelOf(w->buffer->Get(left + x, top + y)));
    }
    XPutImage(display_, w->handle, gc_, image, 0, 0, left, top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XDestroyImage(image);  // frees the data too
    XSync(display_, False);
  }
  void SetCapture(WindowId window) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    XGrabPointer(display_, w->handle, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, confine_, None, CurrentTime);
    capture_ = window;
    XFlush(display_);
  }
  void ReleaseCapture() override {
    if (capture_ == 0) return;
    XUngrabPointer(display_, CurrentTime);
    capture_ = 0;
    XFlush(display_);
  }
  void SetCursor(WindowId window, PointerShape shape) override {
    BackendWindow* w = Find(window);
    if (w == nullptr) return;
    auto it = cursors_.find(shape);
    if (it == cursors_.end()) it = cursors_.emplace(shape, XCreateFontCursor(display_, FontCursor(shape))).first;
    XDefineCursor(display_, w->handle, it->second);
    XFlush(display_);
  }
  WinPoint GetCursorPos() const override {
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, RootWindow(display_, screen_), &root, &child, &root_x, &root_y, &x, &y, &mask);
    return WinPoint{static_cast<std::int16_t>(root_x), static_cast<std::int16_t>(root_y)};
  }
  void SetCursorPos(int x, int y) override {
    XWarpPointer(display_, None, RootWindow(display_, screen_), 0, 0, 0, 0, x, y);
    XFlush(display_);
  }
  // X confines the pointer only during a grab, to a window: an input-only window over the rectangle.
  void ClipCursor(const WinRect* rect) override {
    if (confine_ != None) {
      XDestroyWindow(display_, confine_);
      confine_ = None;
    }
    if (rect != nullptr && rect->right > rect->left && rect->bottom > rect->top) {
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      confine_ = XCreateWindow(display_, RootWindow(display_, screen_), rect->left, rect->top,
                               static_cast<unsigned>(rect->right - rect->left),
                               static_cast<unsigned>(rect->bottom - rect->top), 0, 0, InputOnly, CopyFromParent,
                               CWOverrideRedirect, &attributes);
      XMapWindow(display_, confine_);
    }
    if (capture_ != 0) SetCapture(capture_);
    XFlush(display_);
  }

  Waited WaitMessage(WinMessage& message, int input) override {
    for (;;) {
      while (XPending(display_) > 0) Translate();
      if (NextMessage(message)) return Waited::Message;
      if (windows_.empty() && input < 0) return Waited::Nothing;
      std::array<pollfd, 2> watched{pollfd{ConnectionNumber(display_), POLLIN, 0}, pollfd{input, POLLIN, 0}};
      if (poll(watched.data(), input < 0 ? 1 : 2, -1) < 0) {
        if (errno == EINTR) continue;  // a signal: look again
        return Waited::Nothing;
      }
      if (input >= 0 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) return Waited::Input;
    }
  }

  void ModalMessage(const std::string& caption, const std::string& text) override;

 private:
  WindowId IdOf(Window handle) const {
    auto it = by_handle_.find(handle);
    return it != by_handle_.end() ? it->second : 0;
  }
  void SetNames(Window handle, const std::string& title, const std::string& class_name) {
    XStoreName(display_, handle, title.c_str());
    XChangeProperty(display_, handle, net_wm_name_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XClassHint* hint = XAllocClassHint();
    std::string name = class_name;
    hint->res_name = name.data();
    hint->res_class = name.data();
    XSetClassHint(display_, handle, hint);
    XFree(hint);
  }
  unsigned long PixelOf(COLORREF c) const {
    auto channel = [](int v, int shift, int bits) {
      return static_cast<unsigned long>(bits >= 8 ? v << (bits - 8) : v >> (8 - bits)) << shift;
    };
    return channel(GetRValue(c), red_shift_, red_bits_) | channel(GetGValue(c), green_shift_, green_bits_) |
           channel(GetBValue(c), blue_shift_, blue_bits_);
  }
  static unsigned FontCursor(PointerShape shape) {
    switch (shape) {
      case PointerShape::IBeam: return XC_xterm;
      case PointerShape::Wait: return XC_watch;
      case PointerShape::Cross: return XC_crosshair;
      case PointerShape::Size: return XC_fleur;
      case PointerShape::Hand: return XC_hand2;
      case PointerShape::Arrow: break;
    }
    return XC_left_ptr;
  }
  static unsigned KeysOf(unsigned state) {
    unsigned keys = 0;
    if ((state & Button1Mask) != 0) keys |= MK_LBUTTON;
    if ((state & Button2Mask) != 0) keys |= MK_MBUTTON;
    if ((state & Button3Mask) != 0) keys |= MK_RBUTTON;
    if ((state & ShiftMask) != 0) keys |= MK_SHIFT;
    if ((state & ControlMask) != 0) keys |= MK_CONTROL;
    return keys;
  }
  static WinMessage KeyMessage(WindowId id, int key) {
    WinMessage m{id, MsgKind::KeyDown, 0, 0, 0, 0, {}};
    m.key = key;
    return m;
  }
  static unsigned ButtonFlag(unsigned button) {
    return button == 1 ? MK_LBUTTON : button == 2 ? MK_MBUTTON : button == 3 ? MK_RBUTTON : 0;
  }
  void Resize(WindowId id, BackendWindow& w, int width, int height) {
    if (width == w.spec.width && height == w.spec.height) return;
    w.spec.width = width;
    w.spec.height = height;
    w.buffer = std::make_unique<Canvas>(width, height, false);
    Invalidate(id, nullptr, true);
    queue_.push_back(WinMessage{id, MsgKind::Size, width, height, 0, 0, {}});
  }
  void ReadWmState(WindowId id, BackendWindow& w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w.handle, wm_state_, 0, 2, False, wm_state_, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      const bool iconic = format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
      if (iconic != w.iconic) {
        w.iconic = iconic;
        Invalidate(id, nullptr, true);
      }
      XFree(data);
    }
  }

  // Another client destroyed the window (ours leave the table before they go).
  void Lose(WindowId id, const BackendWindow& w) {
    by_handle_.erase(w.handle);
    lost_.insert(w.handle);
    WindowTable::DestroyWindow(id);
    queue_.push_back(WinMessage{id, MsgKind::Destroy, 0, 0, 0, 0, {}});
  }

  // One X event, waiting for it, into the messages of the windows.
  void Translate() {
    XEvent event;
    XNextEvent(display_, &event);
    if (hook_ != nullptr && hook_(&event, hook_context_)) return;
    const WindowId id = IdOf(event.xany.window);
    BackendWindow* w = Find(id);
    if (w == nullptr) return;
    switch (event.type) {
      case Expose: {
        const XExposeEvent& e = event.xexpose;
        WinRect part{static_cast<std::int16_t>(e.x), static_cast<std::int16_t>(e.y),
                     static_cast<std::int16_t>(e.x + e.width), static_cast<std::int16_t>(e.y + e.height)};
        Invalidate(id, &part, true);
        break;
      }
      case ConfigureNotify:
        Resize(id, *w, event.xconfigure.width, event.xconfigure.height);
        break;
      case PropertyNotify:
        if (event.xproperty.atom == wm_state_) ReadWmState(id, *w);
        break;
      case ClientMessage:
        if (event.xclient.message_type == wm_protocols_ &&
            static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_) {
          queue_.push_back(WinMessage{id, MsgKind::Close, 0, 0, 0, 0, {}});
        }
        break;
      case DestroyNotify:
        Lose(id, *w);
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter) queue_.push_back(KeyMessage(id, VK_RETURN));
        if (key == XK_Escape) queue_.push_back(KeyMessage(id, VK_ESCAPE));
        break;
      }
      case ButtonPress: {
        const XButtonEvent& e = event.xbutton;
        const unsigned flag = ButtonFlag(e.button);
        if (flag == 0) break;  // wheel steps are no presses
        const bool dbl = w->spec.double_clicks && id == last_press_window_ && e.button == last_press_button_ &&
                         e.time - last_press_time_ < kDoubleClickMs &&
                         std::abs(e.x - last_press_x_) <= kDoubleClickPixels &&
                         std::abs(e.y - last_press_y_) <= kDoubleClickPixels;
        // After a double click the next press starts a new pair.
        last_press_window_ = dbl ? 0 : id;
        last_press_button_ = e.button;
        last_press_time_ = e.time;
        last_press_x_ = e.x;
        last_press_y_ = e.y;
        queue_.push_back(WinMessage{id, dbl ? MsgKind::MouseDblClk : MsgKind::MouseDown, e.x, e.y,
                                    KeysOf(e.state) | flag, static_cast<int>(e.button), {}});
        break;
      }
      case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        const unsigned flag = ButtonFlag(e.button);
        if (flag == 0) break;
        queue_.push_back(WinMessage{id, MsgKind::MouseUp, e.x, e.y, KeysOf(e.state) & ~flag,
                                    static_cast<int>(e.button), {}});
        break;
      }
      case MotionNotify: {
        const XMotionEvent& e = event.xmotion;
        // Only the latest position of a run of moves matters.
        if (!queue_.empty() && queue_.back().kind == MsgKind::MouseMove && queue_.back().window == id) {
          queue_.back().x = e.x;
          queue_.back().y = e.y;
          queue_.back().keys = KeysOf(e.state);
        } else {
          queue_.push_back(WinMessage{id, MsgKind::MouseMove, e.x, e.y, KeysOf(e.state), 0, {}});
        }
        break;
      }
      default:
        break;
    }
  }

  Display* display_;
  int screen_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  Atom wm_protocols_ = 0, wm_delete_ = 0, wm_state_ = 0, net_wm_name_ = 0, utf8_ = 0;
  int red_shift_ = 0, red_bits_ = 0, green_shift_ = 0, green_bits_ = 0, blue_shift_ = 0, blue_bits_ = 0;
  std::map<Window, WindowId> by_handle_;
  std::set<Window> lost_;  // destroyed by other clients
  XBackend* next_open_ = nullptr;
  std::map<PointerShape, Cursor> cursors_;
  // The input-only window that limits the pointer, or None when it is free.
  Window confine_ = None;
  // 0 means that there is no earlier press to pair with.
  WindowId last_press_window_ = 0;
  unsigned last_press_button_ = 0;
  Time last_press_time_ = 0;
  int last_press_x_ = 0, last_press_y_ = 0;
  XEventHook hook_ = nullptr;
  void* hook_context_ = nullptr;
};

int OnXError(Display* display, XErrorEvent* error) {
  for (const XBackend* backend = g.first_open; backend != nullptr; backend = backend->next_open()) {
    if (backend->LostWindowError(display, *error)) return 0;
  }
  return g.other_errors != nullptr ? g.other_errors(display, error) : 0;
}

// A small window of its own, the caption as its title, the text and an OK button; OK, Return, Esc
// or the window manager's close answer it. Other windows get no input meanwhile.
void XBackend::ModalMessage(const std::string& caption, const std::string& text) {
  XFontStruct* font = XQueryFont(display_, XGContextFromGC(gc_));
  const int ascent = font != nullptr ? font->ascent : 11;
  const int descent = font != nullptr ? font->descent : 3;
  const int text_width = font != nullptr ? XTextWidth(font, text.data(), static_cast<int>(text.size()))
                                         : static_cast<int>(text.size()) * 7;
  const int line = ascent + descent;
  const int width = std::max(text_width + 40, 160);
  const int height = line * 2 + 60;
  const int button_w = 60, button_h = line + 10;
  const int button_x = (width - button_w) / 2, button_y = height - button_h - 12;
  const int screen_w = DisplayWidth(display_, screen_), screen_h = DisplayHeight(display_, screen_);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(display_, screen_);
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
  Window box = XCreateWindow(display_, RootWindow(display_, screen_), (screen_w - width) / 2,
                             (screen_h - height) / 2, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             1, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  SetNames(box, caption, "MessageBox");
  XSetWMProtocols(display_, box, &wm_delete_, 1);
  if (!windows_.empty()) XSetTransientForHint(display_, box, windows_.begin()->second.handle);
  XMapRaised(display_, box);
  XFlush(display_);
  XSetForeground(display_, gc_, BlackPixel(display_, screen_));
  bool done = false;
  while (!done) {
    XEvent event;
    XNextEvent(display_, &event);
    if (hook_ != nullptr && hook_(&event, hook_context_)) continue;
    if (event.xany.window != box) {
      // The other windows keep their pictures on the screen, nothing more.
      const WindowId id = IdOf(event.xany.window);
      if (event.type == DestroyNotify && id != 0) Lose(id, *Find(id));
      if (event.type == Expose && id != 0) {
        const XExposeEvent& e = event.xexpose;
        Present(id, WinRect{static_cast<std::int16_t>(e.x), static_cast<std::int16_t>(e.y),
                            static_cast<std::int16_t>(e.x + e.width), static_cast<std::int16_t>(e.y + e.height)});
      }
      continue;
    }
    switch (event.type) {
      case Expose:
        if (event.xexpose.count != 0) break;
        XDrawString(display_, box, gc_, 20, 20 + ascent, text.data(), static_cast<int>(text.size()));
        XDrawRectangle(display_, box, gc_, button_x, button_y, button_w, button_h);
        XDrawString(display_, box, gc_, button_x + button_w / 2 - 8, button_y + 5 + ascent, "OK", 2);
        break;
      case ButtonRelease:
        done = event.xbutton.x >= button_x && event.xbutton.x < button_x + button_w &&
               event.xbutton.y >= button_y && event.xbutton.y < button_y + button_h;
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape;
        break;
      }
      case ClientMessage:
        done = event.xclient.message_type == wm_protocols_ && static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_;
        break;
      default:
        break;
    }
  }
  XDestroyWindow(display_, box);
  XFlush(display_);
  if (font != nullptr) XFreeFontInfo(nullptr, font, 0);
}

}  // namespace

std::unique_ptr<WinBackend> OpenXBackend() {
  // A null name means the display named in the DISPLAY environment variable. Without a reachable
  // server the result is null, and the caller has to do without this back end.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  return std::make_unique<XBackend>(display);
}

_XDisplay* XBackendDisplay(WinBackend& backend) {
  // Any other back end yields null, which is how MakeXClipboard learns that there is no X server.
  // The pointer is only lent: the back end still closes the connection.
  auto* x = dynamic_cast<XBackend*>(&backend);
  return x != nullptr ? x->display() : nullptr;
}

void XBackendSetEventHook(WinBackend& backend, XEventHook hook, void* context) {
  // On another kind of back end the call does nothing.
  if (auto* x = dynamic_cast<XBackend*>(&backend)) x->SetHook(hook, context);
}

}  // namespace qur
