// illustrator/grwindow.h
// The picture window on the host's display: one fixed-size window that shows a display list, redraws it
// when uncovered, and stays until the user is done. It draws on the window system's back buffer with the
// raster layer and talks to the display only through the window system's back end.
#pragma once
#include <string>
#include <vector>

#include "illustrator/gritem.h"

namespace qur {

void grwindow_Init();

// False when no display can be opened; then nothing else here may be called.
bool WindowOpen(const std::string& title, int width, int height);
// The whole picture, now; returns when the display has it.
void WindowDraw(const std::vector<GrItem>& items, bool inverse);
// Shows the picture until a line (or the end) of the input, Return or Esc in the window, or the
// window's closing or destruction.
void WindowWait(const std::vector<GrItem>& items, bool inverse);
void WindowClose();

}  // namespace qur
