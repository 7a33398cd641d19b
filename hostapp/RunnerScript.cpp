/*
 * Parses a text script into commands and runs them against the runner's window, working the
 * controls of the open windows by their object names. The whole script is parsed before a run
 * starts. Run then takes it line by line: Execute carries out a command, and a failure text from
 * it, from the window's message hook or from the watcher ends the run. A modal window holds up the
 * line that opened it, so a timer firing inside its event loop presses the button that an answer
 * line named beforehand. That pending answer and the failure text are the state both sides share.
 */
#include "RunnerScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <map>

#include "DocumentSelection.h"
#include "PagePicture.h"
#include "RunnerWindow.h"
#include "TextUtil.h"

namespace hostapp {

namespace {

constexpr int kWatchMs = 25;

struct Arity {
  int min, max;  // max -1: any number
};

const std::map<std::string, Arity>& Commands() {
  // A new command needs an entry here and a branch in Execute, which passes over a name it has no
  // branch for as if it had succeeded.
  static const std::map<std::string, Arity> commands = {
      {"open", {1, 1}},  {"select", {1, 1}}, {"module", {1, 1}}, {"set", {2, 2}},  {"choose", {2, -1}}, {"click", {1, 1}},
      {"answer", {1, 1}}, {"wait", {0, 0}},   {"save", {1, 1}},   {"png", {1, 1}}, {"quit", {0, 0}},
  };
  return commands;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of a line; a word in double quotes may hold blanks. False on a quote left open.
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
  // A quote opens a quoted word only where a word begins, and there is no escape for a quote
  // inside one. An empty pair of quotes gives an empty word, and text right after a closing quote
  // starts the next word: "a b"c yields a b and c.
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      word = std::string(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (i < line.size() && !IsBlank(line[i])) word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::optional<int> Index(const std::string& s) {
  // Nine digits fit an int, so stoi cannot overflow. Signs are refused, which makes every result
  // zero or more.
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(s);
}

std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// An unknown word gives no value, so the caller can tell it apart from off.
std::optional<bool> Flag(const std::string& value) {
  const std::string v = plat::ToLowerAscii(value);
  if (v == "on" || v == "true" || v == "yes" || v == "1" || v == "checked") return true;
  if (v == "off" || v == "false" || v == "no" || v == "0" || v == "unchecked") return false;
  return std::nullopt;
}

// Qt marks the shortcut letter of a caption with an ampersand; without it &Save compares equal to
// Save.
QString Caption(const QString& text) { return QString(text).remove(QLatin1Char('&')).trimmed(); }

// The caption matches in any letter case, the object name only exactly. The name lets a script
// address a button whose text differs between languages or states.
bool SameCaption(const QAbstractButton& b, const std::string& answer) {
  const QString a = Q(answer);
  return Caption(b.text()).compare(a, Qt::CaseInsensitive) == 0 || b.objectName() == a;
}

// What a modal window says: its title and its texts.
std::string WindowText(const QWidget& w) {
  std::string text = w.windowTitle().toStdString();
  for (const QLabel* l : w.findChildren<QLabel*>())
    if (!l->text().isEmpty()) text += (text.empty() ? "" : " | ") + l->text().toStdString();
  return "\"" + text + "\"";
}

void CloseWindow(QWidget& w) {
  // Rejecting ends a dialog with the same result as Cancel; a window that is no dialog can only be
  // asked to close.
  if (auto* d = qobject_cast<QDialog*>(&w))
    d->reject();
  else
    w.close();
}

// The control of that name in the windows on screen, or why there is none.
QObject* FindControl(const std::string& name, std::string& error) {
  const QString q = Q(name);
  // Visibility is judged by the window, not by the control itself, so a control on a tab page that
  // is not in front still counts as shown when its window is.
  std::vector<QObject*> shown, hidden;
  auto add = [](std::vector<QObject*>& list, QObject* o) {
    // The same object can be reached through two windows, for example a menu and the window that
    // owns it, and must count once or its name would seem ambiguous.
    if (std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
  };
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto& list = top->isVisible() ? shown : hidden;
    if (top->objectName() == q) add(list, top);
    for (QWidget* w : top->findChildren<QWidget*>(q)) add(list, w);
    for (QAction* a : top->findChildren<QAction*>(q)) add(list, a);
  }
  for (QObject* o : shown) std::erase(hidden, o);  // a menu is a window of its own, inside one on screen
  // Two shown controls of one name are an error instead of a silent choice between them.
  if (shown.size() == 1) return shown.front();
  if (shown.size() > 1)
    error = std::to_string(shown.size()) + " controls on screen are named " + name;
  else if (!hidden.empty())
    error = name + " is in a window that is not shown";
  else
    error = "no control is named " + name;
  return nullptr;
}

std::string ClassOf(const QObject& o) { return o.metaObject()->className(); }

std::string Count(std::size_t n, const char* thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

// The row of a list, the item of a combo box or the page of a tab control that a word names: an
// index from 0, else the text (exactly, then in any letter case).
std::optional<int> Pick(const std::string& word, int count, const std::function<QString(int)>& text) {
  // A word of up to nine digits is an index and nothing else: with three entries, 2 picks the last
  // and 7 picks none, even if an entry's text is 7.
  if (auto i = Index(word)) return *i < count ? std::optional<int>(*i) : std::nullopt;
  // Letter case is the outer loop so that an exact match further down wins over a loose one above
  // it: among red and Red, the word Red picks index 1.
  for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
    for (int i = 0; i < count; ++i)
      if (Caption(text(i)).compare(Caption(Q(word)), cs) == 0) return i;
  return std::nullopt;
}

}  // namespace

// On an error `lines` keeps what was parsed before the bad line, so the caller must go by the
// return value.
bool ParseRunnerScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error) {
  lines.clear();
  int number = 0;
  std::size_t pos = 0;
  // The limit includes the text's size so that a last line without a newline is read too. Setting
  // pos one past the end afterwards finishes the loop; a closing newline merely yields one more
  // blank line, which is skipped.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    std::vector<std::string> words;
    if (!SplitWords(line, words)) {
      error = "line " + std::to_string(number) + ": a quote is not closed";
      return false;
    }
    // Blank and comment lines are passed over after they have been counted, so the numbers in
    // messages match the file. An empty quoted first word is not skipped: index 0 of an empty
    // string reads as a null character, and the word fails as an unknown command.
    if (words.empty() || words[0][0] == '#') continue;
    ScriptLine l{number, plat::ToLowerAscii(words[0]), {words.begin() + 1, words.end()}};
    auto it = Commands().find(l.command);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (it == Commands().end()) {
      error = where + "no command " + words[0];
      return false;
    }
    const int n = static_cast<int>(l.args.size());
    // A negative maximum switches the upper test off, so choose takes a control and one or more
    // rows, while set takes exactly two words.
    if (n < it->second.min || (it->second.max >= 0 && n > it->second.max)) {
      error = where + l.command + " takes " +
              (it->second.max == 0 ? std::string("nothing")
               : it->second.min == it->second.max ? std::to_string(it->second.min) + " word" + (it->second.min > 1 ? "s" : "")
                                                  : "at least " + std::to_string(it->second.min) + " words");
      return false;
    }
    // Execute treats any word but all as none, so other words have to be stopped here.
    if (l.command == "select" && plat::ToLowerAscii(l.args[0]) != "all" && plat::ToLowerAscii(l.args[0]) != "none") {
      error = where + "select takes all or none";
      return false;
    }
    // Execute dereferences the parsed number without testing it and relies on this check.
    if (l.command == "module" && !Index(l.args[0])) {
      error = where + "module takes a command number";
      return false;
    }
    lines.push_back(std::move(l));
  }
  return true;
}

std::size_t CountStoneObjects(const hostsim::Document& doc) {
  std::size_t n = 0;
  for (const auto& item : doc.AllItems()) {
    const std::string& s = item->name;
    // Counts names made of GM- and six hex digits in either case, such as GM-00a1F3; the length
    // test also keeps the loop below inside the string.
    if (s.size() != 9 || s.rfind("GM-", 0) != 0) continue;
    bool hex = true;
    // Without the cast, a byte above 127 could reach isxdigit as a negative value, for which its
    // behaviour is undefined.
    for (std::size_t i = 3; i < 9; ++i) hex = hex && std::isxdigit(static_cast<unsigned char>(s[i]));
    n += hex ? 1 : 0;
  }
  return n;
}

ScriptRun::ScriptRun(RunnerWindow& window, std::vector<ScriptLine> lines, QString name, QString folder)
    : window_(window), lines_(std::move(lines)), name_(std::move(name)), folder_(std::move(folder)) {
  // The timer is set up here but runs only during Run.
  watch_.setInterval(kWatchMs);
  connect(&watch_, &QTimer::timeout, this, &ScriptRun::Watch);
  // An empty function stands in until the owner sets its own, so the code can call say without
  // testing it.
  say = [](const std::string&) {};
}

ScriptRun::~ScriptRun() = default;

bool ScriptRun::Run() {
  // The runner's own questions would wait for a person: a failure is the script's, a drawing that
  // is given up is given up.
  const auto tell = window_.tell;
  // Both hooks are kept to be put back at the end, because the replacement for tell captures this
  // object and must not outlive the run.
  const auto askSave = window_.askSave;
  window_.tell = [this](const QString&, const QString& text) {
    // The first text is kept, since later messages may be mere consequences of it.
    if (failure_.empty()) failure_ = text.toStdString();
  };
  window_.askSave = [](const QString&) { return QMessageBox::Discard; };
  watch_.start();
  bool ok = true;
  for (const ScriptLine& line : lines_) {
    // Lets events left over from the previous line take effect before the next one looks for its
    // controls.
    QApplication::processEvents();
    failure_.clear();
    std::optional<std::string> failed = Execute(line);
    // A reason returned by Execute takes precedence over one recorded by the hook or the watcher
    // while the line ran.
    if (!failed && !failure_.empty()) failed = failure_;
    window_.RecordSteps();
    if (failed) {
      std::string words = line.command;
      for (const std::string& a : line.args) words += " " + a;
      error_ = name_.toStdString() + ":" + std::to_string(line.number) + ": " + words + ": " + *failed;
      ok = false;
      break;
    }
    if (quit_) break;
  }
  // An answer still waiting at the end means the expected message did not appear, which fails the
  // script and is reported under the line of the answer. This holds after quit as well, but an
  // earlier failure keeps its own text.
  if (ok && answer_) {
    error_ = name_.toStdString() + ":" + std::to_string(answerLine_) + ": answer " + *answer_ + ": no message came";
    ok = false;
  }
  // The loop above breaks instead of returning, so success, failure and quit all come through here
  // and the window gets its own hooks back.
  watch_.stop();
  window_.tell = tell;
  window_.askSave = askSave;
  return ok;
}

// Returns nothing on success, else the reason, to which Run adds the script's name, the line
// number and the words.
std::optional<std::string> ScriptRun::Execute(const ScriptLine& line) {
  const std::string& c = line.command;
  const std::vector<std::string>& a = line.args;
  auto tell = [&](const std::string& text) { say(name_.toStdString() + ":" + std::to_string(line.number) + ": " + text); };
  auto doc = window_.View().Document();
  if ((c == "select" || c == "save" || c == "png") && !doc) return "no drawing is open";

  if (c == "open") {
    QString path = Q(a[0]);
    if (QFileInfo(path).isRelative()) {
      // A relative drawing is looked for beside the script first and then in the working
      // directory. If neither has it, the second path is the one named in the error.
      const QString nextToScript = QDir(folder_).filePath(path);
      path = QFileInfo::exists(nextToScript) ? nextToScript : QDir::current().filePath(path);
    }
    path = QFileInfo(path).absoluteFilePath();
    QString why;
    if (!window_.OpenFile(path, &why)) return "cannot open " + path.toStdString() + ": " + why.toStdString();
    tell("opened " + path.toStdString() + " (" + Count(window_.View().Document()->AllItems().size(), "object") + ")");
  } else if (c == "select") {
    if (plat::ToLowerAscii(a[0]) == "all") {
      window_.SelectAll();
      tell("selected " + Count(doc->Selection().size(), "object"));
    } else {
      window_.Deselect();
      tell("selected nothing");
    }
  } else if (c == "module") {
    if (!window_.Module().Loaded())
      return window_.Module().Error().empty() ? std::string("the module library is not loaded") : window_.Module().Error();
    // If the module opens a modal window, this call does not return until that window closes; the
    // watch timer keeps firing meanwhile and deals with it.
    window_.CallModule(*Index(a[0]));
    tell("called the module with command " + a[0]);
  } else if (c == "set") {
    if (auto failed = Set(a[0], a[1])) return failed;
    tell("set " + a[0] + " to " + a[1]);
  } else if (c == "choose") {
    if (auto failed = Choose(a[0], {a.begin() + 1, a.end()})) return failed;
    std::string rows;
    for (std::size_t i = 1; i < a.size(); ++i) rows += (i > 1 ? ", " : "") + a[i];
    tell("chose " + rows + " in " + a[0]);
  } else if (c == "click") {
    if (auto failed = Click(a[0])) return failed;
    tell("clicked " + a[0]);
  } else if (c == "answer") {
    // There is room for one pending answer, so it must be used up by a message before the next
    // answer line. An answer has to stand before the line that brings up its message, as that line
    // is held up by it.
    if (answer_) return "the answer " + *answer_ + " of line " + std::to_string(answerLine_) + " is still waiting";
    answer_ = a[0];
    answerLine_ = line.number;
    // -1 means that the grace period has not begun; Watch starts it when it first sees a message
    // without a usable button of that name.
    answerWaitingSince_ = -1;
  } else if (c == "wait") {
    if (auto failed = Wait()) return failed;
  } else if (c == "save") {
    // Output paths are resolved against the working directory alone, unlike those of open, which
    // try the script's folder first.
    const QString path = QDir::current().absoluteFilePath(Q(a[0]));
    QString why;
    if (!window_.SaveFile(path, &why)) return "cannot save " + path.toStdString() + ": " + why.toStdString();
    tell("saved " + path.toStdString() + " (" + Count(CountStoneObjects(*doc), "stone") + ")");
  } else if (c == "png") {
    const QString path = QDir::current().absoluteFilePath(Q(a[0]));
    const QImage picture = RenderPage(*doc, kPicturePixelsPerPoint);
    if (picture.isNull()) return "the page is too big for a picture";
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
      return "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
    tell("drew the page to " + path.toStdString() + " (" + std::to_string(picture.width()) + " x " +
         std::to_string(picture.height()) + " pixels)");
  } else if (c == "quit") {
    // Only sets the flag; Run reads it after the line and leaves its loop, so the normal ending
    // still takes place.
    quit_ = true;
  }
  return std::nullopt;
}

std::optional<std::string> ScriptRun::Set(const std::string& name, const std::string& value) {
  std::string error;
  QObject* o = FindControl(name, error);
  if (!o) return error;
  auto* w = qobject_cast<QWidget*>(o);
  if (w && !w->isEnabled()) return name + " is disabled";
  // Setting a list-like control means choosing one entry, so both commands share the same rules
  // for indexes and texts.
  if (qobject_cast<QComboBox*>(o) || qobject_cast<QTabWidget*>(o)) return Choose(name, {value});
  if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isCheckable()) {
    const auto on = Flag(value);
    if (!on) return "a box is set on or off, not to " + value;
    // A click raises the same signals as a person's click, which setChecked would not. A box
    // already in the wanted state is left alone because a click would switch it over.
    if (b->isChecked() != *on) b->click();
    return std::nullopt;
  }
  if (auto* e = qobject_cast<QLineEdit*>(o)) {
    const auto want = Number(Q(value));
    // As a person types it and leaves the field: the field takes what it can and shows what it took.
    auto type = [e](const QString& text) {
      // setText raises neither editingFinished nor a loss of focus, so both are supplied for
      // fields that check or reformat their text at that moment. The text read back is what the
      // field made of the input.
      e->setText(text);
      emit e->editingFinished();
      QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(e, &leave);
      return e->text();
    };
    auto took = [&](const QString& shown) {
      // Numbers agree if they differ by no more than half a unit of the last decimal shown. For
      // 1.234 shown as 1.23 the limit is 0.005 and the difference 0.004, so it was taken; 1.27
      // shown as 1.2 differs by 0.07 against 0.05 and was not. If either side is no number, the
      // texts must be equal.
      const auto got = Number(shown);
      if (!want || !got) return shown == Q(value);
      const int point = static_cast<int>(shown.indexOf(QRegularExpression("[.,]")));
      const int decimals = point < 0 ? 0 : static_cast<int>(shown.size()) - point - 1;
      return std::fabs(*want - *got) <= 0.5 * std::pow(10.0, -decimals) + 1e-9;
    };
    QString shown = type(Q(value));
    // A number written with the other decimal separator than the field's is typed again with it.
    if (!took(shown) && want && Q(value).contains(QRegularExpression("[.,]"))) {
      QString other = Q(value);
      // Both separators are swapped in one pass, so 2.5 becomes 2,5 and the reverse.
      for (QChar& c : other) c = c == QLatin1Char('.') ? QLatin1Char(',') : c == QLatin1Char(',') ? QLatin1Char('.') : c;
      shown = type(other);
    }
    if (took(shown)) return std::nullopt;
    return name + " did not take " + value + ": it shows " + shown.toStdString();
  }
  if (auto* spin = qobject_cast<QSpinBox*>(o)) {
    const auto v = Index(value);
    if (!v) return name + " takes a whole number";
    // A spin box pulls a value into its range, so reading it back shows whether the number was
    // accepted: 12 in a box that ends at 10 leaves 10 and fails.
    spin->setValue(*v);
    return spin->value() == *v ? std::nullopt : std::optional<std::string>(name + " did not take " + value);
  }
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(o)) {
    const auto v = Number(Q(value));
    if (!v) return name + " takes a number";
    spin->setValue(*v);
    return std::nullopt;
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(o)) {
    const auto v = Index(value);
    if (!v) return name + " takes a whole number";
    slider->setValue(*v);
    return std::nullopt;
  }
  return name + " (" + ClassOf(*o) + ") cannot be set";
}

std::optional<std::string> ScriptRun::Choose(const std::string& name, const std::vector<std::string>& rows) {
  std::string error;
  QObject* o = FindControl(name, error);
  if (!o) return error;
  auto* w = qobject_cast<QWidget*>(o);
  if (w && !w->isEnabled()) return name + " is disabled";
  auto one = [&]() -> std::optional<std::string> {
    if (rows.size() != 1) return name + " takes one choice";
    return std::nullopt;
  };
  if (auto* combo = qobject_cast<QComboBox*>(o)) {
    if (auto failed = one()) return failed;
    const auto i = Pick(rows[0], combo->count(), [combo](int k) { return combo->itemText(k); });
    if (!i) return name + " has no item " + rows[0] + " (it has " + std::to_string(combo->count()) + ")";
    combo->setCurrentIndex(*i);
    return std::nullopt;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    if (auto failed = one()) return failed;
    auto i = Pick(rows[0], tabs->count(), [tabs](int k) { return tabs->tabText(k); });
    // If no caption fits, the page's object name is tried, exactly as written. The loop does not
    // run when a caption has already matched.
    for (int k = 0; !i && k < tabs->count(); ++k)
      if (tabs->widget(k)->objectName() == Q(rows[0])) i = k;
    if (!i) return name + " has no page " + rows[0];
    // Refuses a page that a person could not reach either.
    if (!tabs->isTabVisible(*i) || !tabs->isTabEnabled(*i)) return "the page " + rows[0] + " of " + name + " is not shown";
    tabs->setCurrentIndex(*i);
    return std::nullopt;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(o)) {
    QAbstractItemModel* model = view->model();
    if (!model || !view->selectionModel()) return name + " has no rows";
    const int count = model->rowCount(view->rootIndex());
    std::vector<int> picked;
    // All rows are looked up before the selection is touched, so one unknown row leaves the old
    // selection in place.
    for (const std::string& r : rows) {
      const auto i = Pick(r, count, [&](int k) { return model->index(k, 0, view->rootIndex()).data().toString(); });
      if (!i) return name + " has no row " + r + " (it has " + std::to_string(count) + ")";
      picked.push_back(*i);
    }
    QItemSelectionModel* selection = view->selectionModel();
    for (std::size_t k = 0; k < picked.size(); ++k) {
      const QModelIndex index = model->index(picked[k], 0, view->rootIndex());
      // The first row replaces the old selection and the others add to it; the Rows flag widens a
      // cell to its whole row.
      selection->select(index, (k == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                   QItemSelectionModel::Rows);
      // NoUpdate moves the current row without disturbing the selection just made.
      if (k == 0) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // front() needs at least one row: the parser demands one for choose, and Set passes exactly
    // one.
    view->scrollTo(model->index(picked.front(), 0, view->rootIndex()));
    return std::nullopt;
  }
  return name + " (" + ClassOf(*o) + ") has nothing to choose";
}

std::optional<std::string> ScriptRun::Click(const std::string& name) {
  std::string error;
  QObject* o = FindControl(name, error);
  if (!o) return error;
  if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    if (!b->isEnabled()) return name + " is disabled";
    // The handlers may open a modal window, which holds this line until it closes, or delete the
    // button, so the button is not used after the click.
    b->click();
    return std::nullopt;
  }
  // Menu entries and the like are actions and not widgets, which is why FindControl gathers them
  // separately.
  if (auto* action = qobject_cast<QAction*>(o)) {
    if (!action->isEnabled()) return name + " is disabled";
    action->trigger();
    return std::nullopt;
  }
  return name + " (" + ClassOf(*o) + ") is no button";
}

std::optional<std::string> ScriptRun::Wait() {
  QElapsedTimer clock;
  clock.start();
  // Work counts as finished after three rounds in a row without a modal window; a modal window in
  // between starts the count again. The watch timer fires inside these rounds, so messages are
  // still answered while the script waits.
  for (int quiet = 0; quiet < 3;) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    quiet = QApplication::activeModalWidget() ? 0 : quiet + 1;
    // The product is formed in 64 bits so that a long limit in seconds does not overflow as
    // milliseconds.
    if (clock.elapsed() > qint64{waitSeconds} * 1000)
      return "the module's work did not end within " + std::to_string(waitSeconds) + " s";
  }
  return std::nullopt;
}

void ScriptRun::Watch() {
  // Once the answered window is no longer the active modal one it is forgotten, so the next
  // message needs an answer of its own.
  if (answered_ && answered_ != QApplication::activeModalWidget()) answered_ = nullptr;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || modal->findChild<QProgressBar*>()) return;  // progress forms close themselves
  // With no answer pending, the message is recorded as the failure and its window closed;
  // otherwise the line that opened it would wait forever.
  if (!answer_ && !answered_) {
    if (failure_.empty()) failure_ = "a message came that no answer was given for: " + WindowText(*modal);
    CloseWindow(*modal);
    return;
  }
  if (!answer_) {  // answered, and the window refused to close so far: press again
    // The button is found again by its object name, as no pointer to it is kept between ticks.
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
      if (b->objectName() == answeredButton_ && b->isEnabled()) b->click();
    return;
  }
  QStringList captions;
  for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
    if (!b->isVisible()) continue;
    captions << Caption(b->text());
    // A disabled button is listed among the captions but not pressed, so the grace period gives it
    // time to become enabled.
    if (!SameCaption(*b, *answer_) || !b->isEnabled()) continue;
    say(name_.toStdString() + ":" + std::to_string(answerLine_) + ": answered " + *answer_ + " to " + WindowText(*modal));
    // The state is changed before the click because the click may open another modal window, in
    // whose event loop this method runs again; an answer still set would then be used a second
    // time.
    answer_.reset();
    answerWaitingSince_ = -1;
    answered_ = modal;
    answeredButton_ = b->objectName();
    b->click();
    return;
  }
  // The button may appear or become enabled a little later, so the message is tried again on later
  // ticks until the grace period is over.
  if (answerWaitingSince_ < 0) answerWaitingSince_ = QDateTime::currentMSecsSinceEpoch();
  if (QDateTime::currentMSecsSinceEpoch() - answerWaitingSince_ < answerGraceMs) return;
  if (failure_.empty())
    failure_ = "the message has no button " + *answer_ + " (it has " + captions.join(", ").toStdString() +
               "): " + WindowText(*modal);
  // The answer is given up with its message, so it cannot be applied to a later one.
  answer_.reset();
  CloseWindow(*modal);
}

}  // namespace hostapp
