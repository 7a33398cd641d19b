// The whole road on the offscreen platform, as a person takes it: the runner opens a drawing and loads
// the module, a shape is selected, the module's main window fills it with a grid of stones, the
// preview's "Create stones and close window" puts them into the drawing, and the drawing keeps them
// through SVG.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

#include "Application.h"
#include "DocumentPainter.h"
#include "DocumentSelection.h"
#include "InstallRootSetup.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;

namespace {

class EndToEndTest : public testing_support::InstallRootTest {};

#ifndef MIVO_MODULE_LIBRARY
TEST_F(EndToEndTest, AGridFillOfTheHeartBecomesStonesInsideItThatSurviveSvg) {
  GTEST_SKIP() << "the build has no module library";
}
#else
// A stone object as the document holds it: its name, centre and radius in millimetres.
struct Stone {
  std::string name;
  double x, y, r;
  QColor fill;
};

bool IsStoneName(const std::string& name) { return name.size() == 9 && name.rfind("GM-", 0) == 0; }

std::vector<Stone> StonesOf(const Document& doc) {
  std::vector<Stone> out;
  for (const auto& item : doc.AllItems()) {
    if (!IsStoneName(item->name)) continue;
    const Rect b = item->Bounds();
    out.push_back({item->name, b.Centre().x * kMMPerPoint, b.Centre().y * kMMPerPoint, b.Width() / 2 * kMMPerPoint,
                   item->style.filled ? ToQColor(item->style.fill) : QColor()});
  }
  return out;
}

QWidget* ShownWindow(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && std::string_view(w->metaObject()->className()) == className) return w;
  return nullptr;
}

// A modal window other than a progress form is a message the test did not expect: after a second it
// is written down and closed, so the test fails with its text instead of hanging.
class ModalWatch {
 public:
  ModalWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal->findChild<QProgressBar*>()) modal = nullptr;  // a progress form closes itself
      if (modal != seen_) {
        seen_ = modal;
        ticks_ = 0;
        return;
      }
      if (!modal || ++ticks_ < 5) return;
      std::string text = modal->windowTitle().toStdString();
      for (QLabel* l : modal->findChildren<QLabel*>()) text += " | " + l->text().toStdString();
      unexpected.push_back(text);
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
      else
        modal->close();
    });
    timer_.start(200);
  }
  std::vector<std::string> unexpected;

 private:
  QTimer timer_;
  QWidget* seen_ = nullptr;
  int ticks_ = 0;
};

TEST_F(EndToEndTest, AGridFillOfTheHeartBecomesStonesInsideItThatSurviveSvg) {
  ASSERT_EQ(PrepareInstallRoot(SampleLibraryPath()).rfind("Installed", 0), 0u);
  auto app = Application::Create();
  auto registration = Application::Register(app);
  RunnerWindow window(app);
  std::vector<std::string> told;
  window.tell = [&](const QString&, const QString& text) { told.push_back(text.toStdString()); };
  window.askSave = [](const QString&) { return QMessageBox::Discard; };
  ModalWatch watch;

  QString error;
  ASSERT_TRUE(window.OpenFile(MIVO_SAMPLES_DIR "/heart.svg", &error)) << error.toStdString();
  window.resize(700, 640);
  window.show();
  QApplication::processEvents();
  auto doc = window.View().Document();
  auto heart = std::dynamic_pointer_cast<PathItem>(doc->CurrentLayer()->Items()[0]);
  ASSERT_TRUE(heart);
  ClickSelect(*doc, SelectTool::Items, heart->Bounds().Centre(), 1, false);
  ASSERT_TRUE(heart->selected);

  ASSERT_TRUE(window.LoadModule(MIVO_MODULE_LIBRARY)) << window.Module().Error();
  window.CallModule(kCommandMainWindow);
  ASSERT_TRUE(told.empty()) << told[0];
  QWidget* mainFm = ShownWindow("TGM2MainFm");
  ASSERT_NE(mainFm, nullptr);

  // Choose the first stone of the list, the fill page and its grid method, and apply.
  auto* list = mainFm->findChild<QAbstractItemView*>("FList");
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->model()->rowCount(), 0);
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  auto* tools = mainFm->findChild<QTabWidget*>("PageControl2");
  auto* fillTab = mainFm->findChild<QWidget*>("FLF_Tab");
  ASSERT_TRUE(tools && fillTab);
  tools->setCurrentWidget(fillTab);
  auto* methods = mainFm->findChild<QTabWidget*>("FLF_PageControl");
  ASSERT_NE(methods, nullptr);
  methods->setCurrentIndex(0);
  auto* apply = mainFm->findChild<QAbstractButton*>("FLF_ApplyButton");
  ASSERT_NE(apply, nullptr);
  ASSERT_TRUE(apply->isEnabled());
  apply->click();
  QApplication::processEvents();
  ASSERT_GT(doc->CallCount("Selection"), 0) << "the module did not reach the runner's CoApplication: "
                                            << (watch.unexpected.empty() ? std::string("no message") : watch.unexpected[0]);
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];

  QWidget* preview = ShownWindow("TGM2PreviewFm");
  ASSERT_NE(preview, nullptr);
  // The picture a person looks at: the runner with the filled heart and the module's windows beside it.
  const std::string grabs = qEnvironmentVariable("MIVO_GRAB_DIR").toStdString();
  auto* create = preview->findChild<QAbstractButton*>("Button1");
  ASSERT_NE(create, nullptr);
  QPixmap previewShot = preview->grab();
  create->click();
  QApplication::processEvents();
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  EXPECT_FALSE(preview->isVisible());
  window.View().Refresh();

  const std::vector<Stone> stones = StonesOf(*doc);
  ASSERT_GT(stones.size(), 20u);
  QPainterPath inside = PathOf(*heart);
  for (const Stone& s : stones)
    EXPECT_TRUE(inside.contains(QPointF(s.x / kMMPerPoint, s.y / kMMPerPoint))) << s.name << " at " << s.x << ", " << s.y;
  for (std::size_t i = 0; i < stones.size(); ++i)
    for (std::size_t j = i + 1; j < stones.size(); ++j) {
      const double d = std::hypot(stones[i].x - stones[j].x, stones[i].y - stones[j].y);
      EXPECT_GE(d, stones[i].r + stones[j].r - 1e-6) << "stones " << i << " and " << j << " overlap";
    }

  if (!grabs.empty()) {
    const QPixmap runner = window.grab(), main = mainFm->grab();
    QPixmap all(runner.width() + main.width() + previewShot.width(),
                std::max({runner.height(), main.height(), previewShot.height()}));
    all.fill(Qt::darkGray);
    QPainter p(&all);
    p.drawPixmap(0, 0, runner);
    p.drawPixmap(runner.width(), 0, main);
    p.drawPixmap(runner.width() + main.width(), 0, previewShot);
    p.end();
    all.save(QString::fromStdString(grabs + "/runner-with-module.png"));
  }

  // Saved as SVG and opened again, the drawing has the same stones.
  const QString saved = QString::fromStdString(root.Path("filled-heart.svg"));
  ASSERT_TRUE(window.SaveFile(saved, &error)) << error.toStdString();
  ASSERT_TRUE(window.OpenFile(saved, &error)) << error.toStdString();
  const std::vector<Stone> again = StonesOf(*window.View().Document());
  ASSERT_EQ(again.size(), stones.size());
  for (std::size_t i = 0; i < stones.size(); ++i) {
    EXPECT_EQ(again[i].name, stones[i].name);
    EXPECT_NEAR(again[i].x, stones[i].x, 1e-5);
    EXPECT_NEAR(again[i].y, stones[i].y, 1e-5);
    EXPECT_NEAR(again[i].r, stones[i].r, 1e-5);
    EXPECT_EQ(again[i].fill, stones[i].fill);
  }
  window.Module().Unload(&window);
}
#endif

}  // namespace
