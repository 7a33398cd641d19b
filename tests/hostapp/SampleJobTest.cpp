// The job scripts/run.sh runs on a machine without a display, as it ships: the runner with the module
// library runs resources/samples/heart-fill.script from the heart to the saved drawing and picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cmath>

#include "Application.h"
#include "DocumentPainter.h"
#include "FileUtil.h"
#include "InstallRootSetup.h"
#include "RunnerScript.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;

namespace {

class SampleJobTest : public testing_support::InstallRootTest {};

#ifndef MIVO_MODULE_LIBRARY
// The same test name in both branches makes the test show up as skipped, not vanish, in a build
// without the library.
TEST_F(SampleJobTest, LaysTheHeartAndWritesItsDrawingAndPicture) { GTEST_SKIP() << "the build has no module library"; }
#else
struct Stone {
  double x, y, r;  // millimetres
};

// A stone is known by its name, GM- and six more characters, nine in all, as in GM-012C03, so the
// heart is passed over. Half the width serves as the radius, which takes the stones to be round.
std::vector<Stone> StonesOf(const Document& doc) {
  std::vector<Stone> out;
  for (const auto& item : doc.AllItems()) {
    const std::string& n = item->name;
    if (n.size() != 9 || n.rfind("GM-", 0) != 0) continue;
    const Rect b = item->Bounds();
    out.push_back({b.Centre().x * kMMPerPoint, b.Centre().y * kMMPerPoint, b.Width() / 2 * kMMPerPoint});
  }
  return out;
}

TEST_F(SampleJobTest, LaysTheHeartAndWritesItsDrawingAndPicture) {
  ASSERT_EQ(PrepareInstallRoot(SampleLibraryPath()).rfind("Installed", 0), 0u);
  auto app = Application::Create();
  auto registration = Application::Register(app);
  RunnerWindow window(app);
  window.resize(700, 640);
  window.show();
  ASSERT_TRUE(window.LoadModule(MIVO_MODULE_LIBRARY)) << window.Module().Error();

  std::string text, error;
  ASSERT_TRUE(plat::ReadWholeFile(MIVO_SAMPLES_DIR "/heart-fill.script", text));
  std::vector<ScriptLine> lines;
  ASSERT_TRUE(ParseRunnerScript(text, lines, error)) << error;
  const QString before = QDir::currentPath();
  // The script reads from the samples folder but writes to the current one, so the results land in
  // the sandbox.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(root.Root())));
  ScriptRun run(window, lines, "heart-fill.script", MIVO_SAMPLES_DIR);
  std::vector<std::string> said;
  run.say = [&](const std::string& s) { said.push_back(s); };
  const bool ok = run.Run();
  QDir::setCurrent(before);
  ASSERT_TRUE(ok) << run.Error();
  EXPECT_TRUE(run.QuitRequested());

  // The stones lie inside the heart without overlapping, and the saved drawing has them all.
  auto doc = window.View().Document();
  auto heart = std::dynamic_pointer_cast<PathItem>(doc->CurrentLayer()->Items()[0]);
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->name, "Heart");
  const std::vector<Stone> stones = StonesOf(*doc);
  ASSERT_GT(stones.size(), 1000u);
  EXPECT_EQ(CountStoneObjects(*doc), stones.size());
  // The path is in points, so the millimetres are divided back; only the centres are tested
  // against it.
  const QPainterPath inside = PathOf(*heart);
  std::size_t outside = 0, overlaps = 0;
  for (std::size_t i = 0; i < stones.size(); ++i) {
    outside += inside.contains(QPointF(stones[i].x / kMMPerPoint, stones[i].y / kMMPerPoint)) ? 0 : 1;
    // Each pair is looked at once. Touching is allowed: with two radii of 1, a distance of 2
    // passes and 1.9 counts; the 1e-6 takes up rounding.
    for (std::size_t j = i + 1; j < stones.size(); ++j)
      if (std::hypot(stones[i].x - stones[j].x, stones[i].y - stones[j].y) < stones[i].r + stones[j].r - 1e-6) ++overlaps;
  }
  EXPECT_EQ(outside, 0u);
  EXPECT_EQ(overlaps, 0u);
  const std::string saved = ": saved " + root.Path("heart-fill.svg") + " (" + std::to_string(stones.size()) + " stones)";
  // Compared from the end, because the line starts with the script's name and line number.
  EXPECT_NE(std::find_if(said.begin(), said.end(), [&](const std::string& l) { return l.ends_with(saved); }), said.end());
  QString reopenError;
  ASSERT_TRUE(window.OpenFile(QString::fromStdString(root.Path("heart-fill.svg")), &reopenError));
  EXPECT_EQ(CountStoneObjects(*window.View().Document()), stones.size());
  const QImage picture(QString::fromStdString(root.Path("heart-fill.png")));
  ASSERT_FALSE(picture.isNull());
  // 150 / 25.4 * 200 is 1181.1 and 140 / 25.4 * 200 is 1102.4, both rounded up.
  EXPECT_EQ(picture.size(), QSize(1182, 1103));  // 150 x 140 mm at 200 dots per inch

  if (const std::string grabs = qEnvironmentVariable("MIVO_GRAB_DIR").toStdString(); !grabs.empty()) {
    // Opening the saved file put that document on view, so the job's own is made active again for
    // the picture.
    app->Activate(*doc);
    window.View().Refresh();
    window.grab().save(QString::fromStdString(grabs + "/runner-sample-job.png"));
    picture.save(QString::fromStdString(grabs + "/sample-job-picture.png"));
  }
  // The module's windows have to close while its code is loaded and the runner's window still
  // exists, and this fixture adds no TearDown to do it.
  window.Module().Unload(&window);
}
#endif

}  // namespace
