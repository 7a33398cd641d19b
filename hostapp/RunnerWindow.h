#pragma once
// The runner's window: the stand-in of the drawing application around the module. It shows the
// active document, opens and saves drawings (SVG, or the AI text the host also reads), and has the
// menu items through which the host-side plug-in calls the module: its main window and its about box.

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <map>
#include <memory>

#include "Application.h"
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
  // Opens a drawing as the active document; on failure `error` says why and nothing changes.
  bool OpenFile(const QString& path, QString* error);
  // Saves the active document: AI text for a name ending in .ai, SVG otherwise.
  bool SaveFile(const QString& path, QString* error);
  // Calls the module's export; a missing module or a failure is told in a message box.
  void CallModule(int32_t command);

  // The names of the open documents that changed since they were opened or saved.
  QStringList ModifiedDocuments() const;
  QString SelectionText() const;

  // How the window asks whether to save a changed document (Save, Discard or Cancel) and how it
  // tells a failure. Tests answer them.
  std::function<QMessageBox::StandardButton(const QString& text)> askSave;
  std::function<void(const QString& title, const QString& text)> tell;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void openDocument();
  void saveDocumentAs();
  bool SaveWithDialog(hostsim::Document& doc);
  void updateActions();
  void fillWindowMenu();
  void RememberSaved(const hostsim::Document& doc);

  std::shared_ptr<hostsim::Application> app_;
  DocumentView* view_;
  ModuleLibrary module_;
  QAction *mainWindowAction_, *aboutAction_, *saveAsAction_, *itemToolAction_, *anchorToolAction_;
  QMenu* windowMenu_;
  QLabel *selectionLabel_, *moduleLabel_;
  // What each document looked like when it was opened or saved, to tell whether it changed.
  std::map<const hostsim::Document*, std::string> saved_;
};

}  // namespace hostapp
