// tests/illustrator/winsys/xobserver.h
// Another client of the virtual X server, in the test's own process: finds a top-level window by its
// title, reads its pixels, and acts on it as a user, a window manager or a third program would.
// Xlib's headers define macros with common names: include this header last.
#pragma once
#include <cstdio>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace qur::test {

class XObserver {
 public:
  XObserver() : display_(XOpenDisplay(nullptr)) {}
  ~XObserver() {
    if (image_ != nullptr) XDestroyImage(image_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XObserver(const XObserver&) = delete;
  XObserver& operator=(const XObserver&) = delete;

  bool Find(const std::string& title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    window_ = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        if (title == name) window_ = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return window_ != 0;
  }
  Display* display() const { return display_; }
  Window window() const { return window_; }

  // The window's pixels as they are now; HexAt reads them as RRGGBB.
  void Grab() {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window_, &a);
    if (image_ != nullptr) XDestroyImage(image_);
    image_ = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                       AllPlanes, ZPixmap);
  }
  std::string HexAt(int x, int y) const {
    const unsigned long p = XGetPixel(image_, x, y);
    auto channel = [p](unsigned long mask) {
      int shift = 0;
      while (mask != 0 && ((mask >> shift) & 1UL) == 0) ++shift;
      return static_cast<unsigned>(((p & mask) >> shift) * 255 / (mask >> shift));
    };
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", channel(image_->red_mask), channel(image_->green_mask),
                  channel(image_->blue_mask));
    return text;
  }

  void PressKey(KeySym sym) {
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = display_;
    key.window = window_;
    key.root = DefaultRootWindow(display_);
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display_, sym);
    XSendEvent(display_, window_, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    XSync(display_, False);
  }
  // Paints the window black, as a window over it would leave it, and tells its owner to draw it
  // again (a window without a background keeps its pixels when cleared).
  void Uncover() {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window_, &a);
    GC gc = XCreateGC(display_, window_, 0, nullptr);
    XSetForeground(display_, gc, BlackPixel(display_, DefaultScreen(display_)));
    XFillRectangle(display_, window_, gc, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    XFreeGC(display_, gc);
    XClearArea(display_, window_, 0, 0, 0, 0, True);
    XSync(display_, False);
  }
  // What a window manager sends when the user closes the window.
  void AskToClose() {
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = window_;
    message.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    message.format = 32;
    message.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    XSendEvent(display_, window_, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    XSync(display_, False);
  }
  void Destroy() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
  }

 private:
  Display* display_;
  Window window_ = 0;
  XImage* image_ = nullptr;
};

}  // namespace qur::test
