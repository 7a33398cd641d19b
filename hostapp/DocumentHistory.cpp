#include "DocumentHistory.h"

#include "Svg.h"

namespace hostapp {

using namespace hostsim;

DocumentHistory::Snapshot DocumentHistory::Take(const Document& doc) {
  Snapshot s;
  for (const auto& layer : doc.Layers()) {
    LayerCopy copy{layer->name, layer->visible, {}};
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
    for (const auto& item : std::vector<PageItemRef>(layer->Items())) item->DeleteItem();
    layer->name = s.layers[i].name;
    layer->visible = s.layers[i].visible;
    for (const auto& item : s.layers[i].items) layer->Add(item->Clone());
  }
  while (doc.Layers().size() > s.layers.size() && doc.Layers().size() > 1) doc.RemoveLayer(*doc.Layers().back());
  if (s.currentLayer < doc.Layers().size()) doc.SetCurrentLayer(*doc.Layers()[s.currentLayer]);
  doc.pageAreas = s.pageAreas;
  doc.activePageArea = s.activePageArea;
  doc.viewCentre = s.viewCentre;
  doc.GetHost()->NoteChange();
}

bool DocumentHistory::Record(const std::vector<std::shared_ptr<Document>>& docs) {
  bool recorded = false;
  for (const auto& doc : docs) {
    auto [it, fresh] = tracks_.try_emplace(doc->Identity());
    Track& t = it->second;
    std::string drawing = WriteSvg(*doc);
    if (!fresh && drawing == t.drawing) continue;
    if (!fresh) {
      t.undo.push_back(std::move(t.current));
      if (t.undo.size() > kMaxSteps) t.undo.pop_front();
      t.redo.clear();
      recorded = true;
    }
    t.current = Take(*doc);
    t.drawing = std::move(drawing);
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

bool DocumentHistory::Step(Document& doc, std::deque<Snapshot>& from, std::deque<Snapshot>& to) {
  if (from.empty()) return false;
  Track& t = tracks_.at(doc.Identity());
  to.push_back(std::move(t.current));
  t.current = std::move(from.back());
  from.pop_back();
  Restore(t.current, doc);
  t.drawing = WriteSvg(doc);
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
  if (it != tracks_.end() && WriteSvg(doc) == it->second.drawing) it->second.current = Take(doc);
}

void DocumentHistory::Forget(const Document& doc) { tracks_.erase(doc.Identity()); }

}  // namespace hostapp
