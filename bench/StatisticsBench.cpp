// Statistics of a selection of n stone objects, collection included: the collector's walk through
// automation, the count, the one sort and the rows with their catalogue prices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "Application.h"
#include "BenchCatalogue.h"
#include "CollectorForm.h"
#include "GM2LibVars.h"
#include "GM2StatForm.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"

namespace {

// n selected stone objects in shuffled order: every catalogue stone in turn, one in ten with the
// colour flag only (counted under ID 0).
std::shared_ptr<hostsim::Application> StoneDocument(int n) {
  LoadSampleCatalogue();
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i)
    names.push_back(StoneObjectName(StonesLib->GetStone(i % StonesLib->StonesCount()).ID, i % 10 == 0 ? 2 : 3));
  std::shuffle(names.begin(), names.end(), std::mt19937(42));
  auto app = hostsim::Application::Create();
  auto doc = app->AddDocument();
  for (int i = 0; i < n; ++i) {
    const double x = (i % 200) * 10.0, y = (i / 200) * 10.0;
    auto p = doc->CurrentLayer()->AddPath(
        {hostsim::CornerPoint(x, y), hostsim::CornerPoint(x + 8, y), hostsim::CornerPoint(x + 8, y + 8)}, true);
    p->name = names[static_cast<std::size_t>(i)];
    p->selected = true;
  }
  return app;
}

void BM_StoneStatistics(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto app = StoneDocument(n);
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  SetCollectorOptions(true, false, false, false, false);
  for (auto _ : state) {
    CollectViaAutomation();
    CountStoneStatistics(CollectedShapes);
    benchmark::DoNotOptimize(StatList.data());
  }
  if (StatTotal != n) state.SkipWithError("not every stone was counted");
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StoneStatistics)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The module's own part alone, on the shapes collected once: what is left when the host is fast.
void BM_CountStoneStatistics(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto app = StoneDocument(n);
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  SetCollectorOptions(true, false, false, false, false);
  CollectViaAutomation();
  for (auto _ : state) {
    CountStoneStatistics(CollectedShapes);
    benchmark::DoNotOptimize(StatList.data());
  }
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CountStoneStatistics)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
