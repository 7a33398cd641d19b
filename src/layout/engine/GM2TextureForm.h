#pragma once
// "Import texture": the catalogue's textures with a preview and a tiling factor; Apply tiles the
// chosen texture into C:\Mivo\temp\temp.bmp and has the host make a picture object of that file in
// the active document.

#include <QImage>

#include <cstdint>

#include "MivoForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

inline constexpr char TempBmpPath[] = "C:\\Mivo\\temp\\temp.bmp";

// The positions of TilingCB: "x0.5", "x1", "x2", "x4", "x8".
enum : int { kTilingHalf = 0, kTilingOne = 1, kTilingTwo = 2, kTilingFour = 3, kTilingEight = 4 };

// Set while the window's lists are filled; the texture list's change handler then does nothing.
extern bool TexturesUpdating;

// The whole command: nothing without a texture in the catalogue or without an open document.
void ShowTextureImport();

// The picture of the catalogue's texture at this position; a null image when the position is out of
// range or the library has no readable PNG of that name.
QImage TexturePicture(int32_t Index);
// The output picture for a tiling: "x0.5" keeps the top-left quarter (at least 1 x 1 pixel), "x1" the
// picture, "x2" to "x8" n x n copies side by side, unscaled. Any other position counts as "x1". A null
// image when the result would be too large to make.
QImage TiledTexture(const QImage& Picture, int Tiling);
// Apply: tiles the texture, writes the file and has the host place it, then redraws. A missing
// picture, a file that cannot be written and a host that cannot place it each get their message;
// nothing is placed unless this very file was written.
void ImportTexture(int32_t Index, int Tiling);

class TGM2TextureFm : public TMivoForm {
  Q_OBJECT

 public:
  TGM2TextureFm();
  ~TGM2TextureFm() override;

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QComboBox* TexturesCB;
  QLabel* Label2;
  QComboBox* TilingCB;
  QLabel* Image1;
  QPushButton* Button1;  // "Apply"
  QPushButton* Button2;  // "Close"

  void TexturesCBChange();
  void Button1Click();

 private:
  void FormCreate();
};

// The window while it is shown, else null.
extern TGM2TextureFm* TextureFm;
