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

// PointInOneShape along a set of horizontal lines (rows): each edge of the shape's outlines is
// filed under the rows its y range spans, so a row's crossings cost only the edges that reach it, and
// a look-up costs a step through them.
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
  struct Threshold {
    double t;
    bool inclusive;  // counts from t on; otherwise only beyond t
  };
  struct Outline {
    const TSbpData* sbp = nullptr;
    std::vector<uint32_t> rowStart;  // edges of row k: edges[rowStart[k] .. rowStart[k + 1])
    std::vector<int32_t> edges;
    std::vector<Threshold> crossings;
    bool onRow = false;  // the row passes through the outline's box
    size_t passed = 0;   // crossings passed by the last look-up
  };

  std::span<const double> rows_;
  std::vector<Outline> outlines_;
  double lastX_ = 0;
};
