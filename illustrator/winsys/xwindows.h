// illustrator/winsys/xwindows.h
// The window system on an X server (Xlib): top-level windows with the class as WM_CLASS and the
// title as their name, back buffers put on the screen as images, the window manager's close as the
// close message, pointer grabs as capture, and a modal box for messages.
#pragma once
#include <memory>

#include "illustrator/winsys/winback.h"

struct _XDisplay;

namespace qur {

// Nil when no X server answers.
std::unique_ptr<WinBackend> OpenXBackend();

// For the X clipboard: the connection of an X back end (nil for any other back end), and a routine
// that sees every event before the windows do and answers true for one it took (an XEvent*).
_XDisplay* XBackendDisplay(WinBackend& backend);
using XEventHook = bool (*)(void* event, void* context);
void XBackendSetEventHook(WinBackend& backend, XEventHook hook, void* context);

}  // namespace qur
