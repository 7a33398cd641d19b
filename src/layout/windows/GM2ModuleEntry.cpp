#include "GM2ModuleEntry.h"

#include <exception>
#include <filesystem>
#include <string>

#include "AIFileReader.h"
#include "Events.h"
#include "GM2FBMPForm.h"
#include "GM2FEditForm.h"
#include "GM2FFillForm.h"
#include "GM2LibClass.h"
#include "GM2LibVars.h"
#include "GM2MainForm.h"
#include "GM2PreviewForm.h"
#include "GM2ReplaceForm.h"
#include "GM2ShapeOutline.h"
#include "GM2StatForm.h"
#include "GM2StoneObject.h"
#include "GM2UserCatForm.h"
#include "GM2Vars.h"
#include "IllustratorTLB.h"
#include "MivoConfig.h"
#include "MivoDialogs.h"
#include "Paths.h"
#include "Random.h"
#include "ShapeGeometry.h"
#include "TranslateForm.h"

namespace {

constexpr int kMainWindowNotOpenedItem = 42;

constexpr int32_t kOpenMainWindow = 19;
constexpr int32_t kFirstAboutCommand = 50;
constexpr int32_t kLastAboutCommand = 54;
constexpr char kIniFolder[] = "c:\\Mivo\\ini";
constexpr char kTempFolder[] = "c:\\Mivo\\temp";
constexpr char kMivoFolder[] = "c:\\Mivo";

// One folder level; a failure is of no consequence here (later writes report their own).
void CreateFolderLevel(const char* path) {
  if (plat::DirectoryExists(path)) return;
  std::error_code ec;
  std::filesystem::create_directory(plat::MapPath(path), ec);
}

std::string FailureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return ProgressCaption(GlimraCaptionsRow, kMainWindowNotOpenedItem);
  }
}

}  // namespace

void BuildMainWindow(TGM2MainFm& fm) {
  TranslateFormTexts(&fm);
  fm.ApplyLayout();
  fm.FillFilterCombos();
  fm.BuildColorSwatches();
  LoadFavorites();
  fm.BuildFavoriteRows();
  fm.FSeriesChange();
  fm.LoadPanels();
  // Again, so that the restored filter positions choose the rows.
  fm.FSeriesChange();
  fm.StoneOnLineClick();
  fm.FillWithShapeLayout();
  fm.DialogFolder = QString::fromStdString(plat::MapPath(kMivoFolder));
  fm.RestoreStoneRow();
  if (!fm.HasSavedPosition) fm.CentreOnScreen();
}

void ShowMainWindow() {
  CreateFolderLevel(kIniFolder);
  CreateFolderLevel(kTempFolder);
  // A catalogue that could not be loaded (a damaged library, a failed start-up) is as good as none:
  // a window on it would fail row by row.
  if (!plat::FileExists(LibraryDllPath) || !StonesLibReady()) {
    DlgShowMessage(std::string(kCatalogErrorText));
    return;
  }
  OpenMainWindow(BuildMainWindow);
}

void OpenMainWindow(const std::function<void(TGM2MainFm&)>& Build) {
  if (MainWindowOpen) {
    if (MainFm) MainFm->move(0, 0);
    return;
  }
  MainWindowExpanded = true;
  MainWindowOpen = true;
  TGM2MainFm* fm = nullptr;
  try {
    fm = new TGM2MainFm;
    MainFm = fm;
    Build(*fm);
  } catch (...) {
    // A window that could not be built is freed and the flag cleared, so the next command 19 can
    // open one.
    MainWindowOpen = false;
    delete fm;
    DlgShowMessage(FailureText(std::current_exception()));
    return;
  }
  fm->show();
  plat::ProcessMessages();
}

void GlimraCommand(int32_t Command, int32_t Param) {
  (void)Param;
  try {
    if (Command == kOpenMainWindow) ShowMainWindow();
    else if (Command >= kFirstAboutCommand && Command <= kLastAboutCommand) ShowConfigBox();
  } catch (...) {
  }
}

// One unit's start-up: its failure is its own. What it leaves undone is what its users check
// (StonesLibReady for the catalogue); the units after it still start.
template <class Step>
void StartUnit(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

void GlimraStartup() {
  StartUnit(InitMessageTables);
  StartUnit(InitHostConnection);
  StartUnit(InitStonesLib);
  StartUnit(InitGM2Vars);
  StartUnit(InitStoneObjects);
  StartUnit(InitGM2FEditForm);
  StartUnit(InitGM2FFillForm);
  StartUnit(InitGM2StatForm);
  StartUnit(InitGM2ReplaceForm);
  StartUnit(InitGM2PreviewForm);
  StartUnit([] { InitGM2FBMPForm([] { ShowPreviewWindow(); }); });
  StartUnit(InitGM2MainForm);
  StartUnit(plat::Randomize);
}

void GlimraCleanup() {
  DoneGM2MainForm();
  DoneGM2FBMPForm();
  DoneGM2PreviewForm();
  DoneGM2StatForm();
  DoneGM2ReplaceForm();
  ForgetUserOutlines();
  DoneGM2FFillForm();
  DoneGM2FEditForm();
  DoneStoneObjects();
  DoneGM2Vars();
  DoneGM2UserCatForm();
  ReleaseStonesLib();
  ReleaseAIReader();
  ReleaseShapeData();
  DoneHostConnection();
  ReleaseMessageTables();
}
