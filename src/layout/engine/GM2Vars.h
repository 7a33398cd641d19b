#pragma once
// The data the main window, the placement tools and the preview window pass to one another: the stone
// chooser, the stones a tool is generating, the groups of the running tool and the preview entries.
//
// One instance of each, alive from the library's load to its unload. Every record keeps its count
// equal to its array's length. Groups appended to ListOfStonesToDraw and lists stored in preview
// entries are copies: later changes to the working records leave them as they were.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShapeGeometry.h"

struct TFilterOneStone {
  int32_t ID = 0;
  double D = 0;  // diameter, from the stone's size record
  double R = 0;  // D / 2
  int32_t Color = 0;
};

// Order values a tool may meet; the main window turns its "Random" into small-BIG-small over a
// shuffled list before any tool runs.
enum : uint8_t { kOrderSmallBig = 0, kOrderBigSmall = 1, kOrderSmallBigSmall = 2, kOrderBigSmallBig = 3 };

struct TFilterStones {
  int32_t Count = 0;
  std::vector<TFilterOneStone> Stone;  // ascending diameter
  uint8_t Order = kOrderSmallBig;
  bool DrawStones = false;
  bool Rotate90 = false;
  bool FixIntersections = false;
  bool MatchColor = false;
  bool RandomAngle = false;
  bool Tangent = false;
};

struct TOneStoneToDraw {
  double x = 0, y = 0;
  double offset = 0;  // position along its path where the tool knows it
  double angle = 0;   // degrees, handed to the host's rotation
  int32_t ID = 0;
  double R = 0;
  int32_t Color = 0;
  bool UseColor = false;
  bool UseSize = false;
  bool Enable = false;  // a dropped stone is neither counted nor drawn
};

struct TAllStonesToDraw {
  int32_t count = 0;
  std::vector<TOneStoneToDraw> Stone;
  TOneShapeData Path;  // the shape the stones were generated for
};

struct TListOfStonesToDraw {
  int32_t count = 0;
  std::vector<TAllStonesToDraw> StonesItem;
};

struct TOnePreviewList {
  TListOfStonesToDraw Stones;
  bool Enabled = false;
  std::string Caption;
};

struct TPreviewList {
  int32_t Count = 0;
  std::vector<TOnePreviewList> List;  // oldest first
};

extern TFilterStones FilterStones;
extern TAllStonesToDraw AllStonesToDraw;
extern TListOfStonesToDraw ListOfStonesToDraw;
extern bool PreviewOn;
extern TPreviewList PreviewList;

inline constexpr const char* ConfIniPath = "c:\\Mivo\\ini\\Glimra\\Conf.ini";
inline constexpr const char* FavoriteCatPath = "c:\\Mivo\\ini\\Glimra\\Favorite.cat";

void AddStoneToDraw(int32_t ID, int32_t Color, bool UseColor, double x, double y, double offset, double R,
                    bool UseSize, bool Enable);
void ClearListOfStonesToDraw();
void AddToListOfStonesToDraw(const TAllStonesToDraw& Stones);
// The same without copying: Stones is left empty.
void AddToListOfStonesToDraw(TAllStonesToDraw&& Stones);
// The output step of every tool run: with PreviewOn the groups become a new preview entry; without it
// they go to the document through the registered stone output.
void AddPreview(const std::string& Caption);
void AppendPreviewEntry(const TListOfStonesToDraw& Stones, const std::string& Caption);
void ClearPreviewList();
// Drops the entries whose check box is ticked (their stones were created), keeping the order of the rest.
void RemoveEnabledPreviewEntries();
// The stones with Enable set in every group of the list: what a run has to show or create.
int32_t EnabledStoneCount(const TListOfStonesToDraw& List);
void AssignListOfStonesToDraw(const TListOfStonesToDraw& Source, TListOfStonesToDraw& Dest);
void AssignFilterStones(const TFilterStones& Source, TFilterStones& Dest);
// A chosen row whose stone left the catalogue has the ID 0 and counts in Count; the tools drop such
// stones with this before they lay any (Count follows).
void SkipGoneStones(TFilterStones& Stones);

// Where AddPreview sends stones while preview is off: the document output registers itself here.
// Without one, AddPreview with preview off throws, so a run never reports stones it did not create.
using TStoneOutput = std::function<void(const TListOfStonesToDraw&)>;
void SetStoneOutput(TStoneOutput output);

inline double VectorAngle(double x1, double y1, double x2, double y2) { return ShapeVectorAngle(x1, y1, x2, y2); }

// The unit's start-up and clean-up.
void InitGM2Vars();
void DoneGM2Vars();
