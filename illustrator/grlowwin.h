// illustrator/grlowwin.h
// The Windows form's drawing back end, on the picture library: every operation of the drawing
// interface (grlow.h) adds a graphic (an ellipse, a line or a text) to one picture of a 600 x 400
// world, and the wait shows that picture in a window of the application until the user closes it.
// Owns the picture, its view and the current colour; the window shows copies of the picture and view.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "illustrator/grlow.h"
#include "illustrator/picture/colours.h"
#include "illustrator/picture/graphwin.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/pictures.h"

namespace qur {

inline constexpr std::int16_t GrWorldWidth = 600;
inline constexpr std::int16_t GrWorldHeight = 400;
inline constexpr std::int16_t GrWinMaxColour = 31;
inline constexpr const char* GrAppName = "QURILLUS for Windows";

// The drawing interface's operations; the gr_* calls of this back end are these.
void GrWinOpen();
void GrWinClose();
void GrWinText(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t code);
void GrWinCircle(std::int16_t x, std::int16_t y, std::int16_t radius);
void GrWinLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void GrWinSetColor(std::int16_t colour);
void GrWinWait();

// The picture drawn so far; nil before the first open.
TPicture* GrWinPicture();
// The red, green and blue of a colour of the table; black outside 0..31.
void GrWinColour(std::int16_t colour, int& r, int& g, int& b);

// When the condition holds: a message box with the text, then the end of the program (exit code 0).
void gr_error(bool condition, std::string_view text);

// The illustrator's window: a picture window given copies of the picture and its view.
class TIllustratorWindow : public TGraphicWindow {
 public:
  TIllustratorWindow(TAppWindow* parent, std::string title);
};

class TIllustratorApp : public TApp {
 public:
  TIllustratorApp() : TApp(GrAppName) {}
  void InitInstance() override;  // the main window, then the stream types of the picture library
  void InitMainWindow() override;
};

}  // namespace qur
