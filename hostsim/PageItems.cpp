/*
 * Keeps the tree of page items consistent and answers the member calls made on them. Containers
 * hold the owning pointers and items a plain pointer back, so Insert, Remove and DetachAll change
 * both sides together and move the shared generation counter. The member tables are layered: the
 * common entries come first, and paths and containers add theirs. Geometry lives in the leaves, as
 * points or corners; a container works out its bounds from its members and passes transforms,
 * copies and kills down to them.
 */
#include "PageItems.h"

#include <algorithm>

#include "Document.h"
#include "Views.h"

namespace hostsim {

using namespace plat::literals;

// --- containers -----------------------------------------------------------------------------------

namespace {
uint64_t containerGeneration = 0;
}

uint64_t ContainerGeneration() { return containerGeneration; }
void ContainerChanged() { ++containerGeneration; }

// Items can outlive the container through other shared pointers, so their back pointers must be
// cleared before it goes.
ItemContainer::~ItemContainer() { DetachAll(); }

void ItemContainer::Add(const PageItemRef& item) { Insert(items_.size(), item); }

void ItemContainer::Insert(std::size_t index, const PageItemRef& item) {
  // Both checks come before anything is changed, so a refused item stays where it was.
  CheckChild(*item);
  for (ItemContainer* p = this; p;) {  // nor inside one of its own members
    if (auto* asItem = dynamic_cast<PageItem*>(p)) {
      if (asItem == item.get()) throw plat::AutomationError("Add", "an item cannot go inside itself");
      p = asItem->Parent();
    } else {
      p = nullptr;
    }
  }
  // The caller's reference may be the very entry in the old container's list that Remove empties,
  // so a pointer of our own keeps the item alive and reachable.
  PageItemRef keep = item;
  if (keep->parent_) keep->parent_->Remove(*keep);
  // The index counts live items after the item has left its old place. In [A, B, C], Insert(2, A)
  // first leaves two live items, so A is appended and the order becomes B, C, A. An index past the
  // end appends too.
  if (index >= items_.size() - holes_) {
    keep->slot_ = items_.size();
    items_.push_back(keep);
  } else {
    // With holes in the list, a live index would not match a position, so they are closed up
    // first. Everything from the insertion point on then needs its slot renumbered.
    Compact();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    for (std::size_t i = index; i < items_.size(); ++i) items_[i]->slot_ = i;
  }
  keep->parent_ = this;
  ContainerChanged();
}

bool ItemContainer::Remove(const PageItem& item) {
  if (item.parent_ != this) return false;
  std::size_t slot = item.slot_;
  // The slot saves a search, but it is checked against the list before use. On a mismatch the list
  // is closed up and searched.
  if (slot >= items_.size() || items_[slot].get() != &item) {
    Compact();
    slot = IndexOf(item);
  }
  PageItemRef gone = std::move(items_[slot]);
  gone->parent_ = nullptr;
  ++holes_;
  // Empty slots at the end are dropped at once. Removing B from [A, B, C] leaves one hole;
  // removing C then drops both slots and leaves [A] with no holes. Deleting from the top down
  // therefore leaves nothing to compact.
  while (!items_.empty() && !items_.back()) {
    items_.pop_back();
    --holes_;
  }
  ContainerChanged();
  return true;
}

std::size_t ItemContainer::IndexOf(const PageItem& item) const {
  const auto& items = Items();
  auto it = std::find_if(items.begin(), items.end(), [&](const PageItemRef& p) { return p.get() == &item; });
  return static_cast<std::size_t>(it - items.begin());
}

// Runs from const readers, hence the mutable fields. It shifts positions, so a loop over Items()
// must not remove items and then look at the list again; such a loop should walk a copy.
void ItemContainer::Compact() const {
  std::erase(items_, nullptr);
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->slot_ = i;
  holes_ = 0;
}

void ItemContainer::DetachAll() {
  for (auto& item : items_)
    if (item) item->parent_ = nullptr;
  items_.clear();
  holes_ = 0;
  ContainerChanged();
}

void CollectItems(const ItemContainer& container, std::vector<PageItemRef>& out) {
  for (const PageItemRef& item : container.Items()) {
    out.push_back(item);
    if (auto* c = dynamic_cast<const ItemContainer*>(item.get())) CollectItems(*c, out);
  }
}

// --- page item members ----------------------------------------------------------------------------

namespace {

// The cast gives null for any object that is not a ColorObject, so a wrong object is refused
// before the style is touched.
ColorValue ColorArg(const Variant& v) {
  auto* c = dynamic_cast<ColorObject*>(v.ToObject().get());
  if (!c) throw plat::AutomationError("", "type mismatch: not a colour");
  return c->Value();
}

Variant ColorResult(PageItem& item, const ColorValue& value) {
  return Variant(std::make_shared<ColorObject>(item.GetHost(), value));
}

Variant GetPosition(PageItem& i, Args) {
  const Rect r = i.Bounds();
  return Variant::Numbers({r.left, r.top});
}

void PutPosition(PageItem& i, Args, const Variant& v) {
  const auto p = v.ToPoint();
  const Rect r = i.Bounds();
  // Setting the position moves the whole item by the difference. With the top-left corner at (10,
  // 50), putting (30, 40) translates by (20, -10).
  i.Transform(Affine::Translation(p[0] - r.left, p[1] - r.top));
}

Variant Duplicate(PageItem& i, Args args) {
  PageItemRef copy = i.Clone();
  // Clone copies the selected flag along with the rest, so it is cleared here.
  copy->selected = false;
  const Variant target = OptArg(args, 0);
  if (!target.IsEmpty()) {
    auto* container = dynamic_cast<ItemContainer*>(target.ToObject().get());
    if (!container) throw plat::AutomationError("Duplicate", "the target cannot hold items");
    container->Add(copy);
  } else {
    ItemContainer* parent = i.Parent();
    if (!parent) throw plat::AutomationError("Duplicate", "the item is in no container");
    // Lists run from the bottom up, so the next index is directly above the original: a copy of
    // the item at index 1 lands at 2 and those above move up.
    parent->Insert(parent->IndexOf(i) + 1, copy);
  }
  return Variant(copy);
}

Variant Rotate(PageItem& i, Args args) {
  const double angle = Arg(args, 0, "Rotate").ToDouble();
  const Variant about = OptArg(args, 5);
  // Only the centre (6) is used by the module; anything else is a caller's mistake worth hearing about.
  if (!about.IsEmpty() && about.ToInt() != 6)
    throw plat::AutomationError("Rotate", "only rotation about the centre (6) is simulated");
  // The centre is taken from the bounds before the turn. Bounds are worked out afresh each time,
  // so two turns of a lopsided shape may use slightly different centres.
  i.Transform(Affine::Rotation(angle, i.Bounds().Centre()));
  return Variant();
}

// The layer the item lies on, at any depth of groups.
Variant LayerOf(PageItem& i, Args) {
  // A container that is a page item leads on to its own parent. One that is neither a layer nor a
  // page item ends the climb, and the error below follows.
  for (ItemContainer* c = i.Parent(); c;) {
    if (auto* layer = dynamic_cast<Layer*>(c)) return Variant(layer->shared_from_this());
    auto* item = dynamic_cast<PageItem*>(c);
    c = item ? item->Parent() : nullptr;
  }
  throw plat::AutomationError("Layer", "the item is on no layer");
}

Variant ZOrder(PageItem& i, Args) {
  if (!i.Parent()) throw plat::AutomationError("ZOrderPosition", "the item is in no container");
  // IndexOf searches from the bottom, so reading this for every item of a container costs time
  // that grows with the square of its length.
  return Variant(static_cast<int32_t>(i.Parent()->IndexOf(i) + 1));
}

}  // namespace

// Subclasses start their own tables from this list. The handlers cast the object to PageItem
// unchecked, so the entries may only serve classes derived from it. They must also be lambdas
// without captures, since Prop and Method take plain function pointers. An entry without a putter
// is read-only to Call.
std::vector<MemberDef> PageItem::PageItemMembers() {
  using T = MemberTable<PageItem>;
  return T()
      .Prop("PageItemType", std::nullopt, [](PageItem& i, Args) { return Variant(i.Kind()); })
      .Prop("Name", std::nullopt, [](PageItem& i, Args) { return Variant(i.name); },
            [](PageItem& i, Args, const Variant& v) { i.name = v.ToString(); })
      .Prop("Position", std::nullopt, GetPosition, PutPosition)
      .Prop("Width", std::nullopt, [](PageItem& i, Args) { return Variant(i.Bounds().Width()); })
      .Prop("Height", std::nullopt, [](PageItem& i, Args) { return Variant(i.Bounds().Height()); })
      .Prop("Filled", std::nullopt, [](PageItem& i, Args) { return Variant(i.style.filled); },
            [](PageItem& i, Args, const Variant& v) { i.style.filled = v.ToBool(); })
      .Prop("FillColor", std::nullopt, [](PageItem& i, Args) { return ColorResult(i, i.style.fill); },
            [](PageItem& i, Args, const Variant& v) { i.style.fill = ColorArg(v); })
      .Prop("Stroked", std::nullopt, [](PageItem& i, Args) { return Variant(i.style.stroked); },
            [](PageItem& i, Args, const Variant& v) { i.style.stroked = v.ToBool(); })
      .Prop("StrokeColor", std::nullopt, [](PageItem& i, Args) { return ColorResult(i, i.style.stroke); },
            [](PageItem& i, Args, const Variant& v) { i.style.stroke = ColorArg(v); })
      .Prop("StrokeWidth", std::nullopt, [](PageItem& i, Args) { return Variant(i.style.strokeWidth); },
            [](PageItem& i, Args, const Variant& v) { i.style.strokeWidth = v.ToDouble(); })
      .Prop("Selected", std::nullopt, [](PageItem& i, Args) { return Variant(i.selected); },
            [](PageItem& i, Args, const Variant& v) { i.selected = v.ToBool(); })
      .Prop("Clipping", std::nullopt, [](PageItem& i, Args) { return Variant(i.clipping); },
            [](PageItem& i, Args, const Variant& v) { i.clipping = v.ToBool(); })
      .Prop("ZOrderPosition", std::nullopt, ZOrder)
      .Prop("Layer", std::nullopt, LayerOf)
      .Method("Delete", std::nullopt, [](PageItem& i, Args) { i.DeleteItem(); return Variant(); })
      .Method("Duplicate", std::nullopt, Duplicate)
      .Method("Rotate", std::nullopt, Rotate)
      .Build();
}

const std::vector<MemberDef>& PageItem::Members() const {
  // Built once on first use and shared by all objects of the class, so nothing belonging to a
  // single object may be stored in it.
  static const std::vector<MemberDef> members = PageItemMembers();
  return members;
}

void PageItem::DeleteItem() {
  if (parent_) parent_->Remove(*this);
  Kill();
}

// Identity, parent and dead state are left out, so a copy starts alive and on its own. A new
// common field must be added here, or each Clone loses it.
void PageItem::CopyCommonTo(PageItem& other) const {
  other.name = name;
  other.selected = selected;
  other.clipping = clipping;
  other.style = style;
}

// --- paths ----------------------------------------------------------------------------------------

Rect PathItem::Bounds() const {
  BoxBuilder box;
  AddCurveBounds(box, points, closed);
  return box.box;
}

void PathItem::Transform(const Affine& m) {
  // Moving the handles by the same map as the anchors gives exactly the transformed curve, because
  // a cubic follows its control points under any affine map.
  for (PathPointData& p : points) {
    p.anchor = m(p.anchor);
    p.left = m(p.left);
    p.right = m(p.right);
  }
}

PageItemRef PathItem::Clone() const {
  auto copy = std::make_shared<PathItem>(GetHost());
  CopyCommonTo(*copy);
  copy->points = points;
  copy->closed = closed;
  copy->evenodd = evenodd;
  return copy;
}

const std::vector<MemberDef>& PathItem::Members() const {
  using T = MemberTable<PathItem>;
  static const std::vector<MemberDef> members =
      T(PageItemMembers())
          .Prop("Closed", std::nullopt, [](PathItem& p, Args) { return Variant(p.closed); },
                [](PathItem& p, Args, const Variant& v) { p.closed = v.ToBool(); })
          .Prop("Evenodd", std::nullopt, [](PathItem& p, Args) { return Variant(p.evenodd); },
                [](PathItem& p, Args, const Variant& v) { p.evenodd = v.ToBool(); })
          .Prop("Length", std::nullopt, [](PathItem& p, Args) { return Variant(p.Length()); })
          .Prop("PathPoints", std::nullopt,
                [](PathItem& p, Args) {
                  // The view is given a shared pointer to the path, so the path must itself be
                  // owned by a shared_ptr.
                  return Variant(std::make_shared<PathPointsView>(std::static_pointer_cast<PathItem>(p.shared_from_this())));
                })
          .Build();
  return members;
}

// --- groups and compound paths -------------------------------------------------------------------

Rect ContainerItem::Bounds() const {
  BoxBuilder box;
  for (const auto& item : Items()) box.Add(item->Bounds());
  return box.box;
}

void ContainerItem::Transform(const Affine& m) {
  // A container stores no matrix of its own; the change goes down to the leaves at once, through
  // nested groups too.
  for (const auto& item : Items()) item->Transform(m);
}

PageItemRef ContainerItem::Clone() const {
  auto copy = MakeEmpty();
  CopyCommonTo(*copy);
  // Adding bottom first keeps the stacking order. Each Add repeats the container's own check and
  // moves the generation counter.
  for (const auto& item : Items()) copy->Add(item->Clone());
  return copy;
}

void ContainerItem::Kill() {
  PageItem::Kill();
  // The members stay in the list; they are only marked dead, at every depth.
  for (const auto& item : Items()) item->Kill();
}

std::vector<MemberDef> ContainerItem::ContainerMembers(const char* name) const {
  using T = MemberTable<ContainerItem>;
  return T(PageItemMembers())
      .Prop(name, std::nullopt,
            [](ContainerItem& c, Args) {
              // The view gets a function that asks for the current items, not a copy of the list.
              // Capturing the shared pointer keeps the container alive for as long as that
              // function exists.
              auto self = std::static_pointer_cast<ContainerItem>(c.shared_from_this());
              return Variant(std::make_shared<ItemsView>(c.GetHost(), self, [self] { return self->Items(); }));
            })
      .Build();
}

void CompoundPathItem::CheckChild(const PageItem& child) const {
  // Insert asks this before it detaches the child, so groups and nested compound paths are turned
  // away unchanged.
  if (child.Kind() != kPathItem) throw plat::AutomationError("Add", "a compound path holds only paths");
}

const std::vector<MemberDef>& CompoundPathItem::Members() const {
  // Each class needs its own static table: one kept in the shared base would give both classes
  // whichever collection name was asked for first.
  static const std::vector<MemberDef> members = ContainerMembers("PathItems");
  return members;
}

const std::vector<MemberDef>& GroupItem::Members() const {
  static const std::vector<MemberDef> members = ContainerMembers("PageItems");
  return members;
}

// --- other kinds ----------------------------------------------------------------------------------

OtherItem::OtherItem(HostRef host, int32_t kind, const Rect& frame) : PageItem(std::move(host), kind) {
  // The corners run counter-clockwise from the bottom left. Four points are kept, not a Rect,
  // because a turned frame is no longer upright: a 40 by 20 frame turned a quarter has bounds of
  // 20 by 40, and turning it back restores the original up to rounding.
  corners[0] = {frame.left, frame.bottom};
  corners[1] = {frame.right, frame.bottom};
  corners[2] = {frame.right, frame.top};
  corners[3] = {frame.left, frame.top};
}

Rect OtherItem::Bounds() const {
  BoxBuilder box;
  for (const Pt& p : corners) box.Add(p);
  return box.box;
}

void OtherItem::Transform(const Affine& m) {
  for (Pt& p : corners) p = m(p);
}

PageItemRef OtherItem::Clone() const {
  // The empty frame is only a placeholder, since the corners are copied over it. The picture bytes
  // are shared between the copies, which works because they are const.
  auto copy = std::make_shared<OtherItem>(GetHost(), Kind(), Rect{});
  CopyCommonTo(*copy);
  std::copy(std::begin(corners), std::end(corners), std::begin(copy->corners));
  copy->file = file;
  copy->picture = picture;
  return copy;
}

}  // namespace hostsim
