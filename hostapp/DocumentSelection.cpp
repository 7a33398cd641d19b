/*
 * Finds what lies under a point or in a dragged band and changes the selection to match.
 * ClickSelect and BandSelect drive it, using walks that go from the topmost item down, the reverse
 * of the painting order. Shapes come from the painter's AreaOf and PathOf, so hits follow the
 * drawn geometry. The selection itself lives in the document, as a flag on each item and a value
 * on each anchor, and tolerances are in the same points as the geometry.
 */
#include "DocumentSelection.h"

#include <QPainterPathStroker>
#include <algorithm>

#include "DocumentPainter.h"

namespace hostapp {

using namespace hostsim;

namespace {

constexpr int32_t kAnchorSelected = 2;  // the host's value for a selected anchor

bool NearBox(const PageItem& item, Pt p, double tolerance) {
  // A cheap rejection before any path is built. With y upward, top is the larger value.
  const Rect r = item.Bounds();
  return p.x >= r.left - tolerance && p.x <= r.right + tolerance && p.y >= r.bottom - tolerance && p.y <= r.top + tolerance;
}

const ItemStyle* StyleOf(const PageItem& item) {
  if (auto* c = dynamic_cast<const CompoundPathItem*>(&item)) {
    // Returns on the first pass: the first member's style stands for the compound path, and an
    // empty one has none.
    for (const auto& m : c->Items()) return &m->style;
    return nullptr;
  }
  return &item.style;
}

// A hit on the fill of a filled item, or within reach of its outline.
bool Hits(const PageItem& item, Pt p, double tolerance) {
  if (!NearBox(item, p, tolerance)) return false;
  if (auto* g = dynamic_cast<const GroupItem*>(&item)) {
    // A group is hit only through a member, so a click in a gap between members misses it.
    return std::any_of(g->Items().begin(), g->Items().end(), [&](const PageItemRef& m) { return Hits(*m, p, tolerance); });
  }
  const QPainterPath area = AreaOf(item);
  const QPointF q(p.x, p.y);
  const ItemStyle* s = StyleOf(item);
  if (s && s->filled && area.contains(q)) return true;
  QPainterPathStroker stroker;
  // A stroke reaches half its width to each side, hence the doubling. Tolerance 3 gives a width of
  // 6; a stroke 10 wide takes over and reaches 5 each way.
  stroker.setWidth(std::max(2 * tolerance, s && s->stroked ? s->strokeWidth : 0.0));
  return stroker.createStroke(area).contains(q);
}

bool Touches(const PageItem& item, const QRectF& band) {
  const Rect r = item.Bounds();
  // QRectF's top is the smaller y, which is the lower edge here. For a band from y 100 to 200, an
  // item whose top is 90 lies below it and is rejected.
  if (r.right < band.left() || r.left > band.right() || r.top < band.top() || r.bottom > band.bottom()) return false;
  if (auto* g = dynamic_cast<const GroupItem*>(&item))
    return std::any_of(g->Items().begin(), g->Items().end(), [&](const PageItemRef& m) { return Touches(*m, band); });
  const QPainterPath area = AreaOf(item);
  if (band.contains(area.boundingRect())) return true;
  const ItemStyle* s = StyleOf(item);
  if (s && s->filled && area.intersects(band)) return true;
  QPainterPathStroker stroker;
  // A hair-thin outline stands in for the line itself. A band drawn wholly inside an unfilled
  // shape therefore misses it, while one crossing its edge touches it.
  stroker.setWidth(1e-3);
  return stroker.createStroke(area).intersects(band);
}

// Visible layers' top-level items, topmost first.
template <class F>
void ForTopDown(const Document& doc, F f) {
  // The callback returns true to end the walk, or false to go on to the next item down.
  const auto& layers = doc.Layers();
  for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
    if (!(*l)->visible) continue;
    const auto& items = (*l)->Items();
    for (auto i = items.rbegin(); i != items.rend(); ++i)
      if (f(*i)) return;
  }
}

// Paths inside an item, topmost first.
template <class F>
bool ForPathsTopDown(const PageItemRef& item, F f) {
  if (auto p = std::dynamic_pointer_cast<PathItem>(item)) return f(p);
  if (auto* c = dynamic_cast<const ContainerItem*>(item.get())) {
    const auto& items = c->Items();
    // A true from the callback passes up through every level, so one hit ends the whole search.
    for (auto i = items.rbegin(); i != items.rend(); ++i)
      if (ForPathsTopDown(*i, f)) return true;
  }
  return false;
}

// Goes to every depth, because the anchor tool can select paths and anchors inside groups.
void ClearItem(PageItem& item) {
  item.selected = false;
  if (auto* p = dynamic_cast<PathItem*>(&item))
    for (auto& pt : p->points) pt.selected = 0;
  if (auto* c = dynamic_cast<ContainerItem*>(&item))
    for (const auto& m : c->Items()) ClearItem(*m);
}

void SelectAnchor(const AnchorRef& a, bool toggle) {
  auto& pt = a.path->points[a.index];
  // Without toggle the anchor ends up selected whatever it was before.
  pt.selected = toggle && pt.selected == kAnchorSelected ? 0 : kAnchorSelected;
  // The path's flag follows its anchors, so switching off the last selected one deselects the
  // path.
  a.path->selected = std::any_of(a.path->points.begin(), a.path->points.end(),
                                 [](const PathPointData& q) { return q.selected == kAnchorSelected; });
}

}  // namespace

PageItemRef TopLevelItemAt(const Document& doc, Pt p, double tolerance) {
  PageItemRef hit;
  ForTopDown(doc, [&](const PageItemRef& item) {
    if (Hits(*item, p, tolerance)) hit = item;
    return hit != nullptr;
  });
  return hit;
}

std::shared_ptr<PathItem> PathAt(const Document& doc, Pt p, double tolerance) {
  std::shared_ptr<PathItem> hit;
  ForTopDown(doc, [&](const PageItemRef& item) {
    // A compound path is hit as a whole, so a hole of it does not fall through to what lies beneath.
    if (item->Kind() == kCompoundPathItem) {
      if (!Hits(*item, p, tolerance)) return false;
      auto* c = dynamic_cast<const CompoundPathItem*>(item.get());
      for (const auto& m : c->Items()) {
        auto path = std::dynamic_pointer_cast<PathItem>(m);
        QPainterPathStroker stroker;
        stroker.setWidth(2 * tolerance);
        // Where several outlines are in reach, the last member in the list wins.
        if (path && stroker.createStroke(PathOf(*path)).contains(QPointF(p.x, p.y))) hit = path;
      }
      // On the fill but away from every outline, the first member is taken. An empty compound path
      // has no area to hit and has already returned above, so front() has a member to give.
      if (!hit) hit = std::dynamic_pointer_cast<PathItem>(c->Items().front());
      return true;
    }
    return ForPathsTopDown(item, [&](const std::shared_ptr<PathItem>& path) {
      if (Hits(*path, p, tolerance)) hit = path;
      return hit != nullptr;
    });
  });
  return hit;
}

std::optional<AnchorRef> AnchorAt(const Document& doc, Pt p, double tolerance) {
  std::optional<AnchorRef> hit;
  double best = tolerance;
  ForTopDown(doc, [&](const PageItemRef& item) {
    ForPathsTopDown(item, [&](const std::shared_ptr<PathItem>& path) {
      for (std::size_t i = 0; i < path->points.size(); ++i) {
        const Pt a = path->points[i].anchor;
        const double d = std::hypot(a.x - p.x, a.y - p.y);
        // The first anchor may lie exactly at the tolerance; later ones must be strictly nearer.
        // With tolerance 4 and distances 4, 3 and 3, the second anchor is chosen.
        if (d <= best && (!hit || d < best)) {
          best = d;
          hit = AnchorRef{path, i};
        }
      }
      // Keeps going, so that all paths within the item compete for the nearest anchor.
      return false;
    });
    return hit.has_value();  // the topmost item with an anchor in reach wins
  });
  return hit;
}

void ClearSelection(Document& doc) {
  for (const auto& layer : doc.Layers())
    for (const auto& item : layer->Items()) ClearItem(*item);
}

void SelectAll(Document& doc) {
  // Cleared first so that no single anchors stay selected; only top-level items are then flagged.
  ClearSelection(doc);
  for (const auto& layer : doc.Layers())
    if (layer->visible)
      for (const auto& item : layer->Items()) item->selected = true;
}

std::size_t DeleteSelection(Document& doc) {
  // The list is taken before anything is deleted, and it also gives the count to return.
  const std::vector<PageItemRef> selected = doc.Selection();
  for (const auto& item : selected) item->DeleteItem();
  return selected.size();
}

void ClickSelect(Document& doc, SelectTool tool, Pt p, double tolerance, bool add) {
  if (tool == SelectTool::Anchors) {
    if (auto a = AnchorAt(doc, p, tolerance)) {
      // The order matters: clearing after SelectAnchor would wipe the new selection.
      if (!add) ClearSelection(doc);
      SelectAnchor(*a, add);
      return;
    }
    auto path = PathAt(doc, p, tolerance);
    if (!add) ClearSelection(doc);
    // Only the path's flag changes here; its anchors stay unselected. When adding, a second click
    // takes the path out again.
    if (path) path->selected = add ? !path->selected : true;
    return;
  }
  PageItemRef item = TopLevelItemAt(doc, p, tolerance);
  if (add) {
    if (item) item->selected = !item->selected;
    return;
  }
  if (item && item->selected) return;  // a click on the selection keeps it
  ClearSelection(doc);
  if (item) item->selected = true;
}

void BandSelect(Document& doc, SelectTool tool, Pt a, Pt b, bool add) {
  if (!add) ClearSelection(doc);
  // Normalized so that the drag may go in any direction: (50,80) to (10,20) covers x 10 to 50 and
  // y 20 to 80.
  const QRectF band = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
  ForTopDown(doc, [&](const PageItemRef& item) {
    if (tool == SelectTool::Items) {
      if (Touches(*item, band)) item->selected = true;
      return false;
    }
    ForPathsTopDown(item, [&](const std::shared_ptr<PathItem>& path) {
      // Only anchors count: a curve that crosses the band with no anchor inside it is not
      // selected. Anchors already selected stay so, as a band never toggles.
      for (auto& pt : path->points)
        if (band.contains(QPointF(pt.anchor.x, pt.anchor.y))) {
          pt.selected = kAnchorSelected;
          path->selected = true;
        }
      return false;
    });
    return false;
  });
}

std::size_t SelectedAnchorCount(const Document& doc) {
  // A path selected by its outline alone, with no anchor selected, adds nothing.
  std::size_t n = 0;
  for (const auto& item : doc.AllItems())
    if (auto* p = dynamic_cast<const PathItem*>(item.get()))
      n += static_cast<std::size_t>(std::count_if(p->points.begin(), p->points.end(),
                                                  [](const PathPointData& q) { return q.selected == kAnchorSelected; }));
  return n;
}

}  // namespace hostapp
