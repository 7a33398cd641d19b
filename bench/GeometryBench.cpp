// Flattening and the point-in-shape test, the two costs under every fill.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "ShapeGeometry.h"

namespace {

// A closed wavy circle of n Bezier segments, radius 100 mm.
TSbpData WavyCircle(int n, bool curved) {
  TSbpData s;
  const double step = 2 * std::numbers::pi / n;
  // Runs to n inclusive, so the last node repeats the first and closes the outline: i % n brings
  // its angle back to 0. Its radius matches too as long as n is even, since i % 2 picks it.
  for (int i = 0; i <= n; ++i) {
    const double a = (i % n) * step;
    const double r = 100 + ((i % 2) ? 3 : -3);
    const double x = r * std::cos(a), y = r * std::sin(a);
    // A third of the arc between neighbours: about 2.03 mm for radius 97 and n = 100. Zero puts
    // both handles on the node, which makes the segments straight.
    const double h = curved ? r * step / 3 : 0;
    TBezierNodeData b{x, y, x + h * std::sin(a), y - h * std::cos(a), x - h * std::sin(a), y + h * std::cos(a), 0, 0};
    s.Bezier.push_back(b);
  }
  s.BezierCount = static_cast<int32_t>(s.Bezier.size());
  s.Closed = true;
  s.IsCurve = true;
  return s;
}

void Collect(const TSbpData& sbp) {
  CollectedShapes = TShapeData{};
  TOneShapeData shape;
  shape.Sbp.push_back(sbp);
  shape.SbpCount = 1;
  CollectedShapes.Shape.push_back(shape);
  CollectedShapes.count = 1;
}

void BM_FlattenShapes(benchmark::State& state) {
  const TSbpData sbp = WavyCircle(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    // Collected afresh each time, so flattening starts from the bare curves; the copying is part
    // of the measured time.
    Collect(sbp);
    FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
    benchmark::DoNotOptimize(CollectedShapes.Shape[0].Sbp[0].NodeCount);
  }
  state.counters["nodes"] = CollectedShapes.Shape[0].Sbp[0].NodeCount;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenShapes)->Arg(100)->Arg(1000)->Arg(10000);

// Outlines of straight segments, so the node count is the argument.
void BM_PointInShape(benchmark::State& state) {
  Collect(WavyCircle(static_cast<int>(state.range(0)), false));
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
  // The test point sweeps along y = 0.37 in steps of 0.01 and starts over once past 100.
  double x = -100;
  int inside = 0;
  for (auto _ : state) {
    inside += PointInShape(0, x, 0.37) ? 1 : 0;
    x += 0.01;
    if (x > 100) x = -100;
  }
  benchmark::DoNotOptimize(inside);
}
BENCHMARK(BM_PointInShape)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
