#pragma once
// Undo and redo for the runner's documents, in whole steps: every module command and every runner
// edit that changed a drawing is one step. A step keeps a snapshot of the document model (layers with
// copies of their items, page areas, the view centre), so undoing restores the drawing exactly;
// selection changes alone are no step.
//
// Restoring puts copies into the document: objects the module held from before stop answering, as
// objects do that the host's undo removed.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Document.h"

namespace hostapp {

class DocumentHistory {
 public:
  // Steps kept per document; the oldest go first.
  static constexpr std::size_t kMaxSteps = 50;

  // Records a step for every document whose drawing changed since its last step; a document seen
  // for the first time gets its starting point. True when a step was recorded.
  bool Record(const std::vector<std::shared_ptr<hostsim::Document>>& docs);

  bool CanUndo(const hostsim::Document& doc) const;
  bool CanRedo(const hostsim::Document& doc) const;
  // Puts the document back to the step before (after); false when there is none.
  bool Undo(hostsim::Document& doc);
  bool Redo(hostsim::Document& doc);

  // The current step takes the document's selection as it is now (before an edit of it, so that
  // undoing the edit selects what it changed).
  void TakeSelection(const hostsim::Document& doc);

  // The document closed.
  void Forget(const hostsim::Document& doc);

 private:
  struct LayerCopy {
    std::string name;
    bool visible = true;
    std::vector<hostsim::PageItemRef> items;
  };
  struct Snapshot {
    std::vector<LayerCopy> layers;
    std::size_t currentLayer = 0;
    std::vector<hostsim::Rect> pageAreas;
    int32_t activePageArea = 0;
    hostsim::Pt viewCentre;
  };
  struct Track {
    Snapshot current;
    std::deque<Snapshot> undo, redo;
  };

  static Snapshot Take(const hostsim::Document& doc);
  // Whether the document draws what the snapshot holds; selections do not count.
  static bool SameDrawing(const Snapshot& snapshot, const hostsim::Document& doc);
  static void Restore(const Snapshot& snapshot, hostsim::Document& doc);
  bool Step(hostsim::Document& doc, std::deque<Snapshot>& from, std::deque<Snapshot>& to);

  std::map<uint64_t, Track> tracks_;  // by the document's identity
};

}  // namespace hostapp
