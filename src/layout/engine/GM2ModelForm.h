#pragma once
// "Open apparel model (in new document)": the catalogue's models as icons with their previews; OK
// writes the chosen model's document from the resource library to C:\Mivo\temp\temp.ai and has the
// host open it as a new document.
//
// The picker refuses to start while any document of the temporary folder is open in the host, and
// only then deletes the temp.ai of the last model: the host may still be showing that file.

#include <QImage>

#include <cstdint>
#include <string>

#include "MivoForm.h"

class QListWidget;
class QPushButton;

inline constexpr char TempFolderPath[] = "C:\\Mivo\\temp";
inline constexpr const char* kCloseTempFileText = "Close \"c:\\Mivo\\temp\\temp.ai\" file and try again.";
// The size of the icons.
inline constexpr int kModelIconWidth = 90;
inline constexpr int kModelIconHeight = 100;

// The whole command.
void ShowModelPicker();

// True when the file path lies directly in the temporary folder (compared as the file system finds
// it, without regard to case).
bool IsInTempFolder(const std::string& FilePath);
// True when the host has a document open whose file lies in the temporary folder. Unknown counts as
// open: a host that cannot be asked must not have its file deleted.
bool TempFolderDocumentOpen();
// A preview stretched onto an icon; a white icon for a null preview (a model whose picture the
// library lacks is listed all the same).
QImage ModelIcon(const QImage& Preview);
// Writes the model's document to temp.ai and has the host open it; a missing document, a file that
// cannot be written and a host that cannot open it each get their message.
void OpenModelDocument(int32_t Index);

class TGM2ModelFm : public TMivoForm {
  Q_OBJECT

 public:
  TGM2ModelFm();
  ~TGM2ModelFm() override;

  QListWidget* ListView1;
  QPushButton* Button1;  // "OK"

  // One icon per catalogue model, in catalogue order.
  void FillModels();
  // OK: with exactly one selected icon opens that model; the window closes in any case.
  void Button1Click();
  void ListView1DblClick();

 private:
  void FormCreate();
};

// The window while it is shown, else null.
extern TGM2ModelFm* ModelFm;
