// The offset engine, the cost under every fill, beside Clipper's offset of the same outlines.
//
// Each benchmark's name ends in the outline and its edge count: BM_MakeOffsetCurve/star/5000 and
// BM_ClipperOffset/star/5000 offset the same polygon by the same distance with mitre joins.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "OffsetCurveForm.h"
#include "OffsetCurveMaker.h"
#include "../tests/layout/engine/OffsetFixtures.h"

namespace {

struct Outline {
  const char* name;
  double distance;
  offset_fixtures::Points (*points)(int n);
};

// A circle large enough that no node lies within 0.1 mm of its neighbours' chord, so every edge
// reaches the pairwise stages.
offset_fixtures::Points CirclePoints(int n) {
  const double step = 2 * std::numbers::pi / n;
  const double r = std::max(100.0, 0.3 / (1 - std::cos(step)));
  offset_fixtures::Points p;
  for (int i = 0; i < n; ++i) p.emplace_back(r * std::cos(i * step), r * std::sin(i * step));
  return p;
}

// n / 2 spikes 2 mm tall and about 1.26 mm wide around a circle that grows with n, so that every size
// has the same detail. Shrunk by 0.5 mm, the edges of each spike cross those of both neighbours.
offset_fixtures::Points StarPoints(int n) {
  const double step = 2 * std::numbers::pi / n;
  const double outer = n / 10.0;
  offset_fixtures::Points p;
  for (int i = 0; i < n; ++i) {
    const double r = i % 2 == 0 ? outer : outer - 2;
    p.emplace_back(r * std::cos(i * step), r * std::sin(i * step));
  }
  return p;
}

// n / 2 long spikes, three times as long as the radius of the disc they stand on, 2 mm apart at
// their feet: each edge's box overlaps the boxes of hundreds of others while it crosses only its
// neighbours. Shrunk by 0.5 mm, every spike keeps a thinner spike.
offset_fixtures::Points StarburstPoints(int n) {
  const double step = 2 * std::numbers::pi / n;
  const double inner = n / (2 * std::numbers::pi);
  offset_fixtures::Points p;
  for (int i = 0; i < n; ++i) {
    const double r = i % 2 == 0 ? 4 * inner : inner;
    p.emplace_back(r * std::cos(i * step), r * std::sin(i * step));
  }
  return p;
}

const Outline kCircle{"circle", -2, CirclePoints};
const Outline kStar{"star", -0.5, StarPoints};
const Outline kStarburst{"starburst", -0.5, StarburstPoints};

TOneShapeData Shape(const Outline& o, int n) { return offset_fixtures::ShapeOf({offset_fixtures::Closed(o.points(n))}); }

void BM_MakeOffsetCurve(benchmark::State& state, const Outline& o) {
  TOneShapeData shape = Shape(o, static_cast<int>(state.range(0)));
  TOneShapeData result;
  for (auto _ : state) {
    MakeOffsetCurve(shape, false, result, o.distance);
    benchmark::DoNotOptimize(result.SbpCount);
  }
  int64_t nodes = 0;
  for (const TSbpData& s : result.Sbp) nodes += s.NodeCount;
  state.counters["loops"] = result.SbpCount;
  state.counters["nodes"] = static_cast<double>(nodes);
}

// Clipper works in integers: 1e-4 mm, the resolution of the flattening.
constexpr double kClipperScale = 10000;
// Mitres as long as the engine's own (it blunts only corners below 5 degrees).
constexpr double kClipperMiterLimit = 1000;

void BM_ClipperOffset(benchmark::State& state, const Outline& o) {
  ClipperLib::Path path;
  for (auto [x, y] : o.points(static_cast<int>(state.range(0))))
    path.emplace_back(std::llround(x * kClipperScale), std::llround(y * kClipperScale));
  if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
  ClipperLib::Paths result;
  for (auto _ : state) {
    ClipperLib::ClipperOffset offset(kClipperMiterLimit);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    offset.Execute(result, o.distance * kClipperScale);
    benchmark::DoNotOptimize(result.size());
  }
  size_t nodes = 0;
  for (const auto& p : result) nodes += p.size();
  state.counters["loops"] = static_cast<double>(result.size());
  state.counters["nodes"] = static_cast<double>(nodes);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 5000, 20000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_MakeOffsetCurve, circle, kCircle)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_ClipperOffset, circle, kCircle)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_MakeOffsetCurve, star, kStar)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_ClipperOffset, star, kStar)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_MakeOffsetCurve, starburst, kStarburst)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipperOffset, starburst, kStarburst)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
