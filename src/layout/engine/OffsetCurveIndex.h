#pragma once
// Search structures of the offset engine: which boxes may overlap a box, and which pieces share an
// end point. They only speed up the search; every decision is still the stage's own exact test.

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "OffsetCurveMaker.h"

// A static hierarchy over a fixed list of boxes. Each node's box is the exact union of its children's,
// so a box that overlaps the query is never pruned. Build O(n log n); a query visits O(log n + k)
// nodes for k hits.
class OffsetBoxIndex {
 public:
  explicit OffsetBoxIndex(std::vector<TRectDbl> boxes);

  // Calls visit(i) for every box i with BoxesOverlap(box i, q), in no set order, until visit returns
  // false.
  template <class Visit>
  void Query(const TRectDbl& q, Visit&& visit) const {
    if (nodes_.empty()) return;
    // Median splits halve the node count per level, so the pending nodes never exceed the depth.
    int32_t stack[kMaxDepth];
    int32_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (!BoxesOverlap(node.box, q)) continue;
      if (node.count > 0) {
        for (int32_t k = node.first; k < node.first + node.count; ++k) {
          const int32_t i = items_[k];
          if (BoxesOverlap(boxes_[i], q) && !visit(i)) return;
        }
      } else {
        stack[top++] = node.first;
        stack[top++] = node.first + 1;
      }
    }
  }

 private:
  static constexpr int32_t kLeafSize = 8;
  static constexpr int32_t kMaxDepth = 128;
  struct Node {
    TRectDbl box;
    int32_t first = 0;  // leaf: first entry in items_; inner node: index of its first child
    int32_t count = 0;  // leaf: number of items; 0 for an inner node
  };
  void Build(int32_t self, int32_t begin, int32_t end);

  std::vector<TRectDbl> boxes_;
  std::vector<int32_t> items_;
  std::vector<Node> nodes_;
  std::vector<double> centreX_, centreY_;  // only while building
};

// Dense ids for points under exact equality of both coordinates (so -0 and +0 are one point).
class OffsetPointIds {
 public:
  explicit OffsetPointIds(size_t expected) { ids_.reserve(expected); }

  int32_t Id(double x, double y) {
    const Key k{Bits(x), Bits(y)};
    auto [it, added] = ids_.try_emplace(k, static_cast<int32_t>(ids_.size()));
    return it->second;
  }
  int32_t Count() const { return static_cast<int32_t>(ids_.size()); }

 private:
  struct Key {
    uint64_t x, y;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
      h ^= (k.y + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2));
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  static uint64_t Bits(double v) {
    v += 0.0;  // -0 becomes +0
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  std::unordered_map<Key, int32_t, Hash> ids_;
};
