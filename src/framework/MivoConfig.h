#pragma once
// The about box: the module's logo, its version and a Help button; and the version reader.

#include <string>

#include "MivoForm.h"

class QLabel;
class QPushButton;

// The module word and the module's library (the about box reads its version).
inline constexpr char ModuleWord[] = "Glimra";
inline constexpr char ModuleLibraryFile[] = "c:\\Mivo\\MivoAICS51_Glimra.dll";

class TConfFm : public TMivoForm {
  Q_OBJECT
 public:
  explicit TConfFm(QWidget* parent = nullptr);

  QLabel* Image5;
  QLabel* Label1;
  QPushButton* Button1;
  QPushButton* HelpButton;
  QPushButton* UpdatesButton;

 private:
  void FormCreate();
  void HelpButtonClick();
};

// The box while it is shown, or null.
extern TConfFm* ConfFm;

// Creates the box, translates it, shows it modally and frees it.
void ShowConfigBox();

// The fixed file version of the file at Path; -1 in all four places (and "-1.-1.-1.-1") when the
// file is missing or carries no version. Text is the four numbers joined by ".".
void GetFileVersionText(const std::string& Path, int& Major, int& Minor, int& Release, int& Build,
                        std::string& Text);

// The module's own library file: the file the running module was loaded from, or ModuleLibraryFile
// when the system cannot tell.
std::string ModuleLibraryPath();

// The address of the suite's help web site: key "Site" of section "Help" in the module's settings,
// with a built-in default.
std::string HelpSiteAddress();
inline constexpr char HelpSettingsFile[] = "c:\\Mivo\\ini\\Glimra\\Conf.ini";
inline constexpr char DefaultHelpSite[] = "https://help.mivo.example/";
