// illustrator/winsys/headless.h
// The window system without a display: windows are canvases in memory and messages come only from
// code that posts them, so tests drive windows message by message and runs without a display work.
#pragma once
#include <memory>

#include "illustrator/winsys/winback.h"

namespace qur {

std::unique_ptr<WinBackend> MakeHeadlessBackend();

}  // namespace qur
