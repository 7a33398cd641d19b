#pragma once
// A static hierarchy over a fixed list of boxes, for the searches that would otherwise compare every
// box with every other: which subpaths' boxes overlap a box or hold a point, which edges may cross an
// edge.
//
// The tree only prunes; every item it hands out is still tested by the caller's own exact rule, so a
// search gives exactly what the plain loop with that rule gives. Each node's box is the exact union
// (min and max) of its items' boxes. Boxes that are not proper (Left > Right, Bottom > Top, or not a
// number) cannot be summed into a union; they are kept aside and handed to every search.
//
// Build O(n log n); a search visits O(log n + k) nodes for k items in accepted leaves.

#include <cstdint>
#include <span>
#include <vector>

#include "ShapeGeometry.h"

class TBoxTree {
 public:
  TBoxTree() = default;
  explicit TBoxTree(std::vector<TBoundRect> boxes);

  int32_t Count() const { return static_cast<int32_t>(boxes_.size()); }
  const TBoundRect& Box(int32_t i) const { return boxes_[i]; }

  // Calls visit(i), in no set order, for the items of every leaf whose box and whose ancestors'
  // boxes Accept(box, node) takes, and for every improper box; stops when visit returns false.
  // Accept must take every node that holds an item the caller wants.
  template <class Accept, class Visit>
  void Search(Accept&& accept, Visit&& visit) const {
    for (const int32_t i : loose_)
      if (!visit(i)) return;
    if (nodes_.empty()) return;
    // Median splits halve the item count per level, so the pending nodes never exceed the depth.
    int32_t stack[kMaxDepth];
    int32_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const int32_t n = stack[--top];
      const Node& node = nodes_[n];
      if (!accept(node.box, n)) continue;
      if (node.child < 0) {
        for (int32_t k = node.begin; k < node.end; ++k)
          if (!visit(items_[k])) return;
      } else {
        stack[top++] = node.child;
        stack[top++] = node.child + 1;
      }
    }
  }

  // The nodes, for callers that keep more about each node than its box: node k holds the items
  // NodeItems(k), all of them under it.
  int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()); }
  const TBoundRect& NodeBox(int32_t node) const { return nodes_[node].box; }
  // The first of the node's two children (the second follows it), or -1 for a leaf. Children come
  // after their parent.
  int32_t NodeChild(int32_t node) const { return nodes_[node].child; }
  std::span<const int32_t> NodeItems(int32_t node) const {
    const Node& n = nodes_[node];
    return {items_.data() + n.begin, static_cast<size_t>(n.end - n.begin)};
  }

  // Every box that overlaps q, intervals closed (a.Left <= q.Right and q.Left <= a.Right, and so in
  // y), until visit returns false.
  template <class Visit>
  void Overlapping(const TBoundRect& q, Visit&& visit) const {
    Search([&](const TBoundRect& b, int32_t) { return Overlap(b, q); },
           [&](int32_t i) { return !Overlap(Box(i), q) || visit(i); });
  }

  // Every box that holds the point, its edges included, until visit returns false.
  template <class Visit>
  void Containing(double x, double y, Visit&& visit) const {
    Search([&](const TBoundRect& b, int32_t) { return Holds(b, x, y); },
           [&](int32_t i) { return !Holds(Box(i), x, y) || visit(i); });
  }

  static bool Overlap(const TBoundRect& a, const TBoundRect& b) {
    return a.Left <= b.Right && b.Left <= a.Right && a.Bottom <= b.Top && b.Bottom <= a.Top;
  }
  static bool Holds(const TBoundRect& b, double x, double y) {
    return b.Left <= x && x <= b.Right && b.Bottom <= y && y <= b.Top;
  }

 private:
  static constexpr int32_t kLeafSize = 8;
  static constexpr int32_t kMaxDepth = 128;
  struct Node {
    TBoundRect box;
    int32_t begin = 0, end = 0;  // its items: items_[begin, end)
    int32_t child = -1;          // the first of its two children (the second follows), -1 for a leaf
  };
  void Build(int32_t self, int32_t begin, int32_t end, const std::vector<double>& cx,
             const std::vector<double>& cy);

  std::vector<TBoundRect> boxes_;
  std::vector<int32_t> items_;
  std::vector<int32_t> loose_;
  std::vector<Node> nodes_;
};
