/*
 * Offers the catalogue's models as icons and opens the chosen one in the host through a single
 * temporary file. ShowModelPicker first makes sure that the file of the previous model is neither
 * open nor left over, then fills and shows the window. Button1Click hands the selected row to
 * OpenModelDocument as the model index, so the rows must keep catalogue order. That function takes
 * the document from the resource library, writes it and passes it to the host.
 */
#include "GM2ModelForm.h"

#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <filesystem>

#include "AIFileReader.h"
#include "DesignedControls.h"
#include "FileUtil.h"
#include "GM2LibVars.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "Paths.h"
#include "PeFile.h"
#include "PictureImage.h"
#include "TextUtil.h"
#include "TranslateForm.h"

using namespace plat::literals;
using plat::Variant;
namespace fs = std::filesystem;

TGM2ModelFm* ModelFm = nullptr;

namespace {

constexpr int kClientWidth = 477;
constexpr int kClientHeight = 359;

constexpr int kCaptionModelMissing = 68;
constexpr int kCaptionCannotWrite = 70;
constexpr int kCaptionCannotOpen = 71;

// The folder as the file system finds it, for comparing two spellings of one folder.
std::string FolderKey(const std::string& modulePathOrNative) {
  std::error_code ec;
  fs::path p = fs::path(plat::MapPath(modulePathOrNative)).lexically_normal();
  // Resolves links in the part of the path that exists and accepts a missing tail, so the folder
  // need not exist yet. On an error the purely textual form is kept.
  const fs::path canonical = fs::weakly_canonical(p, ec);
  if (!ec) p = canonical;
  // A trailing slash would give one folder two different keys; a lone root slash is kept.
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Deletes the last model's document; false when it is there and cannot be deleted.
bool DeleteTempDocument() {
  const std::string file = plat::MapPath(TempAIPath);
  std::error_code ec;
  // The status of the link itself is asked for, so a link whose target is gone still counts as
  // present and is removed.
  if (!fs::exists(fs::symlink_status(file, ec))) return true;
  return fs::remove(file, ec) && !ec;
}

}  // namespace

bool IsInTempFolder(const std::string& FilePath) {
  // Either separator is accepted. "C:\Mivo\temp\a.ai" gives the folder "C:\Mivo\temp" and matches,
  // while a file in a subfolder of it does not.
  const std::size_t cut = FilePath.find_last_of("\\/");
  if (cut == std::string::npos) return false;
  const std::string folder = FilePath.substr(0, cut);
  return !folder.empty() && plat::EqualNoCase(FolderKey(folder), FolderKey(TempFolderPath));
}

bool TempFolderDocumentOpen() {
  // Failures are caught at two levels: one document that gives no path is skipped, but a failure
  // to read the list itself answers true.
  try {
    const Variant docs = HostApp.Get("docu"_id);
    const int32_t n = docs.Get("cnte"_id).ToInt();
    for (int32_t i = 1; i <= n; ++i) {
      std::string path;
      try {
        path = docs.Item(i).Get("aiFS"_id).ToString();
      } catch (...) {
        continue;  // a document that was never saved has no file
      }
      if (IsInTempFolder(path)) return true;
    }
    return false;
  } catch (...) {
    return true;
  }
}

QImage ModelIcon(const QImage& Preview) {
  QImage icon(kModelIconWidth, kModelIconHeight, QImage::Format_RGB32);
  // White is laid down first, so transparent parts of a preview show white. The drawing then fills
  // the whole icon without keeping the preview's proportions.
  icon.fill(Qt::white);
  if (!Preview.isNull()) {
    QPainter p(&icon);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(icon.rect(), Preview);
  }
  return icon;
}

void OpenModelDocument(int32_t Index) {
  if (!StonesLib || Index < 0 || Index >= StonesLib->ModelsCount()) return;
  const TOneModel model = StonesLib->GetModel(Index);
  plat::PeFile lib;
  lib.Open(LibraryDllPath);
  const std::optional<std::string> document = lib.RawData(model.AIName);
  if (!document) {
    DlgShowCaption(kCaptionModelMissing);
    return;
  }
  plat::CreateFolderChain(TempFolderPath);
  const std::string file = plat::MapPath(TempAIPath);
  if (!plat::WriteFileAtomic(file, *document)) {
    DlgShowCaption(kCaptionCannotWrite, TempAIPath);
    return;
  }
  try {
    // The host gets the mapped path that was just written, while the messages show TempAIPath as
    // it stands.
    HostApp.Invoke("AiCO"_id, file, int32_t{1}, Variant());
  } catch (...) {
    DlgShowCaption(kCaptionCannotOpen, TempAIPath);
  }
}

void ShowModelPicker() {
  THostState state;
  ConnectToHost(state);
  if (state.HasDocument == 0) return;
  // The documents first: deleting the file a document was opened from would pull it from under the
  // host.
  if (TempFolderDocumentOpen() || !DeleteTempDocument()) {
    DlgShowMessage(kCloseTempFileText);
    return;
  }
  // The state is read afresh, as the document seen above may have been closed in the meantime.
  ConnectToHost(state);
  if (state.HasDocument == 0) return;
  if (!StonesLib || StonesLib->ModelsCount() == 0) return;
  TGM2ModelFm fm;
  // The translation runs before the list is filled, so the model names are not yet in the form
  // when its texts are translated.
  TranslateFormTexts(&fm);
  fm.FillModels();
  fm.ShowModal();
}

// ---- the window ----

TGM2ModelFm::TGM2ModelFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2ModelFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);
  SetStayOnTop();
  SetEscCloses(true);

  ListView1 = Designed<QListWidget>(this, "TListView", "ListView1", {8, 8, kClientWidth - 16, kClientHeight - 49});
  ListView1->setViewMode(QListView::IconMode);
  ListView1->setIconSize(QSize(kModelIconWidth, kModelIconHeight));
  ListView1->setMovement(QListView::Static);
  ListView1->setResizeMode(QListView::Adjust);
  ListView1->setSpacing(6);
  ListView1->setWordWrap(true);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Button1 = Designed<QPushButton>(this, "TButton", "Button1", {kClientWidth - 83, kClientHeight - 33, 75, 25},
                                  QStringLiteral("OK"));
  connect(Button1, &QPushButton::clicked, this, &TGM2ModelFm::Button1Click);
  connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
  FormCreate();
  CentreOnScreen();
  ModelFm = this;
}

TGM2ModelFm::~TGM2ModelFm() {
  // Leaves the pointer alone if another window has taken it over.
  if (ModelFm == this) ModelFm = nullptr;
}

void TGM2ModelFm::FormCreate() {
  SetToolWindow();
  SetClientHeight(height() + 1);
}

void TGM2ModelFm::FillModels() {
  ListView1->clear();
  if (!StonesLib) return;
  plat::PeFile lib;
  lib.Open(LibraryDllPath);
  for (int32_t i = 0; i < StonesLib->ModelsCount(); ++i) {
    const TOneModel model = StonesLib->GetModel(i);
    const QImage icon = ModelIcon(ResourcePngImage(lib, model.PNGName));
    // A model without a picture still gets its row. Skipping it would shift the later rows, and
    // OpenModelDocument would then open the wrong model.
    ListView1->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(icon)), QString::fromStdString(model.Name)));
  }
}

void TGM2ModelFm::Button1Click() {
  const QList<QListWidgetItem*> selected = ListView1->selectedItems();
  // The list allows several selected icons, so none or more than one opens nothing.
  if (selected.size() == 1) OpenModelDocument(ListView1->row(selected[0]));
  // Set last, so messages from opening the model appear before the picker closes.
  SetModalResult(mrOk);
}

// The first click of the pair normally selects the icon, so the OK path finds it as the selection.
void TGM2ModelFm::ListView1DblClick() { Button1Click(); }
