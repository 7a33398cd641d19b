#pragma once
// The fill command: covers the inside of the selected shapes with stones by one of five methods, run
// in the small progress form TGM2FFillFm. A fill writes nothing into the document: it leaves one
// group per shape (or per path walked) in ListOfStonesToDraw and ends with one AddPreview.
//
//   method 0 FillGrid       "Fill Grid"        a lattice of stones
//   method 1 FillGridShift  "Fill Grid Shift"  every other row (or column) shifted by half a step
//   method 2 FillIsland     "Fill Island"      rings that follow the outline inward
//   method 3 FillWithShape  "Fill w/Shape"     contours of the master shape, masked by the selection
//   method 4 FillRandom     "Fill Random"      stones at random points
//
// Lengths are millimetres. The methods read the parameters RunFill stored, FilterStones and
// CollectedShapes; the grid, shape and random fills shrink CollectedShapes by their clearance in
// place, and it stays so until the next command collects again.

#include <cstdint>

#include "GM2Vars.h"
#include "ProgressForm.h"

// The values of the fill page, stored by RunFill; one set, overwritten by each run. Fields without
// a reader are kept because the page hands them over (its two hidden pages have no method).
struct TFillParameters {
  int32_t Method = 0;  // the position of the chosen page among the visible pages
  double FL1F_Gap = 0, FL1F_dx = 0, FL1F_dy = 0, FL1F_Angle = 0;
  bool FL1F_AutoMatch = false;
  double FL2F_Gap = 0, FL2F_dx = 0, FL2F_dy = 0;
  bool FL2F_Angle = false;  // "Vertical": shift every other column instead of every other row
  double FL3F_Gap = 0, FL3F_dx = 0, FL3F_dy = 0;
  int32_t FL3F_ContourCorners = 0;
  double FL4F_dx = 0;
  bool FL4F_WithFill = false;
  double FL5F_dx = 0;
  bool FL5F_Style1 = false, FL5F_Style2 = false;
  int32_t FL5F_ContourSteps = 0;
  bool FL5F_Sharp = false;
  double FL6F_dx = 0, FL6F_dy = 0, FL6F_gap = 0;
  int32_t FL6F_Method = 0;
  double FL6F_MethodParameter = 0;  // contours on each side, truncated where it is used
  bool FL6F_Sharp = false, FL6F_CenterOnRotation = false;
  double FL7F_Gap = 0;
  int32_t FL7F_RandomStonesCount = 0;
};

extern TFillParameters FillParameters;

// The master shape of FillWithShape, in document coordinates; empty (SbpCount 0) until set. Of the
// collected shape it keeps the subpath count, the box and per subpath Closed, IsCurve, IsOutside,
// the Bezier nodes, the box and the flattened nodes.
extern TOneShapeData FillMasterShape;

// Runs one fill on the selection of the host's active document. Called by the main window's fill
// handler after it has filled FilterStones and set PreviewOn; the arguments are the fill page's
// values in this order (lengths in millimetres, the numeric fields' values):
//
//   Method                 0 to 4, the table above; any other value runs nothing
//   FL1F_Gap               grid: clearance between the outline and the stones' edges (inset)
//   FL1F_dx, FL1F_dy       grid: horizontal and vertical gap between neighbouring stones
//   FL1F_Angle             grid: hidden, read by no method
//   FL1F_AutoMatch         grid: hidden, read by no method
//   FL2F_Gap               shifted grid: clearance (inset)
//   FL2F_dx, FL2F_dy       shifted grid: horizontal and vertical gap
//   FL2F_Angle             shifted grid: "Vertical", shift columns instead of rows
//   FL3F_Gap               island: distance of the first ring from the outline
//   FL3F_dx                island: gap between stones along a ring
//   FL3F_dy                island: gap between rings
//   FL3F_ContourCorners    island: corner style, read by no method
//   FL4F_dx, FL4F_WithFill hidden page, read by no method
//   FL5F_dx, FL5F_Style1, FL5F_Style2, FL5F_ContourSteps (truncated), FL5F_Sharp
//                          hidden page, read by no method
//   FL6F_dx                shape fill: gap between stones along a contour
//   FL6F_dy                shape fill: gap between contours
//   FL6F_gap               shape fill: clearance inside the selected shapes
//   FL6F_Method            shape fill: hidden, read by no method
//   FL6F_MethodParameter   shape fill: "Master-Shape contours", the contours on each side
//   FL6F_Sharp             shape fill: "Sharp nodes", corners of the contours get stones
//   FL6F_CenterOnRotation  shape fill: hidden, read by no method
//   FL7F_Gap               random fill: clearance (inset)
//   FL7F_RandomStonesCount random fill: "Maximum stones count", tries per shape (truncated)
//
// With nothing selected it shows "Select objects!" and runs nothing; a collection that came back
// empty runs nothing either.
void RunFill(int32_t Method, double FL1F_Gap, double FL1F_dx, double FL1F_dy, double FL1F_Angle, bool FL1F_AutoMatch,
             double FL2F_Gap, double FL2F_dx, double FL2F_dy, bool FL2F_Angle, double FL3F_Gap, double FL3F_dx,
             double FL3F_dy, int32_t FL3F_ContourCorners, double FL4F_dx, bool FL4F_WithFill, double FL5F_dx,
             bool FL5F_Style1, bool FL5F_Style2, double FL5F_ContourSteps, bool FL5F_Sharp, double FL6F_dx,
             double FL6F_dy, double FL6F_gap, int32_t FL6F_Method, double FL6F_MethodParameter, bool FL6F_Sharp,
             bool FL6F_CenterOnRotation, double FL7F_Gap, double FL7F_RandomStonesCount);

// The five methods, run by TGM2FFillFm on the stored parameters, FilterStones and CollectedShapes
// (collected and flattened). Each appends groups to ListOfStonesToDraw and ends with AddPreview,
// unless it refuses its input with a message.
//
// The grid fills need exactly one chosen stone. Their lattice is shared by all shapes (whole
// multiples of stone plus gap in document coordinates); a stone goes on every node inside the
// shape shrunk by gap + r when the gap is above 0. Each group's Path is the shape as collected.
void FillGrid();
void FillGridShift();
// Needs exactly one chosen stone. Rings at FL3F_Gap and then every FL3F_dy + D further in, at most
// 101, until the shape is used up; one group per ring subpath, only those of the second ring carry
// the shape's outline.
void FillIsland();
// Needs a master shape. Lays stones along the master outline and FL6F_MethodParameter contours on
// each side of it, keeps enabled only those inside a selected shape (shrunk by FL6F_gap + D of the
// first stone when the gap is above 0) and, with FixIntersections, removes overlaps (later wins).
void FillWithShape();
// FL7F_RandomStonesCount tries per shape at random points on a 0.01 mm raster inside the box of all
// shapes shrunk by FL7F_Gap + R of the last stone; a try inside the (inset) shape gets a random
// stone of the chooser. With FixIntersections overlaps are removed per shape (earlier wins).
void FillRandom();

// The command of the button next to "Press to set Master-Shape": reads the one selected object as
// the new master shape. The old master shape stays unless the new one was read completely.
void SetFillMasterShape();

// The progress form the methods run in.
class TGM2FFillFm : public TProgressForm {
  Q_OBJECT

 public:
  TGM2FFillFm();
  ~TGM2FFillFm() override;

 protected:
  // Runs the method of FillParameters.Method.
  void RunJob() override;
};

// The running fill form, or null.
extern TGM2FFillFm* GM2FFillFm;

// The unit's start-up and clean-up: the master shape starts empty and is released at unload.
void InitGM2FFillForm();
void DoneGM2FFillForm();
