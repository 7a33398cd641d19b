#pragma once
// Page items of the simulated host document: paths, compound paths, groups and the other kinds.
//
// Containers (layers, groups, compound paths) own their items, bottom of the stacking order first; an
// item knows its container but does not own it. ZOrderPosition counts from 1 at the bottom of the
// container. Geometry is in points, y upward; Position is the top-left corner of the geometric bounds
// (the bounds of the curves, not of their handles), so it stays right after Rotate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "Geometry.h"
#include "HostObject.h"

namespace hostsim {

// PageItemType codes.
enum ItemKind : int32_t {
  kCompoundPathItem = 1,
  kGraphItem = 2,
  kGroupItem = 3,
  kLegacyTextItem = 4,
  kPathItem = 5,
  kPlacedItem = 6,
  kPluginItem = 7,
  kRasterItem = 8,
  kSymbolItem = 9,
  kTextFrameItem = 10,
  kMeshItem = 11,
  kNonNativeItem = 12,
};

class Document;
class PageItem;
using PageItemRef = std::shared_ptr<PageItem>;

// Counts every change of any container's items (and of a document's layers), so that views can
// keep what they read until something changed.
uint64_t ContainerGeneration();
void ContainerChanged();

class ItemContainer {
 public:
  virtual ~ItemContainer();
  const std::vector<PageItemRef>& Items() const {
    if (holes_ > 0) Compact();
    return items_;
  }
  // Appends on top (or inserts at `index`, 0 = bottom) and takes the item out of its old container.
  void Add(const PageItemRef& item);
  void Insert(std::size_t index, const PageItemRef& item);
  // Takes the item out; false when it is not here.
  bool Remove(const PageItem& item);
  std::size_t IndexOf(const PageItem& item) const;  // Items().size() when missing
  virtual Document* OwnerDocument() const = 0;
  // Containers that are page items themselves check what they may hold.
  virtual void CheckChild(const PageItem&) const {}

 protected:
  void DetachAll();

 private:
  // Removing leaves an empty slot, closed up at the next look at the list, so that deleting many
  // items one by one costs no more than the list's length each time it is read.
  void Compact() const;

  mutable std::vector<PageItemRef> items_;
  mutable std::size_t holes_ = 0;
};

struct ItemStyle {
  bool filled = true;
  ColorValue fill = ColorValue::RGB(255, 255, 255);
  bool stroked = true;
  ColorValue stroke = ColorValue::RGB(0, 0, 0);
  double strokeWidth = 1;
  friend bool operator==(const ItemStyle&, const ItemStyle&) = default;
};

class PageItem : public Object {
 public:
  PageItem(HostRef host, int32_t kind) : Object(std::move(host)), kind_(kind) {}

  int32_t Kind() const { return kind_; }
  ItemContainer* Parent() const { return parent_; }
  Document* OwnerDocument() const { return parent_ ? parent_->OwnerDocument() : nullptr; }

  std::string name;
  bool selected = false;
  bool clipping = false;
  ItemStyle style;

  // Geometric bounds; an item without geometry has an all-zero box.
  virtual Rect Bounds() const = 0;
  virtual void Transform(const Affine& m) = 0;
  // A deep copy with new identities, outside any container.
  virtual PageItemRef Clone() const = 0;
  // The item and everything in it stop answering (deleted, or its document closed).
  virtual void Kill() { MarkDead(); }

  // Removes the item from its container and kills it.
  void DeleteItem();

 protected:
  const std::vector<MemberDef>& Members() const override;
  static std::vector<MemberDef> PageItemMembers();
  void CopyCommonTo(PageItem& other) const;

 private:
  friend class ItemContainer;
  int32_t kind_;
  ItemContainer* parent_ = nullptr;
  mutable std::size_t slot_ = 0;  // where it lies in its container's list
};

class PathItem : public PageItem {
 public:
  explicit PathItem(HostRef host) : PageItem(std::move(host), kPathItem) {}
  std::string ClassName() const override { return "PathItem"; }

  std::vector<PathPointData> points;
  bool closed = false;
  bool evenodd = false;

  Rect Bounds() const override;
  void Transform(const Affine& m) override;
  PageItemRef Clone() const override;
  double Length() const { return CurveLength(points, closed); }

 protected:
  const std::vector<MemberDef>& Members() const override;
};

// A page item that holds page items: groups and compound paths.
class ContainerItem : public PageItem, public ItemContainer {
 public:
  ContainerItem(HostRef host, int32_t kind) : PageItem(std::move(host), kind) {}
  Document* OwnerDocument() const override { return PageItem::OwnerDocument(); }

  Rect Bounds() const override;
  void Transform(const Affine& m) override;
  PageItemRef Clone() const override;
  void Kill() override;

 protected:
  virtual std::shared_ptr<ContainerItem> MakeEmpty() const = 0;
  // The page item members and the collection of members under `name`.
  std::vector<MemberDef> ContainerMembers(const char* name) const;
};

class CompoundPathItem : public ContainerItem {
 public:
  explicit CompoundPathItem(HostRef host) : ContainerItem(std::move(host), kCompoundPathItem) {}
  std::string ClassName() const override { return "CompoundPathItem"; }
  void CheckChild(const PageItem& child) const override;

 protected:
  const std::vector<MemberDef>& Members() const override;
  std::shared_ptr<ContainerItem> MakeEmpty() const override { return std::make_shared<CompoundPathItem>(GetHost()); }
};

class GroupItem : public ContainerItem {
 public:
  explicit GroupItem(HostRef host) : ContainerItem(std::move(host), kGroupItem) {}
  std::string ClassName() const override { return "GroupItem"; }

 protected:
  const std::vector<MemberDef>& Members() const override;
  std::shared_ptr<ContainerItem> MakeEmpty() const override { return std::make_shared<GroupItem>(GetHost()); }
};

// Any other kind (text, picture, mesh, ...): a frame of four corners that moves and rotates with it.
class OtherItem : public PageItem {
 public:
  OtherItem(HostRef host, int32_t kind, const Rect& frame);
  std::string ClassName() const override { return "PageItem(" + std::to_string(Kind()) + ")"; }

  Pt corners[4];
  std::string file;  // the picture file of a placed item
  // The bytes of that file as they were when it was placed: the item keeps its picture when the file
  // changes later.
  std::shared_ptr<const std::string> picture;

  Rect Bounds() const override;
  void Transform(const Affine& m) override;
  PageItemRef Clone() const override;
};

// Every item of a container tree, depth first, each container before its members.
void CollectItems(const ItemContainer& container, std::vector<PageItemRef>& out);

}  // namespace hostsim
