// The runner as a user's host: the shipped sample job from opening the heart to the saved SVG and
// PNG, and the cost of one undo step on drawings full of stones.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "Application.h"
#include "DocumentHistory.h"
#include "FileUtil.h"
#include "InstallRootSetup.h"
#include "RunnerScript.h"
#include "RunnerWindow.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_runner";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// An install root and a working folder of the benchmark's own, with the sample resource library.
const QTemporaryDir& Sandbox() {
  static QTemporaryDir dir;
  static const bool ready = [] {
    qputenv("MIVO_ROOT", dir.path().toUtf8());
    QDir::setCurrent(dir.path());
    return hostapp::PrepareInstallRoot(hostapp::SampleLibraryPath()).rfind("Cannot", 0) != 0;
  }();
  if (!ready) std::abort();
  return dir;
}

void BM_RunnerScript(benchmark::State& state) {
  App();
  Sandbox();
  std::string text, error;
  std::vector<hostapp::ScriptLine> lines;
  if (!plat::ReadWholeFile(MIVO_SAMPLES_DIR "/heart-fill.script", text) || !hostapp::ParseRunnerScript(text, lines, error)) {
    state.SkipWithError("the sample job cannot be read");
    return;
  }
  std::size_t stones = 0;
  for (auto _ : state) {
    auto app = hostsim::Application::Create();
    auto registration = hostsim::Application::Register(app);
    hostapp::RunnerWindow window(app);
    window.show();
    if (!window.LoadModule(hostapp::ModuleLibrary::DefaultPath())) {
      state.SkipWithError(window.Module().Error().c_str());
      return;
    }
    hostapp::ScriptRun run(window, lines, "heart-fill.script", MIVO_SAMPLES_DIR);
    if (!run.Run()) {
      state.SkipWithError(run.Error().c_str());
      return;
    }
    stones = hostapp::CountStoneObjects(*window.View().Document());
    window.Module().Unload(&window);
  }
  state.counters["stones"] = static_cast<double>(stones);
}
BENCHMARK(BM_RunnerScript)->Unit(benchmark::kMillisecond);

// One step of a module command on a drawing of n stones: the drawing compared with the last step and
// a snapshot of it kept.
void BM_RecordStep(benchmark::State& state) {
  auto app = hostsim::Application::Create();
  auto doc = app->AddDocument(425, 397);
  const auto paths = hostsim::Variant(doc->CurrentLayer()).Get("PathItems");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) paths.Invoke("Ellipse", 390 - (i / 100) * 4.0, 10 + (i % 100) * 4.0, 3.0, 3.0, false, true);
  hostapp::DocumentHistory history;
  history.Record(app->Documents());
  bool odd = false;
  for (auto _ : state) {
    doc->CurrentLayer()->Items().front()->name = (odd = !odd) ? "GM-012C03" : "GM-012C07";
    benchmark::DoNotOptimize(history.Record(app->Documents()));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RecordStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
