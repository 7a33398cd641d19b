// The runner: the simulated host application with a window, and the module loaded into it the way
// the host-side plug-in loads it.
//
//   glimra-runner [--module PATH] [--main-window] [--script FILE] [DRAWING]
//
// Without a drawing or a script it opens the default sample; --main-window opens the module's main
// window at once; --script runs a job (RunnerScript.h), also on a machine without a display.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "Application.h"
#include "FileUtil.h"
#include "InstallRootSetup.h"
#include "ModuleLibrary.h"
#include "RunnerScript.h"
#include "RunnerWindow.h"

namespace {

// The platform's default handler: an exception that escapes an event handler is shown, and the
// application goes on, as the module's windows expect of their host.
class RunnerApplication : public QApplication {
 public:
  using QApplication::QApplication;

  // Qt delivers the events of nested loops through here as well, so an exception thrown under a
  // modal form ends only that one delivery and the form stays open. The false returned tells Qt
  // that the event was not handled.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      Show(e.what());
    } catch (...) {
      Show("unknown error");
    }
    return false;
  }

 private:
  void Show(const char* text) {
    std::fprintf(stderr, "glimra-runner: %s\n", text);
    // The message box runs an event loop of its own, so a handler that keeps throwing, for
    // instance while painting, comes back here with the box still open. Those further errors go to
    // stderr only, instead of piling up boxes.
    if (showing_) return;
    showing_ = true;
    QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(text));
    showing_ = false;
  }
  bool showing_ = false;
};

// Repeats the command list of RunnerScript.h for --help, so a command added to the scripts has to
// be described in both places.
constexpr const char* kDescription =
    "The simulated drawing application with the Glimra module.\n"
    "\n"
    "A script (--script FILE) runs a job, one command a line, and ends the runner at quit:\n"
    "  open FILE             open a drawing (relative: next to the script, else the working folder)\n"
    "  select all|none       select every object, or nothing\n"
    "  module COMMAND        call the module with a command code (19: its main window)\n"
    "  set WIDGET VALUE      type into a field, tick a box (on/off), pick a combo item or a page\n"
    "  choose WIDGET ROW...  choose rows of a list, a combo item or a page, by index or text\n"
    "  click WIDGET          press a button or a menu item\n"
    "  answer BUTTON         the button to press on the next message or question\n"
    "  wait                  until the module's modal work has ended\n"
    "  save FILE             save the drawing as SVG (relative: the working folder)\n"
    "  png FILE              draw the page to a PNG picture (relative: the working folder)\n"
    "  quit                  end the runner\n"
    "Widgets are the controls' object names. Without a display a script runs offscreen.";

// Used for the help and for the real run, so both know the same options. The members are
// initialised before the constructor's body hands them to the parser, and they later serve as keys
// for reading the values.
struct Options {
  QCommandLineOption module{"module", "The module library to load.", "path",
                            QString::fromStdString(hostapp::ModuleLibrary::DefaultPath())};
  QCommandLineOption mainWindow{"main-window", "Open the module's main window at start."};
  QCommandLineOption script{"script", "Run the job in the file (see above) and end with its result.", "file"};

  explicit Options(QCommandLineParser& args) {
    args.setApplicationDescription(kDescription);
    args.addHelpOption();
    args.addOption(module);
    args.addOption(mainWindow);
    args.addOption(script);
    args.addPositionalArgument("drawing", "An SVG or AI text file to open (default without a script: the heart sample).",
                               "[drawing]");
  }
};

// Looks at the raw arguments because the answers are needed before a QApplication exists and the
// parser can run. Both "--script" and "--script=job.txt" match, while "--scripts" does not, as the
// character after the name must be the end or an equals sign.
bool HasArgument(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i)
    for (const char* n : names)
      if (std::strcmp(argv[i], n) == 0 || (std::strncmp(argv[i], n, std::strlen(n)) == 0 && argv[i][std::strlen(n)] == '='))
        return true;
  return false;
}

bool HasDisplay() {
  // A platform chosen through QT_QPA_PLATFORM counts as a display, so main does not replace that
  // choice with offscreen. A variable that is set but empty counts as missing.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

// In a scripted run tell does nothing, which leaves the line on stderr as the only report.
void Report(hostapp::RunnerWindow& w, const QString& title, const QString& text) {
  std::fprintf(stderr, "glimra-runner: %s\n", text.toUtf8().constData());
  w.tell(title, text);
}

}  // namespace

// The result is 2 when there is no display for a run without a script or the script cannot be
// read, and 1 when a script line is not a command, a scripted run cannot open its drawing, or the
// job fails.
int main(int argc, char** argv) {
  // Help needs no window system, so it is given before there is one.
  if (HasArgument(argc, argv, {"-h", "--help", "-?", "--help-all"})) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName("glimra-runner");
    QCommandLineParser args;
    Options options(args);
    // Prints the help and ends the program itself.
    args.process(core);
    return 0;
  }
  const bool scripted = HasArgument(argc, argv, {"--script"});
  if (!HasDisplay()) {
    if (!scripted) {
      std::fprintf(stderr,
                   "glimra-runner: no display to show the runner on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Run a job without one with --script FILE, or start scripts/run.sh, which does so itself.\n");
      return 2;
    }
    // Has to be set before the application object is constructed, since Qt picks its platform
    // plug-in there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  RunnerApplication qt(argc, argv);
  QApplication::setApplicationName("Glimra runner");
  QCommandLineParser args;
  Options options(args);
  args.process(qt);

  // The whole script is read and parsed before the host and the window are made, so a mistake in
  // its last line ends the run before the first line has done anything.
  std::vector<hostapp::ScriptLine> lines;
  const QString scriptPath = args.value(options.script);
  if (scripted) {
    std::string text, error;
    if (!plat::ReadWholeFile(scriptPath.toStdString(), text)) {
      std::fprintf(stderr, "glimra-runner: cannot read the script %s\n", scriptPath.toUtf8().constData());
      return 2;
    }
    if (!hostapp::ParseRunnerScript(text, lines, error)) {
      std::fprintf(stderr, "glimra-runner: %s: %s\n", scriptPath.toUtf8().constData(), error.c_str());
      return 1;
    }
  }

  // Locals are destroyed in reverse order, so the window declared below goes before the
  // registration and the host it works with.
  auto app = hostsim::Application::Create();
  const auto registration = hostsim::Application::Register(app);
  const std::string setup = hostapp::PrepareInstallRoot(hostapp::SampleLibraryPath());

  hostapp::RunnerWindow window(app);
  if (scripted) window.tell = [](const QString&, const QString&) {};  // the script reports failures itself
  const QStringList drawings = args.positionalArguments();
  QString drawing = drawings.isEmpty() ? QString() : drawings.front();
  if (drawing.isEmpty() && !scripted) drawing = QString::fromStdString(hostapp::SamplesFolder() + "/heart.svg");
  QString error;
  if (!drawing.isEmpty() && !window.OpenFile(drawing, &error)) {
    // With a person at the window, a drawing that does not open is replaced by a new empty
    // document and the runner goes on; a scripted run ends instead.
    if (!scripted) {
      app->AddDocument();
      window.View().Refresh();
    }
    Report(window, "Open", QString("Cannot open %1:\n%2").arg(drawing, error));
    if (scripted) return 1;
  }
  window.show();
  if (!setup.empty()) {
    std::fprintf(stderr, "glimra-runner: %s\n", setup.c_str());
    window.statusBar()->showMessage(QString::fromStdString(setup), 15000);
  }
  // A module that fails to load does not end the runner, as drawings can still be opened and
  // edited. The main window is opened from a timer, so the call happens inside the event loop.
  if (!window.LoadModule(args.value(options.module).toStdString()))
    Report(window, "Module", QString::fromStdString(window.Module().Error()));
  else if (args.isSet(options.mainWindow))
    QTimer::singleShot(0, &window, [&window] { window.CallModule(hostapp::kCommandMainWindow); });

  if (scripted)
    QTimer::singleShot(0, &window, [&] {
      const QFileInfo file(scriptPath);
      hostapp::ScriptRun run(window, lines, file.fileName(), file.absolutePath());
      run.say = [](const std::string& text) {
        std::printf("%s\n", text.c_str());
        // Output to a pipe or a file is buffered in blocks; flushing shows each line as it is
        // done.
        std::fflush(stdout);
      };
      const bool ok = run.Run();
      if (!ok) std::fprintf(stderr, "glimra-runner: %s\n", run.Error().c_str());
      // Without quit the runner stays for the person at the display; offscreen there is nobody.
      if (ok && !run.QuitRequested() && QGuiApplication::platformName() != QLatin1String("offscreen")) return;
      // An unsaved drawing would otherwise bring up a question that could stop the closing.
      window.askSave = [](const QString&) { return QMessageBox::Discard; };
      window.close();
      // Sets the exit code explicitly, because closing the last window would by itself end the
      // loop with 0 even after a failed job.
      QApplication::exit(ok ? 0 : 1);
    });

  const int rc = QApplication::exec();
  // Covers an end of the event loop that did not pass through closeEvent, while the window and the
  // host still exist.
  window.Module().Unload(&window);
  return rc;
}
