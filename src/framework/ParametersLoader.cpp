/*
 * Moves control values between a window and one INI section. LoadSaveParameters prepares the
 * folder, runs the recursive walk SaveLoadControls and, on a save, writes the file once at the
 * end. The walk picks a helper by the control's designed class name, and that helper handles both
 * directions. On a load, the control's present value is the default for a missing key.
 */
#include "ParametersLoader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <stdexcept>

#include "DesignedControls.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "MivoNumericEdit.h"
#include "Paths.h"

namespace {

void LoadSaveEdit(QLineEdit& edit, plat::IniFile& ini, const std::string& section, const std::string& key,
                  bool load) {
  if (load) edit.setText(QString::fromStdString(ini.ReadString(section, key, edit.text().toStdString())));
  else ini.WriteString(section, key, edit.text().toStdString());
}

// A value that is empty or does not convert under the locale's separator reads as missing.
void LoadSaveNumber(TMivoNumericEdit& edit, plat::IniFile& ini, const std::string& section,
                    const std::string& key, bool load) {
  if (load) {
    double value = edit.Value();
    if (std::optional<std::string> text = ini.Find(section, key); text && !text->empty())
      value = plat::TextToFloat(*text).value_or(value);
    // SetValue runs even when nothing usable was found, with the value the field already holds.
    edit.SetValue(value);
  } else {
    ini.WriteString(section, key, plat::FloatToStr(edit.Value()));
  }
}

void LoadSaveCheck(QAbstractButton& button, plat::IniFile& ini, const std::string& section,
                   const std::string& key, bool load) {
  if (load) button.setChecked(ini.ReadBool(section, key, button.isChecked()));
  else ini.WriteBool(section, key, button.isChecked());
}

// An index outside the list cannot be applied and selects the first item.
void LoadSaveList(QComboBox& list, plat::IniFile& ini, const std::string& section, const std::string& key,
                  bool load) {
  if (!load) {
    ini.WriteInteger(section, key, list.currentIndex());
    return;
  }
  int index = ini.ReadInteger(section, key, list.currentIndex());
  // With 3 items, -1 (nothing selected) to 2 pass and 3 becomes 0.
  if (index < -1 || index >= list.count()) index = 0;
  list.setCurrentIndex(index);
}

template <class W>
W* As(QWidget* w) {
  return qobject_cast<W*>(w);
}

}  // namespace

void SaveLoadControls(QWidget* Container, plat::IniFile& Ini, const std::string& Section, bool Load,
                      bool WithLists) {
  // Nested levels share one section, so two controls of the same name in different panels use the
  // same key.
  if (IsValueContainer(Container))
    for (QWidget* child : ChildControls(Container)) SaveLoadControls(child, Ini, Section, Load, WithLists);

  std::string cls = ClassNameOf(Container);
  std::string key = ComponentName(Container);
  // The name is tested before the cast because a TMivoNumericEdit is a QLineEdit too and would
  // otherwise be stored as plain text. A control whose widget type does not fit its class name is
  // skipped.
  if (cls == "TEdit") {
    if (auto* edit = As<QLineEdit>(Container)) LoadSaveEdit(*edit, Ini, Section, key, Load);
  } else if (cls == "TMivoNumericEdit") {
    if (auto* edit = As<TMivoNumericEdit>(Container)) LoadSaveNumber(*edit, Ini, Section, key, Load);
  } else if (cls == "TCheckBox" || cls == "TRadioButton") {
    if (auto* button = As<QAbstractButton>(Container)) LoadSaveCheck(*button, Ini, Section, key, Load);
  } else if (WithLists && (cls == "TComboBox" || cls == "TComboBoxEx" || cls == "TColorBox")) {
    if (auto* list = As<QComboBox>(Container)) LoadSaveList(*list, Ini, Section, key, Load);
  }
}

void LoadSaveParameters(QWidget* Container, const std::string& IniPath, const std::string& Section,
                        bool WithLists, int Mode) {
  // The folder keeps its trailing separator: "c:\a\b.ini" gives "c:\a\". A bare file name has no
  // folder to create.
  size_t slash = IniPath.find_last_of("\\/");
  if (slash != std::string::npos) {
    std::string folder = IniPath.substr(0, slash + 1);
    if (!plat::DirectoryExists(folder)) ForceFolderPath(folder);
  }
  bool load = Mode == ParamsLoad;
  plat::IniFile ini(IniPath, /*writeThrough=*/false);
  SaveLoadControls(Container, ini, Section, load, WithLists);
  // With writeThrough off, the values reach the file only through UpdateFile, so its failure means
  // that the save did not happen.
  if (!load && !ini.UpdateFile()) throw std::runtime_error("Unable to write to " + IniPath);
}

void ForceFolderPath(const std::string& Path) { plat::CreateFolderChain(Path); }
