// illustrator/grwindow.cpp
#include "illustrator/grwindow.h"

#include <cstdio>
#include <memory>
#include <string>

#include "illustrator/gtypes.h"
#include "illustrator/raster/dc.h"
#include "illustrator/raster/gdiobj.h"
#include "illustrator/winsys/winback.h"
#include "illustrator/winsys/xwindows.h"

namespace qur {
namespace {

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

// The point is placed by the text's width and by the font's ascent and descent around the baseline.
void DrawText(DeviceContext& dc, const GrItem& item, COLORREF colour) {
  const TextMetrics metrics = dc.GetTextMetrics();
  const int width = dc.GetTabbedTextExtent(item.text).x;
  int x = item.x1;
  if (item.horizontal == 1) x -= width / 2;
  if (item.horizontal == 2) x -= width;
  int baseline = item.y1;
  if (item.vertical == 0) baseline -= metrics.tmDescent;
  if (item.vertical == 1) baseline += (metrics.tmAscent - metrics.tmDescent) / 2;
  if (item.vertical == 2) baseline += metrics.tmAscent;
  dc.SetTextColor(colour);
  dc.TabbedTextOut(x, baseline - metrics.tmAscent, item.text, x);
}

void DrawPicture(Canvas& canvas, const std::vector<GrItem>& items, bool inverse) {
  canvas.Fill(Colour(0, inverse));
  DeviceContext* dc = CreateCanvasDC(&canvas);
  dc->SetBkMode(TRANSPARENT);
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
        DrawText(*dc, item, colour);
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
