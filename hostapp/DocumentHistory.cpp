/*
 * Keeps one track for each document identity: the drawing as last recorded, with stacks of
 * snapshots before and after it. Record compares the live document with that snapshot and, where
 * they differ, moves it to the undo stack and takes a new one. Undo and Redo both run through
 * Step, which shifts snapshots between the stacks and has Restore rebuild the document from
 * copies. A document must have passed through Record once before the other calls have an effect on
 * it.
 */
#include "DocumentHistory.h"

#include <algorithm>

namespace hostapp {

using namespace hostsim;

namespace {

// Declared ahead because the two comparisons call each other: a container is the same only if its
// members are, at every depth.
bool SameItems(const std::vector<PageItemRef>& a, const std::vector<PageItemRef>& b);

// Everything an item draws or is called by; whether it or its anchors are selected does not count.
bool SameItem(const PageItem& a, const PageItem& b) {
  if (a.Kind() != b.Kind() || a.name != b.name || a.clipping != b.clipping || a.style != b.style) return false;
  if (auto* p = dynamic_cast<const PathItem*>(&a)) {
    auto* q = dynamic_cast<const PathItem*>(&b);
    // The four-iterator form of std::equal also gives false when the point counts differ, so no
    // separate size check is needed.
    return q && p->closed == q->closed && p->evenodd == q->evenodd &&
           std::equal(p->points.begin(), p->points.end(), q->points.begin(), q->points.end(),
                      [](const PathPointData& x, const PathPointData& y) {
                        return x.anchor == y.anchor && x.left == y.left && x.right == y.right && x.pointType == y.pointType;
                      });
  }
  if (auto* c = dynamic_cast<const ContainerItem*>(&a)) {
    auto* d = dynamic_cast<const ContainerItem*>(&b);
    return d && SameItems(c->Items(), d->Items());
  }
  auto* o = dynamic_cast<const OtherItem*>(&a);
  auto* r = dynamic_cast<const OtherItem*>(&b);
  return o && r && std::equal(std::begin(o->corners), std::end(o->corners), std::begin(r->corners)) && o->file == r->file;
}

bool SameItems(const std::vector<PageItemRef>& a, const std::vector<PageItemRef>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PageItemRef& x, const PageItemRef& y) { return SameItem(*x, *y); });
}

}  // namespace

bool DocumentHistory::SameDrawing(const Snapshot& s, const Document& doc) {
  const auto& layers = doc.Layers();
  // Layers are matched by position. The view centre and the current layer are not compared, so
  // scrolling or switching layers alone makes no step.
  if (s.layers.size() != layers.size() || s.activePageArea != doc.activePageArea ||
      s.pageAreas != doc.pageAreas)
    return false;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (s.layers[i].name != layers[i]->name || s.layers[i].visible != layers[i]->visible ||
        !SameItems(s.layers[i].items, layers[i]->Items()))
      return false;
  return true;
}

DocumentHistory::Snapshot DocumentHistory::Take(const Document& doc) {
  Snapshot s;
  for (const auto& layer : doc.Layers()) {
    LayerCopy copy{layer->name, layer->visible, {}};
    // Cloned, so later edits of the live items cannot reach into the snapshot.
    for (const auto& item : layer->Items()) copy.items.push_back(item->Clone());
    if (layer == doc.CurrentLayer()) s.currentLayer = s.layers.size();
    s.layers.push_back(std::move(copy));
  }
  s.pageAreas = doc.pageAreas;
  s.activePageArea = doc.activePageArea;
  s.viewCentre = doc.viewCentre;
  return s;
}

void DocumentHistory::Restore(const Snapshot& s, Document& doc) {
  // The document's own layers stay (the module may hold them); only their contents are replaced.
  for (std::size_t i = 0; i < s.layers.size(); ++i) {
    std::shared_ptr<Layer> layer = i < doc.Layers().size() ? doc.Layers()[i] : doc.AddLayer(s.layers[i].name);
    // Runs over a copy of the list, since deleting items may change the layer's own list during
    // the loop.
    for (const auto& item : std::vector<PageItemRef>(layer->Items())) item->DeleteItem();
    layer->name = s.layers[i].name;
    layer->visible = s.layers[i].visible;
    // Cloned again, so the snapshot stays intact when the restored items are edited.
    for (const auto& item : s.layers[i].items) layer->Add(item->Clone());
  }
  while (doc.Layers().size() > s.layers.size() && doc.Layers().size() > 1) doc.RemoveLayer(*doc.Layers().back());
  // Comes after surplus layers are removed, so the index refers to the final list.
  if (s.currentLayer < doc.Layers().size()) doc.SetCurrentLayer(*doc.Layers()[s.currentLayer]);
  doc.pageAreas = s.pageAreas;
  doc.activePageArea = s.activePageArea;
  doc.viewCentre = s.viewCentre;
  doc.GetHost()->NoteChange();
}

bool DocumentHistory::Record(const std::vector<std::shared_ptr<Document>>& docs) {
  bool recorded = false;
  for (const auto& doc : docs) {
    // For an unknown document this adds an empty track; it then gets a starting snapshot but no
    // undo step.
    auto [it, fresh] = tracks_.try_emplace(doc->Identity());
    Track& t = it->second;
    if (!fresh && SameDrawing(t.current, *doc)) continue;
    if (!fresh) {
      t.undo.push_back(std::move(t.current));
      if (t.undo.size() > kMaxSteps) t.undo.pop_front();
      // A new edit starts from here, so the steps undone earlier no longer follow from the
      // drawing.
      t.redo.clear();
      recorded = true;
    }
    t.current = Take(*doc);
  }
  return recorded;
}

bool DocumentHistory::CanUndo(const Document& doc) const {
  auto it = tracks_.find(doc.Identity());
  return it != tracks_.end() && !it->second.undo.empty();
}

bool DocumentHistory::CanRedo(const Document& doc) const {
  auto it = tracks_.find(doc.Identity());
  return it != tracks_.end() && !it->second.redo.empty();
}

// With undo {A, B} and current C, an undo leaves undo {A}, current B and redo {C}. The recorded
// snapshot is what moves, so edits made since the last Record are on neither stack.
bool DocumentHistory::Step(Document& doc, std::deque<Snapshot>& from, std::deque<Snapshot>& to) {
  if (from.empty()) return false;
  Track& t = tracks_.at(doc.Identity());
  to.push_back(std::move(t.current));
  t.current = std::move(from.back());
  from.pop_back();
  Restore(t.current, doc);
  return true;
}

bool DocumentHistory::Undo(Document& doc) {
  auto it = tracks_.find(doc.Identity());
  return it != tracks_.end() && Step(doc, it->second.undo, it->second.redo);
}

bool DocumentHistory::Redo(Document& doc) {
  auto it = tracks_.find(doc.Identity());
  return it != tracks_.end() && Step(doc, it->second.redo, it->second.undo);
}

void DocumentHistory::TakeSelection(const Document& doc) {
  auto it = tracks_.find(doc.Identity());
  // Replaced only while the drawing is unchanged; otherwise an unrecorded edit would slip into the
  // current step and Record would no longer see it.
  if (it != tracks_.end() && SameDrawing(it->second.current, doc)) it->second.current = Take(doc);
}

void DocumentHistory::Forget(const Document& doc) { tracks_.erase(doc.Identity()); }

}  // namespace hostapp
