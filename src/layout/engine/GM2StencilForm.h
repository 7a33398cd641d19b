#pragma once
// The stencil for cutting: one hole per stone object on a layer "Stencil" of its own, for a cutter to
// cut the template the stones are brushed into.
//
// The stones are the stone objects among the selected objects (inside selected groups too) or, with
// nothing selected, every stone object of the active document. Each hole is a closed path named
// "Hole", stroked black without fill, centred on its stone: a circle of the stone's catalogue
// diameter plus the allowance, or, when holes follow the outline, the stone's own star or square
// grown by half the allowance and turned as the stone is (round stones always get circles). A stone
// the catalogue does not know takes the larger side of its bounds as its diameter.
//
// The new layer goes on top of the document; a layer "Stencil" that was there before is deleted only
// once the new one is complete, so a host failure on the way deletes the new layer again and leaves
// the document as it was. The current layer stays the one the user had.
//
// Pairs of holes whose rims are closer than the minimum bridge are counted through the stone tools'
// spatial hash (NeighbourGrid.h): circles exactly, outlines by the outlines the host made.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Automation.h"
#include "MivoForm.h"
#include "ShapeGeometry.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TMivoNumericEdit;

inline constexpr const char* StencilSection = "Stencil";
inline constexpr const char* kStencilLayerName = "Stencil";
inline constexpr const char* kHoleName = "Hole";

// Millimetres. The designed values of the window.
struct TStencilSettings {
  double Allowance = 0.30;  // added to each stone's catalogue diameter
  double Bridge = 0.30;     // the least material to leave between two holes
  bool FollowOutline = false;
};

// The limits of both lengths in the window.
inline constexpr double kStencilMaxLength = 5;

class TGM2StencilFm : public TMivoForm {
  Q_OBJECT

 public:
  TGM2StencilFm();

  QLabel* Label1;
  TMivoNumericEdit* HoleAllowance;
  QLabel* Label2;
  TMivoNumericEdit* MinimumBridge;
  QCheckBox* HolesFollowOutline;
  QPushButton* Button1;  // OK
  QPushButton* Button2;  // Cancel

  TStencilSettings Settings() const;
};

// Creates the window, translates it, restores it from Conf.ini section "Stencil" and shows it
// modally. On OK saves it there and returns true with Settings read from it; else returns false and
// leaves Settings alone.
bool ShowStencilWindow(TStencilSettings& Settings);

// One hole: its centre, and its radius (a circle) or the outline the host made (Outline.NodeCount > 0,
// closed, with its bounds) and that outline's farthest reach from the centre. Millimetres.
struct THole {
  double X = 0, Y = 0;
  double R = 0;
  TSbpData Outline;
};
// The width of material between two holes: negative when they overlap.
double HoleGap(const THole& A, const THole& B);
// The pairs (i < j, each once, in ascending order) of holes whose gap is below Bridge; a gap that
// equals Bridge but for rounding is not below it.
std::vector<std::pair<std::size_t, std::size_t>> ClosePairs(const std::vector<THole>& Holes, double Bridge);

// What the last run did. The stones of the too-close pairs and the objects that were selected are
// kept, for selecting those stones afterwards.
struct TStencilResult {
  int32_t Stones = 0;
  int32_t Holes = 0;
  int32_t ClosePairs = 0;
  bool Failed = false;  // a host failure; the new layer is gone again
  std::vector<plat::Variant> CloseStones;
  std::vector<plat::Variant> WereSelected;
};

extern TStencilSettings StencilSettings;
extern TStencilResult StencilResult;
// The layer "Stencil" the run replaces, else empty.
extern plat::Variant StencilOldLayer;

// The topmost layer of the active document named "Stencil", else empty. Throws when the host fails.
plat::Variant FindStencilLayer();
// Whether a stone object lies on Layer, at any depth. Throws when the host fails.
bool LayerHoldsStones(const plat::Variant& Layer);

// Mode 13 of the edit frame: makes the stencil with StencilSettings, replacing StencilOldLayer, and
// fills StencilResult. Never throws.
void MakeStencilWorker();
// Deselects what was selected and selects the stones of the too-close pairs of the last run.
void SelectCloseStencilStones();
// Lets go of the host objects StencilResult holds.
void ReleaseStencilResult();

void InitGM2StencilForm();
void DoneGM2StencilForm();
