#include "BoxTree.h"

#include <algorithm>

namespace {

bool Proper(const TBoundRect& b) { return b.Left <= b.Right && b.Bottom <= b.Top; }

// The middle of [lo, hi], halves first so that two extreme values cannot overflow; an unbounded
// interval splits at 0 (any number orders the items, and the union boxes stay exact).
double Middle(double lo, double hi) {
  const double m = lo * 0.5 + hi * 0.5;
  return m == m ? m : 0;
}

}  // namespace

TBoxTree::TBoxTree(std::vector<TBoundRect> boxes) : boxes_(std::move(boxes)) {
  const int32_t n = Count();
  // Centres by item, for the splits.
  std::vector<double> cx(boxes_.size()), cy(boxes_.size());
  for (int32_t i = 0; i < n; ++i) {
    const TBoundRect& b = boxes_[i];
    if (!Proper(b)) {
      loose_.push_back(i);
      continue;
    }
    items_.push_back(i);
    cx[i] = Middle(b.Left, b.Right);
    cy[i] = Middle(b.Bottom, b.Top);
  }
  if (items_.empty()) return;
  nodes_.reserve(2 * (items_.size() / kLeafSize + 1));
  nodes_.emplace_back();
  Build(0, 0, static_cast<int32_t>(items_.size()), cx, cy);
}

// Fills node `self` for items_[begin, end); an inner node's two children take consecutive slots.
void TBoxTree::Build(int32_t self, int32_t begin, int32_t end, const std::vector<double>& cx,
                     const std::vector<double>& cy) {
  TBoundRect box = boxes_[items_[begin]];
  for (int32_t k = begin + 1; k < end; ++k) box.Grow(boxes_[items_[k]]);
  Node& node = nodes_[self];
  node.box = box;
  node.begin = begin;
  node.end = end;
  if (end - begin <= kLeafSize) return;
  // Split at the median centre along the longer side; halves keep the tree depth logarithmic.
  const bool alongX = box.Right * 0.5 - box.Left * 0.5 >= box.Top * 0.5 - box.Bottom * 0.5;
  const int32_t mid = begin + (end - begin) / 2;
  const std::vector<double>& centre = alongX ? cx : cy;
  std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                   [&](int32_t a, int32_t b) { return centre[a] < centre[b]; });
  const int32_t children = static_cast<int32_t>(nodes_.size());
  node.child = children;  // before the children are added: they may move the nodes
  nodes_.emplace_back();
  nodes_.emplace_back();
  Build(children, begin, mid, cx, cy);
  Build(children + 1, mid, end, cx, cy);
}
