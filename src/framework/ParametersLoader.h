#pragma once
// Saving and restoring the values of a window's or panel's controls in one INI section, keyed by
// each control's designed name.
//
// Controls are matched by their exact designed class: TEdit (the text), TMivoNumericEdit (Value in
// internal units, with the locale's decimal separator), TCheckBox and TRadioButton ("1" or "0") and,
// with WithLists, TComboBox, TComboBoxEx and TColorBox (the selected index). The walk enters the
// window, TPanel, TGroupBox, TPageControl and TTabSheet, in designed order. Loading goes through the
// controls' setters, so their change signals run as for a change made in code.

#include <string>

class QWidget;

namespace plat {
class IniFile;
}

inline constexpr int ParamsLoad = 0;
inline constexpr int ParamsSave = 1;

// Makes sure the folder of IniPath exists, then loads (Mode ParamsLoad) or saves (any other Mode) the
// controls of Container in Section. A save that cannot be written throws std::runtime_error.
void LoadSaveParameters(QWidget* Container, const std::string& IniPath, const std::string& Section,
                        bool WithLists, int Mode);

// The walk over Container and its controls.
void SaveLoadControls(QWidget* Container, plat::IniFile& Ini, const std::string& Section, bool Load,
                      bool WithLists);

// Creates every missing folder of Path, level by level, without changing the current directory; a
// level that cannot be created leaves the later ones uncreated.
void ForceFolderPath(const std::string& Path);
