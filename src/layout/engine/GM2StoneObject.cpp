#include "GM2StoneObject.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Activation.h"
#include "GM2LibVars.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

using namespace plat::literals;
using plat::Variant;

int32_t DocumentStonesCreated = 0;
int32_t DocumentStonesFailed = 0;

namespace {

// Characters 4 to 7 hold the ID and 8 to 9 the flags (counted from 1).
constexpr std::size_t kIdStart = 3, kIdDigits = 4;
constexpr std::size_t kFlagsStart = 7, kFlagsDigits = 2;

// The star's inner radius, as a fraction of its outer radius, and its number of points.
constexpr double kStarInnerRatio = 0.7;
constexpr int32_t kStarPoints = 5;
// The host's anchor code for "about the centre" in Rotate.
constexpr int32_t kRotateAboutCentre = 6;
// The item of this module's message-table row that counts the stones the output could not make.
constexpr int kStonesNotCreatedItem = 37;
// A turn read back below this many degrees is rounding, not a rotation: it must not cost a Rotate.
constexpr double kAngleTolerance = 1e-6;

int32_t HexField(const std::string& name, std::size_t start, std::size_t digits) {
  if (name.size() <= start) return -1;
  const std::string field = name.substr(start, digits);
  int32_t value = 0;
  for (char c : field) {
    int32_t d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return -1;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace

void RedrawHost() {
  try {
    HostApp.Invoke("REFR"_id);
  } catch (...) {
  }
}

int32_t StoneFlags(bool UseColor, bool UseSize) {
  return (UseColor ? kStoneFlagUseColor : 0) + (UseSize ? kStoneFlagUseSize : 0);
}

std::string StoneObjectName(int32_t StoneID, int32_t Flags) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04X%02X", kStoneNamePrefix, static_cast<unsigned>(StoneID),
                static_cast<unsigned>(Flags));
  return text;
}

TStoneName ReadStoneName(const std::string& Name) {
  return {HexField(Name, kIdStart, kIdDigits), HexField(Name, kFlagsStart, kFlagsDigits)};
}

bool HasStonePrefix(const std::string& Name) { return Name.starts_with(kStoneNamePrefix); }

bool IsStoneObjectName(const std::string& Name, TStoneName& Fields) {
  if (Name.size() != kStoneNameLength || !HasStonePrefix(Name)) return false;
  Fields = ReadStoneName(Name);
  return Fields.ID >= 0 && Fields.Flags >= 0;
}

bool IsSizedCatalogStone(const std::string& Name, int32_t& StoneID) {
  if (Name.size() != kStoneNameLength || !HasStonePrefix(Name)) return false;
  const TStoneName fields = ReadStoneName(Name);
  if (!StonesLib || !StonesLib->IsStoneExistsByStoneID(fields.ID)) return false;
  if ((fields.Flags & kStoneFlagUseSize) == 0) return false;
  StoneID = fields.ID;
  return true;
}

int32_t StoneSeriesType(int32_t StoneID) {
  try {
    if (StonesLib && StonesLib->IsStoneExistsByStoneID(StoneID)) return StonesLib->GetSeriesByStoneID(StoneID).Type_;
  } catch (...) {
  }
  return kSeriesCircle;
}

std::optional<TShapeOutline> StoneUserOutline(int32_t StoneID) {
  try {
    if (StonesLib && StonesLib->IsStoneExistsByStoneID(StoneID)) {
      const TOneSeries series = StonesLib->GetSeriesByStoneID(StoneID);
      if (series.Type_ == kSeriesUser) return UserSeriesOutline(series.Name);
    }
  } catch (...) {
  }
  return std::nullopt;
}

namespace {

// A closed path through the outline's anchors with their handles; a path the host leaves half made is
// taken back out.
Variant CreateOutlinePath(const Variant& paths, const TShapeOutline& outline, double X, double Y, double R) {
  const std::vector<TOutlinePoint> points = OutlinePoints(outline, X, Y, R);
  const Variant item = paths.Invoke("Add");
  if (!item.IsObject()) throw plat::AutomationError("caPA", "the host created no path");
  try {
    const Variant hostPoints = item.Get("PathPoints");
    auto pt = [](double x, double y) { return Variant::Numbers({x / MMPerPoint, y / MMPerPoint}); };
    for (const TOutlinePoint& p : points) {
      const Variant point = hostPoints.Invoke("Add");
      point.Put("Anchor", pt(p.x, p.y));
      point.Put("LeftDirection", pt(p.lx, p.ly));
      point.Put("RightDirection", pt(p.rx, p.ry));
    }
    item.Put("Closed", true);
  } catch (...) {
    try {
      item.Invoke("Delete");
    } catch (...) {
    }
    throw;
  }
  return item;
}

}  // namespace

Variant CreateStoneOutline(int32_t SeriesType, double X, double Y, double R, const TShapeOutline* UserOutline) {
  const double x = X / MMPerPoint, y = Y / MMPerPoint, r = R / MMPerPoint;
  const Variant paths = HostApp.Get("aiAD"_id).Get("aiCL"_id).Get("caPA"_id);
  if (UserOutline && SeriesType == kSeriesUser) return CreateOutlinePath(paths, *UserOutline, X, Y, R);
  Variant item;
  switch (SeriesType) {
    case kSeriesStar:
      item = paths.Invoke("scST"_id, x, y, r, kStarInnerRatio * r, kStarPoints, false);
      break;
    case kSeriesRectangle:
      item = paths.Invoke("scRC"_id, y + r, x - r, 2 * r, 2 * r, false);
      break;
    default:
      item = paths.Invoke("scOV"_id, y + r, x - r, 2 * r, 2 * r, false, true);
      break;
  }
  if (!item.IsObject()) throw plat::AutomationError("caPA", "the host created no path");
  return item;
}

Variant NewHostColor() { return Variant(plat::CreateObject(plat::kClassRGBColor)); }

void SetHostColor(const Variant& HostColor, int32_t Color) {
  HostColor.Put("RED "_id, static_cast<double>(Color & 255));
  HostColor.Put("GREN"_id, static_cast<double>((Color >> 8) & 255));
  HostColor.Put("BLUE"_id, static_cast<double>((Color >> 16) & 255));
}

namespace {

void KeepCentre(const Variant& item, int32_t seriesType, double x, double y) {
  TStonePlacement now;
  if (!ReadStonePlacement(item, seriesType, now)) return;
  const double dx = (x - now.X) / MMPerPoint, dy = (y - now.Y) / MMPerPoint;
  if (dx == 0 && dy == 0) return;
  const auto pos = item.Get("Position").ToPoint();
  item.Put("Position", Variant::Numbers({pos[0] + dx, pos[1] + dy}));
}

}  // namespace

Variant CreateStoneObject(int32_t Color, int32_t StoneID, bool UseColor, double X, double Y, double R, bool UseSize,
                          double Angle, bool* Finished) {
  if (Finished) *Finished = true;
  const Variant fill = NewHostColor();
  const Variant stroke = NewHostColor();
  const int32_t type = StoneSeriesType(StoneID);
  const int32_t flags = StoneFlags(UseColor, UseSize);
  const std::optional<TShapeOutline> outline = type == kSeriesUser ? StoneUserOutline(StoneID) : std::nullopt;

  Variant item;
  try {
    item = CreateStoneOutline(type, X, Y, R, outline ? &*outline : nullptr);
  } catch (...) {
    return Variant(int32_t{0});
  }
  try {
    SetHostColor(stroke, 0);
    SetHostColor(fill, Color);
    item.Put("Name", StoneObjectName(StoneID, flags));
  } catch (...) {
    // An unnamed outline is a shape no tool recognises as a stone: take it back out.
    try {
      item.Invoke("Delete");
    } catch (...) {
    }
    return Variant(int32_t{0});
  }
  try {
    item.Put("filled", true);
    item.Put("FillColor", fill);
    item.Put("stroked", true);
    item.Put("StrokeColor", stroke);
    item.Put("StrokeWidth", int32_t{1});
  } catch (...) {
    if (Finished) *Finished = false;
  }
  if (Angle != 0) {
    try {
      // A user series without an outline file is drawn as a circle and turns as one.
      TurnStoneOutline(item, type == kSeriesUser && !outline ? kSeriesCircle : type, X, Y, Angle);
    } catch (...) {
      if (Finished) *Finished = false;
    }
  }
  return item;
}

void PlaceCatalogStone(int32_t StoneID) {
  try {
    THostState state;
    ConnectToHost(state);
    if (state.HasDocument == 0) return;
    const auto centre = HostApp.Get("aiAD"_id).Get("caDV"_id).Item(1).Get("aiCT"_id).ToPoint();
    const double x = centre[0] * MMPerPoint, y = centre[1] * MMPerPoint;
    const double r = StonesLib->GetSizeByStoneID(StoneID).D / 2;
    const int32_t color = StonesLib->GetColorByStoneID(StoneID).Color;
    CreateStoneObject(color, StoneID, true, x, y, r, true, 0);
  } catch (...) {
  }
}

int32_t CreateStonesInDocument(const TListOfStonesToDraw& Stones) {
  int32_t created = 0;
  const TUserOutlineBatch batch;
  for (int32_t g = 0; g < Stones.count; ++g) {
    const TAllStonesToDraw& group = Stones.StonesItem[static_cast<std::size_t>(g)];
    for (int32_t i = 0; i < group.count; ++i) {
      const TOneStoneToDraw& s = group.Stone[static_cast<std::size_t>(i)];
      if (!s.Enable) continue;
      bool finished = false;
      bool made = false;
      try {
        made = CreateStoneObject(s.Color, s.ID, s.UseColor, s.x, s.y, s.R, s.UseSize, s.angle, &finished).IsObject();
      } catch (...) {
      }
      if (made) {
        ++created;
        ++DocumentStonesCreated;
      }
      if (!made || !finished) ++DocumentStonesFailed;
    }
  }
  RedrawHost();
  return created;
}

void ReportStonesNotCreated() {
  const int32_t failed = DocumentStonesFailed;
  DocumentStonesFailed = 0;
  if (failed > 0) DlgShowCaption(kStonesNotCreatedItem, std::to_string(failed));
}

void InitStoneObjects() {
  DocumentStonesCreated = 0;
  DocumentStonesFailed = 0;
  SetStoneOutput([](const TListOfStonesToDraw& Stones) { CreateStonesInDocument(Stones); });
}

void DoneStoneObjects() { SetStoneOutput(nullptr); }

namespace {

// The anchors of a path item in millimetres, in point order.
std::vector<std::array<double, 2>> AnchorsOf(const Variant& Item) {
  std::vector<std::array<double, 2>> anchors;
  const Variant points = Item.Get("PathPoints");
  for (int32_t j = 1, n = points.Get("Count").ToInt(); j <= n; ++j) {
    const auto a = points.Item(j).Get("Anchor").ToPoint();
    anchors.push_back({a[0] * MMPerPoint, a[1] * MMPerPoint});
  }
  return anchors;
}

}  // namespace

bool ReadStonePlacement(const Variant& Item, int32_t SeriesType, TStonePlacement& Placement) {
  if (Item.Get("PageItemType").ToInt() != kHostPath) return false;
  if (SeriesType == kSeriesUser) {
    // A user outline's anchors need not be spread evenly about its centre; its box is centred.
    const auto pos = Item.Get("Position").ToPoint();
    const double w = Item.Get("Width").ToDouble(), h = Item.Get("Height").ToDouble();
    Placement = {(pos[0] + w / 2) * MMPerPoint, (pos[1] - h / 2) * MMPerPoint, 0};
    return true;
  }
  const std::vector<std::array<double, 2>> anchors = AnchorsOf(Item);
  if (anchors.empty()) return false;
  double sx = 0, sy = 0;
  for (const auto& a : anchors) {
    sx += a[0];
    sy += a[1];
  }
  const double n = static_cast<double>(anchors.size());
  const double cx = sx / n, cy = sy / n;
  double angle = 0;
  double period = 0, base = 0;
  if (SeriesType == kSeriesStar) {
    period = 360.0 / kStarPoints;
    base = 90;  // the first tip points up
  } else if (SeriesType == kSeriesRectangle) {
    period = 90;
    base = 45;  // corners lie on the diagonals
  }
  if (period > 0) {
    std::size_t far = 0;
    double farDist = -1;
    for (std::size_t j = 0; j < anchors.size(); ++j) {
      const double d = ShapePointDistance(true, cx, cy, anchors[j][0], anchors[j][1]);
      if (d > farDist) farDist = d, far = j;
    }
    angle = ShapeVectorAngle(cx, cy, anchors[far][0], anchors[far][1]) * 180 / std::numbers::pi - base;
    angle -= period * std::floor(angle / period + 0.5);
    if (std::fabs(angle) < kAngleTolerance) angle = 0;
  }
  Placement = {cx, cy, angle};
  return true;
}

// --- outlines that are no stones ----------------------------------------------------------------------

double GrownOutlineRadius(int32_t SeriesType, double R, double Distance) {
  if (SeriesType != kSeriesStar) return R + Distance;
  // Distance of a star edge (tip to inner corner, pi / points apart) from the centre, per unit R.
  const double a = std::numbers::pi / kStarPoints;
  const double edge = kStarInnerRatio * std::sin(a) /
                      std::sqrt(1 + kStarInnerRatio * kStarInnerRatio - 2 * kStarInnerRatio * std::cos(a));
  return R + Distance / edge;
}

void TurnStoneOutline(const Variant& Item, int32_t SeriesType, double X, double Y, double Angle) {
  Item.Invoke("Rotate", Angle, true, false, false, false, kRotateAboutCentre);
  // The host turns about the centre of the bounds, which for a star is not the star's own centre, and
  // a turned user outline has a box of another centre: move them back, so a turned stone sits where
  // the layout put it.
  if (SeriesType == kSeriesStar || SeriesType == kSeriesUser) KeepCentre(Item, SeriesType, X, Y);
}

std::vector<std::array<double, 2>> ReadPathAnchors(const Variant& Item) {
  if (Item.Get("PageItemType").ToInt() != kHostPath) return {};
  return AnchorsOf(Item);
}

void SetPlainOutlineStyle(const Variant& Item, const Variant& Black) {
  Item.Put("filled", false);
  Item.Put("stroked", true);
  Item.Put("StrokeColor", Black);
  Item.Put("StrokeWidth", int32_t{1});
}
