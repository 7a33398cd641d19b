// The runner: the simulated host application with a window, and the module loaded into it the way
// the host-side plug-in loads it.
//
//   glimra-runner [--module PATH] [--main-window] [DRAWING]
//
// Without a drawing it opens the default sample; --main-window opens the module's main window at once.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "InstallRootSetup.h"
#include "ModuleLibrary.h"
#include "RunnerWindow.h"

namespace {

// The platform's default handler: an exception that escapes an event handler is shown, and the
// application goes on, as the module's windows expect of their host.
class RunnerApplication : public QApplication {
 public:
  using QApplication::QApplication;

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
    if (showing_) return;
    showing_ = true;
    QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(text));
    showing_ = false;
  }
  bool showing_ = false;
};

void Report(hostapp::RunnerWindow& w, const QString& title, const QString& text) {
  std::fprintf(stderr, "glimra-runner: %s\n", text.toUtf8().constData());
  QMessageBox::warning(&w, title, text);
}

}  // namespace

int main(int argc, char** argv) {
  RunnerApplication qt(argc, argv);
  QApplication::setApplicationName("Glimra runner");

  QCommandLineParser args;
  args.setApplicationDescription("The simulated drawing application with the Glimra module.");
  args.addHelpOption();
  const QCommandLineOption moduleOption("module", "The module library to load.", "path",
                                        QString::fromStdString(hostapp::ModuleLibrary::DefaultPath()));
  const QCommandLineOption mainWindowOption("main-window", "Open the module's main window at start.");
  args.addOption(moduleOption);
  args.addOption(mainWindowOption);
  args.addPositionalArgument("drawing", "An SVG or AI text file to open (default: the heart sample).");
  args.process(qt);

  auto app = hostsim::Application::Create();
  const auto registration = hostsim::Application::Register(app);
  const std::string setup = hostapp::PrepareInstallRoot(hostapp::SampleLibraryPath());

  hostapp::RunnerWindow window(app);
  const QStringList drawings = args.positionalArguments();
  const QString drawing = drawings.isEmpty() ? QStringLiteral(MIVO_SAMPLES_DIR "/heart.svg") : drawings.front();
  QString error;
  if (!window.OpenFile(drawing, &error)) {
    app->AddDocument();
    window.View().Refresh();
    Report(window, "Open", QString("Cannot open %1:\n%2").arg(drawing, error));
  }
  window.show();
  if (!setup.empty()) {
    std::fprintf(stderr, "glimra-runner: %s\n", setup.c_str());
    window.statusBar()->showMessage(QString::fromStdString(setup), 15000);
  }
  if (!window.LoadModule(args.value(moduleOption).toStdString()))
    Report(window, "Module", QString::fromStdString(window.Module().Error()));
  else if (args.isSet(mainWindowOption))
    QTimer::singleShot(0, &window, [&window] { window.CallModule(hostapp::kCommandMainWindow); });

  const int rc = QApplication::exec();
  window.Module().Unload(&window);
  return rc;
}
