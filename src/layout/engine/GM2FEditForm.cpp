#include "GM2FEditForm.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "CollectorForm.h"
#include "GM2EditStones.h"
#include "Events.h"
#include "GM2LibVars.h"
#include "GM2PlaceAlongPath.h"
#include "GM2StencilForm.h"
#include "GM2StoneObject.h"
#include "GM2Vars.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

using namespace plat::literals;
using plat::Variant;

TGM2FEditFm* EditFm = nullptr;
int32_t EditMode = 0;
int32_t EditKind = 0;
double EditGap = 0;
int32_t ReplaceStoneID = 0;
int32_t ReplaceColorID = 0;
int32_t ReplaceSizeID = 0;
int32_t EditUnchangedCount = 0;
int32_t ShapesConverted = 0;
int32_t ShapesLeftAlone = 0;

namespace {

// Message texts: Errors items and the module's own row of ProgressCaptions.
constexpr int kErrCreateDocument = 0;
constexpr int kModuleCaptionRow = 32;
constexpr int kCaptionSelectMoreThanOneStone = 3;
constexpr int kCaptionSelectStone = 5;
constexpr int kCaptionSelectOneShape = 12;

constexpr const char* kConnectCaption = "Connect stones";
// Connect lays its row on a straight polyline of four nodes: the placement needs at least four.
constexpr double kLineInnerNodes[2] = {0.3, 0.6};

// The stencil's and the shape conversion's texts.
constexpr int kCaptionStencilStones = 79;
constexpr int kCaptionStencilHoles = 80;
constexpr int kCaptionStencilClosePairs = 81;
constexpr int kCaptionSelectCloseStones = 82;
constexpr int kCaptionReplaceStencil = 83;
constexpr int kCaptionStencilHoldsStones = 84;
constexpr int kCaptionStencilFailed = 85;
constexpr int kCaptionShapesConverted = 86;

constexpr const char* kQuestionCaption = "Glimra";

// Sizes this close count as equal: what a length loses on its way through points and back.
constexpr double kSizeTolerance = 1e-9;
// Convert shapes to stones leaves a shape alone when it is more than this part of the nearest
// stone's diameter off that diameter.
constexpr double kMostOffDiameter = 0.5;

const std::string& Caption(int Item) { return ProgressCaption(kModuleCaptionRow, Item); }

// A table text with %1, %2, ... replaced by the numbers, so that a translation may put them where
// its language wants them.
std::string CaptionWith(int Item, std::initializer_list<int32_t> Numbers) {
  std::string text = Caption(Item);
  int k = 1;
  for (int32_t n : Numbers) {
    const std::string mark = "%" + std::to_string(k++);
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), std::to_string(n));
  }
  return text;
}

void ShowEditWindow(int32_t Mode) {
  EditMode = Mode;
  DocumentStonesFailed = 0;
  RunProgressForm<TGM2FEditFm>();
  // Once for the whole run, after its window has gone: how many stones the document did not get.
  ReportStonesNotCreated();
}

// Align and select-under work on exactly one shape; the host is asked again for the second check.
bool OneShapeSelected() {
  if (!SelectionAtLeast(1)) return false;
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount <= 1) return true;
  DlgShowMessage(ProgressCaption(kModuleCaptionRow, kCaptionSelectOneShape));
  return false;
}

bool DocumentOpen() {
  THostState state;
  ConnectToHost(state);
  if (state.HasDocument != 0) return true;
  DlgShowMessage(Errors[kErrCreateDocument]);
  return false;
}

// One shape per selected object, with its page item, name, colour and bounds.
void CollectSelection() {
  SetCollectorOptions(false, false, false, false, false);
  RunCollector(1);
}

// Runs Edit on every collected object and moves the bar; a failure on one object leaves that object
// and goes on with the next.
template <class F>
void ForEachCollected(F&& Edit) {
  const int32_t n = CollectedShapes.count;
  for (int32_t i = 0; i < n; ++i) {
    try {
      Edit(CollectedShapes.Shape[static_cast<std::size_t>(i)]);
    } catch (...) {
    }
    EditStepProgress((i + 1) * 100 / n);
  }
  RedrawHost();
}

double CentreX(const TBoundRect& b) { return (b.Left + b.Right) / 2; }
double CentreY(const TBoundRect& b) { return (b.Bottom + b.Top) / 2; }
// Half the larger side: the size of an object whose size is not the catalogue's.
double OwnRadius(const TBoundRect& b) { return std::max(b.Right - b.Left, b.Top - b.Bottom) / 2; }

TStonePlacement PlacementOf(const TOneShapeData& shape, int32_t seriesType) {
  TStonePlacement p{CentreX(shape.BoundBox), CentreY(shape.BoundBox), 0};
  try {
    ReadStonePlacement(Variant(shape.OriginalShape), seriesType, p);
  } catch (...) {
  }
  return p;
}

// The new object takes the old one's place in the selection. When the old one cannot be deleted the
// new one goes again, so the document never holds both.
bool ReplaceObject(const Variant& old, const Variant& created) {
  try {
    old.Invoke("Delete");
  } catch (...) {
    try {
      created.Invoke("Delete");
    } catch (...) {
    }
    return false;
  }
  try {
    created.Put("Selected", true);
  } catch (...) {
  }
  return true;
}

// Makes Layer the document's current layer while it lives, so that new objects go on it, and the
// layer before current again afterwards; an empty Layer changes nothing.
class TScopedCurrentLayer {
 public:
  explicit TScopedCurrentLayer(const Variant& Layer) {
    if (Layer.IsEmpty()) return;
    const Variant doc = HostApp.Get("aiAD"_id);
    const Variant before = doc.Get("aiCL"_id);
    if (plat::SameObject(before, Layer)) return;
    doc.Put("aiCL"_id, Layer);
    doc_ = doc;
    before_ = before;
  }
  ~TScopedCurrentLayer() {
    if (doc_.IsEmpty()) return;
    try {
      doc_.Put("aiCL"_id, before_);
    } catch (...) {
    }
  }
  TScopedCurrentLayer(const TScopedCurrentLayer&) = delete;
  TScopedCurrentLayer& operator=(const TScopedCurrentLayer&) = delete;

 private:
  Variant doc_, before_;
};

// The chosen stone whose diameter is nearest Size; of stones equally near, the first.
const TFilterOneStone* NearestChosenStone(double Size) {
  const TFilterOneStone* best = nullptr;
  for (const TFilterOneStone& s : FilterStones.Stone)
    if (!best || std::fabs(s.D - Size) < std::fabs(best->D - Size) - kSizeTolerance) best = &s;
  return best;
}

// Modes 2 and 14: every collected object that is no stone object and that Take accepts becomes the
// stone Pick chooses for its bounds (none: the object is left alone), at the centre of its bounds
// with both flags set, on the layer InLayer gives (empty: the current one); the object is deleted.
template <class Take, class Pick, class InLayer>
void ConvertToStones(Take&& take, Pick&& pick, InLayer&& inLayer) {
  ShapesConverted = ShapesLeftAlone = 0;
  ForEachCollected([&](const TOneShapeData& shape) {
    TStoneName fields;
    if (IsStoneObjectName(shape.Name, fields)) return;
    try {
      if (!take(shape)) return;
    } catch (...) {
      return;  // what it is cannot be read: not a shape to convert
    }
    bool converted = false;
    if (const TFilterOneStone* stone = pick(shape.BoundBox)) {
      const TBoundRect& b = shape.BoundBox;
      Variant created;
      {
        const TScopedCurrentLayer on(inLayer(shape));
        created = CreateStoneObject(stone->Color, stone->ID, true, CentreX(b), CentreY(b), stone->R, true, 0);
      }
      converted = created.IsObject() && ReplaceObject(Variant(shape.OriginalShape), created);
    }
    ++(converted ? ShapesConverted : ShapesLeftAlone);
  });
}

// A closed path, or a compound path whose every path is closed.
bool IsClosedShape(const Variant& item) {
  switch (item.Get("PageItemType").ToInt()) {
    case kHostPath:
      return item.Get("Closed").ToBool();
    case kHostCompoundPath: {
      const Variant paths = item.Get("PathItems");
      const int32_t n = paths.Get("Count").ToInt();
      for (int32_t j = 1; j <= n; ++j)
        if (!paths.Item(j).Get("Closed").ToBool()) return false;
      return n > 0;
    }
    default:
      return false;
  }
}

// The members of a group, at any depth, as shapes of their own: what is selected with the group.
void AddGroupMembers(const Variant& group, std::vector<TOneShapeData>& out) {
  const Variant members = group.Get("PageItems");
  const int32_t n = members.Get("Count").ToInt();
  for (int32_t j = 1; j <= n; ++j) {
    const Variant member = members.Item(j);
    if (member.Get("PageItemType").ToInt() == kHostGroup) {
      AddGroupMembers(member, out);
      continue;
    }
    TOneShapeData shape;
    shape.OriginalShape = member.ToObject();
    shape.Name = member.Get("Name").ToString();
    shape.BoundBox = CollectorItemBounds(member);
    out.push_back(std::move(shape));
  }
}

// Replaces every collected group by its members; a group that cannot be read is left out.
void ExpandCollectedGroups() {
  std::vector<TOneShapeData> shapes;
  for (TOneShapeData& shape : CollectedShapes.Shape) {
    try {
      if (Variant(shape.OriginalShape).Get("PageItemType").ToInt() == kHostGroup) {
        AddGroupMembers(Variant(shape.OriginalShape), shapes);
        continue;
      }
    } catch (...) {
      continue;
    }
    shapes.push_back(std::move(shape));
  }
  CollectedShapes.Shape = std::move(shapes);
  CollectedShapes.count = static_cast<int32_t>(CollectedShapes.Shape.size());
}

Variant LayerOfShape(const TOneShapeData& shape) {
  try {
    return Variant(shape.OriginalShape).Get("Layer");
  } catch (...) {
    return Variant();  // a host without layers per item: the current layer
  }
}

// Replaces a stone object by the stone NewID at its centre and turn. A property whose flag is given
// takes the new stone's catalogue value; without it the object keeps its own.
bool ReplaceStone(const TOneShapeData& shape, int32_t oldID, int32_t newID, bool catalogColor, bool catalogSize) {
  const TStonePlacement p = PlacementOf(shape, StoneSeriesType(oldID));
  const int32_t color = catalogColor ? StonesLib->GetColorByStoneID(newID).Color : shape.Color;
  const double r = catalogSize ? StonesLib->GetSizeByStoneID(newID).D / 2 : OwnRadius(shape.BoundBox);
  const int32_t newType = StoneSeriesType(newID);
  // A circle has no turn to keep.
  const double angle = newType == kSeriesStar || newType == kSeriesRectangle ? p.Angle : 0;
  const Variant created = CreateStoneObject(color, newID, catalogColor, p.X, p.Y, r, catalogSize, angle);
  if (!created.IsObject()) return false;
  return ReplaceObject(Variant(shape.OriginalShape), created);
}

// Modes 5 and 6: the same series with the new colour, or with the new size.
void ChangeStonesWorker(bool changeColor) {
  EditUnchangedCount = 0;
  CollectSelection();
  ForEachCollected([changeColor](const TOneShapeData& shape) {
    TStoneName fields;
    if (!IsStoneObjectName(shape.Name, fields)) return;
    bool changed = false;
    try {
      if (StonesLib->IsStoneExistsByStoneID(fields.ID)) {
        const TOneStone old = StonesLib->GetStonebyID(fields.ID);
        const int32_t target = changeColor ? StonesLib->FindStoneID(old.SeriesID, old.SizesID, ReplaceColorID)
                                           : StonesLib->FindStoneID(old.SeriesID, ReplaceSizeID, old.ColorsID);
        if (target >= 0)
          changed = ReplaceStone(shape, fields.ID, target, changeColor || (fields.Flags & kStoneFlagUseColor) != 0,
                                 !changeColor || (fields.Flags & kStoneFlagUseSize) != 0);
      }
    } catch (...) {
    }
    if (!changed) ++EditUnchangedCount;
  });
}

// The entries of modes 5 and 6 after their argument is stored: one message at the end for the stones
// that stayed as they were.
void RunChangeStones(int32_t mode) {
  if (!SelectionAtLeast(1)) return;
  EditUnchangedCount = 0;
  ShowEditWindow(mode);
  if (EditUnchangedCount > 0) DlgShowCaption(kStonesNotChangedItem, std::to_string(EditUnchangedCount));
}

// Steps of connect after the collection: both ends valid stones, then the row between them.
void LayConnectingRow() {
  if (CollectedShapes.count != 2 || FilterStones.Stone.empty()) return;
  const TOneShapeData& first = CollectedShapes.Shape[0];
  const TOneShapeData& second = CollectedShapes.Shape[1];
  int32_t id1 = 0, id2 = 0;
  if (!IsSizedCatalogStone(Variant(first.OriginalShape).Get("Name").ToString(), id1)) return;
  if (!IsSizedCatalogStone(Variant(second.OriginalShape).Get("Name").ToString(), id2)) return;
  const double r1 = StonesLib->GetSizeByStoneID(id1).D / 2;
  const double r2 = StonesLib->GetSizeByStoneID(id2).D / 2;

  const double c1x = CentreX(first.BoundBox), c1y = CentreY(first.BoundBox);
  const double c2x = CentreX(second.BoundBox), c2y = CentreY(second.BoundBox);
  const double a = VectorAngle(c1x, c1y, c2x, c2y);
  const double rn = FilterStones.Stone.back().R;
  const double d1 = r1 + EditGap + rn, d2 = r2 + EditGap + rn;
  // Any closer and the row's start would lie past its end: the row would run back over both stones.
  if (ShapePointDistance(false, c1x, c1y, c2x, c2y) <= d1 + d2) return;

  const double p1x = c1x + d1 * std::cos(a), p1y = c1y + d1 * std::sin(a);
  const double p2x = c2x + d2 * std::cos(a + std::numbers::pi), p2y = c2y + d2 * std::sin(a + std::numbers::pi);
  TOneShapeData line;
  line.SbpCount = 1;
  line.Sbp.resize(1);
  TSbpData& sbp = line.Sbp[0];
  sbp.Node.push_back({p1x, p1y, false, 0});
  for (double t : kLineInnerNodes) sbp.Node.push_back({p1x + t * (p2x - p1x), p1y + t * (p2y - p1y), false, 0});
  sbp.Node.push_back({p2x, p2y, false, 0});
  sbp.NodeCount = static_cast<int32_t>(sbp.Node.size());

  TAllStonesToDraw row;
  PlaceStonesAlongPath(line, 0, true, EditGap, true, true, FilterStones.Tangent, 0, 0, row);
  AddToListOfStonesToDraw(row);
}

}  // namespace

// --- the window -----------------------------------------------------------------------------------

TGM2FEditFm::TGM2FEditFm() : TProgressForm({"Glimra", 300, 35, false}) {
  setObjectName("GM2FEditFm");
  EditFm = this;
}

TGM2FEditFm::~TGM2FEditFm() {
  if (EditFm == this) EditFm = nullptr;
}

void TGM2FEditFm::RunJob() {
  switch (EditMode) {
    case kEditRemoveCloseStones: RemoveCloseStonesWorker(); break;
    case kEditSetStones: SetStonesWorker(); break;
    case kEditSetCircles: SetCirclesWorker(); break;
    case kEditReplaceStones: ReplaceStonesWorker(); break;
    case kEditReplaceColor: ReplaceColorWorker(); break;
    case kEditReplaceSize: ReplaceSizeWorker(); break;
    case kEditSelectStonesUnder: SelectStonesUnderWorker(); break;
    case kEditAlignStones: AlignStonesWorker(); break;
    case kEditCreatePreviewStones: CreateCheckedPreviewStones(); break;
    case kEditConnectStones: ConnectStonesWorker(); break;
    case kEditMakeStencil: MakeStencilWorker(); break;
    case kEditShapesToStones: ShapesToStonesWorker(); break;
    default: break;  // modes without a runner only open and close the window
  }
}

void EditSetProgress(int32_t Position) {
  if (EditFm)
    EditFm->SetProgress(Position);
  else
    plat::ProcessMessages();
}

void EditStepProgress(int32_t Position) {
  if (EditFm)
    EditFm->StepProgress(Position);
  else
    plat::ProcessMessages();
}

// --- entries --------------------------------------------------------------------------------------

void RunRemoveCloseStones(int32_t Kind, double Gap) {
  EditKind = Kind;
  EditGap = Gap;
  if (!SelectionAtLeast(2)) return;
  ShowEditWindow(kEditRemoveCloseStones);
}

void RunSelectStonesUnder(int32_t Kind) {
  EditKind = Kind;
  if (!OneShapeSelected()) return;
  ShowEditWindow(kEditSelectStonesUnder);
}

void RunAlignStones(int32_t Kind) {
  EditKind = Kind;
  if (!OneShapeSelected()) return;
  ShowEditWindow(kEditAlignStones);
}

void RunSetStones() {
  SkipGoneStones(FilterStones);
  if (!SelectionAtLeast(1)) return;
  if (FilterStones.Stone.empty()) {
    DlgShowMessage(ProgressCaption(kModuleCaptionRow, kCaptionSelectStone));
    return;
  }
  ShowEditWindow(kEditSetStones);
}

void RunSetCircles() {
  if (!SelectionAtLeast(1)) return;
  ShowEditWindow(kEditSetCircles);
}

void RunReplaceStones(int32_t StoneID) {
  ReplaceStoneID = StoneID;
  if (!SelectionAtLeast(1)) return;
  ShowEditWindow(kEditReplaceStones);
}

void RunReplaceColor(int32_t StoneID) {
  ReplaceColorID = StonesLib->GetColorByStoneID(StoneID).ID;
  RunChangeStones(kEditReplaceColor);
}

void RunReplaceSize(int32_t StoneID) {
  ReplaceSizeID = StonesLib->GetSizeByStoneID(StoneID).ID;
  RunChangeStones(kEditReplaceSize);
}

void RunConnectStones(double Gap) {
  SkipGoneStones(FilterStones);
  EditGap = Gap;
  if (!DocumentOpen()) return;
  ShowEditWindow(kEditConnectStones);
}

void RunMakeStencil() {
  if (!DocumentOpen()) return;
  if (!ShowStencilWindow(StencilSettings)) return;
  StencilOldLayer = Variant();
  try {
    StencilOldLayer = FindStencilLayer();
  } catch (...) {
  }
  if (!StencilOldLayer.IsEmpty()) {
    // Replacing the layer would delete them with it.
    if (LayerHoldsStones(StencilOldLayer)) {
      DlgShowMessage(Caption(kCaptionStencilHoldsStones));
      StencilOldLayer = Variant();
      return;
    }
    if (DlgMessage(Caption(kCaptionReplaceStencil), kQuestionCaption, 2, -1) != mrYes) {
      StencilOldLayer = Variant();
      return;
    }
  }
  ShowEditWindow(kEditMakeStencil);
  StencilOldLayer = Variant();
  const TStencilResult& r = StencilResult;
  if (r.Failed) {
    DlgShowMessage(Caption(kCaptionStencilFailed));
  } else {
    const std::string report = CaptionWith(kCaptionStencilStones, {r.Stones}) + "\n" +
                               CaptionWith(kCaptionStencilHoles, {r.Holes}) + "\n" +
                               CaptionWith(kCaptionStencilClosePairs, {r.ClosePairs});
    if (r.ClosePairs == 0)
      DlgShowMessage(report);
    else if (DlgMessage(report + "\n\n" + Caption(kCaptionSelectCloseStones), kQuestionCaption, 2, -1) == mrYes)
      SelectCloseStencilStones();
  }
  ReleaseStencilResult();
}

void RunShapesToStones() {
  if (!SelectionAtLeast(1)) return;
  if (FilterStones.Stone.empty()) {
    DlgShowMessage(ProgressCaption(kModuleCaptionRow, kCaptionSelectStone));
    return;
  }
  ShapesConverted = ShapesLeftAlone = 0;
  ShowEditWindow(kEditShapesToStones);
  DlgShowMessage(CaptionWith(kCaptionShapesConverted, {ShapesConverted, ShapesLeftAlone}));
}

int32_t RunCreateCheckedPreviewStones() {
  if (!DocumentOpen()) return 0;
  const int32_t before = DocumentStonesCreated;
  ShowEditWindow(kEditCreatePreviewStones);
  return DocumentStonesCreated - before;
}

// --- runners --------------------------------------------------------------------------------------

void SetStonesWorker() {
  CollectSelection();
  ConvertToStones([](const TOneShapeData&) { return true; },
                  [](const TBoundRect& b) { return NearestChosenStone(((b.Right - b.Left) + (b.Top - b.Bottom)) / 2); },
                  [](const TOneShapeData&) { return Variant(); });
}

void ShapesToStonesWorker() {
  CollectSelection();
  ConvertCollectedShapesToStones();
}

void ConvertCollectedShapesToStones() {
  ExpandCollectedGroups();
  ConvertToStones([](const TOneShapeData& shape) { return IsClosedShape(Variant(shape.OriginalShape)); },
                  [](const TBoundRect& b) -> const TFilterOneStone* {
                    const double size = std::max(b.Right - b.Left, b.Top - b.Bottom);
                    const TFilterOneStone* stone = NearestChosenStone(size);
                    if (stone && std::fabs(size - stone->D) > kMostOffDiameter * stone->D + kSizeTolerance)
                      return nullptr;
                    return stone;
                  },
                  LayerOfShape);
}

void SetCirclesWorker() {
  CollectSelection();
  ForEachCollected([](const TOneShapeData& shape) {
    TStoneName fields;
    if (!IsStoneObjectName(shape.Name, fields)) return;
    const TStonePlacement p = PlacementOf(shape, StoneSeriesType(fields.ID));
    double r = OwnRadius(shape.BoundBox);
    if ((fields.Flags & kStoneFlagUseSize) != 0 && StonesLib->IsStoneExistsByStoneID(fields.ID))
      r = StonesLib->GetSizeByStoneID(fields.ID).D / 2;
    const Variant black = NewHostColor();
    const Variant circle = CreateStoneOutline(kSeriesCircle, p.X, p.Y, r);
    try {
      SetHostColor(black, 0);
      SetPlainOutlineStyle(circle, black);
    } catch (...) {
      // A half-styled circle would be a shape the user did not ask for; the stone stays instead.
      try {
        circle.Invoke("Delete");
      } catch (...) {
      }
      return;
    }
    ReplaceObject(Variant(shape.OriginalShape), circle);
  });
}

void ReplaceStonesWorker() {
  CollectSelection();
  ForEachCollected([](const TOneShapeData& shape) {
    TStoneName fields;
    if (!IsStoneObjectName(shape.Name, fields)) return;
    ReplaceStone(shape, fields.ID, ReplaceStoneID, (fields.Flags & kStoneFlagUseColor) != 0,
                 (fields.Flags & kStoneFlagUseSize) != 0);
  });
}

void ReplaceColorWorker() { ChangeStonesWorker(true); }

void ReplaceSizeWorker() { ChangeStonesWorker(false); }

void CreateCheckedPreviewStones() {
  PreviewOn = false;
  for (int32_t i = 0; i < PreviewList.Count; ++i) {
    const TOnePreviewList& entry = PreviewList.List[static_cast<std::size_t>(i)];
    if (!entry.Enabled) continue;
    try {
      AssignListOfStonesToDraw(entry.Stones, ListOfStonesToDraw);
      AddPreview(entry.Caption);
    } catch (...) {
    }
    ClearListOfStonesToDraw();
    EditSetProgress(i * 100 / std::max(PreviewList.Count, 1));
  }
}

void ConnectStonesWorker() {
  ClearListOfStonesToDraw();
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount != 2) {
    DlgShowMessage(ProgressCaption(kModuleCaptionRow, kCaptionSelectMoreThanOneStone));
    return;
  }
  try {
    CollectSelection();
    LayConnectingRow();
  } catch (...) {
  }
  AddPreview(kConnectCaption);
}

// --- start-up and clean-up ------------------------------------------------------------------------

void InitGM2FEditForm() {
  EditFm = nullptr;
  EditMode = 0;
  EditKind = 0;
  EditGap = 0;
  ReplaceStoneID = 0;
  ReplaceColorID = 0;
  ReplaceSizeID = 0;
  EditUnchangedCount = 0;
  ShapesConverted = 0;
  ShapesLeftAlone = 0;
  InitGM2StencilForm();
}

void DoneGM2FEditForm() {
  InitGM2FEditForm();
  DoneGM2StencilForm();
}
