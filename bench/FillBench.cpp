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

// The same square with every side a sine wave of whole periods (the area stays the same), by n nodes.
Points WavyOf(int n) {
  const int kPerSide = n / 4;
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

Points Wavy() { return WavyOf(5000); }

// A circle of radius r (50 mm) by n nodes.
Points Circle(int n, double r = 50, double cx = 0, double cy = 0) {
  Points p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return p;
}

// A closed subpath through the points, as the collector reads a path without handles.
TSbpData Subpath(const Points& points) {
  TSbpData sbp;
  for (auto [x, y] : points) sbp.Bezier.push_back(TBezierNodeData{x, y, x, y, x, y, 0, 0});
  sbp.Bezier.push_back(sbp.Bezier.front());
  sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
  sbp.Closed = sbp.IsCurve = true;
  return sbp;
}

// Makes one shape of these subpaths the collected selection, flattened as after collecting.
void CollectSubpaths(std::vector<TSbpData> subpaths) {
  CollectedShapes = TShapeData{};
  CollectedShapes.Shape.resize(1);
  CollectedShapes.Shape[0].Sbp = std::move(subpaths);
  CollectedShapes.Shape[0].SbpCount = static_cast<int32_t>(CollectedShapes.Shape[0].Sbp.size());
  CollectedShapes.count = 1;
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
}

void CollectPolygon(const Points& points) { CollectSubpaths({Subpath(points)}); }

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

// A grouped logo or a line of text: one shape of n x n squares 6 mm across, 8 mm apart, filled with
// 2 mm stones at 0.5 mm gaps, without a clearance (range 1 = 0) or 0.5 mm inside each square (1). The
// clearance shrinks the collection in place, so every run starts again from the collected squares.
void BM_FillGridManySubpaths(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  constexpr double kSquare = 6, kPitch = 8;
  ChooseSampleStone(2.0);
  std::vector<TSbpData> squares;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const double x = i * kPitch, y = j * kPitch;
      squares.push_back(Subpath({{x, y}, {x + kSquare, y}, {x + kSquare, y + kSquare}, {x, y + kSquare}}));
    }
  CollectSubpaths(std::move(squares));
  const TShapeData collected = CollectedShapes;
  FillParameters = TFillParameters{};
  FillParameters.FL1F_Gap = state.range(1) ? 0.5 : 0;
  FillParameters.FL1F_dx = FillParameters.FL1F_dy = 0.5;
  PreviewOn = true;
  for (auto _ : state) {
    state.PauseTiming();
    CollectedShapes = collected;
    ClearListOfStonesToDraw();
    state.ResumeTiming();
    FillGrid();
    ClearPreviewList();
  }
  state.counters["stones"] = static_cast<double>(Stones());
  state.counters["subpaths"] = static_cast<double>(collected.Shape[0].SbpCount);
}
BENCHMARK(BM_FillGridManySubpaths)
    ->Name("BM_FillGrid/manysubpaths")
    ->ArgNames({"side", "inset"})
    ->ArgsProduct({{80, 160}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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

// The shape fill's mask against the selected outline's node count: the 300 x 300 mm square by 4
// nodes or as a wavy square of n nodes, under 41 contours of a 200 mm circle centred on it (about
// 20,000 stones). The contours do not depend on the outline, so the time per stone should not either.
void BM_FillWithShape(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  ChooseSampleStone(2.0);
  CollectPolygon(Circle(360, 100, kSide / 2, kSide / 2));
  FillMasterShape = CollectedShapes.Shape[0];
  CollectPolygon(nodes <= 4 ? Square() : WavyOf(nodes));
  FillParameters = TFillParameters{};
  FillParameters.FL6F_dx = FillParameters.FL6F_dy = 0.5;
  FillParameters.FL6F_MethodParameter = 20;
  RunMethod(state, FillWithShape);
  int64_t all = 0;
  for (const auto& g : ListOfStonesToDraw.StonesItem) all += g.count;
  state.counters["per_stone"] = benchmark::Counter(
      static_cast<double>(all), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillWithShape)->Arg(4)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
