// illustrator/grwindow.cpp
#include "illustrator/grwindow.h"

#include <cstdio>
#include <memory>
#include <string>

#include "illustrator/gtypes.h"
#include "illustrator/raster/dc.h"
#include "illustrator/raster/font.h"
#include "illustrator/raster/gdiobj.h"
#include "illustrator/winsys/winback.h"
#include "illustrator/winsys/xwindows.h"

namespace qur {
namespace {

// Text shows the raster font's glyphs at their own size, 5 x 7 pixels, 6 pixels apart: scaled to a
// smaller cell the font loses columns, and at its full cell it is taller than a legend's rows.
constexpr int GlyphRows = 7;
constexpr int GlyphAdvance = 6;

struct State {
  std::unique_ptr<WinBackend> display;
  WindowId window = 0;
};
State g;

COLORREF Colour(std::int16_t colour, bool inverse) {
  const GrRgb rgb = GrPaletteColour(colour, inverse);
  return RGB(rgb.r, rgb.g, rgb.b);
}

// A stroke of width w is centred on the circle, as on the line: w / 2 pixels outside it, the rest inside.
void DrawCircle(DeviceContext& dc, const GrItem& item) {
  const int outside = item.width / 2, inside = item.width - 1 - outside;
  dc.Ellipse(item.x1 - item.radius - outside, item.y1 - item.radius - outside, item.x1 + item.radius + 1 + inside,
             item.y1 + item.radius + 1 + inside);
}

// The font's cell holds each glyph row twice from row 1, in its columns 1 to 5.
void DrawText(Canvas& canvas, const GrItem& item, COLORREF colour) {
  const int width = GlyphAdvance * static_cast<int>(item.text.size());
  int left = item.x1;
  if (item.horizontal == 1) left -= width / 2;
  if (item.horizontal == 2) left -= width;
  int top = item.y1;
  if (item.vertical == 0) top -= GlyphRows;
  if (item.vertical == 1) top -= GlyphRows / 2;
  for (std::size_t i = 0; i < item.text.size(); ++i) {
    const int cell = left + GlyphAdvance * static_cast<int>(i);
    for (int row = 0; row < GlyphRows; ++row) {
      const std::uint8_t bits = GlyphRow(static_cast<unsigned char>(item.text[i]), 1 + 2 * row);
      for (int column = 0; column < GlyphAdvance; ++column) {
        if ((bits & (0x80U >> column)) != 0) canvas.Set(cell + column, top + row, colour);
      }
    }
  }
}

void DrawPicture(Canvas& canvas, const std::vector<GrItem>& items, bool inverse) {
  canvas.Fill(Colour(0, inverse));
  DeviceContext* dc = CreateCanvasDC(&canvas);
  dc->SelectObject(GetStockObject(NULL_BRUSH));  // circles stay unfilled
  for (const GrItem& item : items) {
    const COLORREF colour = Colour(item.colour, inverse);
    HGDIOBJ pen = CreatePen(PS_SOLID, item.width, colour);
    HGDIOBJ old_pen = dc->SelectObject(pen);
    switch (item.kind) {
      case GrKind::Line:
        dc->MoveTo(item.x1, item.y1);
        dc->LineTo(item.x2, item.y2);
        if (item.width == 1) dc->SetPixel(item.x2, item.y2, colour);  // a thin line has both ends
        break;
      case GrKind::Circle:
        DrawCircle(*dc, item);
        break;
      case GrKind::Text:
        DrawText(canvas, item, colour);
        break;
    }
    dc->SelectObject(old_pen);
    DeleteObject(pen);
  }
  DeleteDC(dc);
}

bool EndsTheWait(const WinMessage& message, const std::vector<GrItem>& items, bool inverse) {
  switch (message.kind) {
    case MsgKind::Paint:
      WindowDraw(items, inverse);
      g.display->ValidateAll(g.window);
      return false;
    case MsgKind::KeyDown:
      return message.key == VK_RETURN || message.key == VK_ESCAPE;
    case MsgKind::Close:
    case MsgKind::Destroy:
      return true;
    default:
      return false;
  }
}

}  // namespace

void grwindow_Init() { g = State{}; }

bool WindowOpen(const std::string& title, int width, int height) {
  g.display = OpenXBackend();
  if (g.display == nullptr) return false;
  WindowSpec spec;
  spec.class_name = title;
  spec.title = title;
  spec.width = width;
  spec.height = height;
  spec.fixed_size = true;
  g.window = g.display->CreateWindow(spec);
  return true;
}

void WindowDraw(const std::vector<GrItem>& items, bool inverse) {
  Canvas* canvas = g.display->BackBuffer(g.window);
  if (canvas == nullptr) return;  // destroyed
  DrawPicture(*canvas, items, inverse);
  g.display->Present(g.window, g.display->ClientRect(g.window));
}

void WindowWait(const std::vector<GrItem>& items, bool inverse) {
  const int input = fileno(InputStream());
  for (;;) {
    WinMessage message;
    switch (g.display->WaitMessage(message, input)) {
      case Waited::Message:
        if (EndsTheWait(message, items, inverse)) return;
        break;
      case Waited::Input: {
        std::string line;
        ReadInputLine(line);
        return;
      }
      case Waited::Nothing:
        return;
    }
  }
}

void WindowClose() {
  if (g.display == nullptr) return;
  g.display->DestroyWindow(g.window);  // nothing when another client destroyed it
  g = State{};
}

}  // namespace qur
