// bench/illustrator_bench.cpp
// The grid layout and the arc-port layout of the illustrator on tables of 36 to 99 nodes, each node
// with arcs to a few others, as find_layout runs them (the drawing left out); and the drawing of
// figures larger than the 600 x 400 window they land in: a wide line, and shapes over the whole
// 16-bit world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "foundation/console.h"
#include "illustrator/garclay.h"
#include "illustrator/glayout.h"
#include "illustrator/gtypes.h"
#include "illustrator/illustrator.h"
#include "illustrator/raster/canvas.h"
#include "illustrator/raster/dc.h"
#include "illustrator/raster/gdiobj.h"
#include "illustrator/raster/raster.h"

namespace qur {
namespace {

void AddArc(int s, int t) {
  node_rec& from = node_tab[s];
  node_rec& to = node_tab[t];
  if (from.count >= MaxArcEnds - 1 || to.count >= MaxArcEnds - 1) return;
  const int a = ++from.count;
  const int b = ++to.count;
  from.ends[a] = arc_end{static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(b), 1, false};
  to.ends[b] = arc_end{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(a), 1, true};
}

// Node i sends to i + 1, to 2i and to a node a pseudo-random distance away.
void MakeTable(int n) {
  illustrator_Init();
  node_cnt = static_cast<std::uint8_t>(n);
  std::uint32_t random = 7;
  for (int i = 1; i <= n; ++i) {
    orig_id[i] = static_cast<std::int16_t>(i);
    AddArc(i, i % n + 1);
    if (2 * i <= n) AddArc(i, 2 * i);
    random = random * 1103515245u + 12345u;
    AddArc(i, static_cast<int>((random >> 8) % n) + 1);
  }
}

void BM_Layout(benchmark::State& state) {
  std::string quiet;
  ConsoleCaptureTo(&quiet);
  for (auto _ : state) {
    state.PauseTiming();
    MakeTable(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    search_layout();
    arc_layout();
    benchmark::DoNotOptimize(total_price);
  }
  ConsoleCaptureTo(nullptr);
}

BENCHMARK(BM_Layout)->Arg(36)->Arg(60)->Arg(99)->Unit(benchmark::kMillisecond);

enum Figure { WideLine, WorldRectangle, WorldEllipse };

// Argument: the figure. A 100-pixel pen; the line runs 600 pixels across the window.
void BM_Draw(benchmark::State& state) {
  raster_Init();
  Canvas canvas(600, 400, false);
  DeviceContext* dc = CreateCanvasDC(&canvas);
  HGDIOBJ pen = CreatePen(PS_SOLID, 100, RGB(0, 0, 255));
  HGDIOBJ brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old_pen = dc->SelectObject(pen);
  HGDIOBJ old_brush = dc->SelectObject(brush);
  for (auto _ : state) {
    switch (state.range(0)) {
      case WideLine:
        dc->MoveTo(0, 200);
        dc->LineTo(600, 200);
        break;
      case WorldRectangle:
        dc->Rectangle(-32768, -32768, 32767, 32767);
        break;
      case WorldEllipse:
        dc->Ellipse(-32768, -32768, 32767, 32767);
        break;
    }
    benchmark::DoNotOptimize(canvas.Get(300, 200));
  }
  dc->SelectObject(old_pen);
  dc->SelectObject(old_brush);
  DeleteDC(dc);
  DeleteObject(pen);
  DeleteObject(brush);
}

BENCHMARK(BM_Draw)->Arg(WideLine)->Arg(WorldRectangle)->Arg(WorldEllipse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qur

BENCHMARK_MAIN();
