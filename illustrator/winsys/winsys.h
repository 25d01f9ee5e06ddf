// illustrator/winsys/winsys.h
// The window system of the picture library: window back ends, the application and its run loop,
// the message box and the clipboard.
#pragma once

namespace qur {

void winsys_Init();

}  // namespace qur
