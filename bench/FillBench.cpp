// The fills on real-sized artwork. The grid fills should cost about the same on a 5,000-node outline
// as on a 4-node square of the same area: the lattice work is per node, the outline's per row.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "BenchCatalogue.h"
#include "GM2FFillForm.h"
#include "GM2LibVars.h"
#include "Random.h"

namespace {

constexpr double kSide = 300;  // millimetres

// Each run copies its stone groups (a megabyte apiece) into the list and the preview entry and frees
// them again. Left to itself the allocator hands such blocks back to the system after every run, and
// whichever benchmark comes first pays page faults for them on every iteration; a heap that keeps
// its memory measures the fills alike.
[[maybe_unused]] const bool kWarmHeap = [] {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return true;
}();

using Points = std::vector<std::pair<double, double>>;

// The 300 x 300 mm square, by its four corners.
Points Square() { return {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}}; }

// The same square with every side a sine wave of whole periods (the area stays the same): 5,000 nodes.
Points Wavy() {
  constexpr int kPerSide = 1250;
  constexpr double kAmplitude = 1, kWaves = 30;
  Points p;
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < kPerSide; ++i) {
      const double t = kSide * i / kPerSide;
      const double w = kAmplitude * std::sin(2 * std::numbers::pi * kWaves * t / kSide);
      switch (side) {
        case 0: p.emplace_back(t, w); break;
        case 1: p.emplace_back(kSide + w, t); break;
        case 2: p.emplace_back(kSide - t, kSide + w); break;
        default: p.emplace_back(w, kSide - t); break;
      }
    }
  }
  return p;
}

// A circle of radius 50 mm by n nodes.
Points Circle(int n) {
  Points p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p.emplace_back(50 * std::cos(a), 50 * std::sin(a));
  }
  return p;
}

// Makes the polygon the collected selection, flattened as after collecting.
void CollectPolygon(const Points& points) {
  TSbpData sbp;
  for (auto [x, y] : points) sbp.Bezier.push_back(TBezierNodeData{x, y, x, y, x, y, 0, 0});
  sbp.Bezier.push_back(sbp.Bezier.front());
  sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
  sbp.Closed = sbp.IsCurve = true;
  CollectedShapes = TShapeData{};
  CollectedShapes.Shape.resize(1);
  CollectedShapes.Shape[0].Sbp.push_back(sbp);
  CollectedShapes.Shape[0].SbpCount = 1;
  CollectedShapes.count = 1;
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
}

int64_t Stones() {
  int64_t n = 0;
  for (const auto& g : ListOfStonesToDraw.StonesItem)
    for (const auto& s : g.Stone) n += s.Enable ? 1 : 0;
  return n;
}

// One run of a method as the form runs it, with preview on; the entry is dropped again.
template <class Method>
void RunMethod(benchmark::State& state, Method method) {
  PreviewOn = true;
  for (auto _ : state) {
    ClearListOfStonesToDraw();
    method();
    ClearPreviewList();
  }
  state.counters["stones"] = static_cast<double>(Stones());
  state.counters["nodes"] = CollectedShapes.Shape[0].Sbp[0].NodeCount;
}

// 2 mm stones with 0.5 mm gaps; no clearance, so the outline is walked as collected.
void GridFill(benchmark::State& state, Points (*outline)(), void (*method)()) {
  ChooseSampleStone(2.0);
  CollectPolygon(outline());
  FillParameters = TFillParameters{};
  FillParameters.FL1F_dx = FillParameters.FL1F_dy = 0.5;
  FillParameters.FL2F_dx = FillParameters.FL2F_dy = 0.5;
  RunMethod(state, method);
}

void BM_FillGrid(benchmark::State& state, Points (*outline)()) { GridFill(state, outline, FillGrid); }
BENCHMARK_CAPTURE(BM_FillGrid, square, Square)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGrid, wavy, Wavy)->Unit(benchmark::kMillisecond);

void BM_FillGridShift(benchmark::State& state, Points (*outline)()) { GridFill(state, outline, FillGridShift); }
BENCHMARK_CAPTURE(BM_FillGridShift, square, Square)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridShift, wavy, Wavy)->Unit(benchmark::kMillisecond);

// Rings 1 mm in and then every 2.5 mm, on a circle of 100 mm across: about 20 rings.
void BM_FillIsland(benchmark::State& state) {
  ChooseSampleStone(2.0);
  CollectPolygon(Circle(static_cast<int>(state.range(0))));
  FillParameters = TFillParameters{};
  FillParameters.FL3F_Gap = 1;
  FillParameters.FL3F_dx = 0.5;
  FillParameters.FL3F_dy = 0.5;
  RunMethod(state, FillIsland);
}
BENCHMARK(BM_FillIsland)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// 1,000 tries of three sizes in a 60 x 60 mm square, crowded enough for many overlaps.
void BM_FillRandom(benchmark::State& state) {
  LoadSampleCatalogue();
  FilterStones = TFilterStones{};
  for (double d : {2.0, 3.1, 4.7}) {
    const int32_t id = SampleStoneOfDiameter(d);
    FilterStones.Stone.push_back({id, d, d / 2, StonesLib->GetColorByStoneID(id).Color});
  }
  FilterStones.Count = 3;
  FilterStones.FixIntersections = true;
  CollectPolygon({{0, 0}, {60, 0}, {60, 60}, {0, 60}});
  FillParameters = TFillParameters{};
  FillParameters.FL7F_RandomStonesCount = 1000;
  RunMethod(state, [] {
    plat::Rng().SetSeed(1);
    FillRandom();
  });
}
BENCHMARK(BM_FillRandom)->Unit(benchmark::kMillisecond);

}  // namespace
