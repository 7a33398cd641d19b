/*
 * Holds the shared stone lists and sends a finished layout to the preview or to the document.
 * Stones gather in AllStonesToDraw, groups move into ListOfStonesToDraw, and AddPreview passes
 * that whole list on without clearing it. With PreviewOn unset, an output must have been
 * registered through SetStoneOutput first.
 */
#include "GM2Vars.h"

#include <stdexcept>
#include <vector>
#include <utility>

TFilterStones FilterStones;
TAllStonesToDraw AllStonesToDraw;
TListOfStonesToDraw ListOfStonesToDraw;
bool PreviewOn = false;
TPreviewList PreviewList;

namespace {

// A function-local static is built on first use, so registering an output does not depend on the
// order in which globals are initialised.
TStoneOutput& StoneOutput() {
  static TStoneOutput output;
  return output;
}

}  // namespace

void AddStoneToDraw(int32_t ID, int32_t Color, bool UseColor, double x, double y, double offset, double R,
                    bool UseSize, bool Enable) {
  // The count leads and the vector follows: with count reset to 0 over five old stones, the resize
  // leaves one element, the old first stone.
  ++AllStonesToDraw.count;
  AllStonesToDraw.Stone.resize(static_cast<size_t>(AllStonesToDraw.count));
  TOneStoneToDraw& s = AllStonesToDraw.Stone.back();
  // Wipes whatever a reused element still held.
  s = TOneStoneToDraw{};
  s.ID = ID;
  s.Color = Color;
  s.UseColor = UseColor;
  s.x = x;
  s.y = y;
  s.offset = offset;
  s.R = R;
  s.UseSize = UseSize;
  s.Enable = Enable;
  s.angle = 0;
}

void ClearListOfStonesToDraw() {
  ListOfStonesToDraw.count = 0;
  ListOfStonesToDraw.StonesItem.clear();
}

void AddToListOfStonesToDraw(const TAllStonesToDraw& Stones) { AddToListOfStonesToDraw(TAllStonesToDraw(Stones)); }

void AddToListOfStonesToDraw(TAllStonesToDraw&& Stones) {
  // A tool resets count before it reuses the group; the list holds only the counted stones.
  if (Stones.count < 0) Stones.count = 0;
  // With count 3 and five stored stones the last two are dropped; a count above the stored number
  // pads with default stones.
  Stones.Stone.resize(static_cast<size_t>(Stones.count));
  ListOfStonesToDraw.StonesItem.push_back(std::move(Stones));
  ListOfStonesToDraw.count = static_cast<int32_t>(ListOfStonesToDraw.StonesItem.size());
  // A moved-from vector has no specified content, so the caller's group is reset to a known empty
  // state.
  Stones = TAllStonesToDraw{};
}

void AppendPreviewEntry(const TListOfStonesToDraw& Stones, const std::string& Caption) {
  TOnePreviewList entry;
  // The entry takes its own copy, so clearing ListOfStonesToDraw later leaves the preview intact.
  entry.Stones = Stones;
  entry.Enabled = true;
  entry.Caption = Caption;
  PreviewList.List.push_back(std::move(entry));
  PreviewList.Count = static_cast<int32_t>(PreviewList.List.size());
}

void AddPreview(const std::string& Caption) {
  if (PreviewOn) {
    AppendPreviewEntry(ListOfStonesToDraw, Caption);
    return;
  }
  if (!StoneOutput()) throw std::logic_error("no document output for stones");
  StoneOutput()(ListOfStonesToDraw);
}

void ClearPreviewList() {
  PreviewList.Count = 0;
  PreviewList.List.clear();
}

void RemoveEnabledPreviewEntries() {
  std::erase_if(PreviewList.List, [](const TOnePreviewList& entry) { return entry.Enabled; });
  PreviewList.Count = static_cast<int32_t>(PreviewList.List.size());
}

// Walks the vectors and ignores the count fields, relying on AddToListOfStonesToDraw having
// trimmed each group.
int32_t EnabledStoneCount(const TListOfStonesToDraw& List) {
  int32_t n = 0;
  for (const TAllStonesToDraw& group : List.StonesItem)
    for (const TOneStoneToDraw& s : group.Stone)
      if (s.Enable) ++n;
  return n;
}

void AssignListOfStonesToDraw(const TListOfStonesToDraw& Source, TListOfStonesToDraw& Dest) { Dest = Source; }

void AssignFilterStones(const TFilterStones& Source, TFilterStones& Dest) { Dest = Source; }

void SkipGoneStones(TFilterStones& Stones) {
  // An ID of 0 marks a stone as gone; the rest keep their order but their positions shift.
  std::erase_if(Stones.Stone, [](const TFilterOneStone& s) { return s.ID == 0; });
  Stones.Count = static_cast<int32_t>(Stones.Stone.size());
}

void SetStoneOutput(TStoneOutput output) { StoneOutput() = std::move(output); }

// Leaves the registered output in place, whereas DoneGM2Vars removes it as well.
void InitGM2Vars() {
  PreviewOn = false;
  FilterStones = TFilterStones{};
  AllStonesToDraw = TAllStonesToDraw{};
  ListOfStonesToDraw = TListOfStonesToDraw{};
  PreviewList = TPreviewList{};
}

void DoneGM2Vars() {
  FilterStones = TFilterStones{};
  AllStonesToDraw = TAllStonesToDraw{};
  ListOfStonesToDraw = TListOfStonesToDraw{};
  PreviewList = TPreviewList{};
  SetStoneOutput(nullptr);
}
