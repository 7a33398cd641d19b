// Placing stones along a path: the cost per stone should not grow with the path's node count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "BenchCatalogue.h"
#include "GM2PlaceAlongPath.h"

namespace {

// A closed circle of n flattened nodes (plus the closing copy), radius 100 mm.
TOneShapeData Circle(int n) {
  TOneShapeData shape;
  TSbpData sbp;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * std::numbers::pi * (i % n) / n;
    sbp.Node.push_back(TNodeData{100 * std::cos(a), 100 * std::sin(a), true, i});
  }
  sbp.NodeCount = static_cast<int32_t>(sbp.Node.size());
  sbp.Closed = true;
  shape.Sbp.push_back(sbp);
  shape.SbpCount = 1;
  return shape;
}

// range(1) = 1: with corner detection, which measures every node once per call.
void BM_PlaceStonesAlongPath(benchmark::State& state) {
  ChooseSampleStone(2.0);
  const TOneShapeData shape = Circle(static_cast<int>(state.range(0)));
  const bool sharp = state.range(1) != 0;
  TAllStonesToDraw result;
  for (auto _ : state) {
    PlaceStonesAlongPath(shape, 0, sharp, 0.5, true, true, true, -1, -1, result);
    benchmark::DoNotOptimize(result.count);
  }
  state.counters["stones"] = result.count;
  state.SetItemsProcessed(state.iterations() * result.count);  // items = stones
}
BENCHMARK(BM_PlaceStonesAlongPath)->ArgsProduct({{100, 1000, 10000}, {0, 1}});

}  // namespace
