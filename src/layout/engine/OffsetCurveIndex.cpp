#include "OffsetCurveIndex.h"

#include <algorithm>
#include <numeric>

OffsetBoxIndex::OffsetBoxIndex(std::vector<TRectDbl> boxes) : boxes_(std::move(boxes)) {
  const int32_t n = static_cast<int32_t>(boxes_.size());
  if (n == 0) return;
  items_.resize(static_cast<size_t>(n));
  std::iota(items_.begin(), items_.end(), 0);
  centreX_.resize(static_cast<size_t>(n));
  centreY_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    centreX_[i] = boxes_[i].L * 0.5 + boxes_[i].R * 0.5;
    centreY_[i] = boxes_[i].B * 0.5 + boxes_[i].T * 0.5;
  }
  nodes_.reserve(static_cast<size_t>(2 * (n / kLeafSize + 1)));
  nodes_.emplace_back();
  Build(0, 0, n);
}

// Fills node `self` for items_[begin, end); an inner node's two children take consecutive slots.
void OffsetBoxIndex::Build(int32_t self, int32_t begin, int32_t end) {
  TRectDbl box = boxes_[items_[begin]];
  for (int32_t k = begin + 1; k < end; ++k) {
    const TRectDbl& b = boxes_[items_[k]];
    box.L = std::min(box.L, b.L);
    box.R = std::max(box.R, b.R);
    box.B = std::min(box.B, b.B);
    box.T = std::max(box.T, b.T);
  }
  nodes_[self].box = box;
  if (end - begin <= kLeafSize) {
    nodes_[self].first = begin;
    nodes_[self].count = end - begin;
    return;
  }
  // Split at the median centre along the longer side; halves keep the tree depth logarithmic.
  const bool alongX = box.R * 0.5 - box.L * 0.5 >= box.T * 0.5 - box.B * 0.5;
  const int32_t mid = begin + (end - begin) / 2;
  const std::vector<double>& centre = alongX ? centreX_ : centreY_;
  std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                   [&](int32_t a, int32_t b) { return centre[a] < centre[b]; });
  const int32_t children = static_cast<int32_t>(nodes_.size());
  nodes_[self].first = children;
  nodes_[self].count = 0;
  nodes_.emplace_back();
  nodes_.emplace_back();
  Build(children, begin, mid);
  Build(children + 1, mid, end);
  if (self == 0) {
    centreX_ = {};
    centreY_ = {};
  }
}
