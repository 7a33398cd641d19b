// Runner scripts: the language, each command on a panel of ordinary controls, the failures that name
// their line, and the runner program itself on a machine without a display.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include "Application.h"
#include "RunnerScript.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;

namespace {

// A number field as the module's: it shows what it took, limited to 0 .. 10 with two decimals, when
// the focus leaves it; a text with the wrong decimal separator reads as 0.
class NumberField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    setText(QString::number(std::clamp(text().toDouble(), 0.0, 10.0), 'f', 2));
  }
};

// Controls of each kind a script drives, and a button that asks a question.
class Panel : public QWidget {
 public:
  Panel() {
    setObjectName("Panel");
    name = Add<QLineEdit>("Name");
    field = Add<NumberField>("Field");
    box = Add<QCheckBox>("Box");
    units = Add<QComboBox>("Units");
    units->addItems({"mm", "M", "inch"});
    pages = Add<QTabWidget>("Pages");
    for (const char* p : {"PageA", "PageB"}) {
      auto* page = new QWidget;
      page->setObjectName(p);
      // p[4] is the letter after Page, so PageB gets the title &B; the script picks it as B while
      // its object name stays PageB.
      pages->addTab(page, QString("&") + p[4]);
    }
    list = Add<QListWidget>("List");
    list->addItems({"one", "two", "three"});
    // With the default single selection, choosing row 0 and then three would leave only one row
    // selected.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ask = Add<QPushButton>("Ask");
    connect(ask, &QPushButton::clicked, this, [this] { Ask(); });
    Add<QPushButton>("Off")->setEnabled(false);
    act = new QAction(this);
    act->setObjectName("Act");
    connect(act, &QAction::triggered, this, [this] { ++acted; });
  }

  QLineEdit *name, *field;
  QCheckBox* box;
  QComboBox* units;
  QTabWidget* pages;
  QListWidget* list;
  QPushButton* ask;
  QAction* act;
  int acted = 0;
  std::vector<int> answers;

 private:
  template <class W>
  W* Add(const char* objectName) {
    auto* w = new W(this);
    w->setObjectName(objectName);
    return w;
  }
  // exec() runs its own event loop and returns only when the dialog ends, so the click that led
  // here stays blocked until the running script answers or dismisses the question.
  void Ask() {
    QDialog d;
    d.setWindowTitle("Question");
    new QLabel("Sure?", &d);
    auto* yes = new QPushButton("&Yes", &d);
    auto* no = new QPushButton("&No", &d);
    connect(yes, &QPushButton::clicked, &d, &QDialog::accept);
    // 7 keeps a pressed No apart from a dialog that was merely rejected, which returns 0.
    connect(no, &QPushButton::clicked, &d, [&d] { d.done(7); });
    answers.push_back(d.exec());
  }
};

// Members are built from top to bottom and destroyed in reverse, so the window goes before the
// registration and the application it was given.
class ScriptTest : public testing_support::InstallRootTest {
 protected:
  std::shared_ptr<Application> app = Application::Create();
  std::unique_ptr<Application::Registration> reg = Application::Register(app);
  RunnerWindow window{app};
  Panel panel;
  std::vector<std::string> said;

  void SetUp() override {
    panel.show();
    window.tell = [](const QString&, const QString&) {};
  }

  // Runs a script; the failure text, empty when it went through.
  std::string Run(const std::string& text) {
    // A parse failure gets its own prefix and nothing is run. Each call makes a fresh ScriptRun,
    // while said keeps growing across the calls of one test.
    std::vector<ScriptLine> lines;
    std::string error;
    if (!ParseRunnerScript(text, lines, error)) return "parse: " + error;
    ScriptRun run(window, lines, "job.script", QString::fromStdString(root.Root()));
    run.say = [this](const std::string& s) { said.push_back(s); };
    run.answerGraceMs = 200;
    run.waitSeconds = 5;
    return run.Run() ? std::string() : run.Error();
  }
};

TEST(ScriptParse, LinesBecomeCommandsAndMistakesNameTheirLine) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseRunnerScript("# a job\n\n  OPEN \"my file.svg\"\r\nchoose FList 0 \"two words\"\nquit", lines, error))
      << error;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[0].command, "open");
  EXPECT_EQ(lines[0].args, std::vector<std::string>{"my file.svg"});
  EXPECT_EQ(lines[1].args, (std::vector<std::string>{"FList", "0", "two words"}));
  EXPECT_EQ(lines[2].number, 5);

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"quit\nopn x.svg", "line 2: no command opn"},
      {"select some", "line 1: select takes all or none"},
      {"module main", "line 1: module takes a command number"},
      {"set FL1F_Gap", "line 1: set takes 2 words"},
      {"choose FList", "line 1: choose takes at least 2 words"},
      {"wait 5", "line 1: wait takes nothing"},
      {"open \"a b", "line 1: a quote is not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ParseRunnerScript(c.text, lines, error));
    EXPECT_EQ(error, c.error);
  }
}

// An answer stands before the click it serves, because that click does not return while the dialog
// is open. The answers no and Yes meet buttons titled &No and &Yes, so letter case and the
// ampersand do not count.
TEST_F(ScriptTest, EachCommandDrivesItsControlAsAPersonWould) {
  const std::string failed = Run(
      "set Name \"two words\"\n"
      "set Field 2,5\n"  // the field's separator is the point: typed again with it
      "set Box on\n"
      "choose Units inch\n"
      "set Pages B\n"
      "choose List 0 three\n"
      "answer no\n"
      "click Ask\n"
      "answer Yes\n"
      "click Ask\n"
      "click Act\n"
      "wait\n");
  ASSERT_EQ(failed, "");
  EXPECT_EQ(panel.name->text(), "two words");
  // Left as 2,5 the field would show 0.00 on losing the focus; 2.50 shows that it was entered
  // again as 2.5.
  EXPECT_EQ(panel.field->text(), "2.50");
  EXPECT_TRUE(panel.box->isChecked());
  EXPECT_EQ(panel.units->currentText(), "inch");
  EXPECT_EQ(panel.pages->currentWidget()->objectName(), "PageB");
  const auto rows = panel.list->selectionModel()->selectedRows();
  // Row 0 is given by number and three by its text, which is row 2. Choosing the second keeps the
  // first selected and leaves the current row at 0.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(panel.list->currentRow(), 0);
  EXPECT_TRUE(panel.list->item(2)->isSelected());
  EXPECT_EQ(panel.answers, (std::vector<int>{7, QDialog::Accepted}));
  EXPECT_EQ(panel.acted, 1);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], "job.script:1: set Name to two words");
  EXPECT_NE(std::find(said.begin(), said.end(), "job.script:7: answered no to \"Question | Sure?\""), said.end());
}

TEST_F(ScriptTest, AFailureStopsTheScriptAndNamesTheLineAndWhy) {
  QWidget hidden;
  (new QLineEdit(&hidden))->setObjectName("Hidden");
  // Its check box has the same name as the panel's, so Box is ambiguous only while this window is
  // visible.
  QWidget twin;
  (new QCheckBox(&twin))->setObjectName("Box");
  struct Case {
    const char* script;
    const char* error;
    bool showTwin = false;
  };
  const Case cases[] = {
      {"click Nothing", "job.script:1: click Nothing: no control is named Nothing"},
      {"wait\nclick Off", "job.script:2: click Off: Off is disabled"},
      {"set Hidden 1", "job.script:1: set Hidden 1: Hidden is in a window that is not shown"},
      {"set Box on", "job.script:1: set Box on: 2 controls on screen are named Box", true},
      {"set Field 20", "job.script:1: set Field 20: Field did not take 20: it shows 10.00"},
      {"set Box maybe", "job.script:1: set Box maybe: a box is set on or off, not to maybe"},
      {"choose Units feet", "job.script:1: choose Units feet: Units has no item feet (it has 3)"},
      {"choose List 1 7", "job.script:1: choose List 1 7: List has no row 7 (it has 3)"},
      {"choose Pages PageC", "job.script:1: choose Pages PageC: Pages has no page PageC"},
      {"click Ask", "job.script:1: click Ask: a message came that no answer was given for: \"Question | Sure?\""},
      {"answer Maybe\nclick Ask",
       "job.script:2: click Ask: the message has no button Maybe (it has Yes, No): \"Question | Sure?\""},
      {"answer OK\nwait", "job.script:1: answer OK: no message came"},
      {"select all", "job.script:1: select all: no drawing is open"},
      {"open missing.svg\nquit", "there is no such file"},
      {"module 19", "job.script:1: module 19: the module library is not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    twin.setVisible(c.showTwin);
    const std::string failed = Run(c.script);
    // A search, not a comparison, as a case may give only a part of the message. A script that
    // went through returns an empty text and fails here too.
    EXPECT_NE(failed.find(c.error), std::string::npos) << failed;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // nothing is left waiting for a person
  }
}

TEST_F(ScriptTest, DrawingsOpenNextToTheScriptAndResultsGoToTheWorkingFolder) {
  root.WriteFile("job/shape.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"10mm\" viewBox=\"0 0 20 10\">"
                 "<rect id=\"GM-000103\" width=\"4\" height=\"4\" fill=\"#00f\"/><rect width=\"8\" height=\"4\" x=\"10\"/></svg>");
  root.WriteFile("out/.keep", "");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(root.Path("out"))));
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseRunnerScript("open shape.svg\nselect all\nsave result.svg\npng result.png\nselect none\nquit\nclick Nothing",
                                lines, error));
  // The script's folder is job and the current folder is out, so shape.svg is found only through
  // the first and the results must land in the second.
  ScriptRun run(window, lines, "job.script", QString::fromStdString(root.Path("job")));
  run.say = [this](const std::string& s) { said.push_back(s); };
  const bool ok = run.Run();
  // The current folder belongs to the whole process; it is restored before the assertion below can
  // leave the test.
  QDir::setCurrent(before);
  ASSERT_TRUE(ok) << run.Error();
  EXPECT_TRUE(run.QuitRequested());  // and the line after quit did not run
  EXPECT_EQ(said[1], "job.script:2: selected 2 objects");
  EXPECT_EQ(said[2], "job.script:3: saved " + root.Path("out/result.svg") + " (1 stone)");
  const QImage png(QString::fromStdString(root.Path("out/result.png")));
  ASSERT_FALSE(png.isNull());
  // 20 / 25.4 * 200 is 157.48 and 10 / 25.4 * 200 is 78.74; both are rounded up.
  EXPECT_EQ(png.width(), 158);  // 20 by 10 mm at 200 dots per inch
  EXPECT_EQ(png.height(), 79);
  // One unit is about 7.87 pixels. Pixel 15 is at 1.9, inside the square from 0 to 4; 60 is at
  // 7.6, in the gap; 110 is at 14.0, inside the second rectangle from 10 to 18, which is black
  // because it names no fill.
  EXPECT_EQ(png.pixelColor(15, 15), QColor(0, 0, 255));  // the blue square at the top-left corner
  EXPECT_EQ(png.pixelColor(60, 15), QColor(Qt::white));
  EXPECT_EQ(png.pixelColor(110, 15), QColor(Qt::black));
  EXPECT_TRUE(window.View().Document()->Selection().empty());
}

#ifdef MIVO_RUNNER
// The program as a headless machine runs it: no display at all.
class RunnerProgram : public testing_support::InstallRootTest {
 protected:
  struct Result {
    int code;
    QString out, err;
  };
  Result Start(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these inherited, the program could find a screen or be told its Qt platform, and the
    // check for no display would not hold.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("MIVO_ROOT", QString::fromStdString(root.Root()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(root.Root()));
    p.start(MIVO_RUNNER, args);
    // EXPECT, not ASSERT: ASSERT returns without a value, which a function returning Result cannot
    // do.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
};

// The exit code tells the cause: 0 for help, 2 for a start without a display, 1 for a script that
// failed in parsing or running. Progress goes to standard output and failures to standard error.
TEST_F(RunnerProgram, HelpAndScriptsNeedNoDisplayAndAFailureEndsItWithItsLine) {
  const Result help = Start({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.contains("--script <file>")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("answer BUTTON"));

  const Result bare = Start({});
  EXPECT_EQ(bare.code, 2);
  EXPECT_TRUE(bare.err.contains("no display")) << bare.err.toStdString();

  root.WriteFile("bad.script", "# nothing yet\nopen " MIVO_SAMPLES_DIR "/heart.svg\nclick Nowhere\nquit\n");
  const Result bad = Start({"--script", "bad.script"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_TRUE(bad.out.contains("bad.script:2: opened")) << bad.out.toStdString();
  EXPECT_TRUE(bad.err.contains("bad.script:3: click Nowhere: no control is named Nowhere")) << bad.err.toStdString();

  root.WriteFile("typo.script", "quit\nqiut\n");
  const Result typo = Start({"--script", "typo.script"});
  EXPECT_EQ(typo.code, 1);
  EXPECT_TRUE(typo.err.contains("typo.script: line 2: no command qiut")) << typo.err.toStdString();
}
#endif

}  // namespace
