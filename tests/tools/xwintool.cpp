// tests/tools/xwintool.cpp
// A second X client for the window tests. It finds a top-level window by its title (waiting for
// it), and then:
//   shot TITLE FILE            waits until the window has painted, prints its class, saves its image
//                              (PPM for a name ending in .ppm, else PNG)
//   targets TITLE              prints the names of the CLIPBOARD selection's TARGETS, one a line
//   get TITLE FORMAT FILE      writes the clipboard's data of FORMAT (text, bitmap or a registered
//                              name) to FILE, through the toolset's own X clipboard
// and in every case closes the window as the window manager would; or
//   destroy TITLE              destroys the window, as another program may
// Without a window:
//   colours FILE.ppm [LEFT TOP RIGHT BOTTOM]   prints the distinct colours of the image (or of the
//                              box, right and bottom excluded) as RRGGBB, one a line, in order
// Exit code 1 on any failure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "illustrator/raster/canvas.h"
#include "illustrator/raster/pngwrite.h"
#include "illustrator/winsys/clipboard.h"
#include "illustrator/winsys/winsys.h"
#include "illustrator/winsys/xclipboard.h"
#include "illustrator/winsys/xwindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
// The longest each waiting loop goes on. Find, Shot and Targets each start a deadline of their
// own, so a shot may spend up to this long finding the window and as long again waiting for its
// picture.
constexpr auto kWait = std::chrono::seconds(20);

// Gives an empty string for a window that has no name. Xlib allocates the name, so it is copied
// and then released with XFree.
std::string TitleOf(Display* d, Window w) {
  std::string title;
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// Searches depth first and tests w before its children, because a window manager may put a
// client's window inside a frame, below the root's direct children. The first exact match ends the
// loops at all levels, and 0 means that nothing matched. The child list belongs to the caller, and
// is null for a window without children.
Window Search(Display* d, Window w, const std::string& title) {
  if (TitleOf(d, w) == title) return w;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = Search(d, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

// Searches the whole tree again every 50 ms until the title turns up on a window that is viewable,
// that is, mapped along with all its ancestors. A match that is not yet mapped keeps the loop
// going, since Shot could not read its pixels. The failure message goes to stderr, which leaves
// stdout to the results.
Window Find(Display* d, const std::string& title) {
  const auto deadline = Clock::now() + kWait;
  while (Clock::now() < deadline) {
    if (Window w = Search(d, DefaultRootWindow(d), title)) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::fprintf(stderr, "no window titled \"%s\"\n", title.c_str());
  return 0;
}

// Asks the program to close its window with a WM_DELETE_WINDOW message, so that it can run its
// normal shutdown; the window is not destroyed from here. With an empty event mask, XSendEvent
// delivers to the client that created the window. Format 32 means that the data travels in the
// long array.
void CloseWindow(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// Replaces the caller's canvas with the window's current picture. The old canvas is deleted only
// once the image has been fetched, so a false result leaves the pointer as it was; the caller owns
// whatever it points to. XGetImage requires a viewable window, which Find has waited for.
bool Grab(Display* d, Window w, qur::Canvas*& canvas) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) == 0) return false;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return false;
  delete canvas;
  canvas = new qur::Canvas(a.width, a.height, false);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // The pixel is read as 0xRRGGBB: 0x12AB34 gives red 0x12, green 0xAB and blue 0x34.
      const unsigned long p = XGetPixel(image, x, y);
      canvas->Set(x, y, qur::RGB(static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                                 static_cast<int>(p & 255)));
    }
  }
  XDestroyImage(image);
  return true;
}

// The sizes must agree before the loops run, since the coordinates of a are used to read b.
bool SameCanvas(const qur::Canvas& a, const qur::Canvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Get(x, y) != b.Get(x, y)) return false;
    }
  }
  return true;
}

// Binary PPM, which a test reads back without a decoder.
bool WritePpm(const qur::Canvas& c, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  // Exactly one newline follows 255 before the raw bytes, and Colours counts on that single byte.
  std::fprintf(out, "P6\n%d %d\n255\n", c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const qur::COLORREF p = c.Get(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(qur::GetRValue(p)),
                                    static_cast<unsigned char>(qur::GetGValue(p)),
                                    static_cast<unsigned char>(qur::GetBValue(p))};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  // Closing flushes what is still buffered, so its result is part of the success.
  return std::fclose(out) == 0;
}

// Painted: something that is not black (the unpainted window) and that stays as it is.
bool Shot(Display* d, Window w, const std::string& path) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint) != 0) {
    std::printf("%s\n", hint.res_class);
    // Both strings of the hint were allocated for the caller and are freed one by one, though only
    // the class is printed.
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  // Two canvases take turns: now receives the new grab, last holds the one before it.
  qur::Canvas* last = nullptr;
  qur::Canvas* now = nullptr;
  bool painted = false;
  const auto deadline = Clock::now() + kWait;
  while (!painted && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!Grab(d, w, now)) break;
    bool black = true;
    for (int y = 0; y < now->Height() && black; ++y) {
      for (int x = 0; x < now->Width() && black; ++x) black = now->Get(x, y) == qur::kBlack;
    }
    // In the first round last is null, so success takes at least two grabs, 200 ms apart, that are
    // equal and not wholly black.
    painted = !black && last != nullptr && SameCanvas(*last, *now);
    // After the swap last is the newest grab, which is the one saved below, and the next Grab
    // deletes the older one through now.
    std::swap(last, now);
  }
  // painted implies that last is set, so the dereference is reached only with a picture in hand.
  const bool saved = painted && (path.ends_with(".ppm") ? WritePpm(*last, path) : qur::WritePng(*last, path));
  delete last;
  delete now;
  return saved;
}

std::string AtomName(Display* d, Atom a) {
  char* name = XGetAtomName(d, a);
  std::string s = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return s;
}

// Asks the selection's owner for its TARGETS. A window of our own, never mapped, is the requestor:
// the owner stores its answer in a property there and a SelectionNotify event reports it.
bool Targets(Display* d) {
  Window self = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom property = XInternAtom(d, "XWINTOOL", False);
  XConvertSelection(d, clipboard, targets, property, self, CurrentTime);
  XFlush(d);
  const auto deadline = Clock::now() + kWait;
  XEvent e;
  // This check does not block, so the deadline still applies when no answer comes.
  while (!XCheckTypedWindowEvent(d, self, SelectionNotify, &e)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // None as the property means that the conversion failed, for instance because nobody owns the
  // clipboard.
  if (e.xselection.property == None) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 atoms are read; True deletes the property once
  // it has been read to its end.
  if (XGetWindowProperty(d, self, property, 0, 4096, True, XA_ATOM, &type, &format, &count, &after, &data) !=
          Success ||
      type != XA_ATOM || format != 32) {
    return false;
  }
  // Xlib hands out format 32 items as an array of longs, even where a long has 64 bits, so they
  // can be read as Atoms directly.
  const Atom* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) std::printf("%s\n", AtomName(d, atoms[i]).c_str());
  XFree(data);
  XDestroyWindow(d, self);
  return true;
}

bool Get(const std::string& format_name, const std::string& path) {
  qur::winsys_Init();
  if (!qur::OpenWinBackend()) return false;
  std::unique_ptr<qur::Clipboard> clipboard = qur::MakeXClipboard(qur::CurrentWinBackend());
  const qur::ClipFormat format = format_name == "text"     ? qur::CF_TEXT
                                 : format_name == "bitmap" ? qur::CF_BITMAP
                                                           : qur::RegisterClipboardFormat(format_name);
  std::vector<std::uint8_t> data;
  if (!clipboard->Open()) return false;
  const bool got = clipboard->GetData(format, data);
  // Closed before the result is looked at, so a failed read gives the clipboard back too.
  clipboard->Close();
  if (!got) return false;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  // Empty data counts as written and leaves an empty file.
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  return std::fclose(out) == 0 && written;
}

bool Colours(const std::vector<std::string>& args) {
  std::ifstream in(args[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int width = 0, height = 0, max = 0, used = 0;
  // %n stores how many bytes were consumed and does not add to the count of 3. A file that cannot
  // be read leaves bytes empty and fails here.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 || max != 255) return false;
  // Skips the single whitespace byte after the maximum: for "P6\n4 2\n255\n" used is 10 and the
  // pixels start at 11.
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (bytes.size() < start + static_cast<std::size_t>(width) * height * 3) return false;
  int left = 0, top = 0, right = width, bottom = height;
  // The box is clipped to the image, right and bottom here, left and top where the loops start.
  if (args.size() == 6) {
    left = std::stoi(args[2]);
    top = std::stoi(args[3]);
    right = std::min(std::stoi(args[4]), width);
    bottom = std::min(std::stoi(args[5]), height);
  }
  // The set drops duplicates and keeps the colours in ascending numeric order.
  std::set<unsigned> seen;
  for (int y = std::max(top, 0); y < bottom; ++y) {
    for (int x = std::max(left, 0); x < right; ++x) {
      // In an image 4 wide with start 11, the pixel at x 1, y 1 is at 11 + (4 + 1) * 3 = 26. The
      // casts below keep bytes above 127 from turning negative.
      const std::size_t at = start + (static_cast<std::size_t>(y) * width + x) * 3;
      seen.insert(static_cast<unsigned char>(bytes[at]) << 16 | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                  static_cast<unsigned char>(bytes[at + 2]));
    }
  }
  for (unsigned c : seen) std::printf("%06X\n", c);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "colours") return Colours(args) ? 0 : 1;
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: xwintool shot|targets|get|destroy TITLE ...\n");
    return 1;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  const Window w = Find(d, args[1]);
  bool ok = w != 0;
  if (ok && args[0] == "shot" && args.size() == 3) ok = Shot(d, w, args[2]);
  else if (ok && args[0] == "targets") ok = Targets(d);
  else if (ok && args[0] == "get" && args.size() == 4) ok = Get(args[2], args[3]);
  else if (ok && args[0] == "destroy" && args.size() == 2) XDestroyWindow(d, w);
  else ok = false;
  std::fflush(stdout);
  if (w != 0 && args[0] != "destroy") CloseWindow(d, w);
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
