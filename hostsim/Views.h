#pragma once
// Collection and point views: made per call over an object that they keep alive. They have their own
// identity each time; the items they hand out keep theirs.

#include <functional>
#include <memory>

#include "PageItems.h"

namespace hostsim {

// Count ('cnte') and item (from 1) over a list of page items.
class ItemsView : public Object {
 public:
  using Source = std::function<std::vector<PageItemRef>()>;
  ItemsView(HostRef host, std::shared_ptr<Object> owner, Source source)
      : Object(std::move(host)), owner_(std::move(owner)), source_(std::move(source)) {}
  std::string ClassName() const override { return "PageItems"; }
  // The items now; read again only when some container of the host changed since the last call, so
  // a module walking Item(1) .. Item(Count) costs one pass, not one per item.
  const std::vector<PageItemRef>& List() const;

 protected:
  const std::vector<MemberDef>& Members() const override;
  static std::vector<MemberDef> ItemsMembers();

 private:
  std::shared_ptr<Object> owner_;
  Source source_;
  mutable std::vector<PageItemRef> list_;
  mutable uint64_t listGeneration_ = 0;
  mutable bool listRead_ = false;
};

class PathPointsView : public Object {
 public:
  explicit PathPointsView(std::shared_ptr<PathItem> path) : Object(path->GetHost()), path_(std::move(path)) {}
  std::string ClassName() const override { return "PathPoints"; }

 protected:
  const std::vector<MemberDef>& Members() const override;

 private:
  std::shared_ptr<PathItem> path_;
};

class PathPointView : public Object {
 public:
  PathPointView(std::shared_ptr<PathItem> path, std::size_t index)
      : Object(path->GetHost()), path_(std::move(path)), index_(index) {}
  std::string ClassName() const override { return "PathPoint"; }
  PathPointData& Data() const;

 protected:
  const std::vector<MemberDef>& Members() const override;

 private:
  std::shared_ptr<PathItem> path_;
  std::size_t index_;
};

// The 1-based index of an item call, checked against the count.
std::size_t ItemIndex(Args args, std::size_t count);

}  // namespace hostsim
