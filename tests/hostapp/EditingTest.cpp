// What the runner has of a drawing program's editing: undo and redo in whole steps, delete, select
// all and deselect, closing a document, and what opening and saving say and where they start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QMenuBar>
#include <QTimer>

#include "Application.h"
#include "DocumentSelection.h"
#include "RunnerFixture.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;
using namespace hostapp_test;
using namespace plat::literals;

namespace {

class EditingTest : public RunnerFixture {
 protected:
  std::shared_ptr<Document> Doc() { return window->View().Document(); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& item : Doc()->CurrentLayer()->Items()) out.push_back(item->name);
    return out;
  }
  QAction* Action(const QString& menu, const QString& text) {
    for (QAction* m : window->menuBar()->actions())
      if (m->text() == menu)
        for (QAction* a : m->menu()->actions())
          if (a->text() == text) return a;
    ADD_FAILURE() << "no " << text.toStdString() << " in " << menu.toStdString();
    return nullptr;
  }
  // Lets the event loop go idle once, as it does after every command a person gives.
  static void Idle() {
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

TEST_F(EditingTest, TheEditMenuHasTheUsualCommandsAndKeys) {
  struct Case {
    const char* text;
    QKeySequence key;
  };
  const Case cases[] = {
      {"&Undo", QKeySequence::Undo},
      {"&Redo", QKeySequence::Redo},
      {"&Delete", QKeySequence::Delete},
      {"Select &All", QKeySequence::SelectAll},
      {"D&eselect", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QAction* a = Action("&Edit", c.text);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->shortcuts().contains(c.key));
  }
  EXPECT_TRUE(Action("&File", "&Close")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
  EXPECT_TRUE(Action("&Edit", "&Redo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
  // Nothing to undo, delete or deselect in a drawing just opened.
  Open(kSamples + "/heart.svg");
  for (const char* text : {"&Undo", "&Redo", "&Delete", "D&eselect"}) EXPECT_FALSE(Action("&Edit", text)->isEnabled()) << text;
  EXPECT_TRUE(Action("&Edit", "Select &All")->isEnabled());

  if (const QString grabs = qEnvironmentVariable("MIVO_GRAB_DIR"); !grabs.isEmpty()) {
    window->SelectAll();
    window->resize(700, 500);
    window->show();
    for (QAction* m : window->menuBar()->actions()) {
      if (m->text() != "&Edit" && m->text() != "&File") continue;
      m->menu()->popup(window->mapToGlobal(QPoint(10, 30)));
      QApplication::processEvents();
      m->menu()->grab().save(grabs + "/runner-menu-" + QString(m->text()).remove('&') + ".png");
      m->menu()->hide();
    }
  }
}

TEST_F(EditingTest, ModuleCommandsAndRunnerEditsUndoAndRedoInWholeSteps) {
  Open(kSamples + "/heart.svg");
  ASSERT_TRUE(window->LoadModule(MIVO_FAKE_MODULE)) << window->Module().Error();
  window->CallModule(kCommandMainWindow);  // the module places a stone: one step
  ASSERT_EQ(Names(), (std::vector<std::string>{"Heart", "GM-012C03"}));

  window->SelectAll();
  EXPECT_EQ(Doc()->Selection().size(), 2u);
  window->Deselect();
  EXPECT_TRUE(Doc()->Selection().empty());
  Doc()->CurrentLayer()->Items()[0]->selected = true;  // a click on the heart: no step
  emit window->View().SelectionChanged();
  EXPECT_TRUE(Action("&Edit", "&Delete")->isEnabled());
  Action("&Edit", "&Delete")->trigger();
  EXPECT_EQ(Names(), std::vector<std::string>{"GM-012C03"});

  // Changes the module makes from its own window become steps once the loop is idle: two commands,
  // two steps.
  Variant stone(Doc()->CurrentLayer()->Items()[0]);
  stone.Put("Name", "GM-012C07");
  Idle();
  stone.Put("Name", "GM-012C0B");
  Idle();

  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(Names(), std::vector<std::string>{"GM-012C07"});
  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(Names(), std::vector<std::string>{"GM-012C03"});
  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Heart", "GM-012C03"}));
  EXPECT_TRUE(Doc()->CurrentLayer()->Items()[0]->selected);  // what was deleted comes back selected
  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(Names(), std::vector<std::string>{"Heart"});
  EXPECT_TRUE(window->ModifiedDocuments().isEmpty());  // back to the file as it was opened
  EXPECT_FALSE(window->Undo());
  EXPECT_FALSE(Action("&Edit", "&Undo")->isEnabled());

  ASSERT_TRUE(window->Redo());
  ASSERT_TRUE(window->Redo());
  EXPECT_EQ(Names(), std::vector<std::string>{"GM-012C03"});
  const auto kept = Doc()->CurrentLayer()->Items()[0];
  // A new step drops what could be redone.
  window->SelectAll();
  window->DeleteSelection();
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(window->Redo());
  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(Names(), std::vector<std::string>{"GM-012C03"});

  // Objects from before an undo stop answering the module; the restored ones answer.
  EXPECT_THROW(Variant(kept).Get("Name"), plat::AutomationError);
  EXPECT_EQ(Variant(Doc()->CurrentLayer()->Items()[0]).Get("Name").ToString(), "GM-012C03");
}

TEST_F(EditingTest, EachDocumentHasItsOwnStepsAndLayersComeBackToo) {
  Open(kSamples + "/heart.svg");
  auto heart = Doc();
  Open(kSamples + "/star.svg");
  auto star = Doc();
  star->AddLayer("Stencil")->AddPath({CornerPoint(0, 0), CornerPoint(9, 9)}, false);
  app->GetHost()->NoteChange();
  Idle();
  EXPECT_EQ(star->Layers().size(), 2u);
  app->Activate(*heart);
  window->View().Refresh();
  EXPECT_FALSE(window->Undo());  // the heart has no step
  app->Activate(*star);
  window->View().Refresh();
  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(star->Layers().size(), 1u);
  EXPECT_EQ(star->CurrentLayer()->Items().size(), 1u);

  // A colour the SVG would write the same (CMYK as RGB) is still a change of the drawing.
  const ColorValue was = star->CurrentLayer()->Items()[0]->style.fill;
  star->CurrentLayer()->Items()[0]->style.fill = ColorValue::CMYK(0, 100, 100, 0);
  app->GetHost()->NoteChange();
  Idle();
  ASSERT_TRUE(window->Undo());
  EXPECT_EQ(star->CurrentLayer()->Items()[0]->style.fill.kind, was.kind);
}

TEST_F(EditingTest, CloseAsksForAChangedDocumentAndQuitShowsEachWhileItAsks) {
  Open(kSamples + "/heart.svg");
  Open(kSamples + "/star.svg");
  Open(kSamples + "/word.svg");
  for (std::size_t i : {0u, 2u}) app->Documents()[i]->CurrentLayer()->AddPath({CornerPoint(1, 1)}, false);
  std::vector<std::string> asked, shown;  // each question, and the document on screen while it is asked
  auto answering = [&](QMessageBox::StandardButton answer) {
    asked.clear();
    shown.clear();
    window->askSave = [&, answer](const QString& text) {
      asked.push_back(text.toStdString());
      shown.push_back(window->windowTitle().toStdString());
      return answer;
    };
  };
  answering(QMessageBox::Cancel);
  QCloseEvent quit;
  QApplication::sendEvent(window.get(), &quit);
  EXPECT_FALSE(quit.isAccepted());
  EXPECT_EQ(asked, std::vector<std::string>{"Save the changes to heart.svg?"});
  EXPECT_EQ(shown, std::vector<std::string>{"Glimra runner - heart.svg"});

  answering(QMessageBox::Discard);
  QCloseEvent again;
  QApplication::sendEvent(window.get(), &again);
  EXPECT_TRUE(again.isAccepted());
  ASSERT_EQ(asked.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string name = asked[i].substr(20, asked[i].size() - 21);  // "Save the changes to NAME?"
    EXPECT_EQ(shown[i], "Glimra runner - " + name);
  }
  EXPECT_NE(asked[0], asked[1]);

  // File > Close: Cancel keeps the changed document, Discard closes it; an unchanged one just closes.
  window->askSave = [](const QString&) { return QMessageBox::Cancel; };
  window->View().Refresh();
  const std::size_t open = app->Documents().size();
  EXPECT_FALSE(window->CloseDocument());
  EXPECT_EQ(app->Documents().size(), open);
  window->askSave = [](const QString&) { return QMessageBox::Discard; };
  while (window->View().Document()) ASSERT_TRUE(window->CloseDocument());
  EXPECT_TRUE(app->Documents().empty());
  EXPECT_EQ(window->windowTitle(), "Glimra runner - no document");
  EXPECT_FALSE(Action("&File", "Save &As...")->isEnabled());
  EXPECT_FALSE(Action("&File", "&Close")->isEnabled());
}

TEST_F(EditingTest, SaveAsStartsInTheDocumentsFolderOrHomeNeverInTheSamples) {
  root.WriteFile("mine/drawing.ai", "");
  const std::string home = QDir::homePath().toStdString();
  auto fresh = app->AddDocument();
  EXPECT_EQ(window->SaveAsStartPath(*fresh).toStdString(), home + "/Untitled.svg");
  Open(kSamples + "/heart.svg");
  EXPECT_EQ(window->SaveAsStartPath(*Doc()).toStdString(), home + "/heart.svg");
  Doc()->fullName = root.Path("mine/drawing.ai");
  EXPECT_EQ(window->SaveAsStartPath(*Doc()).toStdString(), QDir(QString::fromStdString(root.Path("mine"))).canonicalPath().toStdString() + "/drawing.svg");
  Doc()->fullName = "c:\\Mivo\\mine\\drawing.ai";  // a module path
  EXPECT_EQ(window->SaveAsStartPath(*Doc()).toStdString(), QDir(QString::fromStdString(root.Path("mine"))).canonicalPath().toStdString() + "/drawing.svg");

  // The dialog gets that start; the file it gives is written.
  QString started;
  window->chooseSavePath = [&](const QString& start) {
    started = start;
    return QString::fromStdString(root.Path("mine/copy"));
  };
  Action("&File", "Save &As...")->trigger();
  EXPECT_TRUE(started.endsWith("/mine/drawing.svg")) << started.toStdString();
  EXPECT_FALSE(root.ReadFile("mine/copy.svg").empty());
  EXPECT_TRUE(told.empty());
}

TEST_F(EditingTest, AFileThatCannotBeOpenedIsNamedOnceWithItsReason) {
  root.WriteFile("picture.png", "\x89PNG\r\n\x1a\n....");
  root.WriteFile("page.svg", "<html><body/></html>");
  root.WriteFile("broken.svg", "<?xml version=\"1.0\"?>\n<svg>\n<path d=\"M0 0\"\n</svg>\n");
  root.WriteFile("empty.ai", "");
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"picture.png", "not an SVG file"},
      {"page.svg", "not an SVG file"},
      {"broken.svg", "not readable XML at line 4 (error parsing start element tag)"},
      {"empty.ai", "not an AI text file"},
      {"nowhere.svg", "there is no such file"},
      {"", "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    told.clear();
    const QString path = QString::fromStdString(root.Path(c.file));
    window->chooseOpenPath = [&] { return path; };
    Action("&File", "&Open...")->trigger();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QString("Cannot open %1:\n%2").arg(path, c.reason));
  }
  EXPECT_TRUE(app->Documents().empty());
}

}  // namespace
