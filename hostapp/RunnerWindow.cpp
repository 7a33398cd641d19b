/*
 * Builds the menus and tool bar and turns their actions into work on the document the view shows.
 * Opening, closing, editing and module calls change the document first and refresh the view
 * afterwards, and updateActions then derives the title, labels and enabled states from the result.
 * Two records run beside the documents: saved_ keeps the SVG text of each as last opened or saved
 * and decides whether closing has to ask, while history_ keeps the undo steps. Module work that
 * goes on after CallModule returns is picked up by WhenIdle, which compares the host's revision
 * with recordedRevision_ just before the event loop blocks.
 */
#include "RunnerWindow.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include "Automation.h"
#include "DocumentSelection.h"
#include "InstallRootSetup.h"
#include "Paths.h"
#include "Svg.h"

namespace hostapp {

using namespace hostsim;

namespace {

QString DocumentName(const Document& doc) {
  return doc.fullName.empty() ? QStringLiteral("Untitled") : QFileInfo(QString::fromStdString(doc.fullName)).fileName();
}

bool IsAIText(const QString& path) { return path.endsWith(".ai", Qt::CaseInsensitive); }

// The file behind a document's name (a native path or a module path), resolved; empty when it is gone.
QString CanonicalFile(const std::string& name) {
  // canonicalFilePath gives an empty string for a file that does not exist, so a caller has to
  // test for empty before comparing two results; otherwise two vanished files would count as the
  // same one.
  return name.empty() ? QString() : QFileInfo(QString::fromStdString(plat::MapPath(name))).canonicalFilePath();
}

// Both paths must be canonical already. The added slash keeps /a/samples2/x.svg out of /a/samples,
// and the test for an empty folder matters because the slash alone would match every absolute
// path.
bool InsideFolder(const QString& file, const QString& folder) {
  return !folder.isEmpty() && (file == folder || file.startsWith(folder + QLatin1Char('/')));
}

}  // namespace

// app_ is declared before view_ and so is initialised first; the view gets the member, as the
// parameter has been moved from by then.
RunnerWindow::RunnerWindow(std::shared_ptr<Application> app, QWidget* parent)
    : QMainWindow(parent), app_(std::move(app)), view_(new DocumentView(app_, this)) {
  setObjectName("RunnerWindow");
  setCentralWidget(view_);
  // These four defaults block in a modal dialog. A scripted run puts its own functions in place of
  // tell and askSave so that it does not wait for a person.
  askSave = [this](const QString& text) {
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Save);
  };
  tell = [this](const QString& title, const QString& text) { QMessageBox::warning(this, title, text); };
  chooseOpenPath = [this] {
    return QFileDialog::getOpenFileName(this, tr("Open"), QString(), tr("Drawings (*.svg *.ai);;SVG (*.svg);;AI text (*.ai)"));
  };
  chooseSavePath = [this](const QString& start) {
    return QFileDialog::getSaveFileName(this, tr("Save As"), start, tr("SVG (*.svg);;AI text (*.ai)"));
  };

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, &RunnerWindow::openDocument);
  closeAction_ = file->addAction(tr("&Close"), QKeySequence::Close, this, &RunnerWindow::CloseDocument);
  saveAsAction_ = file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, &RunnerWindow::saveDocumentAs);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  undoAction_ = edit->addAction(tr("&Undo"), QKeySequence::Undo, this, &RunnerWindow::Undo);
  redoAction_ = edit->addAction(tr("&Redo"), QKeySequence::Redo, this, &RunnerWindow::Redo);
  edit->addSeparator();
  deleteAction_ = edit->addAction(tr("&Delete"), this, &RunnerWindow::DeleteSelection);
  deleteAction_->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
  edit->addSeparator();
  selectAllAction_ = edit->addAction(tr("Select &All"), QKeySequence::SelectAll, this, &RunnerWindow::SelectAll);
  deselectAction_ = edit->addAction(tr("D&eselect"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this,
                                    &RunnerWindow::Deselect);
  // Every binding the platform has for them (Ctrl+W besides Ctrl+F4, Ctrl+Shift+Z besides Ctrl+Y).
  for (auto [action, key] : {std::pair{closeAction_, QKeySequence::Close}, std::pair{undoAction_, QKeySequence::Undo},
                             std::pair{redoAction_, QKeySequence::Redo}})
    action->setShortcuts(key);

  QMenu* tools = menuBar()->addMenu(tr("&Select"));
  // An action group is exclusive by default, so checking one tool unchecks the other.
  auto* group = new QActionGroup(this);
  itemToolAction_ = tools->addAction(tr("&Selection tool"), QKeySequence(Qt::Key_V),
                                     [this] { view_->SetTool(SelectTool::Items); });
  anchorToolAction_ = tools->addAction(tr("&Direct selection tool (anchors)"), QKeySequence(Qt::Key_A),
                                       [this] { view_->SetTool(SelectTool::Anchors); });
  for (QAction* a : {itemToolAction_, anchorToolAction_}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  // setChecked emits toggled but not triggered, so this marks the button without calling SetTool.
  itemToolAction_->setChecked(true);
  tools->addSeparator();
  tools->addAction(tr("&Fit page"), QKeySequence(Qt::CTRL | Qt::Key_0), view_, &DocumentView::FitPage);

  QMenu* module = menuBar()->addMenu(tr("&Module"));
  mainWindowAction_ = module->addAction(tr("&Glimra..."), QKeySequence(Qt::Key_F9), [this] { CallModule(kCommandMainWindow); });
  aboutAction_ = module->addAction(tr("&About Glimra..."), [this] { CallModule(kCommandAboutBox); });

  windowMenu_ = menuBar()->addMenu(tr("&Window"));
  // The list of documents is rebuilt each time the menu is about to open, so opening or closing a
  // document needs no update here.
  connect(windowMenu_, &QMenu::aboutToShow, this, &RunnerWindow::fillWindowMenu);

  QToolBar* bar = addToolBar(tr("Tools"));
  bar->setObjectName("Tools");
  bar->addAction(itemToolAction_);
  bar->addAction(anchorToolAction_);
  bar->addSeparator();
  bar->addAction(mainWindowAction_);

  selectionLabel_ = new QLabel(this);
  moduleLabel_ = new QLabel(this);
  statusBar()->addPermanentWidget(selectionLabel_);
  statusBar()->addPermanentWidget(moduleLabel_);

  // Connected only now because updateActions uses all the actions and both labels, and those
  // pointers hold no valid value until the lines above have run.
  connect(view_, &DocumentView::SelectionChanged, this, &RunnerWindow::updateActions);
  // A document that did not come through OpenFile, such as a new empty one, gets its saved state
  // when it is first shown. One that has an entry keeps it; overwriting it on a switch would make
  // unsaved changes look saved.
  connect(view_, &DocumentView::DocumentSwitched, this, [this] {
    if (auto doc = view_->Document(); doc && !saved_.count(doc->Identity())) RememberSaved(*doc);
    updateActions();
  });
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &RunnerWindow::WhenIdle);
  view_->Refresh();
  updateActions();
  resize(1000, 760);
}

// Runs in the destructor's body, while the members and child widgets still exist for anything the
// module does as it is unloaded.
RunnerWindow::~RunnerWindow() { module_.Unload(this); }

bool RunnerWindow::LoadModule(const std::string& path) {
  const bool ok = module_.Load(path);
  updateActions();
  return ok;
}

// Canonical paths are compared, so a relative name or a link also finds the drawing that is open
// already. That one is shown as it stands, with its unsaved changes, and the file is not read
// again.
bool RunnerWindow::OpenFile(const QString& path, QString* error) {
  const QString file = CanonicalFile(path.toStdString());
  for (const auto& doc : app_->Documents())
    if (!file.isEmpty() && CanonicalFile(doc->fullName) == file) {
      Show(*doc);
      return true;
    }
  std::string reason;
  auto doc = app_->TryOpenDocument(path.toStdString(), reason);
  if (!doc) {
    if (error) *error = QString::fromStdString(reason);
    return false;
  }
  // The saved state is stored before the refresh, so the DocumentSwitched handler finds an entry
  // and does not write the SVG a second time.
  RememberSaved(*doc);
  view_->Refresh();
  RecordSteps();
  updateActions();
  return true;
}

// Also returns false when there is no document. The history and the saved text are dropped before
// Close, while the identity they are filed under belongs to an open document; the local pointer
// keeps the object usable until the end.
bool RunnerWindow::CloseDocument() {
  auto doc = view_->Document();
  if (!doc || !SaveOrDiscard(*doc)) return false;
  history_.Forget(*doc);
  saved_.erase(doc->Identity());
  doc->Close();
  view_->Refresh();
  updateActions();
  return true;
}

void RunnerWindow::Show(const Document& doc) {
  app_->Activate(doc);
  view_->Refresh();
  updateActions();
}

bool RunnerWindow::SaveFile(const QString& path, QString* error) {
  auto doc = view_->Document();
  if (!doc) {
    if (error) *error = tr("There is no document to save.");
    return false;
  }
  try {
    if (IsAIText(path))
      doc->SaveAs(path.toStdString(), 17);
    else
      SaveSvg(*doc, path.toStdString());
  } catch (const std::exception& e) {
    if (error) *error = QString::fromStdString(e.what());
    return false;
  }
  // Reached only after the file was written, so a failed save leaves the document counted as
  // changed. The text kept is SVG even when the file was AI text, since Changed compares SVG with
  // SVG.
  RememberSaved(*doc);
  updateActions();
  return true;
}

void RunnerWindow::CallModule(int32_t command) {
  if (!module_.Loaded()) {
    tell(tr("Module"), module_.Error().empty() ? tr("The module library is not loaded.")
                                               : QString::fromStdString(module_.Error()));
    return;
  }
  // Exceptions stop here and are told to the user. The refresh and the step below run after a
  // failure too, because the module may have altered the drawing before it threw, and that part
  // must be visible and undoable.
  try {
    module_.Call(command, 0);
  } catch (const std::exception& e) {
    tell(tr("Module"), tr("The module failed: %1").arg(QString::fromStdString(e.what())));
  } catch (...) {
    tell(tr("Module"), tr("The module failed with an unknown error."));
  }
  view_->Refresh();
  RecordSteps();
}

// Passes all open documents, not just the active one, since the revision belongs to the host as a
// whole and a command may have changed another drawing.
void RunnerWindow::RecordSteps() {
  recordedRevision_ = app_->GetHost()->Revision();
  history_.Record(app_->Documents());
  updateActions();
}

// The loop level is 1 in the application's own event loop and 2 once a dialog or a module form
// runs a loop inside it. Recording at that point would split one command into several undo steps.
void RunnerWindow::WhenIdle() {
  // Only between commands: a modal form, a menu or a nested loop means one is still running.
  if (app_->GetHost()->Revision() == recordedRevision_ || QApplication::activeModalWidget() ||
      QApplication::activePopupWidget() || QThread::currentThread()->loopLevel() > 1)
    return;
  RecordSteps();
}

bool RunnerWindow::Undo() { return Step(&DocumentHistory::Undo); }

bool RunnerWindow::Redo() { return Step(&DocumentHistory::Redo); }

// Undo and Redo differ only in the history method passed in. False means there is no document or
// no step in that direction.
bool RunnerWindow::Step(bool (DocumentHistory::*step)(Document&)) {
  RecordSteps();  // a change not yet made a step is the one to undo
  auto doc = view_->Document();
  if (!doc || !(history_.*step)(*doc)) return false;
  // Restoring a state may itself move the revision, say from 7 to 8. Storing 8 keeps WhenIdle from
  // recording the restored drawing as a new change.
  recordedRevision_ = app_->GetHost()->Revision();
  view_->Refresh();
  updateActions();
  return true;
}

std::size_t RunnerWindow::DeleteSelection() {
  auto doc = view_->Document();
  if (!doc) return 0;
  // Changes still pending become a step of their own, so one undo brings back just the deleted
  // objects. The selection is handed to the history before the deletion, while its objects still
  // exist.
  RecordSteps();
  history_.TakeSelection(*doc);
  // The namespace is needed: the bare name would find this member function instead of the free
  // one.
  const std::size_t deleted = hostapp::DeleteSelection(*doc);
  if (deleted > 0) {
    app_->GetHost()->NoteChange();
    view_->Refresh();
    RecordSteps();
  }
  return deleted;
}

void RunnerWindow::SelectAll() {
  if (auto doc = view_->Document()) hostapp::SelectAll(*doc);
  view_->update();
  updateActions();
}

void RunnerWindow::Deselect() {
  if (auto doc = view_->Document()) ClearSelection(*doc);
  view_->update();
  updateActions();
}

void RunnerWindow::RememberSaved(const Document& doc) { saved_[doc.Identity()] = WriteSvg(doc); }

// Compares the whole SVG text, so an edit that was undone counts as unchanged again when the text
// is the same. A document without an entry in saved_ counts as unchanged.
bool RunnerWindow::Changed(const Document& doc) const {
  auto it = saved_.find(doc.Identity());
  return it != saved_.end() && WriteSvg(doc) != it->second;
}

QStringList RunnerWindow::ModifiedDocuments() const {
  QStringList out;
  for (const auto& doc : app_->Documents())
    if (Changed(*doc)) out << DocumentName(*doc);
  return out;
}

QString RunnerWindow::SaveAsStartPath(const Document& doc) const {
  QString name = doc.fullName.empty() ? QStringLiteral("Untitled.svg")
                                      : QFileInfo(QString::fromStdString(plat::MapPath(doc.fullName))).fileName();
  // Save As proposes SVG even for AI text: the last three characters go, so logo.ai becomes
  // logo.svg, and /work/logo.ai starts at /work/logo.svg.
  if (IsAIText(name)) name = name.left(name.size() - 3) + QStringLiteral(".svg");
  const QString file = CanonicalFile(doc.fullName);
  // Resolved like the document's own path, because InsideFolder compares plain text and a link in
  // either path would hide the match. A document whose file is gone starts in the home folder as
  // well.
  const QString samples = QFileInfo(QString::fromStdString(SamplesFolder())).canonicalFilePath();
  const QString folder =
      file.isEmpty() || InsideFolder(file, samples) ? QDir::homePath() : QFileInfo(file).absolutePath();
  return QDir(folder).filePath(name);
}

QString RunnerWindow::SelectionText() const {
  auto doc = view_->Document();
  if (!doc) return tr("No document");
  // Objects and anchors are counted separately, giving for example "2 selected, 5 anchors".
  const std::size_t items = doc->Selection().size(), anchors = SelectedAnchorCount(*doc);
  QString text = items == 0 ? tr("Nothing selected") : tr("%n selected", nullptr, static_cast<int>(items));
  if (anchors > 0) text += tr(", %n anchors", nullptr, static_cast<int>(anchors));
  return text;
}

// Works everything out anew from the current state, so it can be called at any time once the
// constructor has made the widgets. Each test of the document comes first in its condition because
// there may be none.
void RunnerWindow::updateActions() {
  auto doc = view_->Document();
  setWindowTitle(tr("Glimra runner - %1").arg(doc ? DocumentName(*doc) : tr("no document")));
  saveAsAction_->setEnabled(doc != nullptr);
  closeAction_->setEnabled(doc != nullptr);
  const bool selected = doc && !doc->Selection().empty();
  undoAction_->setEnabled(doc && history_.CanUndo(*doc));
  redoAction_->setEnabled(doc && history_.CanRedo(*doc));
  deleteAction_->setEnabled(selected);
  deselectAction_->setEnabled(selected);
  selectAllAction_->setEnabled(doc != nullptr);
  selectionLabel_->setText(SelectionText());
  const bool loaded = module_.Loaded();
  for (QAction* a : {mainWindowAction_, aboutAction_}) {
    a->setEnabled(loaded);
    a->setToolTip(loaded ? QString() : QString::fromStdString(module_.Error()));
  }
  moduleLabel_->setText(loaded ? tr("Module: %1").arg(QFileInfo(QString::fromStdString(module_.Path())).fileName())
                               : tr("Module not loaded"));
  moduleLabel_->setToolTip(QString::fromStdString(loaded ? module_.Path() : module_.Error()));
}

void RunnerWindow::fillWindowMenu() {
  windowMenu_->clear();
  auto active = view_->Document();
  for (const auto& doc : app_->Documents()) {
    QAction* a = windowMenu_->addAction(DocumentName(*doc));
    a->setCheckable(true);
    a->setChecked(doc == active);
    // The menu entry outlives the moment it was made, so it holds a weak pointer: it does not keep
    // a closed document alive, and choosing it then only refreshes the view.
    std::weak_ptr<Document> weak = doc;
    connect(a, &QAction::triggered, this, [this, weak] {
      if (auto d = weak.lock()) app_->Activate(*d);
      view_->Refresh();
    });
  }
}

void RunnerWindow::openDocument() {
  const QString path = chooseOpenPath();
  if (path.isEmpty()) return;
  QString error;
  if (!OpenFile(path, &error)) tell(tr("Open"), tr("Cannot open %1:\n%2").arg(path, error));
}

bool RunnerWindow::SaveWithDialog(Document& doc) {
  // SaveFile writes the active document and takes no other, so this one must be made active first.
  Show(doc);
  QString path = chooseSavePath(SaveAsStartPath(doc));
  if (path.isEmpty()) return false;
  // A bare name gets the SVG ending, so plan becomes plan.svg, while plan.ai stays and is written
  // as AI text.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".svg");
  QString error;
  if (SaveFile(path, &error)) return true;
  tell(tr("Save As"), tr("Cannot save %1:\n%2").arg(path, error));
  return false;
}

void RunnerWindow::saveDocumentAs() {
  if (auto doc = view_->Document()) SaveWithDialog(*doc);
}

bool RunnerWindow::SaveOrDiscard(Document& doc) {
  if (!Changed(doc)) return true;
  Show(doc);  // the question is about the drawing in front of the user
  const auto answer = askSave(tr("Save the changes to %1?").arg(DocumentName(doc)));
  // Choosing Save counts only when the file was really written; a cancelled file dialog or a
  // failed write returns false, and the document stays open.
  return answer == QMessageBox::Discard || (answer == QMessageBox::Save && SaveWithDialog(doc));
}

// Walks a copy of the list, because the questions run event loops in which the application's own
// list could change. One refusal stops the closing before the module is unloaded, so work can go
// on; documents answered with Discard are still open then.
void RunnerWindow::closeEvent(QCloseEvent* event) {
  for (const auto& doc : std::vector<std::shared_ptr<Document>>(app_->Documents()))
    if (!SaveOrDiscard(*doc)) {
      event->ignore();
      return;
    }
  module_.Unload(this);  // the module's windows close first and save their settings
  event->accept();
}

}  // namespace hostapp
