#pragma once
// Runner scripts: a job for the runner written down, one command a line, so that the main job runs
// without anybody at the window (scripts/run.sh runs the sample job this way on a machine without a
// display). Blank lines and lines starting with # are skipped; a word with blanks goes in double
// quotes.
//
//   open FILE             opens a drawing (a relative name is looked for next to the script first)
//   select all|none       selects every object of the drawing, or nothing
//   module COMMAND        calls the module's export with the command code (19: its main window)
//   set WIDGET VALUE      types into a field, ticks a box (on/off), picks a combo item or a page
//   choose WIDGET ROW...  chooses rows of a list, or the item of a combo box or the page of a tab
//                         control, each by index (from 0) or by its text (or a page by its name)
//   click WIDGET          presses a button or a menu item
//   answer BUTTON         the button to press on the next message or question
//   wait                  until the module's modal work has ended
//   save FILE             saves the drawing as SVG (relative names: the working folder)
//   png FILE              draws the page to a PNG picture (relative names: the working folder)
//   quit                  ends the runner
//
// Widgets are found by their object names in the windows on screen. A message or question that no
// `answer` was given for fails the line (it is closed, so nothing hangs); so does a failed command.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace hostsim {
class Document;
}

namespace hostapp {

class RunnerWindow;

struct ScriptLine {
  int number = 0;  // in the file, from 1
  std::string command;
  std::vector<std::string> args;
};

// The commands of a script; false with `error` ("line N: ...") when a line is not a command.
bool ParseRunnerScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error);

// The objects of a drawing that are the module's stones (named GM- and six hexadecimal digits).
std::size_t CountStoneObjects(const hostsim::Document& doc);

// Pixels per point of the pictures `png` draws (200 dots per inch).
inline constexpr double kPicturePixelsPerPoint = 200.0 / 72.0;

class ScriptRun : public QObject {
  Q_OBJECT

 public:
  // `name` is what the messages call the script; relative drawings are looked for in `folder`.
  ScriptRun(RunnerWindow& window, std::vector<ScriptLine> lines, QString name, QString folder);
  ~ScriptRun() override;

  // Runs the lines in order; false at the first that fails. Each line says what it did through
  // `say`; the failure is Error().
  bool Run();
  const std::string& Error() const { return error_; }
  // The script ended with quit.
  bool QuitRequested() const { return quit_; }

  std::function<void(const std::string& text)> say;
  // How long `wait` waits for the module's work to end, and how long a message may take to show the
  // button an `answer` names (the suite's countdown messages show seconds on it first).
  int waitSeconds = 120;
  int answerGraceMs = 10000;

 private:
  std::optional<std::string> Execute(const ScriptLine& line);  // a failure's text, nothing when it went well
  std::optional<std::string> Set(const std::string& name, const std::string& value);
  std::optional<std::string> Choose(const std::string& name, const std::vector<std::string>& rows);
  std::optional<std::string> Click(const std::string& name);
  std::optional<std::string> Wait();
  // Answers or closes the modal window on screen; called by the watch timer inside every loop.
  void Watch();

  RunnerWindow& window_;
  std::vector<ScriptLine> lines_;
  QString name_, folder_;
  QTimer watch_;
  std::optional<std::string> answer_;
  int answerLine_ = 0;
  qint64 answerWaitingSince_ = -1;
  QPointer<QWidget> answered_;  // the window the answer went to, until it is gone
  QString answeredButton_;
  std::string failure_;  // what went wrong outside the command: a message nobody answered, a told failure
  std::string error_;
  bool quit_ = false;
};

}  // namespace hostapp
