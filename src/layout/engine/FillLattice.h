#pragma once
// The lattice of the grid fills and the inside test its nodes get.
//
// One lattice serves every shape of a run: it is anchored at whole multiples of its steps in document
// coordinates and covers the box of all shapes with two steps to spare on each side. Its coordinates
// come from repeated addition, exactly as a plain double loop over the box makes them. Each shape
// walks only the rows and columns inside its own box and tests its nodes against crossings found once
// per row, so a shape costs its box's node count plus its outline's edges near each row, not nodes
// times edges. The nodes, their order and every inside answer are those of the plain double loop
// with PointInShape at every node: nodes outside a shape's box can never be inside it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "ShapeGeometry.h"

// More nodes than this in one lattice are refused: the walk would run for hours and its stones would
// not fit in memory.
inline constexpr double kMaxLatticeNodes = 10'000'000;
// A step at or below this (stone plus gap, in millimetres) is refused: no stone is that small, and a
// step of zero or less would never end the walk.
inline constexpr double kMinLatticeStep = 0.01;

struct TFillLattice {
  // Rows shifted (false) or columns shifted (true); a plain grid shifts nothing and walks rows.
  bool Vertical = false;
  // The outer loop's coordinates in walk order: row y values, or column x values when Vertical.
  std::vector<double> Outer;
  // The inner loop's coordinates: from the lattice start, and from half a step further on.
  std::vector<double> Inner[2];
  // Per outer entry: which of the two inner runs it walks.
  std::vector<uint8_t> InnerOf;
  // The box every node must lie in (bounds included): the box of all shapes of the run.
  TBoundRect Box;
};

enum class TLatticeKind { Grid, ShiftedRows, ShiftedColumns };

enum class TLatticeResult { Ok, StepTooSmall, TooManyNodes };

// Builds the lattice over Box with the steps sx (x) and sy (y). An empty box gives an empty lattice.
TLatticeResult MakeFillLattice(TLatticeKind Kind, const TBoundRect& Box, double sx, double sy, TFillLattice& Lattice);

// Calls Emit(x, y) for every lattice node inside Shape, in walk order (rows in increasing y and each
// row in increasing x; columns and each column in increasing y when Vertical).
void WalkShapeLattice(const TFillLattice& Lattice, const TOneShapeData& Shape,
                      const std::function<void(double x, double y)>& Emit);

// Calls Emit(k) for every point k of Points that lies inside Shape (PointInOneShape), in the order of
// Points, which must be sorted by y and then x (no NaN). Points that share a y value are one row of
// the row index, so a look-up costs a step through the crossings near it, not a pass over the shape.
void ForEachPointInside(const TOneShapeData& Shape, std::span<const std::pair<double, double>> Points,
                        const std::function<void(size_t k)>& Emit);

// PointInOneShape along a set of horizontal lines (rows): each edge of the shape's outlines is
// filed under the rows its y range spans, so a row's crossings cost only the edges that reach it
// (however many outlines the shape has), and a look-up costs a step through them.
//
// The crossings of all outlines on a row go into one sorted list: a point is inside when it has
// passed an odd number of them. That is PointInOneShape's answer, which flips once per outline that
// holds the point, because an outline's crossings are clipped to its box: they count from its left
// edge on, and past its right edge an outline that a row crosses an odd number of times (a vertex
// level with the row can do that) gets one more.
class TShapeRowIndex {
 public:
  // Rows: the y values of the rows, in increasing order (equal values allowed). The shape and the rows must outlive the
  // index and stay unchanged.
  TShapeRowIndex(const TOneShapeData& Shape, std::span<const double> Rows);

  // Finds the crossings of row Row (an index into Rows).
  void SetRow(size_t Row);
  // PointInOneShape(Shape, X, the row's y). Look-ups on one row cost least in increasing x.
  bool Inside(double X);

 private:
  // A copy of an edge, so that a row reads its edges from one array rather than from every outline.
  struct Edge {
    double ax, ay, bx, by;
    int32_t outline;  // into boxes_
  };

  std::span<const double> rows_;
  std::vector<TBoundRect> boxes_;   // the outlines' boxes
  std::vector<Edge> edges_;         // every edge of the outlines, outline by outline
  std::vector<uint32_t> rowStart_;  // edges of row k: rowEdges_[rowStart_[k] .. rowStart_[k + 1]), by outline
  std::vector<uint32_t> rowEdges_;
  // Each crossing as the least x that passes it, sorted: a crossing that counts only beyond t counts
  // from the next double after t on.
  std::vector<double> crossings_;
  size_t passed_ = 0;  // crossings passed by the last look-up
  double lastX_ = 0;
};
