// Drawing the preview: a fitting redraw and a redraw while the picture is zoomed in, with the
// stones of a large fill in one entry.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "GM2PreviewForm.h"
#include "GM2Vars.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_preview";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
  return app;
}

// A square grid of n x n stones of radius 0.75 mm, 2 mm apart, with the square's outline.
void GridEntry(int n) {
  ClearPreviewList();
  TAllStonesToDraw group;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      TOneStoneToDraw s;
      s.x = i * 2.0;
      s.y = j * 2.0;
      s.R = 0.75;
      s.Color = 0x3030D8;
      s.Enable = true;
      group.Stone.push_back(s);
    }
  group.count = static_cast<int32_t>(group.Stone.size());
  TSbpData outline;
  for (auto [x, y] : {std::pair{-1.0, -1.0}, {2.0 * n, -1.0}, {2.0 * n, 2.0 * n}, {-1.0, 2.0 * n}, {-1.0, -1.0}})
    outline.Node.push_back({x, y, true, 0});
  outline.NodeCount = static_cast<int32_t>(outline.Node.size());
  group.Path.Sbp.push_back(outline);
  group.Path.SbpCount = 1;
  TListOfStonesToDraw list;
  list.StonesItem.push_back(group);
  list.count = 1;
  AppendPreviewEntry(list, "Fill Grid");
}

void BM_DrawPreviewFit(benchmark::State& state) {
  App();
  GridEntry(static_cast<int>(state.range(0)));
  QImage canvas(573, 412, QImage::Format_RGB32);
  for (auto _ : state) DrawPreview(canvas, true);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DrawPreviewFit)->Arg(30)->Arg(100)->Arg(300);

// Zoomed in 50 times: most stones lie off the picture and are passed over.
void BM_DrawPreviewZoomed(benchmark::State& state) {
  App();
  GridEntry(static_cast<int>(state.range(0)));
  QImage canvas(573, 412, QImage::Format_RGB32);
  DrawPreview(canvas, true);
  PreviewScale *= 50;
  for (auto _ : state) DrawPreview(canvas, false);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DrawPreviewZoomed)->Arg(100)->Arg(300);

}  // namespace
