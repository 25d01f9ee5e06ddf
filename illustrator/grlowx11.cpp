// illustrator/grlowx11.cpp
#include "illustrator/grlowx11.h"

#include <memory>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/textout.h"
#include "foundation/util.h"
#include "illustrator/grsvg.h"
#include "illustrator/grwindow.h"
#include "illustrator/gtypes.h"

namespace qur {

std::int16_t gr_unit_x = 0;
std::int16_t gr_unit_y = 0;

namespace {

enum class Surface : std::uint8_t { None, Window, File };

struct State {
  std::vector<GrItem> items;
  std::int16_t colour = GrMaxColour;
  std::uint8_t horizontal = 0;  // the text placement stays until a valid code changes it
  std::uint8_t vertical = 2;
  bool inverse = false;
  Surface surface = Surface::None;
  bool force_file = false;
  std::string picture_name = "picture";
  std::unique_ptr<TextOut> file;
};
State g;

std::string PictureFile() { return g.picture_name + ".svg"; }

GrItem NewItem(GrKind kind) {
  GrItem item;
  item.kind = kind;
  item.colour = g.colour;
  item.width = GrStrokeWidth(line_thickness);
  return item;
}

}  // namespace

void grlow_Init() {
  grsvg_Init();
  grwindow_Init();
  gr_unit_x = 0;
  gr_unit_y = 0;
  g = State{};
}

std::int16_t GrUnit(int max_coordinate, int logical_size) {
  return static_cast<std::int16_t>(max_coordinate / logical_size);
}

int GrStrokeWidth(std::uint16_t thickness) { return thickness <= 1 ? 1 : thickness; }

const std::vector<GrItem>& GrDisplayList() { return g.items; }

bool GrInverse() { return g.inverse; }

void GrSetPictureName(const std::string& base_name) { g.picture_name = base_name; }

void GrForceFile(bool force) { g.force_file = force; }

void GrStartLibrary() {}  // the display opens with the window

void gr_open() {
  g.items.clear();
  g.colour = GrMaxColour;
  g.horizontal = 0;
  g.vertical = 2;
  g.inverse = inverse_mode;
  if (!g.force_file && WindowOpen(BaseName(ProgramPath()), GrScreenWidth, GrScreenHeight)) {
    g.surface = Surface::Window;
  } else {
    g.file = std::make_unique<TextOut>();
    if (!g.file->Open(PictureFile())) {
      ConsoleLine("Graphics init error: cannot create the picture file " + PictureFile());
      HaltProgram(ExitInputError);
    }
    g.surface = Surface::File;
  }
  gr_unit_x = GrUnit(GrScreenWidth - 1, GrLogicalWidth);
  gr_unit_y = GrUnit(GrScreenHeight - 1, GrLogicalHeight);
}

void gr_close() {
  if (g.surface == Surface::Window) WindowClose();
  g.surface = Surface::None;
}

void gr_text(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t code) {
  if (text.empty()) return;
  if (code <= 8) {
    g.horizontal = code / 3;
    g.vertical = code % 3;
  }
  GrItem item = NewItem(GrKind::Text);
  item.x1 = x * gr_unit_x;
  item.y1 = y * gr_unit_y;
  item.horizontal = g.horizontal;
  item.vertical = g.vertical;
  item.text = text;
  g.items.push_back(std::move(item));
}

void gr_circle(std::int16_t x, std::int16_t y, std::int16_t radius) {
  GrItem item = NewItem(GrKind::Circle);
  item.x1 = x * gr_unit_x;
  item.y1 = y * gr_unit_y;
  item.radius = radius;
  g.items.push_back(std::move(item));
}

void gr_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  GrItem item = NewItem(GrKind::Line);
  item.x1 = x1;
  item.y1 = y1;
  item.x2 = x2;
  item.y2 = y2;
  g.items.push_back(std::move(item));
}

void gr_clear() { g.items.clear(); }

void gr_set_color(std::int16_t colour) { g.colour = colour; }

std::int16_t gr_max_color() { return GrMaxColour; }

void gr_wait() {
  if (g.surface == Surface::Window) {
    WindowWait(g.items, g.inverse);
    return;
  }
  if (g.surface != Surface::File) return;
  for (const std::string& line : SvgLines(g.items, g.inverse)) g.file->Line(line);
  if (!g.file->Close()) fatal_error("could not write the picture file " + PictureFile(), "");
  ConsoleLine("Picture written to " + PictureFile());
}

}  // namespace qur
