#pragma once
// The collected selection and the geometry every stone-layout tool runs on.
//
// Shapes are made of subpaths of cubic Bezier nodes in millimetres, y growing upward. FlattenShapes
// turns each subpath into a polyline (adaptive midpoint subdivision in 32-bit fixed point,
// millimetres x 10000 truncated toward zero), computes boxes and lengths and marks holes; the point
// tests and the nearest-point search work on those polylines.
//
// Every record keeps its count field equal to the length of its array.
//
// The small vector routines here (distance, direction angle, corner angle, point-line distance, line
// intersection) are the one implementation that every unit of the module uses.

#include <cstdint>
#include <string>
#include <vector>

#include "AutomationFwd.h"

using TColor = int32_t;  // 0x00BBGGRR

// Millimetres per point. The literal is one unit in the last place above the double nearest to
// 25.4 / 72; it is written out so that converted lengths match to the bit.
inline constexpr double MMPerPoint = 0.3527777777777778;

// Bounding box. Bottom is the smallest y, Top the largest. A new record is all zero, like every record
// here; the empty box that boxes are grown from has Left = Bottom = the largest finite double and
// Right = Top = its negative, so growing it by any point gives that point.
struct TBoundRect {
  double Left = 0, Right = 0, Bottom = 0, Top = 0;

  static TBoundRect Empty() {
    return {1.7976931348623157e308, -1.7976931348623157e308, 1.7976931348623157e308, -1.7976931348623157e308};
  }
  void Grow(double x, double y);
  void Grow(const TBoundRect& other);
  bool IsEmpty() const { return Left > Right || Bottom > Top; }
};

struct TBezierNodeData {
  double x = 0, y = 0;      // anchor
  double plx = 0, ply = 0;  // left handle: the incoming control point
  double prx = 0, pry = 0;  // right handle: the outgoing control point
  int32_t Type_ = 0;        // the host's point type
  int32_t Selected = 0;     // the host's selection state; 2 = a selected anchor
};

// Fixed-point copy of a Bezier node: millimetres x 10000 truncated toward zero.
struct TBezierINTNodeData {
  int32_t x = 0, y = 0, plx = 0, ply = 0, prx = 0, pry = 0, Type_ = 0;
};

struct TSegmentData {
  double StartNodePositionX = 0, StartNodePositionY = 0;
  double EndNodePositionX = 0, EndNodePositionY = 0;
  double StartingControlPointX = 0, StartingControlPointY = 0;
  double EndingControlPointX = 0, EndingControlPointY = 0;
  int16_t Type_ = 0;
};

// One flattened node. Key is true for a Bezier anchor (ParentIndex = its index in Bezier) and false
// for a subdivision point (ParentIndex = -1).
struct TNodeData {
  double X = 0, Y = 0;
  bool Key = false;
  int32_t ParentIndex = 0;
};

using TBezierNodeDataArr = std::vector<TBezierNodeData>;
using TBezierINTNodeDataArr = std::vector<TBezierINTNodeData>;
using TSegmentDataArr = std::vector<TSegmentData>;
using TNodeDataArr = std::vector<TNodeData>;

// One subpath. For a closed subpath the collector repeats the first Bezier node as the last one, so
// after flattening the last node equals the first exactly.
struct TSbpData {
  uint16_t Attr = 0;
  double Length = 0;  // as the host reports it, millimetres
  bool Closed = false;
  bool Evenodd = false;
  bool IsCurve = false;  // a real path outline; only these count in PointInShape
  plat::ObjectRef OriginalPath;
  bool IsOutside = false;  // outer boundary (true) or hole (false), set by FlattenShapes
  double Area = 0;         // signed area, filled by the offset engine
  int16_t Direction = 0;
  int32_t BezierCount = 0;
  TBezierNodeDataArr Bezier;
  int32_t BezierINTCount = 0;
  TBezierINTNodeDataArr BezierINT;
  int32_t BezierORDEREDCount = 0;  // (BezierCount - 1) * 3 + 1 when filled
  TBezierNodeDataArr BezierORDERED;
  int32_t SegmentCount = 0;
  TSegmentDataArr Segment;
  int32_t NodeCount = 0;
  TNodeDataArr Node;
  TBoundRect BoundBox;
};

using TSbpDataArr = std::vector<TSbpData>;

struct TOneShapeData {
  int32_t SbpCount = 0;
  TSbpDataArr Sbp;
  plat::ObjectRef OriginalShape;
  TBoundRect BoundBox;
  double Length = 0;
  TColor Color = 0;
  std::string Name;
  bool Enabled = false;
};

struct TShapeData {
  int32_t count = 0;
  std::vector<TOneShapeData> Shape;
  std::string FileName;
  int32_t NotCurves = 0;
  double PageSizeX = 0, PageSizeY = 0;
  double PageOriginX = 0, PageOriginY = 0;
  TBoundRect BoundBox;
};

// Result of a line intersection: the point, its parameters t and u along the first and second line.
struct TIntersectionData {
  double x = 0, y = 0;
  double t = 0, u = 0;
  bool OnBoth = false;    // 0 <= t <= 1 and 0 <= u <= 1
  bool Parallel = false;
  bool NearBoth = false;  // t and u strictly inside (-tol/100, 1 + tol/100)
};

struct TNearestPointData {
  double X = 0, Y = 0, Dist = 0, Pos = 0;
};

// The work buffer point of the flattening (and of the AI reader): fixed-point coordinates.
struct TPoint {
  int32_t X = 0, Y = 0;
  bool b = false;  // key node
  int32_t ParentIndex = 0;
};

// The collected selection: replaced by each collection, read by every tool.
extern TShapeData CollectedShapes;

// Flattening state of the last FlattenShapes call; the buffer keeps its capacity between calls.
extern std::vector<TPoint> FlattenPoints;
extern int32_t FlattenPointCount;
extern int32_t FlattenLimit;
extern double FlattenTolerance;

// The tools flatten with (5, 0.001) after collecting and with (1, 0.001) after writing inset outlines.
inline constexpr int32_t kToolFlattenLimit = 5;
inline constexpr double kToolFlattenTolerance = 0.001;

// Millimetres to the fixed point of the flattening: x 10000 truncated toward zero. Values outside the
// 32-bit range are clamped to it and NaN becomes 0, so absurd input gives a bounded polyline.
int32_t ToFixedPoint(double millimetres);
// A value already in fixed-point units, truncated toward zero with the same clamping.
int32_t TruncToFixed(double fixedUnits);

void FlattenShapes(int32_t Limit, double Tolerance);
// Frees the collection and the flattening buffer (the unit's clean-up).
void ReleaseShapeData();

bool PointInSubpath(int32_t ShapeIndex, int32_t SbpIndex, double X, double Y);
bool PointInShape(int32_t ShapeIndex, double X, double Y);
void NearestPointOnSubpath(int32_t ShapeIndex, int32_t SbpIndex, TNearestPointData& R, double X, double Y);

// Whether the subpath is a flattened outline that ends where it starts (at least 4 nodes); open paths
// enclose nothing. The inside tests count a subpath that does and is a curve (CountsForInside).
bool EnclosesArea(const TSbpData& sbp);
bool CountsForInside(const TSbpData& sbp);
// Whether any subpath of the collection encloses an area.
bool AnyEnclosedArea(const TShapeData& shapes);

// The same tests on any subpath, for callers that hold their own shape data.
bool PointInSbp(const TSbpData& sbp, double X, double Y);
bool PointInOneShape(const TOneShapeData& shape, double X, double Y);
void NearestPointOnSbp(const TSbpData& sbp, TNearestPointData& R, double X, double Y);
// The search's step for one edge A -> B of length L > 0 whose start lies at arc length s: R takes the
// edge's nearest point when it is strictly nearer than R. NearestPointOnSbp is this step over every
// edge in order from the start values; an index that visits only the edges near the point gets the
// same answer through it.
void NearestPointOnEdge(TNearestPointData& R, double X, double Y, double AX, double AY, double BX, double BY,
                        double L, double s);
// The start values of the search: no point, Dist 2147483647.
inline constexpr double kNearestNoDistance = 2147483647.0;

// Number of edges of the polyline that a ray from P toward decreasing x crosses; a vertex level with
// P counts as lying 0.0001 above it.
int32_t CountCrossings(const TNodeDataArr& nodes, int32_t nodeCount, double Px, double Py);
// The rule's test of one edge a -> b at height Py: Yq and Yq1 get the ends' heights with a vertex
// level with Py nudged up, and the result says whether the edge then spans Py strictly (only such
// an edge can count). Every user of the crossing rule goes through here.
bool CrossingEdgeSpans(const TNodeData& a, const TNodeData& b, double Py, double& Yq, double& Yq1);

// --- the shared vector routines --------------------------------------------------------------------

double ShapePointDistance(bool Squared, double X1, double Y1, double X2, double Y2);
// Direction of the vector (X1, Y1) -> (X2, Y2) in (-pi, pi]; the zero vector gives -pi/2.
double ShapeVectorAngle(double X1, double Y1, double X2, double Y2);
// Signed angle at C from the direction C->A to the direction C->B, wrapped into (-pi, pi].
double ShapeCornerAngle(double AX, double AY, double CX, double CY, double BX, double BY);
// Signed distance of P from the line A->B (negative on the left when y grows upward), or its square.
double ShapePointLineDistance(bool Squared, double PX, double PY, double AX, double AY, double BX, double BY);

// Parallel tolerance of the shape geometry's line intersection.
inline constexpr double kShapeParallelTolerance = 0.0001;
// The line P1->P2 against P3->P4. Lines count as parallel when |den| or the difference of their
// inverse slopes is at most Tolerance; NearBoth uses Tolerance / 100 as its margin.
void LineIntersection(TIntersectionData& R, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                      double X4, double Y4, double Tolerance);
void ShapeLineIntersection(TIntersectionData& R, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                           double X4, double Y4);

// Copies the flattened geometry (subpath count, node counts and nodes) of Src; Src and Dst may be the
// same record. Nothing else is copied.
void CopyOneShape(const TOneShapeData& Src, TOneShapeData& Dst);
// The same for every shape; a shape's Color is copied too when it has subpaths.
void CopyShapeData(const TShapeData& Src, TShapeData& Dst);
