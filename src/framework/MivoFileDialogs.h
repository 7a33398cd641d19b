#pragma once
// The open and save dialogs of the module's windows.
//
// They are the toolkit's own (not the desktop's) file dialogs, shown through ShowModal, so tests answer
// them like every other window (DialogResponder::AnswerFile). Filters are written as the windows were
// designed: "Description|*.ext" pairs joined by '|' ("CSV|*.csv", "Glimra catalog|*.gmc").

#include <optional>
#include <string>

struct TFileDialogOptions {
  std::string Title;
  std::string Filter;         // designed form: "Name|*.a;*.b|Other|*.c"
  std::string InitialFolder;  // a module path (c:\Mivo) or a native one; empty: the current folder
  std::string FileName;       // proposed name (save dialogs)
};

// The chosen file as a native path, or nothing when the user cancelled.
std::optional<std::string> DlgOpenFile(const TFileDialogOptions& Options);
std::optional<std::string> DlgSaveFile(const TFileDialogOptions& Options);

// The toolkit's filter list for a designed filter: "CSV|*.csv" gives "CSV (*.csv)".
std::string QtFileFilter(const std::string& DesignedFilter);
