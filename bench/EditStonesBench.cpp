// Remove close stones and align stones on template sizes: the thinning alone (its growth with the
// number of stones), and the commands' second halves on the simulated document, where every page
// item costs a handful of automation calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "Application.h"
#include "BenchCatalogue.h"
#include "CollectorForm.h"
#include "GM2EditStones.h"
#include "GM2FEditForm.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"

namespace {

constexpr double kPt = MMPerPoint;

// n stones of 2 to 2.2 mm on a template's grid of 2.6 mm pitch, shaken so that with a distance of
// 0.2 mm about one in six comes too close to an earlier one.
std::vector<TCloseStoneEntry> TemplateStones(int n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> shake(-0.27, 0.27), radius(1.0, 1.1);
  const int columns = static_cast<int>(std::sqrt(n));
  std::vector<TCloseStoneEntry> stones;
  for (int i = 0; i < n; ++i)
    stones.push_back({2.6 * (i % columns) + shake(rng), 2.6 * (i / columns) + shake(rng), radius(rng), true, i});
  return stones;
}

void BM_RemoveCloseStones(benchmark::State& state) {
  const std::vector<TCloseStoneEntry> stones = TemplateStones(static_cast<int>(state.range(0)));
  int64_t dropped = 0;
  for (auto _ : state) {
    std::vector<TCloseStoneEntry> work = stones;
    ThinOutCloseStones(work, 0.2);
    dropped = std::count_if(work.begin(), work.end(), [](const TCloseStoneEntry& e) { return !e.keep; });
    benchmark::DoNotOptimize(dropped);
  }
  state.counters["dropped"] = static_cast<double>(dropped);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveCloseStones)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A wave of `nodes` corner points 2 mm apart along x, 20 mm high.
std::vector<hostsim::PathPointData> WavePoints(int nodes) {
  std::vector<hostsim::PathPointData> points;
  for (int i = 0; i < nodes; ++i)
    points.push_back(hostsim::CornerPoint(2.0 * i / kPt, (100 + 10 * std::sin(i / 10.0)) / kPt));
  return points;
}

// A stone object of the sample catalogue's 2 mm stone: a named circle, centred at (x, y) mm.
void AddStone(hostsim::Layer& layer, const std::string& name, double x, double y, bool selected) {
  const double r = 1.0 / kPt, cx = x / kPt, cy = y / kPt, h = r * 0.5522847498307936;
  auto p = layer.AddPath({{{cx - r, cy}, {cx - r, cy + h}, {cx - r, cy - h}, hostsim::kSmoothPoint, 0},
                          {{cx, cy - r}, {cx - h, cy - r}, {cx + h, cy - r}, hostsim::kSmoothPoint, 0},
                          {{cx + r, cy}, {cx + r, cy - h}, {cx + r, cy + h}, hostsim::kSmoothPoint, 0},
                          {{cx, cy + r}, {cx + h, cy + r}, {cx - h, cy + r}, hostsim::kSmoothPoint, 0}},
                         true);
  p->name = name;
  p->selected = selected;
}

// Align along the curve, kind 1: `stones` stones lying near a guide of `nodes` nodes, in the document.
void BM_AlignStones(benchmark::State& state) {
  LoadSampleCatalogue();
  const int stones = static_cast<int>(state.range(0)), nodes = static_cast<int>(state.range(1));
  auto app = hostsim::Application::Create();
  auto reg = hostsim::Application::Register(app);
  auto doc = app->AddDocument(20000, 2000);
  auto layer = doc->CurrentLayer();
  layer->AddPath(WavePoints(nodes), false)->selected = true;
  const std::string name = StoneObjectName(SampleStoneOfDiameter(2.0), kCatalogStoneFlags);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> along(0, 2.0 * (nodes - 1)), off(-0.3, 0.3);
  for (int i = 0; i < stones; ++i) {
    const double x = along(rng);
    AddStone(*layer, name, x, 100 + 10 * std::sin(x / 20) + off(rng), false);
  }
  InitHostConnection();
  THostState host;
  ConnectToHost(host);
  EditKind = 1;
  SetCollectorOptions(true, true, true, false, false);
  for (auto _ : state) {
    CollectViaAutomation();
    FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
    AlignCollectedStones();
  }
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * stones);
}
BENCHMARK(BM_AlignStones)->Args({10000, 2000})->Unit(benchmark::kMillisecond);

// "Select" (kind 0) on every stone of a template selected in the document: collection, thinning and
// the selection written back.
void BM_RemoveCloseStonesInDocument(benchmark::State& state) {
  LoadSampleCatalogue();
  auto app = hostsim::Application::Create();
  auto reg = hostsim::Application::Register(app);
  auto doc = app->AddDocument(20000, 20000);
  const std::string name = StoneObjectName(SampleStoneOfDiameter(2.0), kCatalogStoneFlags);
  for (const TCloseStoneEntry& e : TemplateStones(static_cast<int>(state.range(0))))
    AddStone(*doc->CurrentLayer(), name, e.x, e.y, true);
  InitHostConnection();
  THostState host;
  ConnectToHost(host);
  EditKind = 0;
  EditGap = 0.2;
  SetCollectorOptions(true, false, false, false, false);
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& item : doc->AllItems()) item->selected = true;
    state.ResumeTiming();
    CollectViaAutomation();
    RemoveCollectedCloseStones();
  }
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveCloseStonesInDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
