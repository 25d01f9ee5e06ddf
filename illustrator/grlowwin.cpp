// illustrator/grlowwin.cpp
#include "illustrator/grlowwin.h"

#include <memory>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/lasting.h"
#include "illustrator/grlow.h"
#include "illustrator/gtypes.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picture.h"
#include "illustrator/picture/shapes.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/winsys/msgbox.h"
#include "illustrator/winsys/winback.h"

namespace qur {

std::int16_t gr_unit_x = 0;
std::int16_t gr_unit_y = 0;

namespace {

// Builds a picture out of graphic objects and shows it in an application window. GrWinOpen creates
// the picture, its view and the current colour and has to run first, because the drawing functions
// use them without a check. Each drawing function makes one graphic, gives it the current colour
// and inserts it into the picture; GrWinWait then runs the application, whose window takes the
// picture and view from the shared state. In the Windows flavour the gr_ functions forward to
// these.
struct Rgb {
  std::uint8_t r, g, b;
};
// The position in the table is the colour number, so inserting or reordering entries changes what
// existing callers draw. The values differ from the VGA palette in grlow: colour 1 is (0, 0, 255)
// here and (0, 0, 170) there.
constexpr Rgb ColourTable[GrWinMaxColour + 1] = {
    {0, 0, 0},       {0, 0, 255},    {0, 255, 0},     {128, 0, 128},   {255, 0, 0},     {100, 100, 0},
    {128, 64, 0},    {130, 130, 130}, {160, 80, 0},   {255, 134, 13},  {0, 128, 64},    {120, 0, 120},
    {0, 0, 0},       {100, 60, 0},   {255, 255, 0},   {255, 255, 255}, {128, 64, 30},   {0, 128, 192},
    {0, 255, 0},     {128, 0, 255},  {128, 128, 192}, {0, 100, 50},    {0, 50, 100},    {130, 130, 130},
    {94, 0, 94},     {0, 128, 128},  {128, 128, 0},   {220, 50, 0},    {128, 0, 64},    {50, 0, 192},
    {0, 64, 0},      {0, 128, 255}};

struct State {
  // The picture and its view live until the program ends; only the colour goes at the close.
  std::unique_ptr<TMapping> view;
  std::unique_ptr<TPicture> picture;
  std::unique_ptr<TRGBColor> colour;
};
// The picture's graphics point to the picture library's shared tools, so they are never freed at
// the program's end, where the library's state may already be gone.
Lasting<State> lasting;
State& g = lasting.value;

// The product is cut to 16 bits, so unit times coordinate has to stay within 32767.
std::int16_t WorldX(std::int16_t x) { return static_cast<std::int16_t>(gr_unit_x * x); }
std::int16_t WorldY(std::int16_t y) { return static_cast<std::int16_t>(gr_unit_y * y); }

// A pen of the current colour and line width, the graphic's own.
void ColourPen(TGraphic* graphic) {
  graphic->Pen->SetColor(g.colour.get());
  // Reads line_thickness when the graphic is made, so it has to be set before the drawing call.
  graphic->Pen->Width = static_cast<std::int16_t>(line_thickness);
}

}  // namespace

void grlow_Init() {
  gr_unit_x = 0;
  gr_unit_y = 0;
  g = State{};
}

void GrWinOpen() {
  // Whole units only: the division drops any remainder, so the logical canvas never exceeds the
  // world size.
  gr_unit_x = GrWorldWidth / GrLogicalWidth;
  gr_unit_y = GrWorldHeight / GrLogicalHeight;
  g.view = std::make_unique<TMapping>();
  g.picture = std::make_unique<TPicture>();
  g.colour = std::make_unique<TRGBColor>(0, 0, 0);
}

void GrWinClose() { g.colour.reset(); }

void GrWinText(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t code) {
  if (text.empty()) return;
  const std::int16_t wx = WorldX(x), wy = WorldY(y);
  auto graphic = std::make_unique<TTextGraphic>(wx, wy, text, false);
  graphic->TextPen->SetColor(g.colour.get());
  // The extent has to be known before the switch, since Bottom and Right are used there to work
  // out the offsets.
  graphic->ComputeExtent(g.view.get());
  const TGPoint point(wx, wy);
  // The codes are those of grlow, 3 * horizontal + vertical, but only three are handled. Code 0
  // shifts the text vertically until its bottom lies at wy, 4 centres it on the point, and 7
  // centres it and then shifts it sideways until its right edge lies at wx. With a right edge at
  // 130 and wx = 100 that shift is -30. Another code ends the program through gr_error.
  switch (code) {
    case 0: {
      const TGPoint offset(0, wy - graphic->Bottom());
      graphic->MoveBy(&offset);
      break;
    }
    case 4:
      graphic->MoveCentreTo(&point);
      break;
    case 7: {
      graphic->MoveCentreTo(&point);
      const TGPoint offset(wx - graphic->Right(), 0);
      graphic->MoveBy(&offset);
      break;
    }
    default:
      gr_error(true, "Not implemented text insertion");
  }
  // release gives up ownership, so the graphic is not deleted when this function returns.
  g.picture->Insert(graphic.release());
}

void GrWinCircle(std::int16_t x, std::int16_t y, std::int16_t radius) {
  // Only the centre is scaled. The radius is already in world units, so radius 30 gives a box from
  // cx - 30 to cx + 30.
  const int cx = WorldX(x), cy = WorldY(y);
  auto ellipse = std::make_unique<TEllipse>(cx - radius, cy - radius, cx + radius, cy + radius, false);
  ColourPen(ellipse.get());
  g.picture->Insert(ellipse.release());
}

void GrWinLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  // End points are taken as world coordinates; a caller with logical ones has to multiply by
  // gr_unit_x and gr_unit_y first.
  auto line = std::make_unique<TLine>(x1, y1, x2, y2, false);
  ColourPen(line.get());
  g.picture->Insert(line.release());
}

void GrWinSetColor(std::int16_t colour) {
  // A number outside the table leaves the current colour as it was, and so does a call before
  // GrWinOpen or after GrWinClose, when there is no colour object.
  if (colour < 0 || colour > GrWinMaxColour || g.colour == nullptr) return;
  const Rgb& c = ColourTable[colour];
  g.colour->SetRGB(c.r, c.g, c.b);
}

// Looks up the table rather than the current colour, so it works without an open picture; a number
// out of range gives black.
void GrWinColour(std::int16_t colour, int& r, int& gr, int& b) {
  const Rgb c = colour >= 0 && colour <= GrWinMaxColour ? ColourTable[colour] : Rgb{0, 0, 0};
  r = c.r;
  gr = c.g;
  b = c.b;
}

TPicture* GrWinPicture() { return g.picture.get(); }

void gr_error(bool condition, std::string_view text) {
  if (!condition) return;
  MessageBox(text, "Error in application");
  HaltProgram(ExitNormal);
}

TIllustratorWindow::TIllustratorWindow(TAppWindow* parent, std::string title)
    : TGraphicWindow(parent, std::move(title)) {
  Attr = WinRect{0, 0, GrWorldWidth, GrWorldHeight};
  // The window gets plain pointers while g keeps ownership, so GrWinOpen has to come before the
  // window is made.
  SetPicture(g.picture.get());
  SetMapping(g.view.get());
}

void TIllustratorApp::InitInstance() {
  TApp::InitInstance();
  RegisterKepTypes();
}

void TIllustratorApp::InitMainWindow() { MainWindow = std::make_unique<TIllustratorWindow>(nullptr, Name); }

void GrWinWait() {
  TIllustratorApp app;
  app.Run();
}

// The drawing interface: the picture, shown once a display is open.
void GrStartLibrary() { InitKepLibrary(); }
void GrSetPictureName(const std::string&) {}  // the window bears the application's name
void gr_open() {
  if (!OpenWinBackend()) {
    ConsoleLine("Graphics init error: cannot open display");
    HaltProgram(ExitInputError);
  }
  GrWinOpen();
}
void gr_close() { GrWinClose(); }
void gr_text(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t code) { GrWinText(x, y, text, code); }
void gr_circle(std::int16_t x, std::int16_t y, std::int16_t radius) { GrWinCircle(x, y, radius); }
void gr_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) { GrWinLine(x1, y1, x2, y2); }
void gr_clear() {}
void gr_set_color(std::int16_t colour) { GrWinSetColor(colour); }
std::int16_t gr_max_color() { return GrWinMaxColour; }
void gr_wait() { GrWinWait(); }

}  // namespace qur
