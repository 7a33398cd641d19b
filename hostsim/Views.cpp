/*
 * Gives callers member tables for lists of page items, the points of a path and single points. The
 * views hold shared pointers to the objects behind them, which can still be dead, so access checks
 * for that and throws. ItemsView caches its list, while point views keep a path and an index and
 * go back to the path on each access.
 */
#include "Views.h"

namespace hostsim {

using namespace plat::literals;

std::size_t ItemIndex(Args args, std::size_t count) {
  const int32_t i = Arg(args, 0, "item").ToInt();
  // Testing i < 1 first means the cast never sees a negative number. With a count of 3, 1..3
  // become 0..2; with a count of 0 every index throws.
  if (i < 1 || static_cast<std::size_t>(i) > count)
    throw plat::AutomationError("item", "index " + std::to_string(i) + " out of 1.." + std::to_string(count));
  return static_cast<std::size_t>(i - 1);
}

const std::vector<PageItemRef>& ItemsView::List() const {
  // Checked before the cache, so a list read earlier is not handed out for a dead owner.
  if (owner_->Dead()) throw plat::AutomationError("PageItems", "the owner no longer exists");
  // listRead_ is needed because the stored generation starts at 0, which could equal the current
  // one before anything has been read.
  if (!listRead_ || listGeneration_ != ContainerGeneration()) {
    list_ = source_();
    listGeneration_ = ContainerGeneration();
    listRead_ = true;
  }
  return list_;
}

std::vector<MemberDef> ItemsView::ItemsMembers() {
  using T = MemberTable<ItemsView>;
  return T()
      .Prop("Count", "cnte"_id, [](ItemsView& v, Args) { return Variant(static_cast<int32_t>(v.List().size())); })
      .Prop("Item", plat::kDefaultMember,
            [](ItemsView& v, Args a) {
              // One reference serves both the bounds check and the access, so both see the same
              // list.
              const auto& list = v.List();
              return Variant(list[ItemIndex(a, list.size())]);
            })
      .Build();
}

const std::vector<MemberDef>& ItemsView::Members() const {
  // Built on the first call and shared by all views of the class, which is why the accessors
  // receive the view as an argument.
  static const std::vector<MemberDef> members = ItemsMembers();
  return members;
}

const std::vector<MemberDef>& PathPointsView::Members() const {
  using T = MemberTable<PathPointsView>;
  static const std::vector<MemberDef> members =
      T().Prop("Count", "cnte"_id,
               [](PathPointsView& v, Args) {
                 if (v.path_->Dead()) throw plat::AutomationError("Count", "the path no longer exists");
                 return Variant(static_cast<int32_t>(v.path_->points.size()));
               })
          .Prop("Item", plat::kDefaultMember,
                [](PathPointsView& v, Args a) {
                  if (v.path_->Dead()) throw plat::AutomationError("item", "the path no longer exists");
                  // The index is checked here against the current count and again in Data, since
                  // the path may lose points in between.
                  return Variant(std::make_shared<PathPointView>(v.path_, ItemIndex(a, v.path_->points.size())));
                })
          .Build();
  return members;
}

// The reference points into the path's vector and must not be kept across a change to the points.
// The view follows the index, not the point: after an insertion before it, it refers to a
// different point.
PathPointData& PathPointView::Data() const {
  if (path_->Dead() || index_ >= path_->points.size())
    throw plat::AutomationError("PathPoint", "the point no longer exists");
  return path_->points[index_];
}

namespace {

template <Pt PathPointData::*F>
Variant GetPt(PathPointView& v, Args) {
  const Pt p = v.Data().*F;
  return Variant::Numbers({p.x, p.y});
}
template <Pt PathPointData::*F>
void PutPt(PathPointView& v, Args, const Variant& value) {
  // Converted before the point is touched, so a conversion that throws leaves it unchanged.
  const auto p = value.ToPoint();
  v.Data().*F = Pt{p[0], p[1]};
}
template <int32_t PathPointData::*F>
Variant GetInt(PathPointView& v, Args) {
  return Variant(v.Data().*F);
}
template <int32_t PathPointData::*F>
void PutInt(PathPointView& v, Args, const Variant& value) {
  v.Data().*F = value.ToInt();
}

}  // namespace

const std::vector<MemberDef>& PathPointView::Members() const {
  using T = MemberTable<PathPointView>;
  // Each property has a getter and a setter generated from the field's member pointer, unlike
  // Count and Item above, which have only a getter.
  static const std::vector<MemberDef> members =
      T().Prop("Anchor", std::nullopt, GetPt<&PathPointData::anchor>, PutPt<&PathPointData::anchor>)
          .Prop("LeftDirection", std::nullopt, GetPt<&PathPointData::left>, PutPt<&PathPointData::left>)
          .Prop("RightDirection", std::nullopt, GetPt<&PathPointData::right>, PutPt<&PathPointData::right>)
          .Prop("PointType", std::nullopt, GetInt<&PathPointData::pointType>, PutInt<&PathPointData::pointType>)
          .Prop("Selected", std::nullopt, GetInt<&PathPointData::selected>, PutInt<&PathPointData::selected>)
          .Build();
  return members;
}

}  // namespace hostsim
