// The stencil of n stone objects (reading them, n holes on a new layer, the bridge count) and the
// conversion of n selected circles to stones (collection included), each through automation on the
// simulated host.
#include <benchmark/benchmark.h>

#include "Application.h"
#include "BenchCatalogue.h"
#include "CollectorForm.h"
#include "GM2FEditForm.h"
#include "GM2StencilForm.h"
#include "GM2StoneObject.h"
#include "GM2Types.h"
#include "IllustratorTLB.h"

namespace {

// Stones of 2 mm in rows 2.6 mm apart: the holes of 2.3 mm leave 0.3 mm, exactly the bridge.
constexpr double kStone = 2.0, kPitch = 2.6;
constexpr int kRow = 200;

void BM_MakeStencil(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ChooseSampleStone(kStone);
  auto app = hostsim::Application::Create();
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  auto doc = app->AddDocument(2000, 2000);
  THostState host;
  ConnectToHost(host);
  const TFilterOneStone& stone = FilterStones.Stone[0];
  for (int i = 0; i < n; ++i)
    CreateStoneObject(stone.Color, stone.ID, true, (i % kRow) * kPitch, (i / kRow) * kPitch, stone.R, true, 0);
  StencilSettings = TStencilSettings{};
  for (auto _ : state) {
    MakeStencilWorker();
    state.PauseTiming();
    if (StencilResult.Failed || StencilResult.Holes != n || StencilResult.ClosePairs != 0)
      state.SkipWithError("the stencil is not what it should be");
    ReleaseStencilResult();
    doc->RemoveLayer(*doc->Layers().back());
    state.ResumeTiming();
  }
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeStencil)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ConvertShapesToStones(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ChooseSampleStone(kStone);
  auto app = hostsim::Application::Create();
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  SetCollectorOptions(true, false, false, false, false);
  THostState host;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = app->AddDocument(2000, 2000);
    ConnectToHost(host);
    for (int i = 0; i < n; ++i) {
      const plat::Variant circle = CreateStoneOutline(kSeriesCircle, (i % kRow) * kPitch, (i / kRow) * kPitch, 1.05);
      circle.Put("Selected", true);
    }
    state.ResumeTiming();
    CollectViaAutomation();
    ConvertCollectedShapesToStones();
    state.PauseTiming();
    if (ShapesConverted != n) state.SkipWithError("not every circle became a stone");
    ClearCollectedShapes();
    doc->Close();
    state.ResumeTiming();
  }
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ConvertShapesToStones)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
