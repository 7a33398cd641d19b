// The document output of a layout: one stone object per stone, each a handful of automation calls.
#include <benchmark/benchmark.h>

#include "Application.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"

namespace {

TListOfStonesToDraw Layout(int stones, bool turned) {
  TListOfStonesToDraw list;
  TAllStonesToDraw group;
  for (int i = 0; i < stones; ++i) {
    TOneStoneToDraw s;
    s.x = i % 100;
    s.y = i / 100;
    s.R = 0.5;
    s.ID = 1 + i % 7;
    s.Color = 0x00F4F4F4;
    s.UseColor = s.UseSize = s.Enable = true;
    s.angle = turned ? 15 : 0;
    group.Stone.push_back(s);
  }
  group.count = stones;
  list.StonesItem.push_back(group);
  list.count = 1;
  return list;
}

void BM_CreateStonesInDocument(benchmark::State& state) {
  auto app = hostsim::Application::Create();
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  THostState host;
  const TListOfStonesToDraw list = Layout(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = app->AddDocument();
    ConnectToHost(host);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CreateStonesInDocument(list));
    state.PauseTiming();
    doc->Close();
    state.ResumeTiming();
  }
  DoneHostConnection();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateStonesInDocument)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0});

}  // namespace
