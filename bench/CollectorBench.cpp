// The collector's two readers: the walk through automation and the AI text reader.
#include <benchmark/benchmark.h>

#include <string>

#include "AIFileReader.h"
#include "AIText.h"
#include "Application.h"
#include "CollectorForm.h"
#include "IllustratorTLB.h"

namespace {

// Each path repeats the same run of smooth points one unit further right than the last, and every
// one is selected, so a walk over the selection meets all of them.
std::shared_ptr<hostsim::Application> MakeHost(int paths, int pointsPerPath) {
  auto app = hostsim::Application::Create();
  auto doc = app->AddDocument();
  for (int i = 0; i < paths; ++i) {
    std::vector<hostsim::PathPointData> pts;
    for (int j = 0; j < pointsPerPath; ++j)
      pts.push_back({{double(i + j), double(j)}, {i + j - 1.0, j + 1.0}, {i + j + 1.0, j - 1.0}, hostsim::kSmoothPoint, 0});
    doc->CurrentLayer()->AddPath(pts, true)->selected = true;
  }
  return app;
}

void BM_CollectViaAutomation(benchmark::State& state) {
  auto app = MakeHost(static_cast<int>(state.range(0)), 20);
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  SetCollectorOptions(true, true, true, true, false);
  for (auto _ : state) {
    CollectViaAutomation();
    benchmark::DoNotOptimize(CollectedShapes.count);
  }
  DoneHostConnection();
  // An item is one path point: with 100 paths of 20 points, each iteration counts 2,000. The 20
  // must match the one given to MakeHost.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 20);
}
BENCHMARK(BM_CollectViaAutomation)->Arg(100)->Arg(1000);

void BM_ReadAIBytes(benchmark::State& state) {
  auto app = MakeHost(static_cast<int>(state.range(0)), 20);
  // The text is made once, ahead of the loop, so only clearing and reading are timed.
  const std::string text = hostsim::WriteAIText(*app->ActiveDocument(), 8);
  for (auto _ : state) {
    // Drops the shapes of the previous iteration; this falls inside the timing.
    ClearCollectedShapes();
    ReadAIBytes(text);
    benchmark::DoNotOptimize(CollectedShapes.count);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAIBytes)->Arg(100)->Arg(1000);

}  // namespace
