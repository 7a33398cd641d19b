// The runner's window: drawings in and out, the module loaded and called, the install root.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

#include "Application.h"
#include "FileUtil.h"
#include "InstallRootSetup.h"
#include "Paths.h"
#include "RunnerFixture.h"
#include "RunnerWindow.h"
#include "Svg.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;
using namespace hostapp_test;
using namespace plat::literals;

namespace {

class RunnerTest : public RunnerFixture {
 protected:
  // The events go straight to the view and are handled before sendEvent returns, so the result can
  // be checked at once. The position is in the view's pixels. The release lists no held button,
  // because Qt reports the state after the event.
  void Click(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget& view = window->View();
    const QPointF global = view.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, mods);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
  }

  // The bar after each label keeps the end of one text and the start of the next from forming a
  // match.
  QString StatusLabels() const {
    QString text;
    for (QLabel* l : window->statusBar()->findChildren<QLabel*>()) text += l->text() + "|";
    return text;
  }

  static std::string Grabs() { return qEnvironmentVariable("MIVO_GRAB_DIR").toStdString(); }
};

TEST_F(RunnerTest, EverySampleOpensAsWhatItShows) {
  struct Case {
    const char* file;
    int32_t kind;
    const char* name;
    std::size_t paths;  // every path at any depth
    bool closed, filled;
  };
  const Case cases[] = {
      {"heart.svg", kPathItem, "Heart", 1, true, true},
      {"star.svg", kPathItem, "Star", 1, true, true},
      {"word.svg", kGroupItem, "LOVE", 5, true, true},  // L, V, E and the O's two subpaths
      {"curve.svg", kPathItem, "Wave", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Open(kSamples + "/" + c.file);
    auto doc = window->View().Document();
    ASSERT_EQ(doc->CurrentLayer()->Items().size(), 1u);
    const PageItemRef& item = doc->CurrentLayer()->Items()[0];
    EXPECT_EQ(item->Kind(), c.kind);
    EXPECT_EQ(item->name, c.name);
    std::size_t paths = 0;
    for (const auto& i : doc->AllItems())
      if (auto* p = dynamic_cast<PathItem*>(i.get())) {
        ++paths;
        EXPECT_EQ(p->closed, c.closed);
        EXPECT_EQ(p->style.filled, c.filled);
        // y grows upwards here, so the page runs from 0 to its top and a path must lie between
        // them.
        const Rect b = p->Bounds();
        EXPECT_TRUE(b.left >= 0 && b.bottom >= 0 && b.right <= doc->pageAreas[0].right && b.top <= doc->pageAreas[0].top);
      }
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(window->windowTitle().toStdString(), std::string("Glimra runner - ") + c.file);
  }
  // The loop leaves its documents open in the order of the table, so index 2 is word.svg. Its
  // group holds four letters though five paths were counted, because the O is one compound item.
  auto word = app->Documents()[2];
  auto* letters = dynamic_cast<GroupItem*>(word->CurrentLayer()->Items()[0].get());
  ASSERT_NE(letters, nullptr);
  ASSERT_EQ(letters->Items().size(), 4u);
  EXPECT_EQ(letters->Items()[1]->Kind(), kCompoundPathItem);
  EXPECT_EQ(letters->Items()[1]->name, "O");
}

TEST_F(RunnerTest, AClickInTheViewSelectsAndTheStatusBarSaysSo) {
  Open(kSamples + "/heart.svg");
  window->resize(800, 600);
  window->show();
  // Lets the shown window take its size and layout before positions in the view are worked out.
  QApplication::processEvents();
  DocumentView& view = window->View();
  auto doc = view.Document();
  const PageItemRef heart = doc->CurrentLayer()->Items()[0];
  const Rect b = heart->Bounds();
  Click(view.ToPixels(b.Centre()));
  EXPECT_TRUE(heart->selected);
  EXPECT_TRUE(StatusLabels().contains("1 selected"));
  Click(QPointF(2, 2));  // the desk: nothing
  EXPECT_FALSE(heart->selected);
  EXPECT_TRUE(StatusLabels().contains("Nothing selected"));

  // A change through the host's members reaches the view by itself.
  const uint64_t before = app->GetHost()->Revision();
  // Set by name through Variant, not by writing heart->selected, and the host's revision has to
  // rise with it.
  Variant(heart).Put("Selected", true);
  EXPECT_GT(app->GetHost()->Revision(), before);
  view.Refresh();
  EXPECT_TRUE(StatusLabels().contains("1 selected"));
}

TEST_F(RunnerTest, SaveAsWritesTheDrawingAndAFailedSaveOrOpenChangesNothing) {
  Open(kSamples + "/word.svg");
  auto doc = window->View().Document();
  EXPECT_TRUE(window->ModifiedDocuments().isEmpty());
  // Changed directly on the layer, not through the window, and still the document has to count as
  // modified.
  doc->CurrentLayer()->AddPath({CornerPoint(1, 1), CornerPoint(2, 2)}, false)->name = "added";
  EXPECT_EQ(window->ModifiedDocuments(), QStringList{"word.svg"});

  // The close asks; Cancel keeps the window open.
  window->askSave = [](const QString&) { return QMessageBox::Cancel; };
  // A QCloseEvent starts out accepted, so the check below passes only if the window refuses it
  // itself.
  QCloseEvent refused;
  QApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  const QString svg = QString::fromStdString(root.Path("out.svg")), ai = QString::fromStdString(root.Path("out.ai"));
  QString error;
  ASSERT_TRUE(window->SaveFile(svg, &error)) << error.toStdString();
  EXPECT_TRUE(window->ModifiedDocuments().isEmpty());
  EXPECT_EQ(window->windowTitle(), "Glimra runner - out.svg");
  ASSERT_TRUE(window->SaveFile(ai, &error)) << error.toStdString();

  EXPECT_FALSE(window->SaveFile(QString::fromStdString(root.Path("missing/folder/x.svg")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(doc->fullName, ai.toStdString());  // the failed save did not rename it

  // The document is out.ai now; out.svg opens as a second document, and opening either again shows
  // the one that is open instead of a copy.
  const std::size_t items = doc->AllItems().size();
  Open(svg);
  auto fromSvg = window->View().Document();
  ASSERT_NE(fromSvg, doc);
  EXPECT_EQ(fromSvg->AllItems().size(), items);
  EXPECT_EQ(fromSvg->AllItems().back()->name, "added");
  const std::size_t open = app->Documents().size();
  Open(ai);
  EXPECT_EQ(window->View().Document(), doc);
  // The added ./ makes another spelling of the same file, so a plain comparison of the path texts
  // would open a copy.
  Open(QString::fromStdString(root.Path("./out.svg")));
  EXPECT_EQ(window->View().Document(), fromSvg);
  EXPECT_EQ(app->Documents().size(), open);

  // askSave still answers Cancel from above, so both closes rely on the documents being unchanged
  // since their last save or open.
  ASSERT_TRUE(window->CloseDocument());  // out.svg, unchanged: no question
  // The closed document was the one on view; after the refresh the view has to show the one that
  // is left.
  window->View().Refresh();
  ASSERT_EQ(window->View().Document(), doc);
  ASSERT_TRUE(window->CloseDocument());
  // out.ai was closed just before, so this reads the file back instead of showing a document that
  // is still open.
  Open(ai);
  auto fromAi = window->View().Document();
  ASSERT_NE(fromAi, nullptr);
  EXPECT_EQ(fromAi->AllItems().size(), items);
  EXPECT_EQ(fromAi->AllItems().back()->name, "added");

  const std::size_t count = app->Documents().size();
  // A move needs two numbers and has one. The count below shows that no half-read document stays
  // behind.
  root.WriteFile("broken.svg", "<svg><path d=\"M 1\"/></svg>");
  EXPECT_FALSE(window->OpenFile(QString::fromStdString(root.Path("broken.svg")), &error));
  EXPECT_TRUE(error.contains("bad move")) << error.toStdString();
  EXPECT_EQ(app->Documents().size(), count);
}

TEST_F(RunnerTest, AMissingModuleOrExportIsToldAndItsMenuItemsAreDisabled) {
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {root.Path("nowhere/MivoAICS51_Glimra.so"), "cannot be loaded"},
      {MIVO_FAKE_MODULE_WITHOUT_EXPORT, "has no export Mivo_Glimra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // told runs on across the cases, and the load and the call together must add exactly one
    // message.
    told.clear();
    EXPECT_FALSE(window->LoadModule(c.path));
    EXPECT_NE(window->Module().Error().find(c.path), std::string::npos);
    EXPECT_NE(window->Module().Error().find(c.says), std::string::npos) << window->Module().Error();
    EXPECT_TRUE(StatusLabels().contains("Module not loaded"));
    window->CallModule(kCommandMainWindow);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(c.says));
  }
}

TEST_F(RunnerTest, TheModuleReachesTheHostThroughCoApplicationAndItsWindowsCloseBeforeItIsUnloaded) {
  Open(kSamples + "/heart.svg");
  ASSERT_TRUE(window->LoadModule(MIVO_FAKE_MODULE)) << window->Module().Error();
  EXPECT_TRUE(StatusLabels().contains("Module: "));
  auto doc = window->View().Document();
  // The fake acts on command 19 and throws on 99. This call has to reach it as 19: it places a
  // stone next to the heart, which makes the two items below, and shows the fake's window.
  window->CallModule(kCommandMainWindow);
  // told[0] is read only when the assertion fails, and then there is an entry.
  ASSERT_TRUE(told.empty()) << told[0].toStdString();
  ASSERT_EQ(doc->CurrentLayer()->Items().size(), 2u);
  EXPECT_EQ(doc->CurrentLayer()->Items()[1]->name, "GM-012C03");
  EXPECT_TRUE(window->ModifiedDocuments().contains("heart.svg"));

  window->CallModule(99);  // what the module throws is told, and the runner goes on
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The module failed: fake failure");

  // The fake keeps its window to itself, so it is looked up by object name among the top-level
  // widgets.
  QWidget* moduleWindow = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FakeMainFm") moduleWindow = w;
  ASSERT_NE(moduleWindow, nullptr);
  EXPECT_TRUE(moduleWindow->isVisible());
  // The window's code lives in the library, so it must be closed and deleted while that is still
  // loaded. Its close handler writes fake-closed.txt, which shows that it ran; the search
  // afterwards shows that the window is gone, not only hidden. TearDown calls Unload again, so a
  // second call has to be accepted.
  window->Module().Unload(window.get());
  EXPECT_EQ(root.ReadFile("fake-closed.txt"), "closed");
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "FakeMainFm");
  EXPECT_FALSE(window->Module().Loaded());
}

TEST_F(RunnerTest, TheInstallRootGetsTheSampleLibraryOnlyWhenItHasNone) {
  const std::string sample = SampleLibraryPath();
  ASSERT_FALSE(sample.empty());
  // rfind with start 0 finds the text only at the beginning, so a result of 0 means the message
  // starts with it. A missing source must leave no library behind.
  EXPECT_EQ(PrepareInstallRoot(root.Path("no-such.dll")).rfind("Cannot", 0), 0u);
  EXPECT_FALSE(plat::FileExists(kResourceLibraryPath));

  EXPECT_EQ(PrepareInstallRoot(sample).rfind("Installed", 0), 0u);
  std::string want, got;
  ASSERT_TRUE(plat::ReadWholeFile(sample, want));
  EXPECT_EQ(root.ReadFile("lib/GM.dll"), want);

  // Other bytes take the place of the installed library. The empty answer means nothing was
  // installed, and the content must be left as it is.
  root.WriteFile("lib/GM.dll", "the user's own");
  EXPECT_EQ(PrepareInstallRoot(sample), "");
  EXPECT_EQ(root.ReadFile("lib/GM.dll"), "the user's own");
}

TEST_F(RunnerTest, GrabsTheWindowWithASelection) {
  Open(kSamples + "/word.svg");
  window->resize(900, 520);
  window->show();
  QApplication::processEvents();
  auto doc = window->View().Document();
  auto* letters = dynamic_cast<GroupItem*>(doc->CurrentLayer()->Items()[0].get());
  ASSERT_NE(letters, nullptr);
  letters->selected = true;
  window->View().SetTool(SelectTool::Anchors);
  window->View().Refresh();
  window->View().update();
  const QImage image = window->grab().toImage();
  // The width is the only check; the picture itself is for a person to look at.
  EXPECT_EQ(image.width(), 900);
  if (!Grabs().empty()) image.save(QString::fromStdString(Grabs() + "/runner-word.png"));
}

}  // namespace
