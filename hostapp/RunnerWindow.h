#pragma once
// The runner's window: the stand-in of the drawing application around the module. It shows the
// active document, opens, closes and saves drawings (SVG, or the AI text the host also reads), edits
// them as a drawing program does (undo and redo in whole steps, delete, select all, deselect), and
// has the menu items through which the host-side plug-in calls the module: its main window and its
// about box.

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <map>
#include <memory>

#include "Application.h"
#include "DocumentHistory.h"
#include "DocumentView.h"
#include "ModuleLibrary.h"

class QAction;
class QLabel;
class QMenu;

namespace hostapp {

class RunnerWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit RunnerWindow(std::shared_ptr<hostsim::Application> app, QWidget* parent = nullptr);
  ~RunnerWindow() override;

  DocumentView& View() { return *view_; }
  ModuleLibrary& Module() { return module_; }

  // Loads the module library; on failure the module's menu items are disabled and say why.
  bool LoadModule(const std::string& path);
  // Opens a drawing as the active document; a file that is open already is shown instead. On
  // failure `error` says why and nothing changes.
  bool OpenFile(const QString& path, QString* error);
  // Saves the active document: AI text for a name ending in .ai, SVG otherwise.
  bool SaveFile(const QString& path, QString* error);
  // Closes the active document, asking first when it changed; false when the user kept it.
  bool CloseDocument();
  // Calls the module's export; a missing module or a failure is told in a message box.
  void CallModule(int32_t command);

  // Editing the active document.
  bool Undo();
  bool Redo();
  std::size_t DeleteSelection();
  void SelectAll();
  void Deselect();
  // Makes a step of every change since the last one (the module's commands end in the event loop,
  // where this runs by itself; the runner's own edits call it at once).
  void RecordSteps();

  // The names of the open documents that changed since they were opened or saved.
  QStringList ModifiedDocuments() const;
  QString SelectionText() const;
  // Where Save As starts: the document's own file, or the user's home for a new document and for
  // one of the samples, never the samples' folder.
  QString SaveAsStartPath(const hostsim::Document& doc) const;

  // How the window asks whether to save a changed document (Save, Discard or Cancel), tells a
  // failure, and asks for a file to open or to save as (empty: cancelled). Tests answer them.
  std::function<QMessageBox::StandardButton(const QString& text)> askSave;
  std::function<void(const QString& title, const QString& text)> tell;
  std::function<QString()> chooseOpenPath;
  std::function<QString(const QString& startPath)> chooseSavePath;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void openDocument();
  void saveDocumentAs();
  bool SaveWithDialog(hostsim::Document& doc);
  // Shows the document and, when it changed, asks whether to save it; false when the user cancels.
  bool SaveOrDiscard(hostsim::Document& doc);
  void Show(const hostsim::Document& doc);
  void updateActions();
  void fillWindowMenu();
  void RememberSaved(const hostsim::Document& doc);
  // Whether the document differs from what it was when it was opened or saved.
  bool Changed(const hostsim::Document& doc) const;
  void WhenIdle();
  bool Step(bool (DocumentHistory::*step)(hostsim::Document&));

  std::shared_ptr<hostsim::Application> app_;
  DocumentView* view_;
  ModuleLibrary module_;
  DocumentHistory history_;
  uint64_t recordedRevision_ = 0;
  QAction *mainWindowAction_, *aboutAction_, *saveAsAction_, *closeAction_, *itemToolAction_, *anchorToolAction_;
  QAction *undoAction_, *redoAction_, *deleteAction_, *selectAllAction_, *deselectAction_;
  QMenu* windowMenu_;
  QLabel *selectionLabel_, *moduleLabel_;
  // What each document (by identity) looked like when it was opened or saved, to tell whether it
  // changed.
  std::map<uint64_t, std::string> saved_;
};

}  // namespace hostapp
