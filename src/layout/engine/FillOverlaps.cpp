/*
 * Thins stones greedily in list order: the largest enabled radius sets the grid's reach, then each
 * survivor clears Enable on its overlapping neighbours.
 */
#include "FillOverlaps.h"

#include "NeighbourGrid.h"

void RemoveOverlappingStones(const std::vector<TOneStoneToDraw*>& Order) {
  double maxR = 0;
  for (const TOneStoneToDraw* s : Order)
    if (s->Enable && s->R > maxR) maxR = s->R;
  // Radii of zero or less can never overlap: the distance would have to be negative.
  if (!(maxR > 0)) return;

  std::vector<TGridPoint> points;
  points.reserve(Order.size());
  // Disabled stones keep their slot, so grid indices match Order.
  for (const TOneStoneToDraw* s : Order) points.push_back({s->x, s->y, s->Enable});
  const TNeighbourGrid grid(points, 2 * maxR);

  for (std::size_t i = 0; i < Order.size(); ++i) {
    TOneStoneToDraw& s = *Order[i];
    // Read afresh: when A has removed B, B no longer removes C.
    if (!s.Enable) continue;
    grid.ForEachNear(i, [&](std::size_t j) {
      TOneStoneToDraw& t = *Order[j];
      if (t.Enable && ShapePointDistance(false, s.x, s.y, t.x, t.y) < s.R + t.R) t.Enable = false;
    });
  }
}
