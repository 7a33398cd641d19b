// The document output of a layout: one stone object per stone, each a handful of automation calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "Application.h"
#include "BenchCatalogue.h"
#include "ByteOrder.h"
#include "FileUtil.h"
#include "GM2LibVars.h"
#include "GM2ShapeOutline.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "Paths.h"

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

// Times creating the list in a fresh document of the simulated host, per iteration.
void TimeCreateStones(benchmark::State& state, const TListOfStonesToDraw& list) {
  auto app = hostsim::Application::Create();
  auto reg = hostsim::Application::Register(app);
  InitHostConnection();
  THostState host;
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

void BM_CreateStonesInDocument(benchmark::State& state) {
  TimeCreateStones(state, Layout(static_cast<int>(state.range(0)), state.range(1) != 0));
}
BENCHMARK(BM_CreateStonesInDocument)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0});

// The same with the catalogue loaded, by range(1): 0 stones of the main series (circles), 1 of a user
// series without an outline file (circles), 2 of a user series whose file has range(2) segments.
void BM_CreateUserSeriesStones(benchmark::State& state) {
  LoadSampleCatalogue();
  const int32_t series = StonesLib->SeriesListMaxID() + 1;
  const std::string name = "Bench " + std::to_string(series);
  StonesLib->AddSeries({series, name, kSeriesUser});
  TOneStone stone = StonesLib->GetStone(0);
  stone.ID = StonesLib->StonesListMaxID() + 1;
  stone.SeriesID = series;
  StonesLib->AddStone(stone);
  StonesLib->SortCatalog();
  const std::string file = plat::MapPath(*UserShapeFilePath(name));
  std::filesystem::remove(file);
  if (state.range(1) == 2) {
    // A closed polygon of range(2) corners on a circle, in file units.
    const int64_t k = state.range(2);
    std::string bytes;
    plat::AppendInt32LE(bytes, 1);
    plat::AppendInt32LE(bytes, static_cast<int32_t>(3 * k + 1));
    for (int64_t j = 0; j <= k; ++j) {
      const double a = 2 * std::numbers::pi * static_cast<double>(j % k) / static_cast<double>(k);
      const auto x = static_cast<int32_t>(5000 * std::cos(a)), y = static_cast<int32_t>(5000 * std::sin(a));
      for (int copies = j == 0 || j == k ? 2 : 3; copies > 0; --copies) {
        plat::AppendInt32LE(bytes, x);
        plat::AppendInt32LE(bytes, y);
      }
    }
    plat::CreateFolderChain(UserShapeFolder);
    plat::WriteFileAtomic(file, bytes);
  }
  TListOfStonesToDraw list = Layout(static_cast<int>(state.range(0)), false);
  if (state.range(1) != 0)
    for (TOneStoneToDraw& s : list.StonesItem[0].Stone) s.ID = stone.ID;

  TimeCreateStones(state, list);
  ForgetUserOutlines();
}
BENCHMARK(BM_CreateUserSeriesStones)->Args({1000, 0, 0})->Args({1000, 1, 0})->Args({1000, 2, 4})->Args({1000, 2, 32});

}  // namespace
