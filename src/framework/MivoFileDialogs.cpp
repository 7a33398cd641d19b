/*
 * Shows the toolkit's file dialog for opening or saving and turns the designed filter text into
 * the toolkit's form. Both public functions go through Run, which sets up the dialog, shows it
 * through the shared ShowModal and returns the first selected file.
 */
#include "MivoFileDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "MivoForm.h"
#include "Paths.h"

namespace {

std::optional<std::string> Run(const TFileDialogOptions& options, bool save) {
  QFileDialog dialog(nullptr, QString::fromStdString(options.Title));
  // The toolkit's own dialog consists of ordinary widgets, which a modal hook can find and fill
  // in.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (!options.InitialFolder.empty()) dialog.setDirectory(QString::fromStdString(plat::MapPath(options.InitialFolder)));
  const std::string filter = QtFileFilter(options.Filter);
  if (!filter.empty()) dialog.setNameFilters(QString::fromStdString(filter).split(";;"));
  if (!options.FileName.empty()) dialog.selectFile(QString::fromStdString(options.FileName));
  if (ShowModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return files.front().toStdString();
}

}  // namespace

std::optional<std::string> DlgOpenFile(const TFileDialogOptions& Options) { return Run(Options, false); }
std::optional<std::string> DlgSaveFile(const TFileDialogOptions& Options) { return Run(Options, true); }

std::string QtFileFilter(const std::string& DesignedFilter) {
  const QStringList parts = QString::fromStdString(DesignedFilter).split('|');
  QStringList filters;
  // "CSV|*.csv;*.txt|All" gives "CSV (*.csv *.txt)": a last description without a pattern is
  // dropped, and an empty filter gives an empty result.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(";;").toStdString();
}
