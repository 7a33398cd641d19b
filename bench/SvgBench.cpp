// Saving and opening a drawing full of stones as SVG, and drawing it in the runner's view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "Application.h"
#include "DocumentPainter.h"
#include "Svg.h"

namespace {

// A heart-sized page with `n` round stones of 3 mm in rows, each named and filled like the module's.
std::shared_ptr<hostsim::Document> Stones(hostsim::Application& app, int n) {
  auto doc = app.AddDocument(425, 397);
  const hostsim::Variant paths = hostsim::Variant(doc->CurrentLayer()).Get("PathItems");
  for (int i = 0; i < n; ++i) {
    // Rows of 100, 4 apart, leave a gap of 1 between stones of 3. Stone 250 gets x = 10 + 50 * 4 =
    // 210 and y = 390 - 2 * 4 = 382; with 10000 stones the last two rows start at y = -2 and -6.
    const double x = 10 + (i % 100) * 4, y = 390 - (i / 100) * 4;
    // The top edge goes before the left one, hence y ahead of x.
    const hostsim::Variant stone = paths.Invoke("Ellipse", y, x, 3.0, 3.0, false, true);
    stone.Put("Name", "GM-012C03");
    std::dynamic_pointer_cast<hostsim::PathItem>(stone.ToObject())->style.fill = hostsim::ColorValue::RGB(220, 30, 60);
  }
  return doc;
}

void BM_WriteSvg(benchmark::State& state) {
  auto app = hostsim::Application::Create();
  auto doc = Stones(*app, static_cast<int>(state.range(0)));
  // The drawing is built once before the loop, so only the writing is timed.
  for (auto _ : state) benchmark::DoNotOptimize(hostsim::WriteSvg(*doc));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteSvg)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadSvg(benchmark::State& state) {
  auto app = hostsim::Application::Create();
  const std::string text = hostsim::WriteSvg(*Stones(*app, static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // Each pass reads into a new document, so stones from earlier passes don't pile up. Adding it
    // is timed, closing it is not.
    auto doc = app->AddDocument();
    benchmark::DoNotOptimize(hostsim::ReadSvg(text, *doc));
    state.PauseTiming();
    doc->Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadSvg)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintDocument(benchmark::State& state) {
  auto app = hostsim::Application::Create();
  auto doc = Stones(*app, static_cast<int>(state.range(0)));
  QImage image(1000, 900, QImage::Format_ARGB32_Premultiplied);
  // Doubles the scale and turns y downwards: (10, 390) lands on pixel (20, 20), and the row at y =
  // -6 on 812, still within the 900 pixel rows.
  const QTransform toPixels(2, 0, 0, -2, 0, 800);
  for (auto _ : state) {
    QPainter painter(&image);
    hostapp::PaintDocument(painter, *doc, toPixels);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QGuiApplication, which picks its platform plugin while it is constructed;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts and raster painting want one
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
