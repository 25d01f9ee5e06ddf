// illustrator/winsys/xclipboard.cpp
#include "illustrator/winsys/xclipboard.h"

#include <chrono>
#include <cstring>
#include <optional>

#include "illustrator/winsys/xwindows.h"

// Xlib's headers define macros with common names; they come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace qur {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// An answer in increments: the requestor deletes the property to ask for the next piece.
struct Transfer {
  // Requestor and property together identify the transfer when Continue looks for the one a
  // deletion belongs to.
  Window requestor = 0;
  Atom property = 0;
  Atom type = 0;
  Bytes data;
  // Bytes already handed over. Once it equals the size of data, the next piece is empty, and that
  // tells the requestor the block is complete.
  std::size_t sent = 0;
};

// Works in two modes. While owner_ is set, reads go to the blocks in memory and Serve answers
// other clients through the back end's event hook. Otherwise a read becomes a conversion request
// to the current owner, and the calling thread waits for the answer on the same connection.
class XClipboard : public MemoryClipboard {
 public:
  XClipboard(WinBackend& backend, Display* display) : backend_(backend), display_(display) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // WaitFor relies on these notifications, both for the server time and for pieces of an
    // incremental answer.
    XSelectInput(display_, window_, PropertyChangeMask);
    clipboard_ = Intern("CLIPBOARD");
    targets_ = Intern("TARGETS");
    timestamp_ = Intern("TIMESTAMP");
    utf8_ = Intern("UTF8_STRING");
    text_ = Intern("TEXT");
    bmp_ = Intern("image/bmp");
    incr_ = Intern("INCR");
    property_ = Intern("QUR_CLIPBOARD");
    // Pieces well inside one request; anything larger goes in increments.
    chunk_ = static_cast<std::size_t>(XMaxRequestSize(display_)) * 4 / 2;
    // Requests from other clients arrive in the back end's event loop, which knows nothing of this
    // window; the hook is how they reach Serve.
    XBackendSetEventHook(backend_, &XClipboard::Hook, this);
  }
  ~XClipboard() override {
    // Unhooked first, as the back end would otherwise go on calling into a destroyed object.
    XBackendSetEventHook(backend_, nullptr, nullptr);
    XDestroyWindow(display_, window_);
    XFlush(display_);
  }

  bool IsFormatAvailable(ClipFormat format) override {
    if (owner_) return MemoryClipboard::IsFormatAvailable(format);
    // Another client owns the content, so its TARGETS list decides. Xlib returns the atoms as
    // longs, the size of Atom, so 24 bytes hold three targets where a long has 8 bytes.
    std::optional<Bytes> list = Convert(targets_);
    if (!list) return false;
    std::vector<Atom> atoms(list->size() / sizeof(Atom));
    std::memcpy(atoms.data(), list->data(), atoms.size() * sizeof(Atom));
    for (Atom target : TargetsOf(format)) {
      for (Atom a : atoms) {
        if (a == target) return true;
      }
    }
    return false;
  }
  bool GetData(ClipFormat format, Bytes& data) override {
    if (owner_) return MemoryClipboard::GetData(format, data);
    data.clear();
    // Tries the targets in order of preference and takes the first the owner delivers. On failure
    // data stays empty.
    for (Atom target : TargetsOf(format)) {
      std::optional<Bytes> got = Convert(target);
      if (!got) continue;
      if (format == CF_TEXT) {
        std::string text(got->begin(), got->end());
        if (target == utf8_) text = Utf8ToLatin1(text);
        data.assign(text.begin(), text.end());
        // Text from other clients comes without a terminator, while the text block held here ends
        // in a zero byte.
        data.push_back(0);
      } else {
        data = std::move(*got);
      }
      return true;
    }
    return false;
  }

 protected:
  // The copy's blocks are the content: this program takes the selection to offer them.
  void Copied() override {
    time_ = ServerTime();
    XSetSelectionOwner(display_, clipboard_, window_, time_);
    // XSetSelectionOwner reports no refusal, so the server is asked who owns the selection now. If
    // another client does, later reads go to that client and not to the blocks in memory.
    owner_ = XGetSelectionOwner(display_, clipboard_) == window_;
    XFlush(display_);
  }

 private:
  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

  std::vector<Atom> TargetsOf(ClipFormat format) {
    // UTF8_STRING goes first because it can carry characters that STRING cannot.
    if (format == CF_TEXT) return {utf8_, XA_STRING};
    if (format == CF_BITMAP) return {bmp_};
    const std::string name = ClipboardFormatName(format);
    if (name.empty()) return {};
    return {Intern(name.c_str())};
  }
  // The format and the bytes of a target this program answers, from the owned blocks.
  std::optional<Bytes> Answer(Atom target, Atom& type, int& format) {
    // Defaults for a plain byte block, whose type is the target's own name; the special cases
    // below override them.
    type = target;
    format = 8;
    if (target == targets_) {
      std::vector<Atom> list{targets_, timestamp_};
      for (const auto& [f, block] : content_) {
        if (f == CF_TEXT) {
          // One text block is offered under three names and converted on request.
          list.insert(list.end(), {utf8_, XA_STRING, text_});
        } else {
          for (Atom a : TargetsOf(f)) list.push_back(a);
        }
      }
      type = XA_ATOM;
      format = 32;
      return LongBytes(list);
    }
    if (target == timestamp_) {
      type = XA_INTEGER;
      format = 32;
      return LongBytes(std::vector<Atom>{time_});
    }
    for (const auto& [f, block] : content_) {
      if (f == CF_TEXT && (target == utf8_ || target == XA_STRING || target == text_)) {
        std::string text(block.begin(), block.end());
        // The block may hold a terminator and bytes after it; only the text before the first zero
        // goes out.
        if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
        if (target != XA_STRING) {
          text = Latin1ToUtf8(text);
          // A request for TEXT leaves the encoding to the owner, so the reply has to name the type
          // actually sent.
          type = utf8_;
        }
        return Bytes(text.begin(), text.end());
      }
      for (Atom a : TargetsOf(f)) {
        if (a == target && f != CF_TEXT) return block;
      }
    }
    return std::nullopt;
  }
  // Xlib takes 32-bit items of a property as longs.
  static Bytes LongBytes(const std::vector<Atom>& items) {
    std::vector<long> longs(items.begin(), items.end());
    Bytes bytes(longs.size() * sizeof(long));
    std::memcpy(bytes.data(), longs.data(), bytes.size());
    return bytes;
  }

  static bool Hook(void* event, void* context) {
    return static_cast<XClipboard*>(context)->Serve(*static_cast<XEvent*>(event));
  }
  bool Serve(const XEvent& event) {
    switch (event.type) {
      case SelectionRequest:
        // The hook sees events of other windows too; false hands them back to the back end.
        if (event.xselectionrequest.owner != window_) return false;
        Reply(event.xselectionrequest);
        return true;
      case SelectionClear:
        if (event.xselectionclear.window != window_) return false;
        if (event.xselectionclear.selection == clipboard_) {
          owner_ = false;
          // The blocks are stale once another client owns the selection. Clearing owner_ sends the
          // next read to the new owner.
          content_.clear();
        }
        return true;
      case PropertyNotify:
        if (event.xproperty.state != PropertyDelete) return false;
        return Continue(event.xproperty.window, event.xproperty.atom);
      default:
        return false;
    }
  }
  void Reply(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // An old client names no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    // None tells the requestor that the conversion was refused. It is replaced only after data has
    // been stored in the property.
    reply.property = None;
    Atom type = 0;
    int format = 8;
    std::optional<Bytes> data;
    if (owner_ && request.selection == clipboard_) data = Answer(request.target, type, format);
    if (data) {
      if (data->size() > chunk_) {
        Transfer t{request.requestor, property, type, std::move(*data), 0};
        // Must precede the property change, or the requestor's deletion could go unnoticed and the
        // transfer would never start.
        XSelectInput(display_, request.requestor, PropertyChangeMask);
        // The INCR property announces the total size as one 32-bit item, passed to Xlib as a long.
        const long size = static_cast<long>(t.data.size());
        XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        transfers_.push_back(std::move(t));
      } else {
        // XChangeProperty counts items, not bytes: where a long has 8 bytes, 24 bytes of format 32
        // are 3 items.
        const int unit = format == 32 ? static_cast<int>(sizeof(long)) : 1;
        XChangeProperty(display_, request.requestor, property, type, format, PropModeReplace, data->data(),
                        static_cast<int>(data->size()) / unit);
      }
      reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }
  // The requestor deleted the property of an answer in increments: the next piece, or the end.
  bool Continue(Window requestor, Atom property) {
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      if (it->requestor != requestor || it->property != property) continue;
      // With a chunk of 100 and 250 bytes of data, successive deletions yield 100, 100, 50 and
      // then 0 bytes. The empty piece is still written, since it marks the end, and only then is
      // the transfer dropped.
      const std::size_t n = std::min(chunk_, it->data.size() - it->sent);
      XChangeProperty(display_, requestor, property, it->type, 8, PropModeReplace, it->data.data() + it->sent,
                      static_cast<int>(n));
      it->sent += n;
      if (n == 0) {
        XSelectInput(display_, requestor, NoEventMask);
        transfers_.erase(it);
      }
      XFlush(display_);
      return true;
    }
    return false;
  }

  // A timestamp of the server, for taking the selection: the time of a property change of our own.
  Time ServerTime() {
    // Appending nothing leaves the content alone but still makes the server send a PropertyNotify
    // carrying its time.
    XChangeProperty(display_, window_, property_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    if (WaitFor(PropertyNotify, event)) return event.xproperty.time;
    return CurrentTime;
  }
  // The next event of the type on our own window, leaving every other event queued.
  bool WaitFor(int type, XEvent& event) {
    // The deadline is fixed once, so unrelated events that wake the poll do not prolong the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kClipboardWaitMs);
    for (;;) {
      if (XCheckTypedWindowEvent(display_, window_, type, &event)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
      // Reads what has arrived into Xlib's queue, where the next check can find it.
      XEventsQueued(display_, QueuedAfterReading);
    }
  }
  // The property of our window as bytes, deleted once read; nullopt when absent.
  std::optional<Bytes> TakeProperty(Atom& type) {
    Bytes bytes;
    int format = 0;
    long offset = 0;
    for (;;) {
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, window_, property_, offset, 65536, False, AnyPropertyType, &type, &format,
                             &count, &after, &data) != Success) {
        return std::nullopt;
      }
      // An absent property gives nullopt, while a present but empty one gives empty bytes. Convert
      // needs the difference to recognise the end of an incremental answer.
      if (type == None) {
        if (data != nullptr) XFree(data);
        return std::nullopt;
      }
      // Xlib returns 32-bit items as longs, whatever their size on the wire.
      const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
      bytes.insert(bytes.end(), data, data + count * unit);
      XFree(data);
      if (after == 0) break;
      offset += static_cast<long>(count * unit / 4);
    }
    // During an incremental answer this deletion is also the signal that asks the owner for the
    // next piece.
    XDeleteProperty(display_, window_, property_);
    XFlush(display_);
    return bytes;
  }
  // Asks the owner for the target and waits for the answer, whole or in increments.
  std::optional<Bytes> Convert(Atom target) {
    if (XGetSelectionOwner(display_, clipboard_) == None) return std::nullopt;
    // Removes any leftover, so that what is read later comes from this request.
    XDeleteProperty(display_, window_, property_);
    XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
    XFlush(display_);
    XEvent event;
    if (!WaitFor(SelectionNotify, event) || event.xselection.property == None) return std::nullopt;
    // Changes of our property from before the answer would pass for pieces of an increment.
    while (XCheckTypedWindowEvent(display_, window_, PropertyNotify, &event)) {
    }
    Atom type = None;
    std::optional<Bytes> data = TakeProperty(type);
    if (!data || type != incr_) return data;
    Bytes whole;
    for (;;) {
      XEvent change;
      do {
        // Our own deletions raise PropertyNotify too, so only a new value counts as a piece. The
        // time limit starts afresh with each wait, and a large paste may therefore take longer
        // than one limit in total.
        if (!WaitFor(PropertyNotify, change)) return std::nullopt;
      } while (change.xproperty.atom != property_ || change.xproperty.state != PropertyNewValue);
      std::optional<Bytes> piece = TakeProperty(type);
      if (!piece) return std::nullopt;
      if (piece->empty()) return whole;
      whole.insert(whole.end(), piece->begin(), piece->end());
    }
  }

  WinBackend& backend_;
  Display* display_;
  Window window_ = 0;
  Atom clipboard_ = 0, targets_ = 0, timestamp_ = 0, utf8_ = 0, text_ = 0, bmp_ = 0, incr_ = 0, property_ = 0;
  std::size_t chunk_ = 0;
  bool owner_ = false;
  Time time_ = CurrentTime;
  std::vector<Transfer> transfers_;
};

}  // namespace

std::unique_ptr<Clipboard> MakeXClipboard(WinBackend& backend) {
  Display* display = XBackendDisplay(backend);
  if (display == nullptr) return nullptr;
  return std::make_unique<XClipboard>(backend, display);
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  // Latin-1 codes equal the first 256 code points, so two bytes suffice: 0xE9 becomes 0xC3 0xA9.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence; a stray continuation byte counts as one.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is taken byte by byte, so nothing is read past the
    // end.
    if (i + static_cast<std::size_t>(length) > text.size()) length = 1;
    unsigned code = c;
    if (length > 1) {
      // Keeps the payload bits of the lead byte. For 0xC3 0xA9 the mask is 0x1F, which leaves 3,
      // and 3 << 6 | 0x29 gives 0xE9.
      code = c & (0x3F >> (length - 1));
      for (int k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // A sequence above 0xFF yields a single question mark, however many bytes it had; so does a
    // lone byte of 0x80 or more.
    out += code < 0x100 && (length > 1 || c < 0x80) ? static_cast<char>(code) : '?';
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace qur
