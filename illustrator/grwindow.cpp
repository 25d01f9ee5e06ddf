// illustrator/grwindow.cpp
#include "illustrator/grwindow.h"

#include <array>
#include <cerrno>
#include <string>

#include "illustrator/gtypes.h"

// Xlib's headers define macros with common names; they come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

namespace qur {
namespace {

struct State {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XFontStruct* font = nullptr;
  bool own_font = false;
  Atom delete_window = 0;
  bool destroyed = false;  // by another client: nothing is left to destroy
  XErrorHandler other_errors = nullptr;
  std::array<unsigned long, 16> pixels{};
};
State g;

// Another client may destroy the window at any time: the requests on it fail until its DestroyNotify
// ends the wait. Every other error is the library's as before.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->resourceid == g.window && (error->error_code == BadWindow || error->error_code == BadDrawable)) return 0;
  return g.other_errors != nullptr ? g.other_errors(display, error) : 0;
}

unsigned long Pixel(std::int16_t colour, bool inverse) {
  if (colour == 0 && inverse) return g.pixels[GrWhite];
  return g.pixels[static_cast<std::size_t>(colour) & 15U];
}

void AllocatePalette() {
  Colormap map = DefaultColormap(g.display, DefaultScreen(g.display));
  for (int c = 0; c < 16; ++c) {
    const GrRgb rgb = GrPaletteColour(static_cast<std::int16_t>(c), false);
    XColor colour{};
    colour.red = static_cast<unsigned short>(rgb.r * 257);
    colour.green = static_cast<unsigned short>(rgb.g * 257);
    colour.blue = static_cast<unsigned short>(rgb.b * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    // A full colour map leaves the nearest the screen has: black or white.
    if (XAllocColor(g.display, map, &colour) != 0) {
      g.pixels[c] = colour.pixel;
    } else {
      const int screen = DefaultScreen(g.display);
      g.pixels[c] = rgb.r + rgb.g + rgb.b > 382 ? WhitePixel(g.display, screen) : BlackPixel(g.display, screen);
    }
  }
}

void DrawText(const GrItem& item) {
  const int length = static_cast<int>(item.text.size());
  const int width = XTextWidth(g.font, item.text.data(), length);
  int x = item.x1;
  if (item.horizontal == 1) x -= width / 2;
  if (item.horizontal == 2) x -= width;
  int y = item.y1;  // the baseline
  if (item.vertical == 0) y -= g.font->descent;
  if (item.vertical == 1) y += (g.font->ascent - g.font->descent) / 2;
  if (item.vertical == 2) y += g.font->ascent;
  XDrawString(g.display, g.window, g.gc, x, y, item.text.data(), length);
}

bool EndsTheWait(const XEvent& event, const std::vector<GrItem>& items, bool inverse) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) WindowDraw(items, inverse);
      return false;
    case KeyPress: {
      XKeyEvent key = event.xkey;
      const KeySym sym = XLookupKeysym(&key, 0);
      return sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape;
    }
    case ClientMessage:
      return static_cast<Atom>(event.xclient.data.l[0]) == g.delete_window;
    case DestroyNotify:
      g.destroyed = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

void grwindow_Init() { g = State{}; }

bool WindowOpen(const std::string& title, int width, int height) {
  g.display = XOpenDisplay(nullptr);
  if (g.display == nullptr) return false;
  g.other_errors = XSetErrorHandler(OnXError);
  const int screen = DefaultScreen(g.display);
  AllocatePalette();
  g.window = XCreateSimpleWindow(g.display, RootWindow(g.display, screen), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, g.pixels[0], g.pixels[0]);
  XStoreName(g.display, g.window, title.c_str());
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(g.display, g.window, hints);
    XFree(hints);
  }
  g.delete_window = XInternAtom(g.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(g.display, g.window, &g.delete_window, 1);
  XSelectInput(g.display, g.window, ExposureMask | KeyPressMask | StructureNotifyMask);
  g.gc = XCreateGC(g.display, g.window, 0, nullptr);
  g.font = XLoadQueryFont(g.display, "fixed");
  g.own_font = g.font != nullptr;
  if (g.own_font) {
    XSetFont(g.display, g.gc, g.font->fid);
  } else {
    g.font = XQueryFont(g.display, XGContextFromGC(g.gc));
  }
  XMapWindow(g.display, g.window);
  XEvent event;
  do {
    XWindowEvent(g.display, g.window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  return true;
}

void WindowDraw(const std::vector<GrItem>& items, bool inverse) {
  XSetForeground(g.display, g.gc, Pixel(0, inverse));
  XFillRectangle(g.display, g.window, g.gc, 0, 0, GrScreenWidth, GrScreenHeight);
  for (const GrItem& item : items) {
    XSetForeground(g.display, g.gc, Pixel(item.colour, inverse));
    XSetLineAttributes(g.display, g.gc, static_cast<unsigned>(item.width == 1 ? 0 : item.width), LineSolid,
                       CapButt, JoinMiter);
    switch (item.kind) {
      case GrKind::Line:
        XDrawLine(g.display, g.window, g.gc, item.x1, item.y1, item.x2, item.y2);
        break;
      case GrKind::Circle:
        XDrawArc(g.display, g.window, g.gc, item.x1 - item.radius, item.y1 - item.radius,
                 static_cast<unsigned>(2 * item.radius), static_cast<unsigned>(2 * item.radius), 0, 360 * 64);
        break;
      case GrKind::Text:
        DrawText(item);
        break;
    }
  }
  XSync(g.display, False);
}

void WindowWait(const std::vector<GrItem>& items, bool inverse) {
  std::FILE* input = InputStream();
  for (;;) {
    while (XPending(g.display) > 0) {
      XEvent event;
      XNextEvent(g.display, &event);
      if (EndsTheWait(event, items, inverse)) return;
    }
    std::array<pollfd, 2> fds{};
    fds[0] = pollfd{ConnectionNumber(g.display), POLLIN, 0};
    fds[1] = pollfd{fileno(input), POLLIN, 0};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;  // a signal: look again
      return;
    }
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      std::string line;
      ReadInputLine(line);
      return;
    }
  }
}

void WindowClose() {
  if (g.display == nullptr) return;
  if (g.own_font) {
    XFreeFont(g.display, g.font);
  } else if (g.font != nullptr) {
    XFreeFontInfo(nullptr, g.font, 1);
  }
  XFreeGC(g.display, g.gc);
  if (!g.destroyed) XDestroyWindow(g.display, g.window);
  XCloseDisplay(g.display);
  XSetErrorHandler(g.other_errors);
  g = State{};
}

}  // namespace qur
