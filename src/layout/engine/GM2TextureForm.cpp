/*
 * Fetches a catalogue texture from the library DLL, tiles it, saves it as a BMP and has the host
 * place that file in the active document. ShowTextureImport opens the modal window, whose
 * constructor fills the texture list through FormCreate. Preview and Apply both go through
 * TexturePicture by list position, so no picture is kept between them. TexturesUpdating is shared
 * by the command, the constructor and the change handler, and holds the preview back until the
 * window is set up.
 */
#include "GM2TextureForm.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

#include "DesignedControls.h"
#include "FileUtil.h"
#include "GM2LibVars.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "Paths.h"
#include "PeFile.h"
#include "PictureImage.h"
#include "TranslateForm.h"

using namespace plat::literals;

bool TexturesUpdating = false;
TGM2TextureFm* TextureFm = nullptr;

namespace {

constexpr int kClientWidth = 288;
constexpr int kClientHeight = 253;
constexpr char kTempFolder[] = "C:\\Mivo\\temp";

constexpr int kCaptionTextureMissing = 69;
constexpr int kCaptionCannotWrite = 70;
constexpr int kCaptionCannotPlace = 72;

// Copies per side of the tilings that repeat the picture.
int Copies(int tiling) {
  // "x0.5" also lands in the default: one copy is drawn, and the smaller canvas in TiledTexture
  // does the cutting.
  switch (tiling) {
    case kTilingTwo: return 2;
    case kTilingFour: return 4;
    case kTilingEight: return 8;
    default: return 1;
  }
}

}  // namespace

QImage TexturePicture(int32_t Index) {
  // An empty combo box reports position -1, which ends here as a null image.
  if (!StonesLib || Index < 0 || Index >= StonesLib->TexturesCount()) return {};
  plat::PeFile lib;
  if (!lib.Open(LibraryDllPath)) return {};
  return ResourcePngImage(lib, StonesLib->GetTexture(Index).PNGName);
}

QImage TiledTexture(const QImage& Picture, int Tiling) {
  const int w = Picture.width(), h = Picture.height();
  // A 100 x 60 picture at "x4" gives n = 4 and a 400 x 240 canvas; at "x0.5" n is 1 and the canvas
  // is 50 x 30.
  const int n = Copies(Tiling);
  // Half a picture of one pixel is still one pixel: the host is never handed an empty picture.
  const QSize size = Tiling == kTilingHalf ? QSize(std::max(w / 2, 1), std::max(h / 2, 1))
                                           : QSize(static_cast<int>(std::min<int64_t>(int64_t(w) * n, INT32_MAX)),
                                                   static_cast<int>(std::min<int64_t>(int64_t(h) * n, INT32_MAX)));
  // The product is taken in 64 bits, so an oversized canvas is refused here instead of wrapping
  // round to a small number.
  if (int64_t(size.width()) * size.height() > plat::kMaxPicturePixels) return {};
  QImage out(size, QImage::Format_RGB32);
  if (out.isNull()) return {};
  // A new QImage holds undefined pixels and RGB32 has no alpha, so transparent parts of the PNG
  // come out white.
  out.fill(Qt::white);
  QPainter p(&out);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) p.drawImage(i * w, j * h, Picture);
  return out;
}

void ImportTexture(int32_t Index, int Tiling) {
  const QImage picture = TexturePicture(Index);
  if (picture.isNull()) {
    DlgShowCaption(kCaptionTextureMissing);
    return;
  }
  const QImage tiled = TiledTexture(picture, Tiling);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The order matters: a null image or an unopened buffer stops the chain before save is tried.
  const bool encoded = !tiled.isNull() && buffer.open(QIODevice::WriteOnly) && tiled.save(&buffer, "BMP");
  plat::CreateFolderChain(kTempFolder);
  // The mapped path serves both the write and the host, while the messages show the unmapped
  // TempBmpPath.
  const std::string file = plat::MapPath(TempBmpPath);
  // Only a file written now is placed: a failed write keeps the last picture, which must not go in.
  const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (!encoded || !plat::WriteFileAtomic(file, data)) {
    DlgShowCaption(kCaptionCannotWrite, TempBmpPath);
    return;
  }
  try {
    HostApp.Get("aiAD"_id).Get("caGP"_id).Invoke("EmFc"_id, file);
  } catch (...) {
    DlgShowCaption(kCaptionCannotPlace, TempBmpPath);
  }
  // This also runs after a failed placement; RedrawHost swallows its own errors.
  RedrawHost();
}

void ShowTextureImport() {
  if (!StonesLib || StonesLib->TexturesCount() == 0) return;
  THostState state;
  ConnectToHost(state);
  if (state.HasDocument == 0) return;
  // Set before the window is built, because its constructor connects the change handler and then
  // fills the list.
  TexturesUpdating = true;
  TGM2TextureFm fm;
  TranslateFormTexts(&fm);
  fm.TexturesCB->setCurrentIndex(0);
  fm.TilingCB->setCurrentIndex(kTilingOne);
  TexturesUpdating = false;
  // Called by hand, since position 0 is normally current already and setting it again sends no
  // signal.
  fm.TexturesCBChange();
  fm.ShowModal();
}

// ---- the window ----

TGM2TextureFm::TGM2TextureFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2TextureFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);
  SetStayOnTop();
  SetEscCloses(true);

  GroupBox1 = Designed<QGroupBox>(this, "TGroupBox", "GroupBox1", {5, 5, 278, 211}, QStringLiteral("Set texture"));
  Label1 = Designed<QLabel>(GroupBox1, "TLabel", "Label1", {10, 23, 55, 13}, QStringLiteral("Texture"));
  TexturesCB = Designed<QComboBox>(GroupBox1, "TComboBox", "TexturesCB", {70, 19, 198, 21});
  Label2 = Designed<QLabel>(GroupBox1, "TLabel", "Label2", {10, 51, 55, 13}, QStringLiteral("Multiply"));
  TilingCB = Designed<QComboBox>(GroupBox1, "TComboBox", "TilingCB", {70, 47, 80, 21});
  TilingCB->addItems({QStringLiteral("x0.5"), QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x4"),
                      QStringLiteral("x8")});
  TilingCB->setCurrentIndex(kTilingOne);
  Image1 = Designed<QLabel>(GroupBox1, "TImage", "Image1", {8, 82, 262, 115});
  // Not stretched: the picture at one to one from the top-left corner, cut at the edges.
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Button1 = Designed<QPushButton>(this, "TButton", "Button1", {127, 222, 75, 25}, QStringLiteral("Apply"));
  Button2 = Designed<QPushButton>(this, "TButton", "Button2", {208, 222, 75, 25}, QStringLiteral("Close"));

  connect(TexturesCB, &QComboBox::currentIndexChanged, this, [this] { TexturesCBChange(); });
  connect(Button1, &QPushButton::clicked, this, &TGM2TextureFm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  FormCreate();
  CentreOnScreen();
  TextureFm = this;
}

TGM2TextureFm::~TGM2TextureFm() {
  // Clears the pointer only if it still names this window, so one registered later is kept.
  if (TextureFm == this) TextureFm = nullptr;
}

void TGM2TextureFm::FormCreate() {
  SetToolWindow();
  SetClientHeight(height() + 1);
  // The old value is put back rather than false, so the hold set by ShowTextureImport outlasts the
  // constructor.
  const bool updating = TexturesUpdating;
  TexturesUpdating = true;
  // Textures are added in catalogue order with none skipped, so a list position can be used
  // directly as the Index of TexturePicture.
  if (StonesLib)
    for (int32_t i = 0; i < StonesLib->TexturesCount(); ++i)
      TexturesCB->addItem(QString::fromStdString(StonesLib->GetTexture(i).Name));
  TexturesUpdating = updating;
}

void TGM2TextureFm::TexturesCBChange() {
  if (TexturesUpdating) return;
  const QImage picture = TexturePicture(TexturesCB->currentIndex());
  if (picture.isNull())
    Image1->clear();
  else
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TGM2TextureFm::Button1Click() {
  // ImportTexture shows its own messages and returns nothing, so the window closes whatever the
  // outcome.
  ImportTexture(TexturesCB->currentIndex(), TilingCB->currentIndex());
  SetModalResult(mrOk);
}
