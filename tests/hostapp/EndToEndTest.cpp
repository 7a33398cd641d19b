// The whole road on the offscreen platform, as a person takes it: the runner opens a drawing and loads
// the module, a shape is selected, the module's main window fills it with a grid of stones, the
// preview's "Create stones and close window" puts them into the drawing, and the drawing keeps them
// through SVG. A JPEG chosen in the image fill's open dialog takes the same road.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <functional>

#include "Application.h"
#include "DocumentPainter.h"
#include "DocumentSelection.h"
#include "FileUtil.h"
#include "InstallRootSetup.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;

namespace {

#ifndef MIVO_MODULE_LIBRARY
class EndToEndTest : public testing_support::InstallRootTest {};

TEST_F(EndToEndTest, AGridFillOfTheHeartBecomesStonesInsideItThatSurviveSvg) {
  GTEST_SKIP() << "the build has no module library";
}
TEST_F(EndToEndTest, PlacedStonesAreSelectedAndCountedFromTheMainWindow) {
  GTEST_SKIP() << "the build has no module library";
}
TEST_F(EndToEndTest, StonesAlongAPathAreAlignedThinnedAndSelectedFromTheMainWindow) {
  GTEST_SKIP() << "the build has no module library";
}
TEST_F(EndToEndTest, TheCatalogMenuExchangesPackagesAndPriceListsThroughItsFileDialogs) {
  GTEST_SKIP() << "the build has no module library";
}
TEST_F(EndToEndTest, TheStencilOfTheHeartsFillSavesAsACutLayer) { GTEST_SKIP() << "the build has no module library"; }
TEST_F(EndToEndTest, ShapesBecomeStonesFromTheMainWindow) { GTEST_SKIP() << "the build has no module library"; }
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

// The runner with the heart drawing open and the module's main window shown, as a person starts.
class EndToEndTest : public testing_support::InstallRootTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(PrepareInstallRoot(SampleLibraryPath()).rfind("Installed", 0), 0u);
    window.tell = [&](const QString&, const QString& text) { told.push_back(text.toStdString()); };
    window.askSave = [](const QString&) { return QMessageBox::Discard; };
    QString error;
    ASSERT_TRUE(window.OpenFile(MIVO_SAMPLES_DIR "/heart.svg", &error)) << error.toStdString();
    window.resize(700, 640);
    window.show();
    QApplication::processEvents();
    doc = window.View().Document();
    ASSERT_TRUE(window.LoadModule(MIVO_MODULE_LIBRARY)) << window.Module().Error();
    window.CallModule(kCommandMainWindow);
    ASSERT_TRUE(told.empty()) << told[0];
    mainFm = ShownWindow("TGM2MainFm");
    ASSERT_NE(mainFm, nullptr);
  }
  void TearDown() override { window.Module().Unload(&window); }

  // Chooses the first stone of the main window's list.
  void ChooseFirstStone() {
    auto* list = mainFm->findChild<QAbstractItemView*>("FList");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->model()->rowCount(), 0);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Clicks a control of the main window while a timer answers the module's modal windows: the
  // stencil window with OK, the message boxes with their first button (whose texts it keeps).
  void ClickAnswering(const char* control) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (QWidget* stencil = ShownWindow("TGM2StencilFm")) {
        if (auto* ok = stencil->findChild<QAbstractButton*>("Button1")) ok->click();
      } else if (QWidget* box = ShownWindow("TDialogFm")) {
        for (QLabel* l : box->findChildren<QLabel*>()) answered.push_back(l->text().toStdString());
        if (auto* first = box->findChild<QAbstractButton*>("btnOK")) first->click();
      }
    });
    answer.start(20);
    auto* c = mainFm->findChild<QAbstractButton*>(control);
    ASSERT_TRUE(c && c->isEnabled()) << control;
    c->click();
    answer.stop();
  }
  std::vector<std::string> answered;

  std::shared_ptr<Application> app = Application::Create();
  std::unique_ptr<Application::Registration> registration = Application::Register(app);
  RunnerWindow window{app};
  std::vector<std::string> told;
  ModalWatch watch;
  std::shared_ptr<Document> doc;
  QWidget* mainFm = nullptr;
};

TEST_F(EndToEndTest, AGridFillOfTheHeartBecomesStonesInsideItThatSurviveSvg) {
  auto heart = std::dynamic_pointer_cast<PathItem>(doc->CurrentLayer()->Items()[0]);
  ASSERT_TRUE(heart);
  ClickSelect(*doc, SelectTool::Items, heart->Bounds().Centre(), 1, false);
  ASSERT_TRUE(heart->selected);

  // Choose the first stone of the list, the fill page and its grid method, and apply.
  ChooseFirstStone();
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
  QString error;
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
}

// Stones placed from the module's list are found again: "Select all stones" selects them and not the
// heart, and the statistics window counts them.
TEST_F(EndToEndTest, PlacedStonesAreSelectedAndCountedFromTheMainWindow) {
  auto* list = mainFm->findChild<QAbstractItemView*>("FList");
  ASSERT_NE(list, nullptr);
  for (int row : {0, 0, 3}) {
    const QModelIndex index = list->model()->index(row, 0);
    list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit list->doubleClicked(index);
  }
  ASSERT_EQ(StonesOf(*doc).size(), 3u);

  doc->DeselectAll();
  auto* selectAll = mainFm->findChild<QAbstractButton*>("SRF_SelAllStones");
  ASSERT_TRUE(selectAll && selectAll->isEnabled());
  selectAll->click();
  for (const auto& item : doc->AllItems()) EXPECT_EQ(item->selected, IsStoneName(item->name)) << item->name;

  // The first stone as the reference: its twin from the same row joins it, the other stone does not.
  std::vector<PageItemRef> stones;
  for (const auto& item : doc->AllItems())
    if (IsStoneName(item->name)) stones.push_back(item);
  ASSERT_EQ(stones.size(), 3u);
  doc->DeselectAll();
  stones[0]->selected = true;
  mainFm->findChild<QAbstractButton*>("SRF_SelIdentical")->click();
  EXPECT_EQ((std::vector<bool>{stones[0]->selected, stones[1]->selected, stones[2]->selected}),
            (std::vector<bool>{true, true, false}));
  stones[2]->selected = true;

  // The statistics window opens modally; a timer reads it and closes it with its OK button.
  std::string counted;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    QWidget* stats = ShownWindow("TGM2StatFm");
    if (!stats) return;
    if (auto* label = stats->findChild<QLabel*>("Label2")) counted = label->text().toStdString();
    if (auto* ok = stats->findChild<QAbstractButton*>("Button1")) ok->click();
  });
  reader.start(20);
  auto* statistics = mainFm->findChild<QAbstractButton*>("ToolButton_Statistics");
  ASSERT_NE(statistics, nullptr);
  statistics->click();
  reader.stop();
  EXPECT_EQ(counted.substr(0, counted.find('\n')), "3");
  EXPECT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
}

// Once the module's window of this class is shown (inside its modal loop), `act` gets it.
void WhenShown(const char* className, std::function<void(QWidget&)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, className, act] {
    if (QWidget* w = ShownWindow(className)) {
      poll->stop();
      poll->deleteLater();
      act(*w);
    }
  });
  poll->start(20);
}

TEST_F(EndToEndTest, AnApparelModelOpensInTheRunnerAndATextureIsDrawnInIt) {
  auto* openModel = mainFm->findChild<QAction*>("Tools_ImportShirt");
  auto* importTexture = mainFm->findChild<QAction*>("Tools_SetTexture");
  ASSERT_TRUE(openModel && importTexture && openModel->isEnabled() && importTexture->isEnabled());

  // The first model, the T-shirt: a new document that the runner shows.
  WhenShown("TGM2ModelFm", [](QWidget& picker) {
    auto* icons = picker.findChild<QAbstractItemView*>("ListView1");
    icons->selectionModel()->select(icons->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    picker.findChild<QAbstractButton*>("Button1")->click();
  });
  openModel->trigger();
  QApplication::processEvents();
  window.View().Refresh();
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  ASSERT_EQ(app->Documents().size(), 2u);
  auto shirt = window.View().Document();
  EXPECT_EQ(shirt, app->Documents().back());
  EXPECT_FALSE(shirt->AllItems().empty());
  EXPECT_TRUE(window.windowTitle().endsWith("temp.ai")) << window.windowTitle().toStdString();

  // The first texture at "x2", placed in the shirt's document and drawn there.
  WhenShown("TGM2TextureFm", [](QWidget& texture) {
    texture.findChild<QComboBox*>("TilingCB")->setCurrentIndex(2);
    texture.findChild<QAbstractButton*>("Button1")->click();
  });
  importTexture->trigger();
  QApplication::processEvents();
  window.View().Refresh();
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  ASSERT_TRUE(told.empty()) << told[0];
  std::shared_ptr<OtherItem> picture;
  for (const auto& item : shirt->AllItems())
    if (auto o = std::dynamic_pointer_cast<OtherItem>(item); o && o->picture) picture = o;
  ASSERT_TRUE(picture);
  EXPECT_DOUBLE_EQ(picture->Bounds().Width(), 128);  // 64 x 48 pixels, twice each way

  const QImage tiled(QString::fromStdString(root.Path("temp/temp.bmp")));
  ASSERT_EQ(tiled.size(), QSize(128, 96));
  const QImage view = window.View().grab().toImage();
  const Rect b = picture->Bounds();
  // A few pixels inside the picture's corners: the view shows the tiled texture there.
  for (const Pt at : {Pt{b.left + 10, b.top - 10}, Pt{b.right - 10, b.bottom + 10}, b.Centre()}) {
    const QPointF px = window.View().ToPixels(at);
    const QColor seen = view.pixelColor(static_cast<int>(px.x()), static_cast<int>(px.y()));
    const QColor want = tiled.pixelColor(static_cast<int>(at.x - b.left), static_cast<int>(b.top - at.y));
    EXPECT_NEAR(seen.blue(), want.blue(), 40) << at.x << ", " << at.y;
    EXPECT_NEAR(seen.red(), want.red(), 40) << at.x << ", " << at.y;
  }
  const std::string grabs = qEnvironmentVariable("MIVO_GRAB_DIR").toStdString();
  if (!grabs.empty()) window.grab().save(QString::fromStdString(grabs + "/runner-model-texture.png"));
}

TEST_F(EndToEndTest, APictureOpenedInTheImageFillBecomesStonesInTheDrawing) {
  ASSERT_TRUE(StonesOf(*doc).empty());
  auto* list = mainFm->findChild<QAbstractItemView*>("FList");
  ASSERT_NE(list, nullptr);
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  auto* start = mainFm->findChild<QAbstractButton*>("BMF_StartMaster");
  ASSERT_TRUE(start && start->isEnabled());
  start->click();
  QApplication::processEvents();
  QWidget* imageFill = ShownWindow("TGM2FBMPFm");
  ASSERT_NE(imageFill, nullptr);

  // The toolkit's own open dialog: the file is chosen in it as a person would.
  QImage badge(24, 16, QImage::Format_RGB32);
  badge.fill(QColor(30, 60, 200));
  const QString picture = QString::fromStdString(root.Path("badge.jpg"));
  ASSERT_TRUE(badge.save(picture, "JPG"));
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      // Typed into the name field, as the dialog's list may still be loading the folder.
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(picture);
      static_cast<QDialog*>(dialog)->accept();  // the dialog's own accept: it checks the file
    }
  });
  chooser.start(20);
  imageFill->findChild<QAbstractButton*>("ToolButton1")->click();
  chooser.stop();
  imageFill->findChild<QAbstractButton*>("BMF_ApplyButton")->click();
  imageFill->findChild<QAbstractButton*>("SpeedButton2")->click();
  QApplication::processEvents();
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  EXPECT_FALSE(imageFill->isVisible());

  QWidget* preview = ShownWindow("TGM2PreviewFm");
  ASSERT_NE(preview, nullptr);
  preview->findChild<QAbstractButton*>("Button1")->click();
  QApplication::processEvents();
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  ASSERT_TRUE(told.empty()) << told[0];
  // A 24 x 16 mm picture under 2 mm gaps: a row every 2 r + 2 mm.
  const std::vector<Stone> stones = StonesOf(*doc);
  ASSERT_FALSE(stones.empty());
  const double step = 2 * stones[0].r + 2;
  EXPECT_EQ(stones.size(), static_cast<size_t>(std::ceil(24 / step) * std::ceil(16 / step)));
  for (const Stone& s : stones) EXPECT_EQ(s.name, stones[0].name);
  const QString grabs = qEnvironmentVariable("MIVO_GRAB_DIR");
  if (!grabs.isEmpty()) {
    window.View().Refresh();
    window.grab().save(grabs + "/runner-image-fill.png");
  }
}

// The edit tools on stones already in the drawing: align stones along a path, delete the one that
// lies on another, then select the stones under the path's outline.
TEST_F(EndToEndTest, StonesAlongAPathAreAlignedThinnedAndSelectedFromTheMainWindow) {
  // A zigzag below the heart and stones of 2 mm (the sample catalogue's first stone, both flags)
  // a little off it.
  const double k = kMMPerPoint;
  auto path = doc->CurrentLayer()->AddPath(
      {CornerPoint(10 / k, 5 / k), CornerPoint(50 / k, 12 / k), CornerPoint(90 / k, 5 / k), CornerPoint(140 / k, 12 / k)},
      false);
  const QPainterPath outline = PathOf(*path);  // points
  const Variant paths = Variant(doc->CurrentLayer()).Get("PathItems");
  const double d = 2 / k, off = 0.3 / k;
  std::vector<std::shared_ptr<PathItem>> stones;
  auto addStone = [&](Pt centre) {
    const Variant item = paths.Invoke("Ellipse", centre.y + d / 2, centre.x - d / 2, d, d, false, true);
    item.Put("Name", "GM-000103");
    stones.push_back(std::dynamic_pointer_cast<PathItem>(item.ToObject()));
  };
  for (double at : {0.05, 0.3, 0.35, 0.8, 0.97}) {
    const QPointF p = outline.pointAtPercent(outline.percentAtLength(outline.length() * at));
    addStone({p.x(), p.y() + off});
  }
  auto action = [&](const char* name) {
    auto* a = mainFm->findChild<QAction*>(name);
    EXPECT_TRUE(a && a->isEnabled()) << name;
    return a;
  };

  // Align along the curve: five stones at equal steps from one end of the path to the other.
  doc->DeselectAll();
  path->selected = true;
  action("MenuItem2")->trigger();
  QApplication::processEvents();
  for (std::size_t i = 0; i < stones.size(); ++i) {
    const Pt c = stones[i]->Bounds().Centre();
    const QPointF want = outline.pointAtPercent(outline.percentAtLength(outline.length() * static_cast<double>(i) / 4));
    EXPECT_LT(std::hypot(c.x - want.x(), c.y - want.y()), 0.1) << "stone " << i;  // points
  }
  const std::string grabs = qEnvironmentVariable("MIVO_GRAB_DIR").toStdString();
  doc->DeselectAll();
  window.View().Refresh();
  if (!grabs.empty()) window.grab().save(QString::fromStdString(grabs + "/runner-aligned-stones.png"));

  // A sixth stone on the second: "Delete (using distance)" on all six takes the later one.
  addStone(stones[1]->Bounds().Centre());
  for (const auto& s : stones) s->selected = true;
  action("N13")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(stones.back()->Dead());
  for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(stones[i]->Dead()) << i;
  stones.pop_back();

  // Select stones under the path's outline: the five on it, and the path stays selected.
  doc->DeselectAll();
  path->selected = true;
  auto* under = mainFm->findChild<QAbstractButton*>("EDF_ReplaceUnderOutline");
  ASSERT_TRUE(under && under->isEnabled());
  under->click();
  QApplication::processEvents();
  for (const auto& s : stones) EXPECT_TRUE(s->selected);
  EXPECT_TRUE(path->selected);
  EXPECT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  EXPECT_TRUE(told.empty()) << told[0];
}

// The Catalog menu as a person uses it: each command's file dialog gets a name typed and its button
// pressed, and the import's question is answered Yes.
TEST_F(EndToEndTest, TheCatalogMenuExchangesPackagesAndPriceListsThroughItsFileDialogs) {
  std::vector<QString> files;
  QTimer answer;
  const QString grabs = qEnvironmentVariable("MIVO_GRAB_DIR");
  auto look = [&grabs](QWidget& w, const char* name) {
    if (!grabs.isEmpty() && !QFileInfo::exists(grabs + "/" + name)) w.grab().save(grabs + "/" + name);
  };
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); dialog && !files.empty()) {
      look(*dialog, "catalog-file-dialog.png");
      // Typed into the name field, as a person does (the dialog leaves a focused field to the user).
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!name) return;
      name->setText(files.front());
      files.erase(files.begin());
      static_cast<QDialog*>(dialog)->accept();  // what its Save or Open button does
    } else if (QWidget* question = ShownWindow("TDialogFm")) {
      look(*question, "catalog-import-question.png");
      if (auto* yes = question->findChild<QAbstractButton*>("btnOK")) yes->click();
    }
  });
  answer.start(20);
  auto run = [&](const char* command, const std::string& file) {
    files.push_back(QString::fromStdString(root.Path(file)));
    auto* action = mainFm->findChild<QAction*>(command);
    ASSERT_TRUE(action && action->isEnabled()) << command;
    action->trigger();
    EXPECT_TRUE(files.empty()) << command << ": no file dialog";
  };

  // The main series goes out as a package; with another series ID it comes back as a new series.
  run("Catalog_SeriesExport", "main");
  std::string package = root.ReadFile("main.gmc");
  ASSERT_GT(package.size(), 8u);
  package[4] = 2;
  root.WriteFile("user.gmc", package);
  run("Catalog_SeriesImport", "user.gmc");
  auto* series = mainFm->findChild<QComboBox*>("FSeries");
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->count(), 2);
  EXPECT_EQ(series->itemText(1), "Hotfix Round_1");

  // A price changed in the list is the stone's price in the next list (a whole number: the runner
  // writes and reads prices with the system's decimal separator).
  run("Catalog_CSVExport", "prices.CSV");
  std::string list = root.ReadFile("prices.CSV");
  const std::string first = "\r\n1;Hotfix Round;Crystal;SS6;0;\r\n";
  ASSERT_NE(list.find(first), std::string::npos) << list.substr(0, 200);
  list.replace(list.find(first), first.size(), "\r\n1;Hotfix Round;Crystal;SS6;3;\r\n");
  root.WriteFile("edited.csv", list);
  run("Catalog_CSVImport", "edited.csv");
  run("Catalog_CSVExport", "again");
  EXPECT_NE(root.ReadFile("again.csv").find("\r\n1;Hotfix Round;Crystal;SS6;3;\r\n"), std::string::npos);
  EXPECT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
}

// The fill of the heart, cut: the stencil goes on a layer of its own, which SVG keeps as one group of
// one circle per stone, its diameter the stone's plus the allowance.
TEST_F(EndToEndTest, TheStencilOfTheHeartsFillSavesAsACutLayer) {
  auto heart = std::dynamic_pointer_cast<PathItem>(doc->CurrentLayer()->Items()[0]);
  ASSERT_TRUE(heart);
  ClickSelect(*doc, SelectTool::Items, heart->Bounds().Centre(), 1, false);
  ChooseFirstStone();
  mainFm->findChild<QTabWidget*>("PageControl2")->setCurrentWidget(mainFm->findChild<QWidget*>("FLF_Tab"));
  mainFm->findChild<QTabWidget*>("FLF_PageControl")->setCurrentIndex(0);
  mainFm->findChild<QAbstractButton*>("FLF_ApplyButton")->click();
  QWidget* preview = ShownWindow("TGM2PreviewFm");
  ASSERT_NE(preview, nullptr);
  preview->findChild<QAbstractButton*>("Button1")->click();
  const std::vector<Stone> stones = StonesOf(*doc);
  ASSERT_GT(stones.size(), 20u);

  doc->DeselectAll();
  ClickAnswering("ToolButton_Stencil");
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].substr(0, answered[0].find('\n')), "Stones: " + std::to_string(stones.size()));
  // With the stones' layer hidden, the drawing is the stencil alone.
  doc->Layers()[0]->visible = false;
  window.View().Refresh();
  if (const std::string grabs = qEnvironmentVariable("MIVO_GRAB_DIR").toStdString(); !grabs.empty())
    window.grab().save(QString::fromStdString(grabs + "/runner-stencil.png"));

  const QString saved = QString::fromStdString(root.Path("heart-stencil.svg"));
  QString error;
  ASSERT_TRUE(window.SaveFile(saved, &error)) << error.toStdString();
  std::string svg;
  ASSERT_TRUE(plat::ReadWholeFile(saved.toStdString(), svg));
  std::size_t groups = 0;
  for (std::size_t at = svg.find("data-hs-layer=\"Stencil\""); at != std::string::npos;
       at = svg.find("data-hs-layer=\"Stencil\"", at + 1))
    ++groups;
  EXPECT_EQ(groups, 1u);
  EXPECT_NE(svg.find("data-hs-layer=\"Layer 1\" display=\"none\""), std::string::npos);

  ASSERT_TRUE(window.OpenFile(saved, &error)) << error.toStdString();
  const auto& layers = window.View().Document()->Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers.back()->name, "Stencil");
  const auto& holes = layers.back()->Items();
  ASSERT_EQ(holes.size(), stones.size());
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const Rect b = holes[i]->Bounds();
    EXPECT_EQ(holes[i]->name, "Hole");
    EXPECT_FALSE(holes[i]->style.filled);
    EXPECT_NEAR(b.Centre().x * kMMPerPoint, stones[i].x, 1e-5);
    EXPECT_NEAR(b.Centre().y * kMMPerPoint, stones[i].y, 1e-5);
    EXPECT_NEAR(b.Width() / 2 * kMMPerPoint, stones[i].r + 0.15, 1e-5);
  }
}

TEST_F(EndToEndTest, ShapesBecomeStonesFromTheMainWindow) {
  const plat::Variant paths = plat::Variant(doc->CurrentLayer()).Get("PathItems");
  std::vector<PageItemRef> circles;
  for (double x : {100.0, 130.0}) {  // 6 points across: 2.1 mm
    paths.Invoke("Ellipse", 700.0, x, 6.0, 6.0, false, true);
    circles.push_back(doc->CurrentLayer()->Items().back());
    circles.back()->selected = true;
  }
  ChooseFirstStone();
  mainFm->findChild<QTabWidget*>("PageControl2")->setCurrentWidget(mainFm->findChild<QWidget*>("EDF_Tab"));
  ClickAnswering("EDF_ReplaceShapeWithStone");
  ASSERT_TRUE(watch.unexpected.empty()) << watch.unexpected[0];
  EXPECT_EQ(answered, std::vector<std::string>{"Shapes converted: 2, left alone: 0"});
  for (const auto& c : circles) EXPECT_TRUE(c->Dead());
  EXPECT_EQ(StonesOf(*doc).size(), 2u);
}
#endif

}  // namespace
